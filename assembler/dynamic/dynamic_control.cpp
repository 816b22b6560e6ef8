/*
 * Encodes dynamic instructions that refer to labels or carry colours, patterns and positions. Each
 * handler gives ops back untouched when it is null or no area block is open; otherwise it reserves
 * a record of fixed length, writes the opcode at byte 0, moves p through the operands while
 * filling fixed offsets, and returns where reading stopped.
 */
#include "assembler/dynamic/dynamic_control.h"

#include "assembler/area/labels.h"
#include "assembler/area/points.h"
#include "assembler/core/keywords.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "assembler/dynamic/dynamic_record.h"
#include "common/bgl.h"

namespace {

constexpr double kAltitudeScale = 65536.0;
constexpr std::uint8_t kSetColorDefaultThird = 0xF0;

// object_codes: the objects that PATTERN( names by keyword.
constexpr OptionKeyword kObjectCodes[] = {
    {"CESSNA", -501}, {"LEARJET", -500}, {"BIGJET", -499},
    {"MILJET", -498}, {"BOAT", -497},    {"TRUCK", -496},
    {nullptr, 0},
};



// A number is read as hex; any other word is looked up. A missing operand is
// looked up as well (the `)` or the empty end of the text), so it is reported
// like any other unknown word besides the list check's parameter error.
std::int32_t object_code(AssemblerState& s, const char* p) {
  // The first character decides: 0A1 is read as hex, while A1 goes to the keyword table and is
  // reported. 0 can stand for no match because no entry uses it.
  if (is_digit(*p)) return parse_hex(p);
  const int code = lookup_option_keyword(p, kObjectCodes);
  if (code == 0) report_error(s, kInvalidObjectCode);
  return code;
}

}  // namespace

const char* emit_dynamic_label(AssemblerState& s, const char* ops, std::uint8_t opcode) {
  if (!ops || !s.area.in_area) return ops;
  DynamicRecord ins(s, 3);
  bgl::put_u8(ins.at(0), opcode);
  const char* p = add_label_reference(s, ins.field(1), ins.base(), ops);
  if (!at_list_end(p)) report_fault(s);
  return p;
}

const char* handle_conditional_jump(AssemblerState& s, const char* ops, std::uint8_t opcode) {
  if (!ops || !s.area.in_area) return ops;
  DynamicRecord ins(s, 7);
  bgl::put_u8(ins.at(0), opcode);
  const char* p = add_label_reference(s, ins.field(1), ins.base(), ops);
  // A `)` straight after the label means that both values are missing. The record has its 7 bytes
  // by then: opcode, label field at 1, and two 16-bit values at 3 and 5.
  if (*p == ')') report_fault(s);
  bgl::put_u16(ins.at(3), static_cast<std::uint32_t>(parse_hex(p)));
  p = next_operand(s, p, Follows::More);
  bgl::put_u16(ins.at(5), low32(parse_long(p)));
  return next_operand(s, p, Follows::End);
}

const char* handle_setcolor(AssemblerState& s, const char* ops) {
  if (!ops || !s.area.in_area) return ops;
  DynamicRecord ins(s, 4);
  bgl::put_u8(ins.at(0), 0x31);
  bgl::put_u8(ins.at(3), kSetColorDefaultThird);
  const char* p = ops;
  int read = 0;
  for (; !at_list_end(p); p = next_word(p), ++read) {
    // Fills bytes 1 to 3; a fourth operand is counted for the fault below but would fall outside
    // the 4-byte record. With two operands byte 3 keeps its default.
    if (read < 3) bgl::put_u8(ins.at(1 + read), static_cast<std::uint32_t>(parse_hex(p)));
  }
  if (read < 2 || read > 3) report_fault(s);
  return p;
}

const char* handle_pattern(AssemblerState& s, const char* ops) {
  if (!ops || !s.area.in_area) return ops;
  DynamicRecord ins(s, 8);
  bgl::put_u8(ins.at(0), 0x32);
  const char* p = add_label_reference(s, ins.field(3), ins.base(), ops);
  if (*p == ')') report_fault(s);
  bgl::put_i16(ins.at(1), object_code(s, p));
  p = next_operand(s, p, Follows::More);
  const std::uint32_t high = static_cast<std::uint32_t>(parse_hex(p)) & 0x0Fu;
  p = next_operand(s, p, Follows::More);
  const std::uint32_t low = static_cast<std::uint32_t>(parse_hex(p)) & 0x0Fu;
  // Two operands share this byte, cut to 4 bits each: 2 and 5 give 0x25.
  bgl::put_u8(ins.at(7), high << 4 | low);
  return next_operand(s, p, Follows::End);
}

const char* handle_setpos(AssemblerState& s, const char* ops) {
  if (!ops || !s.area.in_area) return ops;
  // Bytes 1-2, 7-8 and 17-18 are not written below and keep the zeros of the reservation.
  DynamicRecord ins(s, 19);
  bgl::put_u8(ins.at(0), 0x33);
  const char* p = ops;
  if (*p == ')') report_fault(s);
  bgl::put_i32(ins.at(3), parse_latitude(p, 7));
  p = next_operand(s, p, Follows::More);
  bgl::put_i32(ins.at(9), parse_longitude(p, 0));
  p = next_operand(s, p, Follows::More);
  // The scale leaves 16 bits for the fraction: 1.5 is stored as 98304.
  bgl::put_i32(ins.at(13), real_to_i32(parse_real(p) * kAltitudeScale));
  return next_operand(s, p, Follows::End);
}

const char* handle_latref(AssemblerState& s, const char* ops) {
  if (!ops || !s.area.in_area) return ops;
  DynamicRecord ins(s, 7);
  bgl::put_u8(ins.at(0), 0x34);
  bgl::put_u16(ins.at(1), 0);
  const char* p = ops;
  if (*p == ')') report_fault(s);
  bgl::put_i32(ins.at(3), parse_latitude(p, 7));
  return next_operand(s, p, Follows::End);
}
