/*
 * Turns ATIS statements into records of a 16-byte head and encoded, NUL-ended text, kept in the
 * pass store until the section is written. begin_atis_pass must run first, since it allocates the
 * scratch buffer that encoding needs; without that buffer the statements are skipped.
 * write_atis_section frees the buffer and writes out the kept records in source order.
 */
#include "assembler/sections/atis.h"

#include <algorithm>
#include <new>

#include "assembler/core/messages.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "common/bgl.h"

namespace {

constexpr std::size_t kAtisHeadSize = 16;
// A statement is refused unless more than this much of the record store is free.
constexpr std::int32_t kAtisStoreReserve = 256;

unsigned char ascii_upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

}  // namespace

AtisEncoding encode_atis_message(const char* text, std::uint8_t* buffer, std::size_t capacity) {
  const std::size_t room = capacity - 1;  // one byte stays for the NUL
  std::size_t n = 0;                      // characters encoded so far
  std::size_t end = 0;                    // n without the trailing blanks
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0 && *p != ')') {
    unsigned char c = *p++;
    if (c == '%' && *p != 0) {
      // %A is 0x80, %B 0x81 ...; the second character is taken whatever it is
      c = static_cast<unsigned char>((ascii_upper(*p++) - 65) | 0x80);
    } else if (c == '_') {
      c = ' ';
    } else if (c == '{') {
      // A plain ')' would end the text, so braces stand for parentheses.
      c = '(';
    } else if (c == '}') {
      c = ')';
    }
    // a '%' that ends the text stands for itself
    if (n < room) buffer[n] = c;
    // Counting goes on past room, so the caller learns the full length of a cut message.
    ++n;
    if (c != ' ') end = n;
  }
  // A cut can expose new trailing blanks: with capacity 4, "AB CD" is first cut to "AB " and then
  // to "AB", giving length 6 and stored 3.
  std::size_t kept = std::min(end, room);
  while (kept > 0 && buffer[kept - 1] == ' ') --kept;
  buffer[kept] = 0;
  return {end + 1, kept + 1};
}

AtisEncoding encode_atis_message(AssemblerState& s, const char* text) {
  if (!s.nav.atis_buffer) return {0, 0};
  return encode_atis_message(text, s.nav.atis_buffer.get(), kAtisBufferSize);
}

void begin_atis_pass(AssemblerState& s) {
  // With nothrow a failure leaves a null pointer, reported once here and not again at each
  // statement.
  s.nav.atis_buffer.reset(new (std::nothrow) std::uint8_t[kAtisBufferSize]);
  if (!s.nav.atis_buffer) report_error(s, kAtisNoBuffer);
}

const char* handle_atis(AssemblerState& s, const char* ops) {
  if (s.pass_id != PassId::Atis || !s.nav.atis_buffer) return ops;
  PassStore& st = s.store;
  if (st.entry_count >= kMaxPassEntries ||
      st.record_bytes + kAtisStoreReserve >= static_cast<std::int32_t>(kRecordStoreSize)) {
    report_dropped(s, kAtisOverflow, true);
    return ops;
  }

  std::uint8_t head[kAtisHeadSize] = {};
  const char* p = ops;
  head[0] = 4;
  const auto op1 = static_cast<std::int16_t>(parse_long(p));
  // Stored in units of two: 250 becomes 125, and an odd value loses its half.
  head[9] = static_cast<std::uint8_t>(op1 / 2);
  p = next_operand(s, p, Follows::More);
  bgl::put_int24(head + 3, parse_latitude(p, 8));
  p = next_operand(s, p, Follows::More);
  bgl::put_int24(head + 6, parse_longitude(p, 8));
  p = next_operand(s, p, Follows::More);
  bgl::put_u16(head + 1, parse_freq_bcd(p));
  for (int i = 0; i < 4; ++i) {
    p = next_operand(s, p, Follows::More);
    head[12 + i] = parse_runway_number(s, p);
  }
  p = next_operand(s, p, Follows::More);

  const AtisEncoding message = encode_atis_message(s, p);
  // a message that fills the buffer exactly is already one character too long
  if (message.length >= kAtisBufferSize) report_error(s, kAtisTooLong);

  const std::size_t length = kAtisHeadSize + message.stored;
  // The reserve tested above takes no account of this message's size, so the exact length is
  // checked before anything is copied.
  if (length > st.free_bytes()) {
    report_dropped(s, kAtisOverflow, true);
    return p;
  }
  bgl::put_u16(head + 10, static_cast<std::uint32_t>(length));
  std::uint8_t* record = st.next_record();
  std::copy(head, head + kAtisHeadSize, record);
  std::copy(s.nav.atis_buffer.get(), s.nav.atis_buffer.get() + message.stored, record + kAtisHeadSize);
  keep_record(s, length, 0, 0);
  // The reserve test of the next statement reads this count.
  st.record_bytes += static_cast<std::int32_t>(length);
  return p;
}

void write_atis_section(AssemblerState& s) {
  s.nav.atis_buffer.reset();
  write_band_section(s, kAtisStatsLabel, bgl::kAtisOffset, BandOrder::Source, 0, 1);
}
