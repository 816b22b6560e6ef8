// Area blocks: AREA/ENDA, AREA16/END16, AREA15/END15 and the scenery buffer.
//
// Encoders never write into the scenery buffer on their own: they ask for
// their bytes with area_reserve (or emit_bytes / emit_word / emit_byte),
// which refuse any write that would pass the buffer's kMaxScbuf bytes. A
// refused write marks the block as overflowed; nothing more is written into
// it and its closing statement drops it with the table-overflow message.
#pragma once

#include <cstdint>

#include "assembler/core/messages.h"

struct AssemblerState;

const char* handle_area(AssemblerState& s, const char* ops);
const char* handle_enda(AssemblerState& s, const char* ops);
const char* handle_area16(AssemblerState& s, const char* ops);
const char* handle_end16(AssemblerState& s, const char* ops);
const char* handle_area15(AssemblerState& s, const char* ops);
const char* handle_end15(AssemblerState& s, const char* ops);

// Appends one 16-bit instruction word while a block is open.
const char* emit_word(AssemblerState& s, const char* ops, std::uint16_t word);
// Appends one byte (dynamic byte code) while a block is open.
const char* emit_byte(AssemblerState& s, const char* ops, std::uint8_t byte);

// True when a block is open and n more bytes fit into it. When they do not
// fit, the block is marked as overflowed (and refused at its close) and false
// is returned; every later call for the block then returns false as well.
bool area_room(AssemblerState& s, std::int32_t n);
// Takes n bytes at the write position: zeroes them, advances area_offset by
// n and returns their start. nullptr when no block is open or they do not
// fit (see area_room); nothing is written then. The instruction's own offset,
// the base of its label fields, is area_offset before the call.
std::uint8_t* area_reserve(AssemblerState& s, std::int32_t n);
// Appends n bytes; false when they were refused as by area_reserve.
bool emit_bytes(AssemblerState& s, const void* data, std::int32_t n);

// Called at the end of every pass, before its section writer. A block still
// open is reported and discarded; nothing happens otherwise.
void close_area_at_pass_end(AssemblerState& s);
