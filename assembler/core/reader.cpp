#include "assembler/core/reader.h"

#include <cstdio>
#include <cstdlib>

#include "assembler/core/state.h"

namespace {

constexpr char kMacroParamError[] = "Macro ERROR; parameter count";
constexpr char kNestedParenError[] = "')' expected !!!";

struct StatementSink {
  AssemblerState& s;
  int count = 0;

  void put(char c) {
    ++count;
    if (count < kLineBufferSize) {
      s.line_buffer[count - 1] = c;
    } else if (!s.param_error) {
      report_warning(s, " -> Linebuffer (%d) overflow, line truncated !\a", count);
      s.param_error = true;
    }
    if (count > s.line_buffer_max) s.line_buffer_max = count;
  }
};

// The next character with carriage returns dropped, as everywhere else in
// the reader, so that a reference reads the same in CR LF and LF files.
int getc_no_cr(std::FILE* f) {
  int c;
  do c = getc_unlocked(f);
  while (c == '\r');
  return c;
}

// Reads the parameter reference after a '%' and appends the parameter.
void substitute_parameter(AssemblerState& s, std::FILE* f, StatementSink& sink) {
  char ref[4] = {};
  int n = 0;
  for (;;) {
    int d = getc_no_cr(f);
    if (d == EOF || d == ' ' || d == '\t') break;
    ref[n++] = static_cast<char>(d);
    if (n == 3) {
      getc_no_cr(f);  // the terminator after three characters is consumed, whatever it is
      break;
    }
  }
  long index = std::strtol(ref, nullptr, 10);
  if (index >= 1 && index <= s.macro_param_count) {
    for (const char* p = s.macro_params[index - 1]; *p; ++p) sink.put(*p);
  } else {
    report_error(s, kMacroParamError);
  }
}

}  // namespace

const char* read_statement(AssemblerState& s) {
  std::FILE* f = s.current_input;
  StatementSink sink{s};
  bool open = false;
  // Where the statement begins, for the reports that name its position.
  if (f && s.diag.tracking) s.diag.reader_offset = std::ftell(f);
  if (f) {
    for (;;) {
      int c = getc_unlocked(f);
      if (c == EOF) break;
      if (open && c == ';') {
        do c = getc_unlocked(f);
        while (c != EOF && c != '\n' && c != ')');
        if (c == EOF) break;
      }
      if (c == '(') {
        if (!open) open = true;
        else if (s.area.in_area) report_error(s, kNestedParenError);
      } else if (c == ')') {
        open = false;
      } else if (c == '\n') {
        ++s.line_number;
        if (!open) break;
        c = ' ';
      } else if (c == '\r') {
        continue;
      } else if (c == '%' && s.macro_active) {
        substitute_parameter(s, f, sink);
        c = ' ';
      }
      sink.put(static_cast<char>(c));
    }
  }
  int end = sink.count < kLineBufferSize ? sink.count : kLineBufferSize - 1;
  s.line_buffer[end] = '\0';
  return s.line_buffer;
}
