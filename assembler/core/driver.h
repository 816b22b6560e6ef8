// The assembler's run: banner, command line, the eight section passes, the
// trailer and the final header. Returns the process exit code.
#pragma once

#include <cstddef>

#include "assembler/core/text_input.h"

class Console;

// `input_block_size`: the size of the blocks in which the source and its
// include and macro files are read (tests make it small).
int run_torvex(int argc, const char* const* argv, Console& out, std::size_t input_block_size = kDefaultBlockSize);
