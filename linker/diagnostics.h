// The linker's reports. Each message is a record (severity, which strict
// check it belongs to, the file and the offset or control-file line it
// concerns, the text) handed to one renderer: the classic face prints the
// classic text on the console; the gnu and JSON forms print it once on
// standard error as "FILE: offset 0xNNNN: error: message",
// "CONTROLFILE:LINE: warning: message" or one JSON object per line.
#pragma once

#include <set>
#include <string>
#include <tuple>

#include "common/diagnostic_options.h"

class Console;

namespace torbind {

struct LinkerState;

using LinkForm = DiagnosticsForm;
enum class LinkSeverity : unsigned char { Error, Warning };

// The findings that --strict makes errors (exit code 1).
enum class LinkCheck : unsigned char {
  None,
  UnknownOption,
  DamagedInput,   // an input that fails the damaged-input checks
  Overflow,       // a table or buffer of the merge overflows
  TooManyInputs,  // more than 29 inputs
};

// Where a finding stands: an input and an offset in it, a control-file
// line, or a file alone; an empty file is the run as a whole.
struct Place {
  std::string file;
  long long offset = -1;
  int line = 0;
};

struct LinkReport {
  LinkSeverity severity = LinkSeverity::Warning;
  Place place;
  std::string message;
};

void render_link_gnu(Console& out, const LinkReport& r, bool colour);
void render_link_json(Console& out, const LinkReport& r);

struct LinkDiagnostics {
  LinkForm form = LinkForm::Classic;
  bool strict = false;
  bool colour = false;
  Console* err = nullptr;
  int errors = 0;
  int warnings = 0;
  std::set<std::tuple<std::string, long long, int, std::string>> shown;
  // The output did not exist before this run opened it: a strict run that
  // fails removes it again.
  bool output_created = false;
};

// Reports one message. The classic face prints `format` with its arguments
// exactly as before; under --strict a finding of a strict check fails the run.
void report(LinkerState& s, LinkSeverity severity, LinkCheck check, const Place& where, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// The place of a control-file line, or of the argument list of a command-line job.
Place control_line(const LinkerState& s);
// The closing line of the gnu and JSON forms.
void finish_link_reports(LinkerState& s);

}  // namespace torbind
