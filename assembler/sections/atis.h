// ATIS messages (section 13).
#pragma once

#include <cstddef>
#include <cstdint>

#include "assembler/core/messages.h"

struct AssemblerState;

const char* handle_atis(AssemblerState& s, const char* ops);
void begin_atis_pass(AssemblerState& s);
void write_atis_section(AssemblerState& s);

struct AtisEncoding {
  std::size_t length;  // bytes the encoded message needs, its NUL included
  std::size_t stored;  // bytes written into the buffer, NUL included; less than
                       // `length` when the message was cut to fit
};

// Encodes the message text at `text` (up to NUL or ')') into `buffer`, which
// holds `capacity` bytes (at least 1); a message that does not fit is cut.
AtisEncoding encode_atis_message(const char* text, std::uint8_t* buffer, std::size_t capacity);
// The same into the state's atis_buffer.
AtisEncoding encode_atis_message(AssemblerState& s, const char* text);
