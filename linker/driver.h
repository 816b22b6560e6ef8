// The linker's program run: reads the job, merges, and returns the exit code.
#pragma once

#include "common/console.h"

namespace torbind {

// `out` takes the classic console; `err` the reports of the gnu and JSON forms.
int run_torbind(int argc, const char* const* argv, Console& out, Console& err);
// As above with the reports of the other forms on the process's standard error.
int run_torbind(int argc, const char* const* argv, Console& out);

}  // namespace torbind
