#include "assembler/driver/dispatcher.h"

#include <cstring>

#include "assembler/core/diagnostics.h"
#include "assembler/core/include_macro.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "assembler/core/messages.h"
#include "assembler/driver/command_table.h"
#include "assembler/driver/keyword_index.h"
#include "assembler/driver/statement_checks.h"

namespace {

// Room for the excerpt of a statement whose handler reads further
// statements into the line buffer.
constexpr int kKeptExcerpt = 60;

// The handler of a row for the running pass.
CommandHandler handler_for(const AssemblerState& s, const CommandEntry& e, int* arg) {
  if (s.pass_id == PassId::Dynamic && e.dynamic_handler) {
    *arg = e.dynamic_arg;
    return e.dynamic_handler;
  }
  *arg = e.arg;
  return e.handler;
}

// Counts an unknown statement once under the strict checks (it is found in
// every pass): in the classic face as a parameter error with its message.
void count_unknown_statement(AssemblerState& s) {
  if (s.pass_id != PassId::VorIls) return;
  if (s.diag.classic()) {
    report_error(s, kUnknownStatementStrict);
  } else {
    ++s.error_count;
    s.exit_code = 1;
  }
}

// What the other faces add to a faulty statement before it is reported.
void explain_statement(AssemblerState& s, int row, const char* statement, const char* ops) {
  std::string message;
  const char* where = nullptr;
  if (std::strlen(statement) >= kLineBufferSize - 1) {
    s.diag.explanation = kLineTooLong;
  } else if (explain_parameter_error(s, row, ops, &message, &where)) {
    // A statement without a message is reported with this one; one with a
    // message gets it as a note at the operand.
    // A strict finding placed at that operand already says it is malformed.
    const bool strict_finding = s.error_message && !s.diag.messages.empty() &&
                                s.error_message == s.diag.messages.front().c_str() && where == s.diag.error_operand;
    if (!strict_finding) {
      s.diag.explanation = message;
      if (!s.error_message) s.diag.error_operand = where;
      else s.diag.explanation_operand = where;
    }
  }
  note_swallowed_statement(s, statement);
}

}  // namespace

void dispatch_statement(AssemblerState& s, const char* statement) {
  begin_statement_report(s);
  const char* text = skip_blanks(statement);
  const int row = keyword_row(text);
  const CommandEntry* e = row >= 0 ? &kCommandTable[row] : nullptr;
  const bool acts = e && row_active(*e, s.pass_mask_a, s.pass_mask_b);
  // A statement that does nothing in this pass needs no operand text.
  const char* ops = acts && text[0] != ':' ? next_word(text) : text;
  s.statement_row = row;

  // MIF( and MELSE read further statements into the same buffer while they
  // skip, so their text is kept before the handler runs; every other
  // statement is reported straight from the buffer.
  char kept[kKeptExcerpt + 1];
  const bool reads_ahead = acts && reads_further_statements(*e);
  if (reads_ahead) {
    std::size_t n = strnlen(statement, kKeptExcerpt);
    std::memcpy(kept, statement, n);
    kept[n] = '\0';
  }

  const bool was_including = s.include_active;
  const bool was_in_macro = s.macro_active;
  if (acts) {
    int arg = 0;
    CommandHandler handler = handler_for(s, *e, &arg);
    // A statement that reads ahead is checked while the buffer still holds it.
    if (s.diag.strict && reads_ahead) check_strict(s, row, ops);
    handler(s, ops, arg);
    if (s.diag.strict && !reads_ahead) check_strict(s, row, ops);
    if (reads_ahead) s.diag.error_operand = nullptr;
  } else if (!e) {
    if (s.diag.tracking) {
      const char* end = text;
      while (static_cast<unsigned char>(*end) > ' ') ++end;
      const std::string word(text, static_cast<std::size_t>(end - text));
      auto hint = s.diag.unknown_hints.find(word);
      if (hint == s.diag.unknown_hints.end()) hint = s.diag.unknown_hints.emplace(word, unknown_statement_hint(text)).first;
      s.diag.explanation = hint->second;
    }
    if (s.diag.strict) count_unknown_statement(s);
    report_unknown_command(s, statement);
  }

  if (s.diag.tracking) {
    // The occurrence that opened an include or macro file is the place its
    // statements' notes name.
    if (!was_in_macro && s.macro_active) s.diag.macro_caller = current_origin(s);
    if (!was_including && s.include_active) s.diag.include_caller = current_origin(s);
    if (s.param_error && !s.diag.classic()) {
      if (!reads_ahead) {
        explain_statement(s, row, statement, ops);
      } else if (static_cast<std::size_t>(ops - statement) <= std::strlen(kept)) {
        // The buffer now holds a later statement: the kept text is explained,
        // and the report stays at the keyword.
        explain_statement(s, row, kept, kept + (ops - statement));
        s.diag.error_operand = nullptr;
        s.diag.explanation_operand = nullptr;
      }
    }
  }
  report_statement_end(s, reads_ahead ? kept : statement);
  s.statement_row = -1;

  if (s.current_input && input_at_end(s.current_input)) {
    if (s.macro_active) end_macro(s);
    else if (s.include_active) end_include(s);
  }

  report_error_limit(s);
  end_statement_report(s);
}
