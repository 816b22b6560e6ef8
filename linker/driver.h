// The linker's program run: reads the job, merges, and returns the exit code.
#pragma once

#include "common/console.h"

namespace torbind {

int run_torbind(int argc, const char* const* argv, Console& out);

}  // namespace torbind
