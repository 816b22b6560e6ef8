#include "assembler/driver/skip_index.h"

#include <sys/stat.h>

#include <cstdio>

#include "assembler/driver/command_table.h"
#include "assembler/core/state.h"
#include "assembler/core/text_input.h"
#include "assembler/driver/keyword_index.h"

namespace {

// The index stops growing here: a few bytes a run keep the runs of a source
// of some hundred megabytes.
constexpr std::size_t kMaxIndexBytes = 2 << 20;
// Short runs next to each other are folded into one, so that the index
// stays small; their masks are joined. A long run takes in nothing, so that
// it stays idle in as many passes as its statements are.
constexpr long long kMinRunBytes = 48;
// The distinct masks are few in any real source; past this many the index
// stops growing.
constexpr std::size_t kMaxMaskPairs = 256;

void put_number(std::vector<std::uint8_t>& out, unsigned long long v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

bool get_number(const std::vector<std::uint8_t>& in, std::size_t& at, unsigned long long& v) {
  v = 0;
  for (int shift = 0; at < in.size() && shift < 64; shift += 7) {
    std::uint8_t b = in[at++];
    v |= static_cast<unsigned long long>(b & 0x7F) << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

bool file_identity(const AssemblerState& s, long long& size, long long& mtime_ns) {
  if (!s.main_input || !s.main_input->file) return false;
  struct stat st {};
  if (fstat(fileno(s.main_input->file), &st) != 0) return false;
  size = static_cast<long long>(st.st_size);
  mtime_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return true;
}

}  // namespace

void SkipIndex::begin_pass(AssemblerState& s, bool first) {
  if (first) {
    bytes_.clear();
    masks_.clear();
    usable_ = false;
    recording_ = enabled_ && s.main_input && text_input_seekable(*s.main_input) && file_identity(s, file_size_, file_mtime_ns_);
    if (recording_) bytes_.reserve(kMaxIndexBytes);
    recorded_end_ = 0;
    pending_ = held_ = Run{};
    have_held_ = false;
    return;
  }
  recording_ = false;
  usable_ = usable_ && same_file(s);
  read_at_ = 0;
  run_start_ = 0;
  have_run_ = usable_ && decode_next();
}

bool SkipIndex::same_file(const AssemblerState& s) const {
  long long size, mtime;
  return file_identity(s, size, mtime) && size == file_size_ && mtime == file_mtime_ns_;
}

bool SkipIndex::decode_next() {
  unsigned long long length, lines, pair;
  if (!get_number(bytes_, read_at_, length) || !get_number(bytes_, read_at_, lines) ||
      !get_number(bytes_, read_at_, pair) || pair >= masks_.size())
    return false;
  run_ = Run{static_cast<long long>(length), static_cast<long long>(lines), masks_[pair]};
  return true;
}

bool SkipIndex::Masks::idle(const AssemblerState& s) const {
  if ((a & s.pass_mask_a) || (b & s.pass_mask_b)) return false;
  return !((area_a & s.pass_mask_a) || (area_b & s.pass_mask_b)) || !s.area.in_area;
}

bool SkipIndex::skip_idle(AssemblerState& s) {
  if (!have_run_ || s.current_input != s.main_input || s.include_active || s.macro_active) return false;
  const long long at = text_input_offset(*s.main_input);
  bool skipped = false;
  while (have_run_) {
    const long long run_end = run_start_ + run_.length;
    if (run_end <= at) {  // read past already (a conditional block skipped it)
      run_start_ = run_end;
      have_run_ = decode_next();
      continue;
    }
    if (run_start_ != at || !run_.masks.idle(s)) break;
    if (!seek_text_input(*s.main_input, run_end)) {
      have_run_ = usable_ = false;
      break;
    }
    long long line = s.line_number + run_.lines;
    s.line_number = line > kLineNumberMax ? kLineNumberMax : static_cast<int>(line);
    skipped = true;
    run_start_ = run_end;
    have_run_ = decode_next();
    if (have_run_ && run_start_ != text_input_offset(*s.main_input)) break;
  }
  return skipped;
}

void SkipIndex::before_statement(const AssemblerState& s) {
  noting_ = recording_ && s.current_input == s.main_input && !s.include_active && !s.macro_active;
  if (!noting_) return;
  statement_start_ = text_input_offset(*s.main_input);
  statement_line_ = s.line_number;
  if (statement_start_ != recorded_end_) recording_ = noting_ = false;  // the runs must follow each other
}

bool SkipIndex::after_statement(const AssemblerState& s, const char* text) {
  if (!noting_) return false;
  noting_ = false;
  Run r;
  r.length = text_input_offset(*s.main_input) - statement_start_;
  r.lines = s.line_number - statement_line_;
  int row = -1;
  if (s.statement_plain) {
    const char* t = text;
    while (*t >= 1 && *t <= 0x20) ++t;  // as the dispatcher skips them
    row = keyword_row(t);
  }
  if (row < 0) {
    r.masks.a = r.masks.b = kEveryPass;
  } else if (const CommandEntry& e = kCommandTable[row]; e.reach == RowReach::InBlockOnly) {
    r.masks.area_a = e.mask_a;
    r.masks.area_b = e.mask_b;
  } else if (e.reach == RowReach::Passes) {
    r.masks.a = e.mask_a;
    r.masks.b = e.mask_b;
  }
  recorded_end_ += r.length;
  const bool idle = r.masks == Masks{};
  if (pending_.length > 0 && !idle && !(r.masks == pending_.masks)) close_run();
  if (pending_.length == 0) pending_.masks = r.masks;
  pending_.length += r.length;
  pending_.lines += r.lines;
  if (bytes_.size() + 64 > kMaxIndexBytes || masks_.size() >= kMaxMaskPairs) {
    finish_recording();  // full: what is recorded so far stays valid, the rest is read as usual
  }
  return row >= 0 && r.masks.idle(s);
}

void SkipIndex::close_run() {
  if (have_held_ && pending_.length < kMinRunBytes && held_.length < kMinRunBytes) {
    held_.length += pending_.length;
    held_.lines += pending_.lines;
    held_.masks |= pending_.masks;
  } else {
    if (have_held_) emit(held_);
    held_ = pending_;
    have_held_ = true;
  }
  pending_ = Run{};
}

void SkipIndex::emit(const Run& r) {
  // The masks are few: each run names its own by its number in a table.
  std::size_t pair = 0;
  while (pair < masks_.size() && !(masks_[pair] == r.masks)) ++pair;
  if (pair == masks_.size()) masks_.push_back(r.masks);
  put_number(bytes_, static_cast<unsigned long long>(r.length));
  put_number(bytes_, static_cast<unsigned long long>(r.lines));
  put_number(bytes_, pair);
}

void SkipIndex::end_pass() { finish_recording(); }

void SkipIndex::finish_recording() {
  if (!recording_) return;
  if (pending_.length > 0) close_run();
  if (have_held_) emit(held_);
  have_held_ = false;
  recording_ = false;
  usable_ = true;
}
