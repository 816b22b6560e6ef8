/*
 * Runs one statement: dispatch_statement looks up its command_id for the current pass masks, finds
 * the operand text and hands both to run_action, which calls the handler. Handlers record failures
 * in the shared state, and the dispatcher prints and clears them once the handler has returned.
 * After that it closes a macro or include input that has reached its end, and sets aborted when
 * the error count has passed the limit.
 */
#include "assembler/core/dispatcher.h"

#include <cstdio>
#include <cstring>

#include "assembler/area/area_blocks.h"
#include "assembler/area/labels.h"
#include "assembler/area/range_tests.h"
#include "assembler/core/command_table.h"
#include "assembler/core/family_dispatch.h"
#include "assembler/core/global_statements.h"
#include "assembler/core/include_macro.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "assembler/instructions/raw_data.h"
#include "assembler/sections/atis.h"
#include "assembler/sections/menu.h"
#include "assembler/sections/ndb_markers.h"
#include "assembler/sections/radio_aids.h"
#include "assembler/sections/synth.h"

namespace {

// Equal to the precision in the %.60s formats below, so a kept copy shows as much of a statement
// as the buffer would.
constexpr int kExcerptLength = 60;

// Runs the action of a command_id; false when the id has none (unknown).
bool run_action(AssemblerState& s, int id, const char* ops) {
  const bool dynamic_pass = s.pass_id == 9;
  // In pass 9 dispatch_dynamic gets the id first; what it declines falls through to the switch.
  if (dynamic_pass && dispatch_dynamic(s, id, ops)) return true;
  switch (id) {
    case 7:   // comment, empty statement, or not active in this pass
    case 13:  // MBLOCK
    case 94:  // TRAP
      return true;
    case 1: handle_vor(s, ops); return true;
    case 2: handle_ils(s, ops); return true;
    case 3: handle_ndb(s, ops); return true;
    case 5: handle_atis(s, ops); return true;
    case 8: handle_header(s, ops); return true;
    case 9: handle_latrange(s, ops); return true;
    case 10: handle_copyright(s, ops); return true;
    case 11: handle_synth(s, ops); return true;
    case 12: handle_block(s, ops); return true;
    case 14: handle_marker(s, ops, 4); return true;
    case 15: handle_marker(s, ops, 5); return true;
    case 16: handle_marker(s, ops, 6); return true;
    case 17: handle_menu(s, ops, 1); return true;
    case 18: handle_menu(s, ops, 2); return true;
    case 21: handle_area(s, ops); return true;
    case 22:
      handle_enda(s, ops);
      s.area_closed = true;
      return true;
    case 23: case 24: case 25: case 26: case 27: case 28: case 89:
      handle_raw_data(s, ops, id);
      return true;
    case 32: handle_ifvarrange(s, ops, 1); return true;
    case 146: handle_ifvarrange(s, ops, 2); return true;
    case 147: handle_ifvarrange(s, ops, 3); return true;
    case 38: emit_word(s, ops, 0x38); return true;
    case 45: emit_word(s, ops, 0x05); return true;
    case 48: emit_word(s, ops, 0x08); return true;
    case 53:
      if (dynamic_pass) emit_byte(s, ops, 0x26);
      else emit_word(s, ops, 0x22);
      return true;
    case 58: handle_dotline(s, ops); return true;
    case 64: define_label(s, ops); return true;
    case 65:
      // In pass 9 nothing is written here, yet true is returned so that the statement is not
      // reported as unknown.
      if (!dynamic_pass) emit_jump(s, ops, 0x0D);
      return true;
    case 67:
      if (!dynamic_pass) emit_jump(s, ops, 0x23);
      return true;
    case 68: emit_jump(s, ops, 0x32); return true;
    case 69: emit_jump(s, ops, 0x3F); return true;
    case 149: emit_jump(s, ops, 0x75); return true;
    case 142: emit_jump(s, ops, 0x56); return true;
    case 73: emit_word(s, ops, 0x76); return true;
    case 93: emit_word(s, ops, 0x7D); return true;
    case 152: emit_word(s, ops, 0x7F); return true;
    case 78: handle_debug(s, ops); return true;
    case 79: handle_landme(s, ops); return true;
    case 84: handle_include(s, ops); return true;
    case 90: handle_macro(s, ops); return true;
    case 92: handle_movetexture(s, ops); return true;
    case 95: handle_mif(s, ops); return true;
    case 96: handle_mifend(s, ops); return true;
    case 97: handle_melse(s, ops); return true;
    case 99: handle_area16(s, ops); return true;
    case 100: handle_end16(s, ops); return true;
    case 102: handle_area15(s, ops); return true;
    case 103: handle_end15(s, ops); return true;
    case 130: emit_byte(s, ops, 0xFF); return true;
    case 132: emit_byte(s, ops, 0x29); return true;
    case 148: handle_genincl(s, ops); return true;
    default:
      // Tried in this order; the first that accepts the id ends the search, and the later ones are
      // not called.
      if (dispatch_geometry(s, id, ops) || dispatch_drawing(s, id, ops) || dispatch_objects(s, id, ops)) return true;
      break;
  }
  // A keyword whose encoder is not part of this build acts in its pass by
  // writing nothing; only a statement no row matches is unknown.
  return id != 0;
}

// Chooses the file named in a report: the macro file, the include file or
// the source.
void report_location(AssemblerState& s, const char* macro_form, const char* include_form, const char* main_form,
                     const char* text) {
  // A macro takes precedence over an include when both are active.
  if (s.macro_active) s.out.printf(macro_form, s.macro_name, s.line_number, text);
  else if (s.include_active) s.out.printf(include_form, s.include_name, s.line_number, text);
  else s.out.printf(main_form, s.line_number, text);
}

}  // namespace

// Later messages of the same statement are dropped but still counted. The pointer is kept until
// dispatch_statement prints it, so the text must outlive the handler call.
void report_error(AssemblerState& s, const char* message) {
  if (!s.error_message) s.error_message = message;
  ++s.error_count;
  s.param_error = true;
}

void dispatch_statement(AssemblerState& s, const char* statement) {
  const char* text = skip_blanks(statement);
  // Gives 0 when no row matches, which leads to the unknown command report, and 7 when the
  // matching row is inactive in this pass, for which the switch does nothing.
  int id = lookup_command(text, s.pass_mask_a, s.pass_mask_b);
  // A statement that does nothing in this pass needs no operand text.
  const char* ops = (id == 7 || text[0] == ':') ? text : next_word(text);

  // MIF( and MELSE read further statements into the same buffer while they
  // skip, so their text is kept before the action; every other statement is
  // reported straight from the buffer.
  char kept[kExcerptLength + 1];
  const bool skips = id == 95 || id == 97;
  if (skips) {
    // At most 60 characters are copied, so the end mark fits: a statement of 100 gives n = 60 and
    // sets kept[60], the last of the 61 elements.
    std::size_t n = strnlen(statement, kExcerptLength);
    std::memcpy(kept, statement, n);
    kept[n] = '\0';
  }

  if (!run_action(s, id, ops)) {
    report_location(s, "unknown command in macrofile %s  line %d\n  -> %s\n",
                    "unknown command in file %s  line %d\n  -> %s\n", "unknown command in line %d\n  -> %s\n",
                    statement);
  }

  if (s.param_error) {
    s.exit_code = 1;
    report_location(s, "Parameter error in macro file %s  line %d\n  -> %.60s\n",
                    "Parameter error in include file %s  line %d\n  -> %.60s\n",
                    "Parameter error in line %d\n  -> %.60s\n", skips ? kept : statement);
    if (s.error_message) s.out.printf("  -> %s\n", s.error_message);
    // Reset so that the next statement does not inherit this failure; exit_code and error_count
    // keep their values.
    s.param_error = false;
    s.error_message = nullptr;
  }

  // Done after the reports, because they choose the file name by macro_active and include_active.
  // With both active, the macro is the one closed.
  if (s.current_input && input_at_end(s.current_input)) {
    if (s.macro_active) end_macro(s);
    else if (s.include_active) end_include(s);
  }

  // Checked once the statement is done, so one that records several errors can pass the limit by
  // more than one before the run is marked aborted.
  if (s.error_count > kMaxErrors) {
    s.out.printf("\n  ==> too many errors, programm aborted!\n\n");
    s.aborted = true;
  }
}
