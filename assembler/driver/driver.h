// The assembler's run: banner, command line, the eight section passes, the
// trailer and the final header. Returns the process exit code.
#pragma once

class Console;

int run_torvex(int argc, const char* const* argv, Console& out);
