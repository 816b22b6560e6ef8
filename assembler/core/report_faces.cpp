// The gnu and JSON faces of the reports: each finding is placed at the
// physical line and column of its statement's file, shown once per run on
// standard error, and counted for the closing line.
#include <cstring>

#include "assembler/core/diagnostics.h"
#include "assembler/core/messages.h"
#include "assembler/core/state.h"
#include "common/console.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The statement's keyword as written: its first word, cut after a '('.
std::string keyword_of(const char* statement) {
  const char* p = statement;
  while (*p && static_cast<unsigned char>(*p) <= ' ') ++p;
  std::string k;
  // The '(' is added before the loop stops: "Area( 1 2 )" and "Area(1 2 )" both give "Area(".
  for (; *p && static_cast<unsigned char>(*p) > ' '; ++p) {
    k += *p;
    if (*p == '(') break;
  }
  return k;
}

// Index of the first character above the blank; a statement of blanks alone gives its length.
int keyword_index(const char* statement) {
  const char* p = statement;
  while (*p && static_cast<unsigned char>(*p) <= ' ') ++p;
  return static_cast<int>(p - statement);
}

// The '(' that opens inside an open list, which the reader reports as the
// statement's error: the list opens and closes as the reader sees it.
int nested_paren_index(const char* statement) {
  // In "a( b ( c )" the second '(' is met while the list is open, and the result is 5.
  bool open = false;
  for (const char* p = statement; *p; ++p) {
    if (*p == '(') {
      if (open) return static_cast<int>(p - statement);
      open = true;
    } else if (*p == ')') {
      open = false;
    }
  }
  return -1;
}

// An explanation left by a handler replaces the general text of a fault but is added after the
// text of an unknown command. For a StatementError it is not used here, since emit_located may
// show it as a note of its own.
std::string message_for(const AssemblerState& s, const Report& r) {
  switch (r.kind) {
    case ReportKind::StatementError: return plain_message(r.message);
    case ReportKind::StatementFault:
      return s.diag.explanation.empty() ? kParameterErrorText : s.diag.explanation;
    case ReportKind::UnknownCommand: {
      std::string m = kUnknownStatementStrict + (" \"" + keyword_of(r.excerpt.c_str()) + "\"");
      if (!s.diag.explanation.empty()) m += "; " + s.diag.explanation;
      return m;
    }
    case ReportKind::TooManyErrors: return kTooManyErrorsText;
    case ReportKind::RunError:
    case ReportKind::Warning: break;
  }
  return plain_message(r.message);
}

// The reader puts a parameter's value where the file has only its reference, so places in the
// statement and in the file drift apart. The value lengths allow for that; a statement from
// another source gets an inactive expansion.
MacroExpansion expansion_of(const AssemblerState& s, const StatementOrigin& o) {
  MacroExpansion m;
  if (o.source != SourceKind::Macro || !s.macro_active) return m;
  m.active = true;
  for (int i = 0; i < s.macro_param_count; ++i) m.lengths.push_back(static_cast<int>(std::strlen(s.macro_params[i])));
  return m;
}

// Places `d` at character `index` of the statement occurrence `o`.
void place(AssemblerState& s, const StatementOrigin& o, int index, Diagnostic& d) {
  d.file = o.file;
  const SourceText& text = s.diag.sources.get(o.file);
  // With an unreadable file the diagnostic still names the file but gets no line, column or source
  // line.
  if (!text.readable) return;
  long offset = o.offset;
  // The index counts characters of the statement as read, without carriage returns and comments,
  // so it cannot simply be added to the file offset. Index 7 needs the offsets of 8 characters; if
  // only 5 come back, the place is one past the fifth.
  if (index > 0) {
    const std::vector<long> offsets =
        statement_offsets(text, o.offset, static_cast<std::size_t>(index) + 1, expansion_of(s, o));
    if (static_cast<std::size_t>(index) < offsets.size()) offset = offsets[static_cast<std::size_t>(index)];
    else if (!offsets.empty()) offset = offsets.back() + 1;
  }
  line_and_column(text, offset, &d.line, &d.column);
  d.source_line = physical_line(text, d.line);
}

// The place of an occurrence's keyword, for the notes that name it.
Diagnostic keyword_note(AssemblerState& s, int origin, const std::string& message) {
  // Works from the bytes of the file and not from line_buffer, so it can also name a statement
  // that the buffer no longer holds, such as the caller of a macro.
  Diagnostic n;
  n.severity = Severity::Note;
  n.message = message;
  const StatementOrigin o = s.diag.origins[static_cast<std::size_t>(origin)];
  const SourceText& text = s.diag.sources.get(o.file);
  long offset = o.offset;
  while (offset < static_cast<long>(text.bytes.size()) &&
         (is_blank(text.bytes[static_cast<std::size_t>(offset)]) || text.bytes[static_cast<std::size_t>(offset)] == '\r'))
    ++offset;
  n.file = o.file;
  if (text.readable) {
    line_and_column(text, offset, &n.line, &n.column);
    n.source_line = physical_line(text, n.line);
    n.keyword = keyword_of(text.bytes.c_str() + offset);
  }
  return n;
}

// Notes are shown but not counted; the totals kept here are the ones finish_reports prints.
void render(AssemblerState& s, const Diagnostic& d) {
  Console& err = s.diag.err ? *s.diag.err : s.out;
  if (s.diag.form == DiagnosticsForm::Json) render_json(err, d);
  else render_gnu(err, d, s.diag.colour);
  if (d.severity == Severity::Error) ++s.diag.errors;
  if (d.severity == Severity::Warning) ++s.diag.warnings;
}

bool is_statement_error(ReportKind k) { return k == ReportKind::StatementError || k == ReportKind::StatementFault; }

// Declared ahead because flush_held_warnings and emit_located call each other.
void emit_located(AssemblerState& s, const Report& r);

// The warnings a statement raised, shown before its own report.
void flush_held_warnings(AssemblerState& s) {
  std::vector<std::string> held;
  // The list is emptied before the loop: emit_located flushes the held warnings again for each of
  // these reports and must find none, or the calls would never end.
  held.swap(s.diag.held_warnings);
  for (const std::string& m : held) {
    Report w;
    w.kind = ReportKind::Warning;
    w.severity = Severity::Warning;
    w.in_statement = true;
    w.message = m;
    emit_located(s, w);
  }
}

// Settles the message first, then shows the warnings still held, finds the place, and drops the
// report if it was shown before. What remains is rendered in a fixed order: the report, its
// explanation, the collected notes, and the chain of callers.
void emit_located(AssemblerState& s, const Report& r) {
  DiagnosticsState& g = s.diag;
  Diagnostic d;
  d.severity = r.severity;
  d.message = message_for(s, r);
  // A fault with no explanation takes the text of the last held warning, which is removed so that
  // it does not appear twice. With "A" and "B" held, A is shown as a warning and B becomes the
  // error.
  if (r.kind == ReportKind::StatementFault && g.explanation.empty() && !g.held_warnings.empty()) {
    d.message = plain_message(g.held_warnings.back());
    g.held_warnings.pop_back();
  }
  if (r.in_statement) flush_held_warnings(s);
  int origin = -1;
  // An error may be laid on another statement through error_origin; other reports belong to the
  // current one. An origin of -1 means that no statement is concerned.
  if (r.in_statement) origin = is_statement_error(r.kind) && g.error_origin >= 0 ? g.error_origin : current_origin(s);

  const char* statement = r.excerpt.empty() ? s.line_buffer : r.excerpt.c_str();
  if (origin >= 0) {
    // The index comes from the first source that has one: the report, the operand a handler named,
    // the nested parenthesis, and last the keyword.
    int index = r.operand;
    // The operand a handler named, while the line buffer still holds the statement.
    if (index < 0 && is_statement_error(r.kind) && g.error_operand && origin == g.statement_origin &&
        std::strcmp(r.excerpt.c_str(), s.line_buffer) == 0) {
      index = static_cast<int>(g.error_operand - s.line_buffer);
    }
    if (index < 0 && r.kind == ReportKind::StatementError && r.message == kNestedParenError)
      index = nested_paren_index(statement);
    if (index < 0) index = keyword_index(statement);
    // The index fits only the text of the current statement. For another origin the place and
    // keyword are read from its file instead, while severity and message stay as they are.
    if (origin == current_origin(s)) {
      place(s, g.origins[static_cast<std::size_t>(origin)], index, d);
      d.keyword = keyword_of(statement);
    } else {
      Diagnostic at = keyword_note(s, origin, "");
      d.file = at.file;
      d.line = at.line;
      d.column = at.column;
      d.source_line = at.source_line;
      d.keyword = at.keyword;
    }
  } else {
    d.file = s.source_path;
  }

  // A statement read again in a later pass has the same origin, so its repeated report is dropped
  // here, uncounted. The notes are cleared with it, or they would attach to the next report.
  if (!g.shown.insert({origin, d.file + '\n' + d.message, severity_name(d.severity)}).second) {
    g.notes.clear();
    return;
  }
  render(s, d);
  // The explanation's operand points into line_buffer, so it can be turned into a place only when
  // the report is about the statement now being handled.
  if (r.kind == ReportKind::StatementError && !g.explanation.empty() && g.explanation_operand &&
      origin == g.statement_origin) {
    Diagnostic n;
    n.severity = Severity::Note;
    n.message = g.explanation;
    n.keyword = d.keyword;
    place(s, g.origins[static_cast<std::size_t>(origin)], static_cast<int>(g.explanation_operand - s.line_buffer), n);
    render(s, n);
  }
  for (const Diagnostic& n : g.notes) render(s, n);
  g.notes.clear();
  if (origin < 0) return;
  if (origin != current_origin(s)) render(s, keyword_note(s, current_origin(s), kReportedForStatement));
  // Climbs from the statement to the main file, where caller is -1. The wording depends on the
  // inner statement, so origin follows c. For a macro called in an included file, the first note
  // marks the macro call and the second the include.
  for (int c = g.origins[static_cast<std::size_t>(origin)].caller; c >= 0; c = g.origins[static_cast<std::size_t>(c)].caller) {
    const bool macro = g.origins[static_cast<std::size_t>(origin)].source == SourceKind::Macro;
    render(s, keyword_note(s, c, macro ? kInMacroCalledHere : kInFileIncludedHere));
    origin = c;
  }
}

}  // namespace

void emit_report(AssemblerState& s, const Report& r) {
  if (s.diag.classic()) {
    s.render_report(s.out, r);
    return;
  }
  // A statement that fails without a message after a warning (a file not
  // found) is reported once, as an error with that warning's text; so its
  // warnings wait for its end.
  if (r.kind == ReportKind::Warning && r.in_statement && s.diag.in_statement && r.severity == Severity::Warning &&
      r.operand < 0) {
    s.diag.held_warnings.push_back(r.message);
    return;
  }
  emit_located(s, r);
}

// Gives the statement a number on first need and keeps it in statement_origin. The key includes
// the caller, so one macro line reached from two calls has two origins, while the same line met
// again in a later pass finds its old one.
int current_origin(AssemblerState& s) {
  DiagnosticsState& g = s.diag;
  if (!g.in_statement) return -1;
  if (g.statement_origin >= 0) return g.statement_origin;
  const auto key = std::make_tuple(g.statement.file, g.statement.offset, g.statement.caller);
  auto it = g.origin_ids.find(key);
  if (it == g.origin_ids.end()) {
    // The number is the size before the push, and so the index of the new item: with 3 origins
    // stored, the next is number 3.
    it = g.origin_ids.emplace(key, static_cast<int>(g.origins.size())).first;
    g.origins.push_back(g.statement);
  }
  g.statement_origin = it->second;
  return g.statement_origin;
}

// Must follow read_statement, which sets reader_offset. Everything the previous statement left is
// cleared, including the operand pointers, since line_buffer now holds other text.
void begin_statement_report(AssemblerState& s) {
  DiagnosticsState& g = s.diag;
  if (!g.tracking) return;
  g.in_statement = true;
  g.statement_origin = -1;
  g.error_operand = nullptr;
  g.error_origin = -1;
  g.explanation.clear();
  g.explanation_operand = nullptr;
  g.held_warnings.clear();
  g.notes.clear();
  g.messages.clear();
  StatementOrigin& o = g.statement;
  // The macro test comes first, so with both flags set the statement belongs to the macro file.
  if (s.macro_active) {
    o.source = SourceKind::Macro;
    o.file = s.macro_name;
    o.caller = g.macro_caller;
  } else if (s.include_active) {
    o.source = SourceKind::Include;
    o.file = s.include_name;
    o.caller = g.include_caller;
  } else {
    o.source = SourceKind::Main;
    o.file = s.source_path;
    o.caller = -1;
  }
  o.offset = g.reader_offset;
  // The insert succeeds once per file name, so each file is examined only at its first statement.
  if (g.checked_files.insert(o.file).second && g.sources.get(o.file).cr_only_line_ends && (g.strict || !g.classic())) {
    // Placed at the file's first statement, which begins at its first byte.
    report_strict(s, g.strict ? Severity::Error : Severity::Warning, kCarriageReturnsOnly, s.line_buffer);
  }
}

void end_statement_report(AssemblerState& s) {
  // Warnings that no error took up are shown here, before in_statement is cleared; after that
  // current_origin would return -1 and they would lose their place.
  if (!s.diag.classic()) flush_held_warnings(s);
  s.diag.in_statement = false;
}

void finish_reports(AssemblerState& s) {
  if (s.diag.classic()) return;
  Console& err = s.diag.err ? *s.diag.err : s.out;
  if (s.diag.form == DiagnosticsForm::Json) render_json_summary(err, s.diag.errors, s.diag.warnings);
  else render_gnu_summary(err, s.diag.errors, s.diag.warnings);
}
