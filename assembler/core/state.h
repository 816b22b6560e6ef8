// AssemblerState: everything that lives for one run of the assembler. One
// instance per run, passed explicitly to every handler.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "assembler/core/area_state.h"
#include "assembler/core/diagnostics.h"
#include "assembler/core/geometry_state.h"
#include "assembler/core/include_cache.h"
#include "assembler/core/include_path.h"
#include "assembler/core/label_state.h"
#include "assembler/core/nav_state.h"
#include "assembler/core/output_observer.h"
#include "assembler/core/pass_store.h"
#include "assembler/core/passes.h"
#include "assembler/core/text_input.h"
#include "common/bgl.h"
#include "common/console.h"
#include "common/replace_file.h"

inline constexpr int kLineBufferSize = 10240;
inline constexpr int kCopyrightMax = 64;
inline constexpr int kMaxMacroParams = 30;
inline constexpr int kMacroParamMax = 15;
inline constexpr int kSynthBufferSize = 2048;
inline constexpr int kMaxErrors = 30;
// The line counter stops here instead of overflowing.
inline constexpr int kLineNumberMax = INT_MAX;

// Identification text written after the placeholder header.
inline constexpr const char kIdentText[] = "  TORVEX Vers. 1.45 \n";
// Banner: printed at start and written into the trailer.
inline constexpr const char kBanner[] = "TORVEX Vers. 1.45 \n (c) the torvex developers";

struct AssemblerState {
  explicit AssemblerState(Console& console) : out(console) {}
  AssemblerState(const AssemblerState&) = delete;
  AssemblerState& operator=(const AssemblerState&) = delete;
  ~AssemblerState();

  Console& out;

  // running pass
  PassId pass_id = PassId::None;
  std::uint16_t pass_mask_a = 0;
  std::uint16_t pass_mask_b = 0;
  int line_number = 1;

  // error state
  bool param_error = false;
  const char* error_message = nullptr;
  int error_count = 0;
  int exit_code = 0;
  bool aborted = false;  // more than kMaxErrors counted: the run ends now
  ReportRenderer render_report = render_classic;
  int statement_row = -1;  // keyword row of the statement being run, -1 between statements
  DiagnosticsState diag;   // the gnu and JSON faces and the strict checks

  // files
  TextInput* main_input = nullptr;
  TextInput* current_input = nullptr;
  std::FILE* output_file = nullptr;
  // The output is written beside its target and put in place when the run
  // ends, so a run that dies midway leaves the previous file as it was.
  ReplacingFile output;
  // GENINCL( side files that the strict checks hold back until the run is known good.
  std::vector<std::unique_ptr<ReplacingFile>> pending_side_files;
  std::string output_path;
  std::string source_path;  // first argument, whole, for refusing to overwrite the source

  // include files
  bool include_active = false;
  TextInput* include_input = nullptr;
  std::string include_name;  // as written in the statement
  int include_return_line = 0;

  // the texts of include and macro files, kept between passes
  IncludeCache include_cache;
  // files the run has written besides the output (side files); the include
  // cache drops what it kept when this changes
  int files_written = 0;

  // macro files
  bool macro_active = false;
  TextInput* macro_input = nullptr;
  std::string macro_name;  // as written in the statement
  int macro_return_line = 0;
  TextInput* macro_return_input = nullptr;
  char macro_params[kMaxMacroParams][kMacroParamMax + 1] = {};
  int macro_param_count = 0;
  int macro_invocation = 0;
  int mif_depth = 0;

  // the file as a whole
  std::uint8_t header[bgl::kHeaderSize] = {};
  char copyright_text[kCopyrightMax + 1] = {};
  std::int16_t lat_range_high = 0;
  std::int16_t lat_range_low = 0;

  // statement reader
  char line_buffer[kLineBufferSize] = {};
  int line_buffer_max = 0;
  // The character count of a statement stops at this value instead of
  // overflowing (at least kLineBufferSize; tests set it low).
  long long statement_count_cap = INT_MAX;
  // The last statement read was plain text ended by a line feed, which reads
  // the same in every pass (see the reader).
  bool statement_plain = false;
  // Size of the blocks in which the source, include and macro files are read.
  std::size_t input_block_size = kDefaultBlockSize;

  // working buffers
  std::unique_ptr<std::uint8_t[]> synth_buffer;
  PassStore store;
  bool area_closed = false;

  AreaState area;
  LabelState labels;
  GeometryState geometry;
  NavState nav;

  // command-line options beyond the two names, and what they collect
  bool quiet = false;        // no banner, notice or statistics lines
  IncludeSearch search;      // -I directories and the files read
  std::string include_path;  // the path the include file was opened by (its name in messages)
  std::string macro_path;    // the same for the macro file
  std::unique_ptr<OutputObserver> listing;  // --listing: told of every statement and write
};
