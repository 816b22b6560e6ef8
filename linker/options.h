// The linker's long options. They stand on the command line only: every
// argument that begins with "--" is one, up to a "--" alone, and what
// remains is the classic job (a control file, or lines as arguments).
// Control files take no long options; their single-letter options are the
// classic set.
#pragma once

#include <string>
#include <vector>

#include "common/console.h"

namespace torbind {

struct TorbindOptions {
  bool help = false;
  bool version = false;
  bool quiet = false;
  std::string map_path;            // empty: no map file
  std::vector<const char*> job;    // argv[0] and the arguments that remain, in order

  int job_argc() const { return static_cast<int>(job.size()); }
  const char* const* job_argv() const { return job.data(); }
};

// False with `error` set for an unknown long option or a missing argument.
bool parse_torbind_options(int argc, const char* const* argv, TorbindOptions& options, std::string& error);

// Parses and answers --help, --version and a faulty command line. False
// when the run ends here, with `exit_code` set.
bool start_torbind_options(int argc, const char* const* argv, Console& out, TorbindOptions& options,
                           int& exit_code);

void print_torbind_help(Console& out);

}  // namespace torbind
