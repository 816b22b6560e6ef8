// Reports of a run. Handlers raise them through three calls:
//   report_error     a statement's error with its message (counted)
//   report_fault     a statement's error without a message (not counted)
//   report_run_error an error raised outside a statement (counted, shown at once)
// A statement's error is shown when the statement ends, once, with its
// excerpt. Every report becomes a Report record handed to one renderer; the
// record carries the facts, the renderer chooses the text.
#pragma once

#include <string>

class Console;
struct AssemblerState;

enum class ReportKind : unsigned char {
  StatementError,  // a statement failed and said why: its first message
  StatementFault,  // a statement failed without a message
  UnknownCommand,  // no table row matches the statement
  RunError,        // counted error outside a statement (a section writer, a side file)
  Warning,         // shown, not counted
  TooManyErrors,   // the error limit was passed: the run ends
};

// Which input the line number counts in.
enum class SourceKind : unsigned char { Main, Include, Macro };

struct Report {
  ReportKind kind = ReportKind::Warning;
  SourceKind source = SourceKind::Main;
  std::string file_name;  // the source path, or the include or macro name as written in the statement
  int line = 0;
  std::string message;  // the message, or empty
  std::string excerpt;  // the statement as read, for statement reports and unknown commands
  int row = -1;         // keyword row of the statement being run, -1 when none or unknown
};

// Prints a report in the classic console text.
void render_classic(Console& out, const Report& r);
using ReportRenderer = void (*)(Console& out, const Report& r);

// Records an error of the current statement: the first message is kept,
// every call counts.
void report_error(AssemblerState& s, const char* message);
// Marks the current statement as failed without a message or a count.
void report_fault(AssemblerState& s);
// Reports an error outside a statement at once: counted, and the run ends
// with exit code 1.
void report_run_error(AssemblerState& s, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Shows a line at once without counting it.
void report_warning(AssemblerState& s, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The dispatcher's reports at the end of a statement: an unknown command, and
// the statement's error if one was recorded (which is then cleared).
void report_unknown_command(AssemblerState& s, const char* statement);
void report_statement_end(AssemblerState& s, const char* excerpt);
// True (and reported, once) when the error count has passed the limit.
bool report_error_limit(AssemblerState& s);
