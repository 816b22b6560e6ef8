// One instruction of the dynamic byte code while it is being encoded.
#pragma once

#include <cstdint>

#include "assembler/area/area_blocks.h"
#include "assembler/core/label_state.h"
#include "assembler/core/state.h"

inline constexpr int kLongestDynamicInstruction = 19;  // SETPOS(

// Reserves the instruction's bytes (zeroed) in the open block. When the block
// has no room left the bytes go to a scratch copy instead, so the operands
// are still read and checked, but nothing reaches the block and no label
// field is recorded for it.
class DynamicRecord {
 public:
  DynamicRecord(AssemblerState& s, int length)
      : base_(s.area.area_offset), bytes_(area_reserve(s, length)), placed_(bytes_ != nullptr) {
    if (!placed_) bytes_ = scratch_;
  }
  DynamicRecord(const DynamicRecord&) = delete;
  DynamicRecord& operator=(const DynamicRecord&) = delete;

  // Offset of the opcode byte in the block: the base of its label fields.
  std::int32_t base() const { return base_; }
  std::uint8_t* at(int offset) { return bytes_ + offset; }
  // Block offset of the field at `offset`, for add_label_reference.
  std::int32_t field(int offset) const { return placed_ ? base_ + offset : kNoField; }

 private:
  std::int32_t base_;
  std::uint8_t* bytes_;
  bool placed_;
  std::uint8_t scratch_[kLongestDynamicInstruction] = {};
};
