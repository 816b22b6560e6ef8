// AssemblerState: everything that lives for one run of the assembler. One
// instance per run, passed explicitly to every handler.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "assembler/core/area_state.h"
#include "assembler/core/diagnostics.h"
#include "assembler/core/geometry_state.h"
#include "assembler/core/label_state.h"
#include "assembler/core/nav_state.h"
#include "assembler/core/pass_store.h"
#include "assembler/core/passes.h"
#include "common/bgl.h"
#include "common/console.h"
#include "common/replace_file.h"

inline constexpr int kLineBufferSize = 10240;
inline constexpr int kOutputPathMax = 78;
inline constexpr int kCopyrightMax = 64;
inline constexpr int kIncludeNameMax = 59;
inline constexpr int kMacroNameMax = 58;
inline constexpr int kMaxMacroParams = 30;
inline constexpr int kMacroParamMax = 15;
inline constexpr int kSynthBufferSize = 2048;
inline constexpr int kMaxErrors = 30;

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
  std::FILE* main_input = nullptr;
  std::FILE* current_input = nullptr;
  std::FILE* output_file = nullptr;
  // The output is written beside its target and put in place when the run
  // ends, so a run that dies midway leaves the previous file as it was.
  ReplacingFile output;
  // GENINCL( side files that the strict checks hold back until the run is known good.
  std::vector<std::unique_ptr<ReplacingFile>> pending_side_files;
  char output_path[kOutputPathMax + 1] = {};
  std::string source_path;  // first argument, whole, for refusing to overwrite the source

  // include files
  bool include_active = false;
  std::FILE* include_input = nullptr;
  char include_name[kIncludeNameMax + 1] = {};
  int include_return_line = 0;

  // macro files
  bool macro_active = false;
  std::FILE* macro_input = nullptr;
  char macro_name[kMacroNameMax + 1] = {};
  int macro_return_line = 0;
  std::FILE* macro_return_input = nullptr;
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

  // working buffers
  std::unique_ptr<std::uint8_t[]> synth_buffer;
  PassStore store;
  bool area_closed = false;

  AreaState area;
  LabelState labels;
  GeometryState geometry;
  NavState nav;
};

// True once a text input has nothing more to give: its end was read, or a
// read failed (which would otherwise never set the end-of-file state).
inline bool input_at_end(std::FILE* f) { return std::feof(f) || std::ferror(f); }

// Opens a file for reading as text. A name that opens but cannot be read
// (a directory) counts as not opened, so it is reported like a missing file.
inline std::FILE* open_text_input(const char* path) {
  std::FILE* f = std::fopen(path, "r");
  if (!f) return nullptr;
  int c = std::getc(f);
  if (c != EOF) {
    std::ungetc(c, f);
  } else if (std::ferror(f)) {
    std::fclose(f);
    return nullptr;
  } else {
    std::clearerr(f);  // an empty file: its end is found by the first statement read
  }
  return f;
}
