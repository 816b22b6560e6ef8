#include "assembler/instructions/drawing.h"

#include <cstdint>
#include <cstring>

#include "assembler/area/area_blocks.h"
#include "assembler/area/labels.h"
#include "assembler/area/range_tests.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "common/bgl.h"

namespace {

// How an operand word becomes a 16-bit field.
enum class Kind : std::uint8_t {
  Dec,    // decimal as atol reads it
  Hex,    // hexadecimal digits, no prefix
  Int,    // as strtol with base 0: 0x hexadecimal, leading 0 octal
  Trunc,  // decimal real, truncated toward zero
};

constexpr int kMaxFields = 4;

// An instruction of an opcode word followed by `count` 16-bit fields, one
// per operand in source order.
struct Layout {
  std::uint16_t opcode;
  int count;
  Kind kinds[kMaxFields];
};

constexpr Kind D = Kind::Dec;

constexpr std::uint16_t kMovetoOpcode = 0x06;
constexpr std::uint16_t kDrawtoOpcode = 0x07;
constexpr std::uint16_t kMovetoptOpcode = 0x0F;
constexpr std::uint16_t kDrawtoptOpcode = 0x10;
constexpr std::uint16_t kBitmapOpcode = 0x18;
constexpr std::uint16_t kPaletteOpcode = 0x19;
constexpr std::uint16_t kBitmapModeOpcode = 0x1E;
constexpr std::uint16_t kBrightnessOpcode = 0x30;
constexpr std::uint16_t kDotOpcode = 0x37;
constexpr std::uint16_t kSurfaceTypeOpcode = 0x55;
constexpr std::uint16_t kRepeatBitmapOpcode = 0x5D;
constexpr std::uint16_t kDotptOpcode = 0x80;

constexpr std::int32_t kBitmapLength = 24;
constexpr std::int32_t kBitmapNameField = 10;
constexpr std::int32_t kPaletteLength = 16;
constexpr std::int32_t kPaletteNameField = 2;
constexpr std::uint16_t kFullBrightness = 32767;


// The scan over the operand words of one statement. An operand that stands
// on the closing parenthesis or at the end of the text reads as 0; only the
// checks mark the statement. Moving on from the closing parenthesis leaves
// the scan behind the list, where it sees the end of the text: nothing
// written behind the parenthesis is taken as an operand.
class OperandScan {
 public:
  OperandScan(AssemblerState& s, const char* ops) : s_(s), p_(skip_blanks(ops)) {}

  const char* position() const { return p_; }
  bool at_end() const { return past_paren_ || *p_ == '\0' || *p_ == ')'; }
  bool on_paren() const { return !past_paren_ && *p_ == ')'; }
  void fail() { report_fault(s_); }

  // The word of the operand that is due, or nullptr when the list has ended.
  const char* operand() const { return at_end() ? nullptr : p_; }
  std::uint16_t field(Kind kind) const {
    const char* w = operand();
    if (!w) return 0;
    switch (kind) {
      case Kind::Dec: return low16(parse_long(w));
      case Kind::Hex: return low16(parse_hex(w));
      case Kind::Int: return low16(parse_int_radix(w, 0));
      case Kind::Trunc: return low16(real_to_i32(parse_real(w)));
    }
    return 0;
  }

  // A plain move to the next word.
  void move() {
    if (on_paren()) past_paren_ = true;
    else if (!at_end()) p_ = next_word(p_);
  }
  // Moves on; the next word must not begin with ')'.
  void more_follows() {
    move();
    if (on_paren()) fail();
  }
  // Moves on; the next word must begin with ')'.
  void end_follows() {
    move();
    if (!on_paren()) fail();
  }
  // The check after operand i of a closed list of n.
  void closed_check(int i, int n) {
    if (i + 1 < n) more_follows();
    else end_follows();
  }

 private:
  AssemblerState& s_;
  const char* p_;
  bool past_paren_ = false;
};

bool block_open(const AssemblerState& s, const char* ops) { return s.area.in_area && ops; }

// Reads the fields of `f` into ins (opcode at +0, fields from +2); the check
// after each field is `closed` (more-follows, end-follows after the last) or,
// for a group of an open list, more-follows inside and a plain move after
// the last.
void read_fields(OperandScan& scan, const Layout& f, std::uint8_t* ins, bool closed) {
  bgl::put_u16(ins, f.opcode);
  for (int i = 0; i < f.count; ++i) {
    bgl::put_u16(ins + 2 + 2 * i, scan.field(f.kinds[i]));
    if (closed) scan.closed_check(i, f.count);
    else if (i + 1 < f.count) scan.more_follows();
    else scan.move();
  }
}

std::int32_t length_of(const Layout& f) { return 2 + 2 * f.count; }

// A closed list: one instruction with exactly f.count operands.
const char* encode_closed(AssemblerState& s, const char* ops, const Layout& f) {
  if (!block_open(s, ops)) return ops;
  OperandScan scan(s, ops);
  std::uint8_t ins[2 + 2 * kMaxFields] = {};
  read_fields(scan, f, ins, true);
  emit_bytes(s, ins, length_of(f));
  return scan.position();
}

// An open list of groups of f.count operands, one instruction per group; an
// empty list writes nothing.
const char* encode_groups(AssemblerState& s, const char* ops, const Layout& f) {
  if (!block_open(s, ops)) return ops;
  OperandScan scan(s, ops);
  while (!scan.at_end()) {
    std::uint8_t ins[2 + 2 * kMaxFields] = {};
    read_fields(scan, f, ins, false);
    emit_bytes(s, ins, length_of(f));
  }
  return scan.position();
}

// The 12-character name field of the operand that is due; blanks and the
// dot alone when it is missing.
void name_field(OperandScan& scan, std::uint8_t* dest) {
  char name[kDosNameLength];
  const char* w = scan.operand();
  format_dos_name(name, w ? w : "");
  std::memcpy(dest, name, kDosNameLength);
}

}  // namespace

const char* handle_hdval(AssemblerState& s, const char* ops) {
  if (s.pass_id != PassId::VorIls || !ops) return ops;
  OperandScan scan(s, ops);
  for (int i = 0; i < bgl::kHeaderValueCount && !scan.at_end(); ++i) {
    bgl::put_u16(s.header + bgl::kHeaderValues + 2 * static_cast<std::size_t>(i), scan.field(Kind::Dec));
    scan.move();
  }
  if (!scan.on_paren()) scan.fail();  // more than eight words, or no ')'
  return scan.position();
}

const char* handle_setvar(AssemblerState& s, const char* ops, std::uint16_t opcode) {
  return encode_closed(s, ops, {opcode, 2, {Kind::Hex, Kind::Int}});
}

const char* handle_color(AssemblerState& s, const char* ops, std::uint16_t opcode) {
  if (!block_open(s, ops)) return ops;
  OperandScan scan(s, ops);
  std::uint32_t colour = scan.field(Kind::Hex);
  scan.move();
  if (!scan.at_end()) {
    colour |= static_cast<std::uint32_t>(scan.field(Kind::Hex)) << 8;
    scan.move();
  }
  if (!scan.on_paren()) scan.fail();
  std::uint8_t ins[4];
  bgl::put_u16(ins, opcode);
  bgl::put_u16(ins + 2, colour);
  emit_bytes(s, ins, sizeof ins);
  return scan.position();
}

const char* handle_brightness(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  OperandScan scan(s, ops);
  const char* w = scan.operand();
  const double percent = w ? parse_real(w) : 0.0;
  std::uint16_t level = kFullBrightness;
  if (percent >= 0.0 && percent <= 100.0) {  // false for NaN as well
    level = low16(real_to_i32(percent * 327.67 + 0.5));
  } else {
    report_error(s, kOutOfRangeMessage);
  }
  scan.end_follows();
  std::uint8_t ins[4];
  bgl::put_u16(ins, kBrightnessOpcode);
  bgl::put_u16(ins + 2, level);
  emit_bytes(s, ins, sizeof ins);
  return scan.position();
}

const char* handle_moveto(AssemblerState& s, const char* ops) {
  return encode_closed(s, ops, {kMovetoOpcode, 3, {D, D, D}});
}

const char* handle_drawto(AssemblerState& s, const char* ops) {
  return encode_groups(s, ops, {kDrawtoOpcode, 3, {D, D, D}});
}

// One point index and no check of what follows it.
const char* handle_movetopt(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  OperandScan scan(s, ops);
  std::uint8_t ins[4];
  bgl::put_u16(ins, kMovetoptOpcode);
  bgl::put_u16(ins + 2, scan.field(Kind::Dec));
  scan.move();
  emit_bytes(s, ins, sizeof ins);
  return scan.position();
}

const char* handle_drawtopt(AssemblerState& s, const char* ops) {
  return encode_groups(s, ops, {kDrawtoptOpcode, 1, {D}});
}

const char* handle_road_move(AssemblerState& s, const char* ops, std::uint16_t opcode) {
  return encode_closed(s, ops, {opcode, 4, {D, D, D, D}});
}

const char* handle_road_line(AssemblerState& s, const char* ops, std::uint16_t opcode) {
  return encode_groups(s, ops, {opcode, 3, {D, D, D}});
}

const char* handle_dot(AssemblerState& s, const char* ops) {
  return encode_closed(s, ops, {kDotOpcode, 3, {D, D, D}});
}

const char* handle_dotpt(AssemblerState& s, const char* ops) {
  return encode_groups(s, ops, {kDotptOpcode, 1, {D}});
}

// BITMAP( name a b c d ): the record holds the four values before the name.
const char* handle_bitmap(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  OperandScan scan(s, ops);
  std::uint8_t ins[kBitmapLength] = {};
  bgl::put_u16(ins, kBitmapOpcode);
  name_field(scan, ins + kBitmapNameField);
  scan.more_follows();
  constexpr int kValues = 4;
  for (int i = 0; i < kValues; ++i) {
    bgl::put_u16(ins + 2 + 2 * i, scan.field(Kind::Dec));
    scan.closed_check(i, kValues);
  }
  emit_bytes(s, ins, kBitmapLength);
  return scan.position();
}

const char* handle_palette(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  OperandScan scan(s, ops);
  std::uint8_t ins[kPaletteLength] = {};
  bgl::put_u16(ins, kPaletteOpcode);
  name_field(scan, ins + kPaletteNameField);
  scan.end_follows();
  emit_bytes(s, ins, kPaletteLength);
  return scan.position();
}

const char* handle_bitmapmode(AssemblerState& s, const char* ops) {
  return encode_closed(s, ops, {kBitmapModeOpcode, 1, {D}});
}

const char* handle_repeatbitmap(AssemblerState& s, const char* ops) {
  return encode_closed(s, ops, {kRepeatBitmapOpcode, 3, {D, D, D}});
}

const char* handle_surfacetype(AssemblerState& s, const char* ops) {
  return encode_closed(s, ops, {kSurfaceTypeOpcode, 4, {D, D, D, Kind::Trunc}});
}
