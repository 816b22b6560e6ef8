/*
 * Copies literal data from a statement into the open area block: bytes, words, one 32-bit value or
 * plain text. List items are reserved and written one at a time, so a refused reservation drops
 * that item while the walk goes on to the end of the list.
 */
#include "assembler/instructions/raw_data.h"

#include <cstdint>
#include <cstring>

#include "assembler/area/area_blocks.h"
#include "assembler/area/labels.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "common/bgl.h"

namespace {

// One item of an open list; `width` 1 or 2 bytes.
void put_item(AssemblerState& s, std::uint32_t value, int width) {
  std::uint8_t* p = area_reserve(s, width);
  if (!p) return;
  if (width == 1) {
    bgl::put_u8(p, value);
  } else {
    bgl::put_u16(p, value);
  }
}

// The word of DWX( (radix 16) or DWD( (radix 10) at p.
std::uint32_t data_word(const AssemblerState& s, const char* p, int radix) {
  // A '$' starts an expression in hexadecimal words only; in a decimal word it goes to parse_long.
  const bool expression = *p == ':' || (radix == 16 && *p == '$');
  // The offset passed is that of this very word, because the value is computed before put_item
  // reserves its two bytes.
  if (expression) return evaluate_offset_expression(s, p, s.area.area_offset, radix);
  return radix == 16 ? static_cast<std::uint32_t>(parse_hex(p)) : low32(parse_long(p));
}

}  // namespace

const char* handle_raw_data(AssemblerState& s, const char* ops, int kind) {
  if (!s.area.in_area || !ops) return ops;
  const char* p = skip_blanks(ops);
  switch (kind) {
    case kBytesHex:
    case kBytesDec:
    case kWordsHex:
    case kWordsDec:
      for (; !at_list_end(p); p = next_word(p)) {
        switch (kind) {
          case kBytesHex: put_item(s, static_cast<std::uint32_t>(parse_hex(p)), 1); break;
          case kBytesDec: put_item(s, low32(parse_long(p)), 1); break;
          case kWordsHex: put_item(s, data_word(s, p, 16), 2); break;
          default: put_item(s, data_word(s, p, 10), 2); break;
        }
      }
      return p;
    case kLongHex:
    case kLongDec: {
      const std::uint32_t v = kind == kLongHex ? static_cast<std::uint32_t>(parse_hex(p)) : low32(parse_long(p));
      if (std::uint8_t* q = area_reserve(s, 4)) bgl::put_u32(q, v);
      // Moves on even when the four bytes were refused.
      return next_word(p);
    }
    case kBytesText: {
      // Blanks in front of the text were skipped above, those before ')' are copied. Without a ')'
      // the text runs to its end.
      const std::size_t n = std::strcspn(p, ")");
      emit_bytes(s, p, static_cast<std::int32_t>(n));
      return p + n;
    }
    default:
      return ops;
  }
}
