/*
 * Turns each finding into classic console text or into a structured record. report() formats the
 * message, lets the strict checks raise the severity and the exit code, then writes the text
 * unchanged in the classic form or trims it, drops repeats and passes it to the gnu or JSON
 * renderer. That second path also keeps the counts that finish_link_reports prints, so the closing
 * line has to come after the last report.
 */
#include "linker/diagnostics.h"

#include <cstdarg>

#include "common/console.h"
#include "common/json_text.h"
#include "common/text_format.h"
#include "linker/linker_state.h"

namespace torbind {

namespace {

constexpr char kProgram[] = "torbind";

std::string json_string(const std::string& text) { return json_quoted(text, JsonHexCase::Upper); }

const char* severity_name(LinkSeverity s) { return s == LinkSeverity::Error ? "error" : "warning"; }

// The classic text as a message: without its line end, and without the
// "input file NAME: " that the place now says.
std::string message_of(const std::string& text, const Place& where) {
  std::string m = text;
  while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
  // The lead is tried with and without its colon, and at most one is removed: for a place in
  // a.bgl, "input file a.bgl: too short" becomes "too short".
  for (const std::string& lead : {"input file " + where.file + ": ", "input file " + where.file + " "}) {
    if (!where.file.empty() && m.compare(0, lead.size(), lead) == 0) {
      m.erase(0, lead.size());
      break;
    }
  }
  // A line break inside the text would split a record that has to fit on one line.
  for (char& c : m) {
    if (c == '\n' || c == '\t') c = ' ';
  }
  return m;
}

}  // namespace

void render_link_gnu(Console& out, const LinkReport& r, bool colour) {
  const Place& p = r.place;
  if (colour) out.write("\033[1m");
  out.printf("%s:", p.file.empty() ? kProgram : p.file.c_str());
  if (p.line > 0) out.printf("%d:", p.line);
  else if (p.offset >= 0) out.printf(" offset 0x%04llX:", p.offset);
  if (colour) out.write("\033[0m");
  out.printf(" %s%s:%s %s\n", colour ? (r.severity == LinkSeverity::Error ? "\033[1;31m" : "\033[1;35m") : "",
             severity_name(r.severity), colour ? "\033[0m" : "", r.message.c_str());
}

void render_link_json(Console& out, const LinkReport& r) {
  // The keys of the assembler's objects (a link has no column and no
  // keyword), with the offset in the input besides.
  out.printf("{\"file\":%s,\"line\":%d,\"column\":0,\"offset\":%lld,\"severity\":\"%s\",\"message\":%s,\"keyword\":\"\"}\n",
             json_string(r.place.file).c_str(), r.place.line, r.place.offset, severity_name(r.severity),
             json_string(r.message).c_str());
}

void report(LinkerState& s, LinkSeverity severity, LinkCheck check, const Place& where, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::string text = vformat(format, args);
  va_end(args);

  LinkDiagnostics& d = s.diag;
  // Done before the form is looked at, so a strict run fails in the classic form too, although its
  // text stays the same.
  if (d.strict && check != LinkCheck::None) {
    severity = LinkSeverity::Error;
    s.exit_code = 1;
  }
  if (d.form == LinkForm::Classic) {
    s.out.write(text.data(), text.size());
    return;
  }
  LinkReport r{severity, where, message_of(text, where)};
  // A record with the same file, offset, line and text as an earlier one is neither printed nor
  // counted; the severity is not part of the key.
  if (!d.shown.insert({where.file, where.offset, where.line, r.message}).second) return;
  Console& err = d.err ? *d.err : s.out;
  if (d.form == LinkForm::Json) render_link_json(err, r);
  else render_link_gnu(err, r, d.colour);
  ++(severity == LinkSeverity::Error ? d.errors : d.warnings);
}

Place control_line(const LinkerState& s) {
  Place p;
  p.file = s.control_file;
  // For a command-line job the line stays 0 and the file empty, so the gnu form names the program
  // instead.
  if (!s.control_file.empty()) p.line = s.control_line_number;
  return p;
}

void finish_link_reports(LinkerState& s) {
  const LinkDiagnostics& d = s.diag;
  if (d.form == LinkForm::Classic) return;
  Console& err = d.err ? *d.err : s.out;
  if (d.form == LinkForm::Json) {
    err.printf("{\"summary\":{\"errors\":%d,\"warnings\":%d}}\n", d.errors, d.warnings);
  } else {
    err.printf("%d errors, %d warnings\n", d.errors, d.warnings);  // one form, "1 errors" too
  }
}

}  // namespace torbind
