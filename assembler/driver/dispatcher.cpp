#include "assembler/driver/dispatcher.h"

#include <cstring>

#include "assembler/core/diagnostics.h"
#include "assembler/core/include_macro.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "assembler/driver/command_table.h"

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

}  // namespace

void dispatch_statement(AssemblerState& s, const char* statement) {
  const char* text = skip_blanks(statement);
  const int row = find_command_row(text);
  const char* ops = text[0] == ':' ? text : next_word(text);
  const CommandEntry* e = row >= 0 ? &kCommandTable[row] : nullptr;
  const bool acts = e && row_active(*e, s.pass_mask_a, s.pass_mask_b);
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

  if (acts) {
    int arg = 0;
    CommandHandler handler = handler_for(s, *e, &arg);
    handler(s, ops, arg);
  } else if (!e) {
    report_unknown_command(s, statement);
  }

  report_statement_end(s, reads_ahead ? kept : statement);
  s.statement_row = -1;

  if (s.current_input && input_at_end(s.current_input)) {
    if (s.macro_active) end_macro(s);
    else if (s.include_active) end_include(s);
  }

  report_error_limit(s);
}
