/*
 * Turns the operands of object and terrain statements into instructions that each start with an
 * opcode word. The handlers do nothing unless a block is open; they then walk the list with
 * OperandScan and write at fixed offsets, which need not follow the source order. Most records
 * have a fixed length and are reserved first. The length of the relief record depends on its first
 * two operands, so these are read ahead of the reservation.
 */
#include "assembler/instructions/objects.h"

#include <cstdint>

#include "assembler/core/state.h"
#include "assembler/instructions/instruction_encoding.h"

namespace {

using Then = OperandScan::Then;

constexpr std::uint16_t kBuildingOpcode = 0x0049;
constexpr std::uint16_t kLiftOpcode = 0x0057;
constexpr std::uint16_t kSmoothingOpcode = 0x0081;
constexpr std::uint16_t kSetElevationOpcode = 0x0071;
constexpr std::uint16_t kTexReliefOpcode = 0x0015;

constexpr int kBuildingDimensions = 6;
constexpr int kTexReliefHeader = 18;
constexpr int kTexReliefPoint = 4;
constexpr std::int16_t kNoPointsMinimum = 32767;

}  // namespace

const char* handle_building(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  InstructionBytes code(s, 18, kBuildingOpcode);
  OperandScan scan(s, ops);
  // Six dimensions first in the source, last in the instruction.
  for (int i = 0; i < kBuildingDimensions; ++i) {
    // Fills +6 to +16; the last two operands go to +2 and +4 below.
    code.u16(6 + 2 * i, scan.dec());
    scan.next(Then::kAny);
  }
  code.u16(2, scan.hex());
  scan.next(Then::kAny);
  const char* last = scan.due();
  // A sign selects decimal: -10 is stored as minus ten, while 10 is read as hexadecimal and stored
  // as 16.
  code.u16(4, (*last == '-' || *last == '+') ? scan.dec() : scan.hex());
  scan.next(Then::kEnd);
  return scan.pos();
}

const char* handle_lift(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  InstructionBytes code(s, 10, kLiftOpcode);
  OperandScan scan(s, ops);
  code.u16(2, scan.hex());
  scan.next(Then::kMore);
  code.u16(4, scan.angle());
  scan.next(Then::kMore);
  code.u16(6, scan.dec());
  scan.next(Then::kMore);
  code.u16(8, scan.dec());
  scan.next(Then::kEnd);
  return scan.pos();
}

const char* handle_smoothing(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  InstructionBytes code(s, 4, kSmoothingOpcode);
  OperandScan scan(s, ops);
  code.u16(2, scan.dec());
  scan.next(Then::kEnd);
  return scan.pos();
}

const char* handle_setelevation(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  InstructionBytes code(s, 4, kSetElevationOpcode);
  OperandScan scan(s, ops);
  // The fraction is dropped toward zero: 12.9 gives 12 and -12.9 gives -12.
  code.u16(2, static_cast<std::uint32_t>(real_to_i32(scan.real())));
  scan.next(Then::kEnd);
  return scan.pos();
}

const char* handle_texrelief(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  OperandScan scan(s, ops);
  // The matrix size comes from the first two operands; read them ahead.
  const char* second = scan.at_list_end() ? scan.pos() : next_word(scan.pos());
  // Parsed without due(), which leaves the fault for a missing size to the header loop, where both
  // operands are read again. Sizes 3 and 2 ask for 4 x 3 = 12 points and 18 + 4 * 12 = 66 bytes. A
  // size of 65535 makes the 16-bit count wrap to 0.
  const auto a = static_cast<std::uint16_t>(low32(parse_long(scan.pos())));
  const auto b = static_cast<std::uint16_t>(low32(parse_long(second)));
  // (a + 1) x (b + 1) in 16 bits, taken as a count.
  const auto n = static_cast<std::uint16_t>((a + 1u) * (b + 1u));

  // Always the whole instruction: points that are missing stay 0. A count
  // too large for the block is refused by the buffer like any other write.
  InstructionBytes code(s, kTexReliefHeader + kTexReliefPoint * std::int32_t{n}, kTexReliefOpcode);
  for (int i = 0; i < 6; ++i) {
    code.u16(2 + 2 * i, scan.dec());
    scan.next(Then::kMore);
  }

  std::int16_t minimum = kNoPointsMinimum;
  std::int16_t maximum = 0;
  int count = 0;
  bool incomplete = false;
  for (; count < n && !scan.at_list_end(); ++count) {
    const int at = kTexReliefHeader + kTexReliefPoint * count;
    code.u8(at, scan.dec());
    scan.next(Then::kMore);
    // A point that is cut short is still counted, so count can reach n all the same; this flag is
    // what reveals the gap.
    if (scan.at_list_end()) incomplete = true;
    code.u8(at + 1, scan.dec());
    scan.next(Then::kMore);
    if (scan.at_list_end()) incomplete = true;
    // Narrowed to 16 bits and then taken as signed, so 65535 takes part in the comparisons below
    // as -1.
    const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(scan.dec()));
    code.u16(at + 2, static_cast<std::uint16_t>(value));
    scan.next(Then::kAny);
    if (value < minimum) minimum = value;
    if (value > maximum) maximum = value;
  }
  if (incomplete || count != n || !scan.at_close()) report_error(s, kInvalidMatrixPoints);
  // Known only after the last point, so written back into the header. Values 5, 12 and 7 give 5
  // and 12; without points the starting values 32767 and 0 remain.
  code.u16(14, static_cast<std::uint16_t>(minimum));
  code.u16(16, static_cast<std::uint16_t>(maximum));
  return scan.pos();
}
