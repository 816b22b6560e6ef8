// What the call, object and runway encoders share: OperandScan, the walk
// over the operands of one statement, and InstructionBytes, the bytes of one
// instruction in the scenery buffer.
//
// The scan never moves past a word that begins with ')': an operand that is
// due there, or at the end of the text, is missing. It reads as 0 and marks
// the statement faulty, and the instruction is still written in full.
#pragma once

#include <cstdint>

#include "assembler/area/area_blocks.h"
#include "assembler/area/labels.h"
#include "assembler/core/label_state.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "common/bgl.h"

// Every encoder here acts only while a block is open, and silently so.
inline bool block_open(const AssemblerState& s, const char* ops) { return s.area.in_area && ops; }

class OperandScan {
 public:
  // What must follow an operand (the word after it).
  enum class Then {
    kAny,   // nothing checked
    kMore,  // more-follows: the next word must not begin with ')'
    kEnd,   // end-follows: the next word must begin with ')'
  };

  OperandScan(AssemblerState& s, const char* ops) : s_(s), p_(ops ? skip_blanks(ops) : "") {}

  const char* pos() const { return p_; }
  bool at_close() const { return *p_ == ')'; }
  bool at_text_end() const { return *p_ == '\0'; }
  // The scan stands on ')' or at the end of the text: an open list ends here.
  bool at_list_end() const { return at_close() || at_text_end(); }

  // The position of an operand that is due now; marks it when it is missing.
  const char* due() {
    if (at_list_end()) report_fault(s_);
    return p_;
  }
  // Moves behind the operand the scan stands on and applies the check.
  void next(Then then) {
    if (!at_close()) p_ = next_word(p_);
    if (then == Then::kMore && at_close()) report_fault(s_);
    if (then == Then::kEnd && !at_close()) report_fault(s_);
  }
  // Marks the statement faulty unless the scan stands on ')'.
  void expect_close() {
    if (!at_close()) report_fault(s_);
  }

  // Due operands of the operand kinds, each read at the scan position.
  std::uint32_t dec() { return low32(parse_long(due())); }
  std::uint32_t hex() { return static_cast<std::uint32_t>(parse_hex(due())); }
  std::uint32_t angle() { return static_cast<std::uint32_t>(parse_rounded_scaled(due())); }
  std::uint32_t integer() { return low32(parse_int_radix(due(), 0)); }
  double real() { return parse_real(due()); }

  // Records the label operand for the 16-bit field at `field` (kNoField when
  // the instruction could not be written) counted from `base`, and moves
  // behind it. A scan that stands on ')' still gets the operand's message
  // but stays where it is.
  void label(std::int32_t field, std::int32_t base) {
    const char* after = add_label_reference(s_, field, base, p_);
    if (!at_close() && after) p_ = after;
  }


 private:
  AssemblerState& s_;
  const char* p_;
};

// One instruction taken at the write position with area_reserve: zeroed,
// with its opcode word written. When the buffer refused the bytes, `code` is
// null, every write goes nowhere and label fields are not recorded; the
// block is then refused when it closes.
struct InstructionBytes {
  InstructionBytes(AssemblerState& s, std::int32_t length, std::uint16_t opcode)
      : base(s.area.area_offset), code(area_reserve(s, length)) {
    u16(0, opcode);
  }

  // Position of the label field at `offset`, for OperandScan::label.
  std::int32_t field(int offset) const { return code ? base + offset : kNoField; }
  void u8(int offset, std::uint32_t v) {
    if (code) bgl::put_u8(code + offset, v);
  }
  void u16(int offset, std::uint32_t v) {
    if (code) bgl::put_u16(code + offset, v);
  }
  void u32(int offset, std::uint32_t v) {
    if (code) bgl::put_u32(code + offset, v);
  }

  std::int32_t base;  // area_offset of the first byte: the base of label fields
  std::uint8_t* code;
};
