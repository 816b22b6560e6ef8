/*
 * Runs the assembler from command line to exit code. The source is read once for each row of the
 * pass table, and each pass appends its sections to the same output through the shared
 * AssemblerState. The header goes out first to hold its place and is written again over itself
 * once the passes and the trailer are done. Then the output is committed or discarded, the side
 * files are written and the reports are closed. An abort ends the passes early but still goes
 * through the settling of the files.
 */
#include "assembler/driver/driver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

#include "assembler/area/area_blocks.h"
#include "assembler/core/messages.h"
#include "assembler/core/output.h"
#include "assembler/core/reader.h"
#include "assembler/core/source_copy.h"
#include "assembler/core/state.h"
#include "assembler/driver/dispatcher.h"
#include "assembler/driver/skip_index.h"
#include "assembler/driver/options.h"
#include "assembler/sections/atis.h"
#include "assembler/sections/menu.h"
#include "assembler/sections/ndb_markers.h"
#include "assembler/sections/radio_aids.h"
#include "assembler/sections/synth.h"
#include "assembler/sections/visual_dynamic.h"
#include "common/diagnostic_options.h"
#include "common/file_kind.h"

namespace {


// Every finish action takes the output position at which the pass began.
template <void (*F)(AssemblerState&)>
void finish(AssemblerState& s, std::int32_t) {
  // The position is dropped here: this wraps writers that take only the state, so that they fit
  // SectionPass::finish. write_vor_ils_section takes the position itself and stands in the table
  // unwrapped.
  F(s);
}

// One section pass: its statistics label, the statements it reads, what it
// prepares before the source and what it writes after it.
struct SectionPass {
  const char* label;
  PassId pass_id;
  // A table row runs when it shares a bit with the pass in either word, so each pass sets its bit
  // in one word and leaves the other 0.
  std::uint16_t mask_a;
  std::uint16_t mask_b;
  void (*begin)(AssemblerState& s);                             // nullptr: nothing to prepare
  void (*after_statement)(AssemblerState& s);                   // nullptr: nothing between statements
  void (*finish)(AssemblerState& s, std::int32_t section_start);  // writes the pass's section(s)
  bool resets_store;  // a pass after the first starts from an empty pass store
};

// The passes in the order they run.
constexpr SectionPass kPasses[] = {
    {kVorIlsStatsLabel, PassId::VorIls, kVorIlsBit, 0, nullptr, nullptr, write_vor_ils_section, true},
    {kVisualStatsLabel, PassId::Visual, kVisualBit, 0, begin_visual_pass, visual_after_statement, finish<finish_visual_pass>,
     true},
    {kSynthStatsLabel, PassId::Synth, kSynthBit, 0, nullptr, nullptr, finish<write_synth_sections>, true},
    {kNdbStatsLabel, PassId::Ndb, kNdbBit, 0, nullptr, nullptr, finish<write_ndb_section>, true},
    {kMarkersStatsLabel, PassId::Section16, 0, kSection16Bit, nullptr, nullptr, finish<write_markers_section>, true},
    {kAtisStatsLabel, PassId::Atis, kAtisBit, 0, begin_atis_pass, nullptr, finish<write_atis_section>, true},
    {kDynamicStatsLabel, PassId::Dynamic, kDynamicBit, 0, nullptr, nullptr, finish<write_dynamic_section>, true},
    // The menu pass keeps the store: its writer reads what the passes before it left there.
    {"", PassId::Menu, kMenuBit, 0, begin_menu_pass, nullptr, finish<finish_menu_pass>, false},
};

// An output that does not exist yet gives false, as does a failed query. Comparing the files
// rather than the names also catches two spellings or links of one file.
bool same_file(const char* a, const char* b) {
  std::error_code ec;
  return std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec) && std::filesystem::equivalent(a, b, ec);
}

// Returns false with output_file null when the output could not be created, and with it set when
// memory ran out. run_torvex picks its message by that difference.
bool initialise(AssemblerState& s) {
  s.output_file = s.output.open(s.output_path) ? s.output.stream() : nullptr;
  if (!s.output_file) {
    report_error(s, kNoOutput);
    return false;
  }
  // Zero marks the header as not yet given; header_missing tests for it at the end of the run.
  bgl::put_i16(s.header + bgl::kTypeCode, 0);
  output_append(s, s.header, bgl::kHeaderSize);
  output_append(s, kIdentText, std::strlen(kIdentText));
  // The nothrow form turns a failed allocation into a null pointer, so it is reported like the
  // other start-up failures instead of leaving as an exception.
  s.synth_buffer.reset(new (std::nothrow) std::uint8_t[kSynthBufferSize]);
  if (!s.synth_buffer) return false;
  if (!allocate_pass_store(s.store)) return false;
  return true;
}

// Reads and dispatches the whole source once.
void read_source(AssemblerState& s, const SectionPass& pass, SkipIndex& index) {
  // The end of an include or macro file does not end the pass: dispatch_statement leaves that file
  // after the statement that reaches its end, and the loop goes on.
  while (!s.aborted && ((s.current_input && !input_at_end(s.current_input)) || s.include_active || s.macro_active)) {
    // After a skip the input may be at its end, so the loop condition is tested again before a
    // statement is read.
    if (index.skip_idle(s)) continue;
    index.before_statement(s);
    if (s.listing) s.listing->before_statement(s);
    const char* statement = read_statement(s);
    if (index.after_statement(s, statement)) continue;  // idle: dispatching it would do nothing
    if (s.listing) s.listing->statement_read(s, statement);
    dispatch_statement(s, statement);
    if (s.listing) s.listing->after_statement(s);
    if (pass.after_statement && !s.aborted) pass.after_statement(s);
  }
  // Reached after an abort as well, so each begin_pass is paired with an end_pass.
  index.end_pass();
}

// The first pass finds the source just opened and the store just allocated. Later passes must
// rewind the source and reset the line number, or they would start at its end.
void run_pass(AssemblerState& s, const SectionPass& pass, bool first, SkipIndex& index) {
  s.pass_id = pass.pass_id;
  s.pass_mask_a = pass.mask_a;
  s.pass_mask_b = pass.mask_b;
  if (!first) {
    s.line_number = 1;
    s.current_input = s.main_input;
    rewind_text_input(s.main_input);
  }
  if (!first && pass.resets_store) reset_pass_store(s);

  // Taken before begin, so that output written by the preparation lies inside the section that
  // finish measures from here.
  std::int32_t section_start = output_position(s);
  if (pass.begin) pass.begin(s);

  index.begin_pass(s, first);
  read_source(s, pass, index);
  // An aborted pass writes no closing section, and the caller starts no further pass.
  if (s.aborted) return;
  close_area_at_pass_end(s);

  pass.finish(s, section_start);
  // With both words 0, row_active is false for every row until the next pass sets its masks.
  s.pass_mask_a = 0;
  s.pass_mask_b = 0;
}

void write_trailer(AssemblerState& s) {
  static const std::uint8_t zero = 0;
  output_append(s, &zero, 1);
  output_append(s, kBanner, std::strlen(kBanner));
  if (s.copyright_text[0] != '\0' && static_cast<unsigned char>(s.copyright_text[0]) < 0x80) {
    output_append(s, " --- ", 5);
    output_append(s, s.copyright_text, std::strlen(s.copyright_text));
  }
}

// Puts the output and the held-back side files in place, or, when the strict
// checks found the run failed, removes them so the previous files stay.
bool settle_output_files(AssemblerState& s, bool failed) {
  // Only a strict run that failed discards its files; without the strict checks a failed run still
  // commits what it wrote. The result speaks for the main output alone.
  const bool keep = !(s.diag.strict && failed);
  bool ok = true;
  for (auto& side : s.pending_side_files) {
    if (!keep) side->discard();
    else if (!side->commit()) report_run_error(s, kCannotWriteFormat, side->target().c_str());
  }
  s.pending_side_files.clear();
  // This pointer was borrowed from s.output, so it is cleared before the commit or discard deals
  // with the stream.
  s.output_file = nullptr;
  if (!keep) s.output.discard();
  else ok = s.output.commit();
  return ok;
}

bool header_missing(const AssemblerState& s) { return bgl::get_i16(s.header + bgl::kTypeCode) == 0; }

// The exits taken once the state exists pass through here, so the reports are closed on an abort
// too.
int finish_run(AssemblerState& s, int code) {
  finish_reports(s);
  return code;
}

}  // namespace

int run_torvex(int argc, const char* const* argv, Console& out, const ReadOptions& read) {
  Console err(stderr);
  return run_torvex(argc, argv, out, err, read);
}

int run_torvex(int argc_in, const char* const* argv_in, Console& out, Console& err, const ReadOptions& read) {
  // A copy of the argument list, because the diagnostic options are removed from it before the
  // positional arguments are counted.
  std::vector<const char*> args(argv_in, argv_in + argc_in);
  const DiagnosticOptions diagnostics = take_diagnostic_options(args);
  if (!diagnostics.error.empty()) {
    err.printf(kDiagnosticOptionErrorFormat, diagnostics.error.c_str());
    return 1;
  }
  TorvexOptions options;
  int early_exit = 0;
  if (!start_torvex_options(static_cast<int>(args.size()), args.data(), out, options, early_exit)) return early_exit;

  AssemblerState s(out);
  s.input_block_size = read.block_size;
  s.diag.form = diagnostics.form;
  s.diag.strict = diagnostics.strict;
  s.diag.err = &err;
  // The stream is tested before fileno, which must not be given a null pointer.
  s.diag.colour = !s.diag.classic() && err.stream() && colour_wanted(fileno(err.stream()));
  s.diag.tracking = diagnostics.strict || !s.diag.classic();
  if (!options.quiet) {
    s.out.printf("%s\n", kBanner);
    s.out.printf("%s\n", kNotice);
  }
  apply_torvex_options(s, options);

  int open_error = 0;
  bool side_output_refused = false;
  if (options.has_source) {
    s.source_path = options.source;
    // Cleared before the open and copied right after it, since later library calls may change
    // errno before the failure is explained.
    errno = 0;
    s.main_input = open_source(options.source.c_str(), s.input_block_size);
    open_error = errno;
    s.current_input = s.main_input;
  }

  if (s.main_input) {
    s.output_path = options.has_output ? options.output : "noname.bgl";
    // The order of this chain matters: initialise, which creates the output, comes last, after the
    // checks that can still refuse the run.
    if (!prepare_side_outputs(s, options)) {
      // A refused listing or dependency file: the source is never read, so
      // its header is not missing either.
      s.exit_code = 1;
      side_output_refused = true;
      s.diag.run_failed_before_reading = true;
    } else if (same_file(s.output_path.c_str(), s.source_path.c_str())) {
      // Creating the output would truncate the source it is built from.
      if (s.diag.classic()) report_warning(s, kOutputIsSourceFormat, s.output_path.c_str());
      else report_run_error(s, kOutputIsSourceText, s.output_path.c_str());
      s.diag.run_failed_before_reading = true;
      s.exit_code = 1;
    } else if (!initialise(s)) {
      if (s.diag.classic()) report_warning(s, "%s", kInitialisationError);
      else if (!s.output_file) report_run_error(s, kCannotCreateOutputFormat, s.output_path.c_str(), s.output.error().c_str());
      else report_run_error(s, "%s", kNoWorkingMemory);
      s.diag.run_failed_before_reading = true;
      s.exit_code = 1;
    } else {
      bool first = true;
      // One index serves all the passes, so it stands outside the loop; begin_pass tells it which
      // pass is the first.
      SkipIndex index(read.skip_idle);
      for (const SectionPass& pass : kPasses) {
        run_pass(s, pass, first, index);
        first = false;
        if (s.aborted) break;
      }
    }
    // Null when the run was refused or the output could not be created, and then there is nothing
    // to settle.
    if (s.output_file) {
      if (!s.aborted) {
        if (s.listing) s.listing->writer_part(s, kListingTrailer);
        write_trailer(s);
        if (s.listing) s.listing->wrote(s, 0, s.header, bgl::kHeaderSize, WriteKind::FinalHeader);
        // The trailer must be appended before this seek, which moves the write position back to
        // the placeholder header.
        std::fseek(s.output_file, 0, SEEK_SET);
        std::fwrite(s.header, 1, bgl::kHeaderSize, s.output_file);
      }
      // A full disk must not pass for a finished file.
      const bool failed = s.aborted || s.exit_code != 0 || header_missing(s);
      const bool write_failed = !settle_output_files(s, failed);
      if (write_failed) {
        report_warning(s, kErrorWritingFormat, s.output_path.c_str());
        s.exit_code = 1;
      }
      // Runs after an abort too, so the listing is still finished.
      if (!write_side_outputs(s, options)) s.exit_code = 1;
    }
    if (s.aborted) return finish_run(s, 1);
  } else if (options.has_source) {
    // A FIFO that no writer opened, or a socket: said so, not passed off as
    // a missing file.
    const char* kind = open_error == ENXIO && options.source != "-" ? special_file_kind(options.source) : nullptr;
    // Only a FIFO gets the text about a missing writer; other kinds are named as they are. With no
    // kind, why stays null and the message falls back on the saved errno, or on ENOENT if that is
    // 0.
    const char* why = kind && std::strcmp(kind, "a FIFO") == 0 ? kNoWriterText : kind;
    if (!s.diag.classic())
      report_run_error(s, kCannotOpenSourceFormat, options.source.c_str(),
                       why ? why : std::strerror(open_error ? open_error : ENOENT));
    else if (why)
      report_warning(s, kSourceNotReadFormat, options.source.c_str(), why);
    else
      report_warning(s, kSourceNotFoundFormat, options.source.c_str());
    s.diag.run_failed_before_reading = true;
  } else {
    s.out.printf("%s", kUsage);
    s.diag.run_failed_before_reading = true;
  }

  if (!s.quiet) s.out.printf(kMaxUsedInputBufferFormat, s.line_buffer_max);
  // A refused side output has already set the exit code. The classic face warns in the other
  // cases, while the other faces stay silent if the run failed before reading, since that failure
  // is already reported.
  if (header_missing(s) && !side_output_refused) {
    if (s.diag.classic()) report_warning(s, "%s", kNoHeaderWarning);
    else if (!s.diag.run_failed_before_reading) report_aside(s, Severity::Warning, kNoHeaderText, nullptr);
    s.exit_code = 1;
  }
  return finish_run(s, s.exit_code);
}
