// The operands of one instruction as source text, read from its fields by
// the layout tables; or why no statement writes the instruction.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/bgl_instructions.h"

namespace disasm {

// "L0012": the name of the label at a block offset.
std::string label_name(std::uint32_t offset);
// Little-endian value of `size` bytes (1, 2 or 4) at `p`.
std::uint32_t field_value(const std::uint8_t* p, std::size_t size);
// A runway number byte whose number is 1 to 36 (with any side).
bool runway_in_range(std::uint8_t b);

class OperandWriter {
 public:
  // `ins` is the instruction at block offset `base`; label targets must lie
  // between the end of the header and the end of the block.
  OperandWriter(std::span<const std::uint8_t> ins, std::uint32_t base, std::uint32_t header, std::uint32_t block)
      : ins_(ins), covered_(ins.size(), false), base_(base), header_(header), block_(block) {}
  // The writer of the next instruction of the same block, keeping its buffers.
  void reset(std::span<const std::uint8_t> ins, std::uint32_t base) {
    ins_ = ins;
    covered_.assign(ins.size(), false);
    operands_.clear();
    targets_.clear();
    why_.clear();
    base_ = base;
  }

  // Marks bytes that the statement writes without an operand (the opcode, a count).
  void cover(std::size_t offset, std::size_t size);
  // Appends the operand of `f`, read at `at` (the item's or the instruction's
  // first byte); false when no text gives its field.
  bool add(const bgl::Field& f, std::size_t at);
  // The bytes that no field covers must be 0, since no statement sets them.
  bool uncovered_zero();
  bool fail(std::string why);

  std::string statement(const char* keyword) const;
  const std::string& why() const { return why_; }
  std::vector<std::uint32_t>& targets() { return targets_; }

 private:
  std::optional<std::string> operand_text(const bgl::Field& f, const std::uint8_t* p, std::uint32_t v);

  std::span<const std::uint8_t> ins_;
  std::vector<bool> covered_;
  std::vector<std::string> operands_;
  std::vector<std::uint32_t> targets_;
  std::string why_;
  std::uint32_t base_;
  std::uint32_t header_;
  std::uint32_t block_;
};

}  // namespace disasm
