/*
 * Turns one source into one output file by reading the source again for every row of kPasses, with
 * the pass id and masks in AssemblerState set anew for each reading. run_torvex opens the source,
 * initialise puts a provisional header at the front of the output, and run_pass prepares, reads
 * and finishes one section. The Header statement fills s.header while the source is being read, so
 * the finished header can go over the provisional one only after the last pass. A set s.aborted
 * ends the passes early and skips that final step.
 */
#include "assembler/core/driver.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "assembler/area/area_blocks.h"
#include "assembler/core/dispatcher.h"
#include "assembler/core/driver_stats.h"
#include "assembler/core/output.h"
#include "assembler/core/reader.h"
#include "assembler/core/state.h"
#include "assembler/driver/skip_index.h"
#include "assembler/sections/atis.h"
#include "assembler/sections/menu.h"
#include "assembler/sections/ndb_markers.h"
#include "assembler/sections/radio_aids.h"
#include "assembler/sections/synth.h"
#include "assembler/sections/visual_dynamic.h"

namespace {

constexpr char kNotice[] = " Scenery assembler for BGL files; see README.md for the statements.\n";
constexpr char kNoOutput[] = "cannot open output file";

struct SectionPass {
  const char* label;
  std::int16_t pass_id;
  std::uint16_t mask_a;
  std::uint16_t mask_b;
};

// Rows run from top to bottom, not by pass_id: 4 comes before 3, and 7 comes last. The order
// matters because run_pass does not reset the pass store for 7, which therefore starts with the
// store as pass 9 left it.
constexpr SectionPass kPasses[] = {
    {"VOR/ILS ", 1, 0x0001, 0x0000}, {"VIS SCN ", 4, 0x0200, 0x0000}, {"Synth   ", 3, 0x0002, 0x0000},
    {"NDB     ", 5, 0x4000, 0x0000}, {"Sect.16 ", 6, 0x0000, 0x0001}, {"ATIS,COM", 8, 0x2000, 0x0000},
    {"Dyn sec ", 9, 0x8000, 0x0000}, {"", 7, 0x0800, 0x0000},
};

// Compares the files themselves, so two spellings of one path, or a link and its target, count as
// the same. An output that does not exist yet gives false, as does a failed check.
bool same_file(const char* a, const char* b) {
  std::error_code ec;
  return std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec) && std::filesystem::equivalent(a, b, ec);
}

bool initialise(AssemblerState& s) {
  // Mode "w+b" empties an existing file at once, so the same_file check has to come before this
  // call.
  s.output_file = std::fopen(s.output_path, "w+b");
  if (!s.output_file) {
    report_error(s, kNoOutput);
    return false;
  }
  // Type code 0 means that no Header statement has been seen; run_torvex tests for it at the end.
  bgl::put_i16(s.header + bgl::kTypeCode, 0);
  output_append(s, s.header, bgl::kHeaderSize);
  output_append(s, kIdentText, std::strlen(kIdentText));
  // With nothrow a failed allocation gives null, so it is reported through the return value like
  // the other failures here.
  s.synth_buffer.reset(new (std::nothrow) std::uint8_t[kSynthBufferSize]);
  if (!s.synth_buffer) return false;
  if (!allocate_pass_store(s.store)) return false;
  return true;
}

// Reads and dispatches the whole source once.
void read_source(AssemblerState& s, SkipIndex& index) {
  const bool visual = s.pass_id == 4;
  // An include or macro file at its end does not end the loop, since the file that named it may
  // still hold statements.
  while (!s.aborted && ((s.current_input && !input_at_end(s.current_input)) || s.include_active || s.macro_active)) {
    if (index.skip_idle(s)) continue;
    index.before_statement(s);
    const char* text = read_statement(s);
    if (index.after_statement(s, text)) continue;  // idle: dispatching it would do nothing
    dispatch_statement(s, text);
    if (visual && !s.aborted) visual_after_statement(s);
  }
  index.end_pass();
}

void run_pass(AssemblerState& s, const SectionPass& pass, bool first, SkipIndex& index) {
  s.pass_id = pass.pass_id;
  s.pass_mask_a = pass.mask_a;
  s.pass_mask_b = pass.mask_b;
  if (!first) {
    s.line_number = 1;
    s.current_input = s.main_input;
    rewind_text_input(s.main_input);
  }
  const bool menu = pass.pass_id == 7;
  if (!first && !menu) reset_pass_store(s);

  // Taken before the begin functions and the reading, so it marks where the output stood when this
  // pass started.
  std::int32_t section_start = output_position(s);
  switch (pass.pass_id) {
    case 4: begin_visual_pass(s); break;
    case 8: begin_atis_pass(s); break;
    case 7: begin_menu_pass(s); break;
    default: break;
  }

  index.begin_pass(s, first);
  read_source(s, index);
  // An aborted pass neither closes its area nor writes its section.
  if (s.aborted) return;
  close_area_at_pass_end(s);

  switch (pass.pass_id) {
    case 1: write_vor_ils_section(s, section_start); break;
    case 4: finish_visual_pass(s); break;
    case 3: write_synth_sections(s); break;
    case 5: write_ndb_section(s); break;
    case 6: write_markers_section(s); break;
    case 8: write_atis_section(s); break;
    case 9: write_dynamic_section(s); break;
    case 7: finish_menu_pass(s); break;
    default: break;
  }
  s.pass_mask_a = 0;
  s.pass_mask_b = 0;
}

void write_trailer(AssemblerState& s) {
  static const std::uint8_t zero = 0;
  output_append(s, &zero, 1);
  output_append(s, kBanner, std::strlen(kBanner));
  // The cast matters where char is signed: a first byte of 0xA9 would be -87 there and pass the
  // test, while as unsigned it is 169 and the text is left out.
  if (s.copyright_text[0] != '\0' && static_cast<unsigned char>(s.copyright_text[0]) < 0x80) {
    output_append(s, " --- ", 5);
    output_append(s, s.copyright_text, std::strlen(s.copyright_text));
  }
}

}  // namespace

// The widths are minimums that keep the columns aligned: 12 entries and 340 bytes print as
// "entrys:  12  mem:   340".
void print_section_stats(AssemblerState& s, const char* label, int entries, std::int32_t bytes) {
  s.out.printf("%s-> entrys:%4d  mem:%6ld\n", label, entries, static_cast<long>(bytes));
}

int run_torvex(int argc, const char* const* argv, Console& out, const ReadOptions& options) {
  AssemblerState s(out);
  s.input_block_size = options.block_size;
  s.out.printf("%s\n", kBanner);
  s.out.printf("%s\n", kNotice);

  if (argc > 1) {
    s.source_path = argv[1];
    s.main_input = open_text_input(argv[1], s.input_block_size);
    s.current_input = s.main_input;
  }

  if (s.main_input) {
    std::snprintf(s.output_path, sizeof s.output_path, "%s", argc > 2 ? argv[2] : "noname.bgl");
    if (same_file(s.output_path, s.source_path.c_str())) {
      // Creating the output would truncate the source it is built from.
      s.out.printf(" -> output file \"%s\" is the source file, not overwritten\n", s.output_path);
      s.exit_code = 1;
    } else if (!initialise(s)) {
      s.out.printf("Initialisation ERROR\n");
      s.exit_code = 1;
    } else {
      bool first = true;
      SkipIndex index(options.skip_idle);
      for (const SectionPass& pass : kPasses) {
        run_pass(s, pass, first, index);
        first = false;
        if (s.aborted) break;
      }
    }
    // Stands outside the branches above so that a file opened by an initialise that failed later
    // is closed too.
    if (s.output_file) {
      if (!s.aborted) {
        write_trailer(s);
        std::fseek(s.output_file, 0, SEEK_SET);
        std::fwrite(s.header, 1, bgl::kHeaderSize, s.output_file);
      }
      // A full disk must not pass for a finished file.
      bool write_failed = std::fflush(s.output_file) != 0 || std::ferror(s.output_file);
      // The |= evaluates fclose even when the flush has already failed, so the file is closed in
      // either case and an error that shows up only on closing still counts.
      write_failed |= std::fclose(s.output_file) != 0;
      s.output_file = nullptr;
      if (write_failed) {
        s.out.printf(" -> error writing \"%s\"\n", s.output_path);
        s.exit_code = 1;
      }
    }
    if (s.aborted) return 1;
  } else if (argc > 1) {
    s.out.printf(" -> %s not found\n", argv[1]);
  } else {
    s.out.printf("\n\tusage: TORVEX <input_file> <output.bgl>\n\n");
  }

  s.out.printf("maxused input buffer %d\n", s.line_buffer_max);
  if (bgl::get_i16(s.header + bgl::kTypeCode) == 0) {
    s.out.printf("Warning! No Header command in source file!\n");
    s.exit_code = 1;
  }
  return s.exit_code;
}
