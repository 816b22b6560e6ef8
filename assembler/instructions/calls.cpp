/*
 * Encodes the instructions whose first operand is a label. Each handler writes one record: opcode
 * word at +0, label field at +2, values from +4. A handler does nothing unless a block is open; it
 * then reserves the record through InstructionBytes and walks the operands with OperandScan. The
 * reservation has to come before scan.label, which needs the field position and base that it
 * yields. A fixed-size record keeps its full length even when operands are missing. The two sensor
 * handlers measure their list before reserving, because the list decides the length.
 */
#include "assembler/instructions/calls.h"

#include <cstdint>

#include "assembler/area/points.h"
#include "assembler/core/state.h"
#include "assembler/instructions/instruction_encoding.h"

namespace {

using Then = OperandScan::Then;

constexpr std::uint16_t kRotatedCallOpcode = 0x0033;
constexpr std::uint16_t kTransformCallOpcode = 0x0046;
constexpr std::uint16_t kIfVarAndOpcode = 0x0039;
constexpr std::uint16_t kCallAsmOpcode = 0x0054;
constexpr std::uint16_t kRunwayCallOpcode = 0x0074;
constexpr std::uint16_t kSetScaleXOpcode = 0x0034;
constexpr std::uint16_t kSetScaleOpcode = 0x0083;
constexpr std::uint16_t kMonitor3dOpcode = 0x0073;
constexpr std::uint16_t kSensePtOpcode = 0x0062;
constexpr std::uint16_t kSenseBorderOpcode = 0x0070;

constexpr int kRotatedAngles = 3;
constexpr int kTransformPairs = 3;
constexpr int kMonitorValues = 6;
constexpr std::uint32_t kDefaultLayer = 24;
// An open list's operands live in one statement text of at most
// kLineBufferSize characters, so their count fits the 16-bit count field.
constexpr int kMaxListWords = kLineBufferSize / 2;

// Number of words from the scan position up to ')' or the end of the text.
int words_to_list_end(const char* p) {
  // Only looks ahead: it moves no scan and reports nothing, so it can run before the record is
  // reserved. A text that already stands on ')' gives 0.
  int n = 0;
  for (p = skip_blanks(p); *p != '\0' && *p != ')' && n < kMaxListWords; p = next_word(p)) ++n;
  return n;
}

// Where the values of an open list begin: behind the first word, which is
// taken as the label operand whether it is one or not.
const char* after_label(const OperandScan& scan) { return scan.at_close() ? scan.pos() : next_word(scan.pos()); }

}  // namespace

const char* handle_rotatedcall(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  // Always the whole instruction: angles that are missing stay 0.
  InstructionBytes code(s, 4 + 2 * kRotatedAngles, kRotatedCallOpcode);
  OperandScan scan(s, ops);
  scan.label(code.field(2), code.base);
  int count = 0;
  // Ends early when the list does, so a missing angle is not read and the count check below covers
  // it. With two angles, +4 and +6 are filled, +8 stays 0 and a count of 2 raises the fault.
  while (count < kRotatedAngles && !scan.at_list_end()) {
    code.u16(4 + 2 * count, scan.angle());
    ++count;
    scan.next(Then::kAny);
    if (scan.at_close()) break;
  }
  if (count != kRotatedAngles) report_fault(s);
  scan.expect_close();
  return scan.pos();
}

const char* handle_transformcall(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  InstructionBytes code(s, 22, kTransformCallOpcode);
  OperandScan scan(s, ops);
  scan.label(code.field(2), code.base);
  // No early exit here: each operand is read through due(), so a missing one gives 0 and a fault.
  // The three words go to +4, +6 and +8.
  for (int i = 0; i < 3; ++i) {
    code.u16(4 + 2 * i, scan.dec());
    scan.next(Then::kAny);
  }
  for (int i = 0; i < kTransformPairs; ++i) {
    // Each pair takes 4 bytes with the angle first: +10/+12, +14/+16 and +18/+20, which fills the
    // 22 bytes.
    code.u16(10 + 4 * i, scan.angle());
    scan.next(Then::kAny);
    code.u16(12 + 4 * i, scan.hex());
    scan.next(Then::kAny);
  }
  scan.expect_close();
  return scan.pos();
}

const char* handle_ifvarand(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  InstructionBytes code(s, 8, kIfVarAndOpcode);
  OperandScan scan(s, ops);
  scan.label(code.field(2), code.base);
  code.u16(4, scan.hex());
  // Exactly two hexadecimal words: this check faults a ')' after the first, the next one a third
  // word or a missing ')'.
  scan.next(Then::kMore);
  code.u16(6, scan.hex());
  scan.next(Then::kEnd);
  return scan.pos();
}

const char* handle_callasm(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  InstructionBytes code(s, 6, kCallAsmOpcode);
  OperandScan scan(s, ops);
  scan.label(code.field(2), code.base);
  code.u16(4, scan.dec());
  scan.next(Then::kEnd);
  return scan.pos();
}

const char* handle_runwaycall(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  InstructionBytes code(s, 6, kRunwayCallOpcode);
  OperandScan scan(s, ops);
  scan.label(code.field(2), code.base);
  std::uint32_t layer = kDefaultLayer;
  if (!scan.at_list_end()) {
    // Read with radix 0, so the layer may be written as 24, 0x18 or 030 with the same result.
    layer = scan.integer();
    scan.next(Then::kAny);
  }
  code.u16(4, layer);
  scan.expect_close();
  return scan.pos();
}

const char* handle_setscalex(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  InstructionBytes code(s, 10, kSetScaleXOpcode);
  OperandScan scan(s, ops);
  scan.label(code.field(2), code.base);
  if (scan.at_close()) report_fault(s);  // more-follows after the label
  for (int i = 0; i < 3; ++i) {
    code.u16(4 + 2 * i, scan.dec());
    scan.next(i < 2 ? Then::kMore : Then::kEnd);
  }
  return scan.pos();
}

const char* handle_setscale(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  InstructionBytes code(s, 12, kSetScaleOpcode);
  OperandScan scan(s, ops);
  scan.label(code.field(2), code.base);
  if (scan.at_close()) report_fault(s);  // more-follows after the label
  for (int i = 0; i < 2; ++i) {
    code.u16(4 + 2 * i, scan.dec());
    scan.next(Then::kMore);
  }
  // The one 32-bit field, at +8 behind the words at +4 and +6, which brings the record to 12
  // bytes.
  code.u32(8, static_cast<std::uint32_t>(parse_scale_factor(s, scan.due())));
  scan.next(Then::kEnd);
  return scan.pos();
}

const char* handle_monitor3d(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  InstructionBytes code(s, 4 + 2 * kMonitorValues, kMonitor3dOpcode);
  OperandScan scan(s, ops);
  scan.label(code.field(2), code.base);
  // The record is already reserved and its label handled, so an empty list still leaves an
  // instruction with six zero values.
  if (scan.at_list_end()) {
    report_error(s, kParameterCount);  // not even one value
    return scan.pos();
  }
  for (int i = 0; i < kMonitorValues; ++i) {
    code.u16(4 + 2 * i, scan.dec());
    scan.next(Then::kAny);
    // One to six values are accepted and the rest stay 0: four values fill +4 to +10 and leave +12
    // and +14.
    if (scan.at_list_end()) break;
  }
  // A seventh value, or a text without ')', leaves the scan off the parenthesis here.
  if (!scan.at_close()) report_error(s, kParameterCount);
  return scan.pos();
}

const char* handle_sensept(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  OperandScan scan(s, ops);
  // The values behind the label decide the length.
  const char* values = after_label(scan);
  // The scan itself has not moved yet; label() does that below. Three values give n = 3 and 12
  // bytes: the count at +4, the values at +6, +8 and +10.
  const int n = words_to_list_end(values);
  InstructionBytes code(s, 6 + 2 * n, kSensePtOpcode);
  scan.label(code.field(2), code.base);
  code.u16(4, static_cast<std::uint32_t>(n));
  // The bound on i keeps the writes inside the reserved bytes, should label() stop at another word
  // than after_label did.
  for (int i = 0; i < n && !scan.at_list_end(); ++i) {
    code.u16(6 + 2 * i, scan.dec());
    scan.next(Then::kAny);
  }
  // An open list has no wrong number of values, and an empty one is accepted too; what it must
  // have is the ')'.
  if (scan.at_text_end()) report_fault(s);
  return scan.pos();
}

const char* handle_senseborder(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  OperandScan scan(s, ops);
  const char* values = after_label(scan);
  // Rounds up to whole pairs of 4 bytes: five values give n = 3 and 18 bytes.
  const int n = (words_to_list_end(values) + 1) / 2;  // a lone last value pairs with 0
  InstructionBytes code(s, 6 + 4 * n, kSenseBorderOpcode);
  scan.label(code.field(2), code.base);
  code.u16(4, static_cast<std::uint32_t>(n));
  for (int i = 0; i < n && !scan.at_list_end(); ++i) {
    code.u16(6 + 4 * i, scan.dec());
    // A lone last value stands right before ')', so this check faults it, and the read that
    // follows yields the 0 of its pair.
    scan.next(Then::kMore);
    code.u16(8 + 4 * i, scan.dec());
    scan.next(Then::kAny);
  }
  if (scan.at_text_end()) report_fault(s);
  return scan.pos();
}
