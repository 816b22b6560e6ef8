#include "assembler/core/diagnostic_records.h"


#include "assembler/core/messages.h"
#include "common/console.h"
#include "common/json_text.h"

namespace {

constexpr char kBold[] = "\033[1m";
constexpr char kReset[] = "\033[0m";
constexpr char kCaretColour[] = "\033[1;32m";

const char* severity_colour(Severity s) {
  switch (s) {
    case Severity::Error: return "\033[1;31m";
    case Severity::Warning: return "\033[1;35m";
    case Severity::Note: return "\033[1;36m";
  }
  return "";
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\a'; }

}  // namespace

const char* severity_name(Severity s) {
  switch (s) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Note: return "note";
  }
  return "error";
}

std::string plain_message(const std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == '\a') continue;
    if (is_space(c)) {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  // The classic lines lead with arrows ("-> ", "==> ").
  std::size_t start = 0;
  for (;;) {
    if (out.compare(start, 1, " ") == 0) start += 1;
    else if (out.compare(start, 2, "->") == 0) start += 2;
    else if (out.compare(start, 3, "==>") == 0) start += 3;
    else break;
  }
  return out.substr(start);
}

void render_gnu(Console& out, const Diagnostic& d, bool colour) {
  const char* bold = colour ? kBold : "";
  const char* reset = colour ? kReset : "";
  out.printf("%s%s:", bold, d.file.c_str());
  if (d.line > 0) out.printf("%d:", d.line);
  if (d.line > 0 && d.column > 0) out.printf("%d:", d.column);
  out.printf("%s %s%s:%s %s\n", reset, colour ? severity_colour(d.severity) : "", severity_name(d.severity), reset,
             d.message.c_str());
  if (d.source_line.empty() || d.column <= 0 || static_cast<std::size_t>(d.column) > d.source_line.size() + 1) return;
  // Control bytes of the source (a bell among them) are shown as '?', one
  // column each, so that the line neither rings nor moves the terminal.
  std::string shown = d.source_line;
  for (char& c : shown) {
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '\x7F') c = '?';
  }
  out.write(shown.c_str());
  out.write("\n");
  // The caret line keeps the tabs of the source line, so it lines up however
  // wide a tab is shown.
  std::string pad;
  for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(d.column) && i < d.source_line.size(); ++i) {
    pad += d.source_line[i] == '\t' ? '\t' : ' ';
  }
  out.printf("%s%s^%s\n", pad.c_str(), colour ? kCaretColour : "", reset);
}

std::string json_string(const std::string& text) { return json_quoted(text, JsonHexCase::Upper); }

void render_json(Console& out, const Diagnostic& d) {
  out.printf("{\"file\":%s,\"line\":%d,\"column\":%d,\"severity\":\"%s\",\"message\":%s,\"keyword\":%s}\n",
             json_string(d.file).c_str(), d.line, d.column, severity_name(d.severity), json_string(d.message).c_str(),
             json_string(d.keyword).c_str());
}

// Always in the one form, "1 errors" too, so that a script reads it with one pattern.
void render_gnu_summary(Console& out, int errors, int warnings) {
  out.printf(kGnuSummaryFormat, errors, warnings);
}

void render_json_summary(Console& out, int errors, int warnings) {
  out.printf("{\"summary\":{\"errors\":%d,\"warnings\":%d}}\n", errors, warnings);
}
