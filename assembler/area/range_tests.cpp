/*
 * Encodes variable range tests, dotted lines and texture movement as fixed-size instructions, and
 * lays out file-name fields. Outside an open area block a handler hands back its operand position
 * untouched. Inside one it reserves the whole instruction first and then parses. When the
 * reservation gives null only the writes are skipped, so operand checks and the returned position
 * stay the same.
 */
#include "assembler/area/range_tests.h"

#include <cstdint>

#include "assembler/area/area_blocks.h"
#include "assembler/area/labels.h"
#include "assembler/core/label_state.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "common/bgl.h"

namespace {

constexpr std::uint16_t kIfVarRangeOpcodes[] = {0x0024, 0x001C, 0x0021};  // one, two, three tests
constexpr std::uint16_t kDotLineOpcode = 0x0035;
constexpr std::uint16_t kMoveTextureOpcode = 0x0058;
constexpr int kDotLineValues = 7;
constexpr int kMoveTextureValues = 4;

bool above_blank(char c) { return static_cast<unsigned char>(c) > 0x20; }

// Moves to the next operand with the given check; a scan that already stands
// on the closing parenthesis stays there, so missing operands read as 0.
const char* step(AssemblerState& s, const char* p, Follows check) {
  if (*p == ')') {
    if (check == Follows::More) report_fault(s);
    return p;
  }
  return next_operand(s, p, check);
}

// Reads `count` operands with `read`, each preceded by the check that it is
// there; afterwards the scan must stand on ')'.
template <typename Read>
const char* read_fixed_list(AssemblerState& s, const char* p, int count, Read read) {
  // A missing operand is reported once per slot and still passed to `read`, with the scan held on
  // ')'. With five of seven values, passes 5 and 6 each report a fault and the closing test then
  // succeeds.
  for (int i = 0; i < count; ++i) {
    if (*p == ')') report_fault(s);
    read(i, p);
    if (*p != ')') p = next_word(p);
  }
  if (*p != ')') report_fault(s);
  return p;
}

}  // namespace

const char* handle_ifvarrange(AssemblerState& s, const char* ops, int variant) {
  if (!s.area.in_area || !ops || variant < 1 || variant > 3) return ops;
  // Must be taken before the reservation, so that it marks the start of this instruction and base
  // + 2 is the label field behind the opcode.
  const std::int32_t base = s.area.area_offset;
  // Opcode and label field take 4 bytes and each test three words, so variant 2 reserves 16 bytes
  // with its second test at offset 10.
  std::uint8_t* code = area_reserve(s, 4 + 6 * variant);
  if (code) bgl::put_u16(code, kIfVarRangeOpcodes[variant - 1]);
  const char* p = add_label_reference(s, code ? base + 2 : kNoField, base, ops);
  for (int i = 0; i < variant; ++i) {
    const auto variable = static_cast<std::uint32_t>(parse_hex(p));
    p = step(s, p, Follows::More);
    const auto low = low32(parse_int_radix(p, 0));
    p = step(s, p, Follows::More);
    const auto high = low32(parse_int_radix(p, 0));
    p = step(s, p, i + 1 < variant ? Follows::More : Follows::End);
    if (code) {
      std::uint8_t* test = code + 4 + 6 * i;
      bgl::put_u16(test, variable);
      bgl::put_u16(test + 2, low);
      bgl::put_u16(test + 4, high);
    }
  }
  return p;
}

const char* handle_dotline(AssemblerState& s, const char* ops) {
  if (!s.area.in_area || !ops) return ops;
  std::uint8_t* code = area_reserve(s, 2 + 2 * kDotLineValues);
  if (code) bgl::put_u16(code, kDotLineOpcode);
  return read_fixed_list(s, ops, kDotLineValues, [&](int i, const char* p) {
    const auto v = low32(parse_long(p));
    if (code) bgl::put_u16(code + 2 + 2 * i, v);
  });
}

const char* handle_movetexture(AssemblerState& s, const char* ops) {
  if (!s.area.in_area || !ops) return ops;
  std::uint8_t* code = area_reserve(s, 2 + 4 * kMoveTextureValues);
  if (code) bgl::put_u16(code, kMoveTextureOpcode);
  return read_fixed_list(s, ops, kMoveTextureValues, [&](int i, const char* p) {
    const std::int32_t v = real_to_i32(parse_real(p) * kFixedPointOne);
    if (code) bgl::put_i32(code + 2 + 4 * i, v);
  });
}

const char* format_dos_name(char* dest, const char* p) {
  for (int i = 0; i < 8; ++i) {
    // The scan stops at a dot or blank and stays there, so the remaining places are padded: "ab.c"
    // gives "ab", six blanks, '.', "c" and two blanks. A null `p` pads both parts.
    if (p && above_blank(*p) && *p != '.') {
      dest[i] = *p++;
    } else {
      dest[i] = ' ';
    }
  }
  if (p && *p == '.') ++p;
  dest[8] = '.';
  for (int i = 9; i < kDosNameLength; ++i) {
    if (p && above_blank(*p)) {
      dest[i] = *p++;
    } else {
      dest[i] = ' ';
    }
  }
  return p;
}
