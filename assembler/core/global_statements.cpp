#include "assembler/core/global_statements.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "assembler/core/messages.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "common/bgl.h"

namespace {

// Layout of the small file written by GENINCL( and GENEXCL(.
constexpr std::size_t kSideFileSize = 180;
constexpr std::size_t kSideBounds = 2;          // 4 x int32, first coordinate group
constexpr std::size_t kSideSectionOffset = 114;  // int32, offset of section 19
// Stored as a value at offset 114 and equal to kSideRecordTag, so the two must move together. The
// record fills the file exactly: tag at 160, value at 161 to 162, bounds at 163 to 178, end byte
// at 179, 180 bytes in all.
constexpr std::int32_t kSideSectionStart = 160;
constexpr std::size_t kSideIdent = 128;          // 32 bytes
constexpr std::size_t kSideIdentWidth = 32;
constexpr std::size_t kSideRecordTag = 160;      // uint8
constexpr std::uint8_t kSideRecordTagValue = 3;
constexpr std::size_t kSideValue = 161;          // int16
constexpr std::size_t kSideRecordBounds = 163;   // 4 x int32, second coordinate group
constexpr std::size_t kSideRecordEnd = 179;      // uint8, 0

bool acts_once(const AssemblerState& s) { return s.pass_id == PassId::VorIls; }

void put_bounds(std::uint8_t* dest, const std::int32_t bounds[4]) {
  for (int i = 0; i < 4; ++i) bgl::put_i32(dest + 4 * i, bounds[i]);
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Expects a character that is_hex_digit accepts. Setting bit 0x20 lowers a letter, so 'B'
  // becomes 'b' and gives 1 + 10 = 11.
  return (c | 0x20) - 'a' + 10;
}

// A base-16 integer as strtol reads it (blanks, sign, optional 0x), saturating.
long parse_signed_hex(const char* p) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  // The prefix is skipped only if a digit follows it; "0xZ" reads as 0 and stops at the x.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && is_hex_digit(p[2])) p += 2;
  unsigned long magnitude = 0;
  // A negative number may reach one more than LONG_MAX, the magnitude of LONG_MIN.
  const unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1ul : static_cast<unsigned long>(LONG_MAX);
  for (; is_hex_digit(*p); ++p) {
    auto d = static_cast<unsigned long>(hex_value(*p));
    // Tests before multiplying, so the product cannot overflow. With a limit of 0x7FFFFFFF,
    // 0x7FFFFFF followed by F still fits, while 0x8000000 followed by any digit gives the limit
    // and stays there.
    magnitude = (magnitude > (limit - d) / 16) ? limit : magnitude * 16 + d;
  }
  if (!negative) return static_cast<long>(magnitude);
  // The magnitude of LONG_MIN does not fit in a long, so that value is returned directly instead
  // of being negated.
  return magnitude == static_cast<unsigned long>(LONG_MAX) + 1ul ? LONG_MIN : -static_cast<long>(magnitude);
}

// True when `name` and `other` denote the same existing file.
bool same_file(const char* name, const char* other) {
  if (other == nullptr || other[0] == '\0') return false;
  std::error_code ec;
  if (std::filesystem::exists(name, ec) && std::filesystem::exists(other, ec)) {
    bool same = std::filesystem::equivalent(name, other, ec);
    if (!ec) return same;
  }
  // When a file is missing or the comparison failed, only identical spelling counts as the same
  // file.
  return std::strcmp(name, other) == 0;
}

// The message for a side file that would destroy a file of this run, or none.
const char* side_file_conflict(const AssemblerState& s, const char* name) {
  if (same_file(name, s.source_path.c_str())) return kSideIsSource;
  if (same_file(name, s.output_path.c_str())) return kSideIsOutput;
  if (s.include_active && same_file(name, s.include_path.c_str())) return kSideIsOpenInput;
  if (s.macro_active && same_file(name, s.macro_path.c_str())) return kSideIsOpenInput;
  return nullptr;
}

}  // namespace

const char* handle_header(AssemblerState& s, const char* ops) {
  if (!acts_once(s)) return ops;
  // Keeps the low 16 bits: 65537 becomes 1. A type of 0 looks to the driver like a missing
  // HEADER(.
  bgl::put_i16(s.header + bgl::kTypeCode, static_cast<std::int32_t>(parse_long(ops) & 0xFFFF));
  std::int32_t bounds[4];
  const char* p = parse_bounds(s, next_word(ops), bounds, 7, 0, true);
  put_bounds(s.header + bgl::kNorthBound, bounds);
  return p;
}

const char* handle_latrange(AssemblerState& s, const char* ops) {
  std::int32_t first = parse_latitude(ops, 0);
  const char* p = next_operand(s, ops, Follows::More);
  std::int32_t second = parse_latitude(p, 0);
  p = next_operand(s, p, Follows::End);
  s.lat_range_high = bgl::high16(std::max(first, second));
  s.lat_range_low = bgl::high16(std::min(first, second));
  return p;
}

const char* handle_copyright(AssemblerState& s, const char* ops) {
  if (!acts_once(s)) return ops;
  int n = copy_text_to_paren_z(s.copyright_text, ops, kCopyrightMax);
  // The check starts inside the word where the copy stopped and moves past
  // it, so an empty text, where that word is the ')' itself, fails it too.
  return next_operand(s, ops + n, Follows::End);
}

const char* handle_genincl(AssemblerState& s, const char* ops) {
  if (!acts_once(s)) return ops;
  const std::string whole = word_text(ops);
  const char* name = whole.c_str();

  std::array<std::uint8_t, kSideFileSize> area{};
  std::size_t ident = std::min(std::strlen(kIdentText), kSideIdentWidth);
  std::memcpy(area.data() + kSideIdent, kIdentText, ident);

  if (const char* conflict = side_file_conflict(s, name)) {
    report_error(s, conflict);
    return ops;
  }
  // Written beside its target and put in place once whole (a later INCLUDE(
  // of the run may read it); under the strict checks only when the whole run
  // succeeds.
  auto side = std::make_unique<ReplacingFile>();
  if (!side->open(name)) {
    report_run_error(s, kCannotWriteFormat, name);
    report_fault(s);
    return ops;
  }
  ++s.files_written;  // the include cache may hold this file's old text

  const char* p = next_word(ops);
  bgl::put_i16(area.data() + bgl::kTypeCode, 1);
  area[kSideRecordTag] = kSideRecordTagValue;
  bgl::put_i16(area.data() + kSideValue, static_cast<std::int32_t>(static_cast<unsigned long>(parse_signed_hex(p)) & 0xFFFFu));

  std::int32_t bounds[4];
  p = parse_bounds(s, next_word(p), bounds, 7, 0, false);
  put_bounds(area.data() + kSideBounds, bounds);
  bgl::put_i32(area.data() + kSideSectionOffset, kSideSectionStart);
  p = parse_bounds(s, p, bounds, 7, 0, true);
  put_bounds(area.data() + kSideRecordBounds, bounds);
  area[kSideRecordEnd] = 0;

  bool written = std::fwrite(area.data(), 1, area.size(), side->stream()) == area.size();
  if (!written) side->discard();
  else if (s.diag.strict) s.pending_side_files.push_back(std::move(side));
  else written = side->commit();
  if (!written) {
    report_run_error(s, kCannotWriteFormat, name);
    report_fault(s);
  }
  return p;
}
