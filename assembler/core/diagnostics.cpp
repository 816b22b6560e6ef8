/*
 * Turns errors and warnings into Report records and passes them to emit_report. A statement's
 * errors wait in the assembler state as a flag and a first message until report_statement_end
 * builds one report from them and clears both. Run errors, warnings and unknown commands are
 * emitted as they are raised. render_classic turns a record into the classic console text.
 */
#include "assembler/core/diagnostics.h"

#include <cstdarg>
#include <cstdio>

#include "assembler/core/messages.h"
#include "assembler/core/state.h"
#include "common/console.h"
#include "common/text_format.h"

namespace {

// The statement excerpt of a parameter error is cut at this many characters.
constexpr int kExcerptLength = 60;

// A report placed at the statement being read.
Report located(const AssemblerState& s, ReportKind kind) {
  Report r;
  r.kind = kind;
  r.line = s.line_number;
  r.row = s.statement_row;
  r.in_statement = s.diag.in_statement;
  switch (kind) {
    case ReportKind::Warning: r.severity = Severity::Warning; break;
    case ReportKind::UnknownCommand: r.severity = s.diag.strict ? Severity::Error : Severity::Warning; break;
    default: r.severity = Severity::Error; break;
  }
  // The macro is tested first, so when both flags are set the report names the macro file.
  if (s.macro_active) {
    r.source = SourceKind::Macro;
    r.file_name = s.macro_path;
  } else if (s.include_active) {
    r.source = SourceKind::Include;
    r.file_name = s.include_path;
  } else {
    r.source = SourceKind::Main;
    r.file_name = s.source_path;
  }
  return r;
}

void emit(AssemblerState& s, const Report& r) { emit_report(s, r); }

// A report whose message is made from a printf format.
void emit_formatted(AssemblerState& s, ReportKind kind, const char* format, std::va_list args) {
  Report r = located(s, kind);
  r.message = vformat(format, args);
  emit(s, r);
}

// The place line of the classic text: one format for each kind of input.
void render_place(Console& out, const Report& r, const char* macro_form, const char* include_form,
                  const char* main_form) {
  switch (r.source) {
    case SourceKind::Macro: out.printf(macro_form, r.file_name.c_str(), r.line); break;
    case SourceKind::Include: out.printf(include_form, r.file_name.c_str(), r.line); break;
    case SourceKind::Main: out.printf(main_form, r.line); break;
  }
}

}  // namespace

void render_classic(Console& out, const Report& r) {
  switch (r.kind) {
    case ReportKind::UnknownCommand:
      render_place(out, r, kUnknownInMacroFormat, kUnknownInIncludeFormat, kUnknownInMainFormat);
      out.printf("  -> %s\n", r.excerpt.c_str());
      break;
    case ReportKind::StatementError:
    case ReportKind::StatementFault:
      render_place(out, r, kParameterErrorInMacroFormat, kParameterErrorInIncludeFormat,
                   kParameterErrorInMainFormat);
      // The precision cuts a long excerpt: of 75 characters the first 60 are printed, while 20 are
      // printed whole. The unknown command line above has no such cut.
      out.printf("  -> %.*s\n", kExcerptLength, r.excerpt.c_str());
      if (r.kind == ReportKind::StatementError) out.printf("  -> %s\n", r.message.c_str());
      break;
    case ReportKind::RunError:
    case ReportKind::Warning:
      out.printf("%s\n", r.message.c_str());
      break;
    case ReportKind::TooManyErrors:
      out.printf("\n  ==> %s\n\n", kTooManyErrors);
      break;
  }
}

// Stores the pointer and not a copy, so the text must live until report_statement_end has read it.
// Two calls in one statement add 2 to error_count but lead to one report, with the first message.
void report_error(AssemblerState& s, const char* message) {
  if (!s.error_message) s.error_message = message;
  ++s.error_count;
  report_fault(s);
}

void report_fault(AssemblerState& s) { s.param_error = true; }

void report_run_error(AssemblerState& s, const char* format, ...) {
  ++s.error_count;
  // report_statement_end sets the exit code only for a failed statement, so an error outside one
  // sets it here.
  s.exit_code = 1;
  std::va_list args;
  va_start(args, format);
  emit_formatted(s, ReportKind::RunError, format, args);
  va_end(args);
}

void report_warning(AssemblerState& s, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  emit_formatted(s, ReportKind::Warning, format, args);
  va_end(args);
}

void report_unknown_command(AssemblerState& s, const char* statement) {
  Report r = located(s, ReportKind::UnknownCommand);
  r.excerpt = statement;
  emit(s, r);
}

void report_statement_end(AssemblerState& s, const char* excerpt) {
  if (!s.param_error) return;
  s.exit_code = 1;
  Report r = located(s, s.error_message ? ReportKind::StatementError : ReportKind::StatementFault);
  r.excerpt = excerpt;
  if (s.error_message) r.message = s.error_message;
  emit(s, r);
  // Cleared after the report is built from them; a flag left set would make the next statement
  // look failed too.
  s.param_error = false;
  s.error_message = nullptr;
}

void report_error_at(AssemblerState& s, const char* message, const char* where) {
  // Tested before report_error stores its message, so the operand kept belongs to the first error,
  // the one that is shown.
  if (!s.error_message) s.diag.error_operand = where;
  report_error(s, message);
}

void report_dropped(AssemblerState& s, const char* message, bool shown_in_classic) {
  if (s.diag.strict) {
    // The classic face gets this line at once and the error again when the statement ends; the
    // other faces get the error alone.
    if (s.diag.classic() && shown_in_classic) report_warning(s, "%s", message);
    report_error(s, message);
  } else if (shown_in_classic) {
    report_warning(s, "%s", message);
  } else {
    report_aside(s, Severity::Warning, message, nullptr);
  }
}

void report_strict(AssemblerState& s, Severity severity, const char* message, const char* where) {
  if (severity == Severity::Error) {
    report_error_at(s, message, where);
  } else if (s.diag.classic()) {
    report_warning(s, kStrictWarningFormat, message);
  } else {
    report_aside(s, severity, message, where);
  }
}

void report_aside(AssemblerState& s, Severity severity, const std::string& message, const char* where) {
  if (s.diag.classic()) return;
  Report r = located(s, ReportKind::Warning);
  r.severity = severity;
  r.message = message;
  // `where` must point into line_buffer, because the index is a pointer difference: line_buffer +
  // 8 gives 8. Null leaves -1, the keyword.
  if (where) r.operand = static_cast<int>(where - s.line_buffer);
  emit(s, r);
}

bool report_error_limit(AssemblerState& s) {
  // A count equal to kMaxErrors still goes on; one more ends the run.
  if (s.error_count <= kMaxErrors) return false;
  emit(s, located(s, ReportKind::TooManyErrors));
  s.aborted = true;
  return true;
}
