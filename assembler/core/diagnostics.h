// Reports of a run. Handlers raise them through three calls:
//   report_error     a statement's error with its message (counted)
//   report_fault     a statement's error without a message (not counted)
//   report_run_error an error raised outside a statement (counted, shown at once)
// A statement's error is shown when the statement ends, once, with its
// excerpt. Every report becomes a Report record handed to one renderer; the
// record carries the facts, the renderer chooses the text.
#pragma once

#include <string>

#include "assembler/core/diagnostic_state.h"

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

struct Report {
  ReportKind kind = ReportKind::Warning;
  SourceKind source = SourceKind::Main;
  std::string file_name;  // the source path, or the include or macro name as written in the statement
  int line = 0;
  std::string message;  // the message, or empty
  std::string excerpt;  // the statement as read, for statement reports and unknown commands
  int row = -1;         // keyword row of the statement being run, -1 when none or unknown
  // The other faces: how grave the finding is, and whether it belongs to the
  // statement being run (so it has a place in a file).
  Severity severity = Severity::Warning;
  bool in_statement = false;
  int operand = -1;  // index in the line buffer of the operand concerned, -1: the keyword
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

// Records an error of the current statement that concerns the operand at
// `where` (in the line buffer): the other faces place it there.
void report_error_at(AssemblerState& s, const char* message, const char* where);
// A record dropped because its table or store is full: a warning (printed
// by the classic face only where `shown_in_classic`), an error under the
// strict checks.
void report_dropped(AssemblerState& s, const char* message, bool shown_in_classic);
// A finding of the strict checks at the operand `where`: an error (counted,
// in the classic face a parameter error with this message) or a warning.
void report_strict(AssemblerState& s, Severity severity, const char* message, const char* where);
// A finding shown by the other faces only (the classic console stays as it
// is): a note or warning of the statement being run, at `where` or at its
// keyword when null.
void report_aside(AssemblerState& s, Severity severity, const std::string& message, const char* where);

// The statement hooks of the other faces, called by the dispatcher.
void begin_statement_report(AssemblerState& s);
void end_statement_report(AssemblerState& s);
// The id of the running statement's occurrence (interned on first use).
int current_origin(AssemblerState& s);
// Renders a report in the form chosen (the classic renderer, or once per run
// as a gnu or JSON line on standard error).
void emit_report(AssemblerState& s, const Report& r);
// The closing line of the gnu and JSON forms.
void finish_reports(AssemblerState& s);
