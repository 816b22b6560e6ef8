#include "assembler/core/reader.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "assembler/core/diagnostics.h"
#include "assembler/core/messages.h"
#include "assembler/core/state.h"
#include "assembler/core/text_input.h"

namespace {


// Characters are stored while the count is below kLineBufferSize.
constexpr long long kStored = kLineBufferSize - 1;

// The characters that need more than copying: the line end, the carriage
// return, the parentheses, the comment start, NUL (reported) and, in a macro
// file, the parameter reference. A ';' outside the parenthesis is plain, but
// it is rare enough to take the slow road.
using StopTable = std::array<bool, 256>;
constexpr StopTable make_stops(bool macro) {
  StopTable t{};
  for (unsigned char c : {'\n', '\r', '(', ')', ';', '\0'}) t[c] = true;
  if (macro) t['%'] = true;
  return t;
}
constexpr StopTable kStops = make_stops(false);
constexpr StopTable kMacroStops = make_stops(true);

// Length of the run of plain characters at the start of [p, p + n). The
// sixteen-byte steps also copy what they pass into `out` (never beyond n);
// `copied` tells how far, and the caller copies the rest of the run.
std::size_t plain_run(const char* p, std::size_t n, const StopTable& stops, bool macro, char* out,
                      std::size_t& copied) {
  std::size_t i = 0;
  copied = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), lp = _mm_set1_epi8('(');
  const __m128i rp = _mm_set1_epi8(')'), sc = _mm_set1_epi8(';'), zero = _mm_setzero_si128();
  const __m128i pc = _mm_set1_epi8(macro ? '%' : '\n');
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
    __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                             _mm_or_si128(_mm_cmpeq_epi8(v, lp), _mm_cmpeq_epi8(v, rp)));
    m = _mm_or_si128(m, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, sc), _mm_cmpeq_epi8(v, zero)),
                                     _mm_cmpeq_epi8(v, pc)));
    unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(m));
    if (bits) {
      i += static_cast<std::size_t>(__builtin_ctz(bits));
      copied = i;
      return i;
    }
  }
  copied = i;
#else
  (void)macro;
  (void)out;
#endif
  while (i < n && !stops[static_cast<unsigned char>(p[i])]) ++i;
  return i;
}

// One call of the reader: the statement being built and the read position,
// kept in locals and written back once.
class StatementReader {
 public:
  StatementReader(AssemblerState& s, TextInput& in)
      : s_(s), in_(in), macro_(s.macro_active), stops_(macro_ ? kMacroStops : kStops),
        cap_(s.statement_count_cap < kLineBufferSize ? kLineBufferSize : s.statement_count_cap),
        p_(in.pos), e_(in.end) {}

  void run();
  // Hands the read position back to the input.
  void finish() { in_.pos = p_; }
  long long count() const { return count_; }
  long long lines() const { return lines_; }
  bool holds_nul() const { return nul_; }
  // Plain text ended by a line feed: nothing that depends on the state of
  // the run (a second parenthesis, a parameter reference) or is reported
  // (an overflow, a NUL byte), and not the end of the input.
  bool plain() const {
    return ended_by_line_feed_ && !nested_ && !macro_ && !nul_ && count_ < kLineBufferSize;
  }

 private:
  // The next character, or -1 at the end of the input.
  int next() {
    if (p_ == e_ && !refill()) return -1;
    return static_cast<unsigned char>(*p_++);
  }
  bool refill() {
    in_.pos = p_;
    bool ok = refill_text_input(in_);
    p_ = in_.pos;
    e_ = in_.end;
    return ok;
  }
  void add(long long n) { count_ = (cap_ - count_ < n) ? cap_ : count_ + n; }
  void put(char c) {
    add(1);
    if (count_ < kLineBufferSize) {
      s_.line_buffer[count_ - 1] = c;
      if (c == '\0') nul_ = true;
    } else if (!s_.param_error) {
      report_warning(s_, kLineBufferOverflowFormat, count_);
      report_fault(s_);
    }
  }
  bool whole_line();
  void copy_plain_run();
  void substitute_parameter();
  int next_no_cr() {
    int c;
    do c = next();
    while (c == '\r');
    return c;
  }

  AssemblerState& s_;
  TextInput& in_;
  const bool macro_;
  const StopTable& stops_;
  const long long cap_;
  const char* p_;
  const char* e_;
  long long count_ = 0;
  long long lines_ = 0;
  bool open_ = false;
  bool nul_ = false;
  bool nested_ = false;
  bool ended_by_line_feed_ = false;
};

// Takes the run of plain characters at the read position at once.
void StatementReader::copy_plain_run() {
  const std::size_t avail = static_cast<std::size_t>(e_ - p_);
  if (count_ < kStored) {
    const std::size_t room = static_cast<std::size_t>(kStored - count_);
    char* out = s_.line_buffer + count_;
    std::size_t copied;
    std::size_t run = plain_run(p_, avail < room ? avail : room, stops_, macro_, out, copied);
    if (run > copied) std::memcpy(out + copied, p_ + copied, run - copied);
    p_ += run;
    count_ += static_cast<long long>(run);
  } else if (count_ >= kLineBufferSize) {
    // past the buffer the plain characters are only counted
    std::size_t run = 0;
    while (run < avail && !stops_[static_cast<unsigned char>(p_[run])]) ++run;
    p_ += run;
    add(static_cast<long long>(run));
  }
  // at exactly kStored the next character is the first that does not fit:
  // it takes the road of every other character, which reports the overflow
}

void StatementReader::substitute_parameter() {
  char ref[4] = {};
  int n = 0;
  for (;;) {
    int d = next_no_cr();
    if (d < 0 || d == ' ' || d == '\t') break;
    ref[n++] = static_cast<char>(d);
    if (n == 3) {
      next_no_cr();  // the terminator after three characters is consumed, whatever it is
      break;
    }
  }
  long index = std::strtol(ref, nullptr, 10);
  if (index >= 1 && index <= s_.macro_param_count) {
    for (const char* q = s_.macro_params[index - 1]; *q; ++q) put(*q);
  } else {
    report_error(s_, kMacroParamError);
  }
}

#if defined(__SSE2__)
// The common statement at once: one line, ended by a line feed within the
// block, that fits the buffer and holds nothing but plain characters and
// parentheses that open and close in turn (a ';' only outside them). Sixteen
// characters are looked at a step. Anything else is left untouched for the
// character-by-character road, which gives the same result for these lines.
bool StatementReader::whole_line() {
  const std::size_t avail = static_cast<std::size_t>(e_ - p_);
  const char* limit = p_ + (avail < static_cast<std::size_t>(kStored) ? avail : static_cast<std::size_t>(kStored));
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), lp = _mm_set1_epi8('(');
  const __m128i rp = _mm_set1_epi8(')'), sc = _mm_set1_epi8(';'), zero = _mm_setzero_si128();
  const __m128i pc = _mm_set1_epi8(macro_ ? '%' : '\r');
  char* out = s_.line_buffer;
  bool open = false;
  for (const char* q = p_; q + 16 <= limit; q += 16, out += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    unsigned nl = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    unsigned below = nl ? (nl & -nl) - 1 : 0xFFFFu;  // the characters before the line feed
    unsigned bad = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, zero)), _mm_cmpeq_epi8(v, pc))));
    if (bad & below) return false;
    unsigned opens = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lp))) & below;
    unsigned closes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, rp))) & below;
    unsigned semis = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, sc))) & below;
    for (unsigned marks = opens | closes | semis; marks; marks &= marks - 1) {
      unsigned bit = marks & -marks;
      if (bit & opens) {
        if (open) return false;
        open = true;
      } else if (bit & closes) {
        open = false;
      } else if (open) {
        return false;  // a comment
      }
    }
    if (nl) {
      if (open) return false;  // the statement runs on over the next line
      const long long length = (q - p_) + __builtin_ctz(nl);
      count_ = length;
      p_ += length + 1;
      lines_ = 1;
      ended_by_line_feed_ = true;
      return true;
    }
  }
  return false;
}
#else
bool StatementReader::whole_line() { return false; }
#endif

void StatementReader::run() {
  if (p_ != e_ && whole_line()) return;
  for (;;) {
    if (p_ == e_ && !refill()) return;
    if (!stops_[static_cast<unsigned char>(*p_)]) {
      copy_plain_run();
      if (p_ == e_) continue;
    }
    int c = static_cast<unsigned char>(*p_++);
    if (open_ && c == ';') {
      do c = next();
      while (c >= 0 && c != '\n' && c != ')');
      if (c < 0) return;
    }
    if (c == '(') {
      if (!open_) {
        open_ = true;
      } else {
        nested_ = true;
        if (s_.area.in_area) report_error(s_, kNestedParenError);
      }
    } else if (c == ')') {
      open_ = false;
    } else if (c == '\n') {
      ++lines_;
      if (!open_) {
        ended_by_line_feed_ = true;
        return;
      }
      c = ' ';
    } else if (c == '\r') {
      continue;
    } else if (c == '%' && macro_) {
      substitute_parameter();
      c = ' ';
    }
    put(static_cast<char>(c));
  }
}

}  // namespace

const char* read_statement(AssemblerState& s) {
  long long count = 0;
  s.statement_plain = false;
  if (TextInput* in = s.current_input) {
    // Where the statement begins, for the reports that name its position.
    if (s.diag.tracking) s.diag.reader_offset = static_cast<long>(text_input_offset(*in));
    StatementReader r(s, *in);
    r.run();
    r.finish();
    count = r.count();
    long long line = s.line_number + r.lines();
    s.line_number = line > kLineNumberMax ? kLineNumberMax : static_cast<int>(line);
    if (count > s.line_buffer_max) s.line_buffer_max = static_cast<int>(count);
    s.statement_plain = r.plain() && line < kLineNumberMax;
    // A NUL would silently cut the statement short: it is reported instead,
    // once per statement, in the first pass that reads its file (macro files
    // are read in the area passes only).
    const PassId first_reading = s.macro_active ? PassId::Visual : PassId::VorIls;
    if (r.holds_nul() && s.pass_id == first_reading) report_error(s, kNulByteError);
  }
  long long end = count < kLineBufferSize ? count : kLineBufferSize - 1;
  s.line_buffer[end] = '\0';
  return s.line_buffer;
}
