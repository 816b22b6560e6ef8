// The assembler's run: banner, command line, the eight section passes, the
// trailer and the final header. Returns the process exit code.
#pragma once

#include <cstddef>

#include "assembler/core/text_input.h"

class Console;

// How the inputs are read; tests vary it, the results must not change.
struct ReadOptions {
  // the size of the blocks in which the source and its include and macro
  // files are read
  std::size_t block_size = kDefaultBlockSize;
  // later passes step over the statements that the first pass found idle in them
  bool skip_idle = true;
};

// `out` takes the classic console (standard output); `err` the reports of
// the gnu and JSON forms (standard error).
int run_torvex(int argc, const char* const* argv, Console& out, Console& err, const ReadOptions& options = {});
// As above with the reports of the other forms on the process's standard error.
int run_torvex(int argc, const char* const* argv, Console& out, const ReadOptions& options = {});
