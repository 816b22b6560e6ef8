/*
 * Switches the reader between the main source, one include file and one macro file, and drops the
 * statements of untaken conditional branches. handle_include and handle_macro save the line number
 * and redirect current_input; end_include and end_macro close the file and restore the caller's
 * place. A macro may be called from an include file, but not the reverse, so a single return slot
 * for each kind is enough. mif_depth counts the taken branches whose MIFEND is still to come.
 */
#include "assembler/core/include_macro.h"

#include <cmath>
#include <cstdio>

#include "assembler/core/include_path.h"
#include "assembler/core/messages.h"
#include "assembler/core/operands.h"
#include "assembler/core/reader.h"
#include "assembler/core/state.h"

namespace {

// Tests a prefix, so longer words match as well. `word` must be lower case, as only `text` is
// folded; a shorter text fails at its terminating zero.
bool starts_with_nocase(const char* text, const char* word) {
  for (; *word; ++text, ++word) {
    char c = *text;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *word) return false;
  }
  return true;
}

// Tells the caller which statement was consumed, and so whether mif_depth must change. EndOfFile
// leaves it as it was.
enum class SkipEnd { Mifend, Melse, EndOfFile };

// Reads and drops statements up to one that begins with "mifend" (or, when
// `stop_at_melse`, "melse"), or to the end of the current input.
SkipEnd skip_statements(AssemblerState& s, bool stop_at_melse) {
  while (s.current_input && !input_at_end(s.current_input)) {
    const char* text = skip_blanks(read_statement(s));
    if (starts_with_nocase(text, "mifend")) return SkipEnd::Mifend;
    if (stop_at_melse && starts_with_nocase(text, "melse")) return SkipEnd::Melse;
  }
  return SkipEnd::EndOfFile;
}

// Opens the file that an INCLUDE( or MACRO( names, found beside
// `naming_file` or along the include directories, and counts it as read;
// when it cannot be read, the statement's warning and a fault.
TextInput* open_named_file(AssemblerState& s, const std::string& name, const std::string& naming_file,
                           std::string& path, const char* not_read_format, const char* not_found_format) {
  const char* refused = nullptr;
  TextInput* f = open_included_file(s, name.c_str(), naming_file, path, refused);
  if (!f) {
    // A refusal has put the offending path in `path`; otherwise nothing was found and only the
    // name as written can be shown.
    if (refused) report_warning(s, not_read_format, path.c_str(), refused);
    else report_warning(s, not_found_format, name.c_str());
    report_fault(s);
    return nullptr;
  }
  note_file_read(s.search, path);
  return f;
}

}  // namespace

const char* handle_include(AssemblerState& s, const char* ops) {
  if (s.include_active) {
    report_error(s, kNestedInclude);
    return ops;
  }
  // The reading order has room for one file above a macro file's caller
  // only, so a macro file cannot pull in further text.
  if (s.macro_active) {
    report_error(s, kIncludeInMacro);
    return ops;
  }
  s.include_name = word_text(ops);
  TextInput* f = open_named_file(s, s.include_name, s.source_path, s.include_path, kIncludeNotReadFormat,
                                 kIncludeNotFoundFormat);
  if (!f) return ops;
  s.include_input = f;
  s.include_active = true;
  // Saved only once the file is open, so a failed INCLUDE( leaves the reading position untouched.
  s.include_return_line = s.line_number;
  s.line_number = 0;
  s.current_input = f;
  return ops;
}

void end_include(AssemblerState& s) {
  close_text_input(s.include_input);
  s.include_input = nullptr;
  s.include_active = false;
  s.line_number = s.include_return_line;
  // The caller can only be the main source, because handle_include rejects calls from include and
  // macro files.
  s.current_input = s.main_input;
}

const char* handle_macro(AssemblerState& s, const char* ops) {
  if (s.macro_active) {
    report_error(s, kNestedMacro);
    return ops;
  }
  s.macro_name = word_text(ops);
  // Decides whose directory is searched: a macro named inside an include file is looked for beside
  // that file, not beside the source.
  const bool from_include = s.include_active && s.current_input == s.include_input;
  TextInput* f = open_named_file(s, s.macro_name, from_include ? s.include_path : s.source_path, s.macro_path,
                                 kMacroNotReadFormat, kMacroNotFoundFormat);
  if (!f) return ops;
  s.macro_input = f;
  s.macro_active = true;
  ++s.macro_invocation;
  s.macro_return_line = s.line_number;
  s.line_number = 0;
  // Unlike an include, a macro can have two kinds of caller, so the input to return to must be
  // stored.
  s.macro_return_input = s.current_input;
  s.current_input = f;

  s.macro_param_count = 0;
  const char* p = next_word(ops);
  while (*p && *p != ')' && s.macro_param_count < kMaxMacroParams) {
    copy_word(s.macro_params[s.macro_param_count], p, kMacroParamMax);
    ++s.macro_param_count;
    p = next_word(p);
  }
  // Exactly kMaxMacroParams parameters are accepted. One more word before the ')' is an error, and
  // end_macro undoes the switch before any of the macro is read.
  if (s.macro_param_count == kMaxMacroParams && *p && *p != ')') {
    report_error(s, kTooManyParams);
    end_macro(s);
  }
  return p;
}

void end_macro(AssemblerState& s) {
  close_text_input(s.macro_input);
  s.macro_input = nullptr;
  s.macro_param_count = 0;
  s.macro_active = false;
  s.line_number = s.macro_return_line;
  s.current_input = s.macro_return_input;
  s.macro_return_input = nullptr;
}

const char* handle_mif(AssemblerState& s, const char* ops) {
  double v = parse_real(ops);
  const char* p = next_operand(s, ops, Follows::End);
  // Any value at least 0.0001 away from zero is true: -1 takes the branch, 0.00005 does not.
  if (std::fabs(v) >= 0.0001) {
    ++s.mif_depth;
    return p;
  }
  // Stopping at MELSE opens a branch whose MIFEND will be dispatched later, so it is counted.
  // Stopping at MIFEND has already used it up, so the depth stays.
  if (skip_statements(s, true) == SkipEnd::Melse) ++s.mif_depth;
  return p;
}

const char* handle_melse(AssemblerState& s, const char* ops) {
  if (s.mif_depth == 0) {
    report_error(s, kMelseWithoutMif);
    return ops;
  }
  // Reached from a taken branch, whose alternative is dropped. The MIFEND is consumed here and
  // never gets to handle_mifend, so the depth goes down here.
  if (skip_statements(s, false) == SkipEnd::Mifend) --s.mif_depth;
  return ops;
}

const char* handle_mifend(AssemblerState& s, const char* ops) {
  if (s.mif_depth > 0) --s.mif_depth;
  else report_error(s, kMifendWithoutMif);
  return ops;
}
