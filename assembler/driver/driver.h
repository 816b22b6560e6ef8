// The assembler's run: banner, command line, the eight section passes, the
// trailer and the final header. Returns the process exit code.
#pragma once

class Console;

// `out` takes the classic console (standard output); `err` the reports of
// the gnu and JSON forms (standard error).
int run_torvex(int argc, const char* const* argv, Console& out, Console& err);
// As above with the reports of the other forms on the process's standard error.
int run_torvex(int argc, const char* const* argv, Console& out);
