// The assembler's command line: options before the source name, then the
// source and output names. Options come from one table of rows; the same
// table prints the help text.
#pragma once

#include <string>
#include <vector>

class Console;

struct TorvexOptions {
  bool help = false;
  bool version = false;
  bool quiet = false;
  std::vector<std::string> include_dirs;  // -I, searched in order
  std::string listing_path;               // empty: no listing
  std::string depfile_path;               // empty: no dependency file
  bool has_source = false;
  std::string source;                     // "-" reads standard input
  bool has_output = false;
  std::string output;
};

// Parses argv[1..argc). An argument that begins with '-' (but is not "-"
// alone) before the source name is an option; "--" ends the options; the
// first two other arguments are the source and the output, further ones are
// ignored. Returns false with `error` set for an unknown option or a missing
// option argument.
bool parse_torvex_options(int argc, const char* const* argv, TorvexOptions& options, std::string& error);

// The usage line and one line per row of the option table.
void print_torvex_help(Console& out);
void print_torvex_version(Console& out);

struct AssemblerState;

// Parses the command line and answers --help, --version and a faulty
// command line. False when the run ends here, with `exit_code` set.
bool start_torvex_options(int argc, const char* const* argv, Console& out, TorvexOptions& options,
                          int& exit_code);

// Moves the options into the run's state and reports search directories
// that do not exist.
void apply_torvex_options(AssemblerState& s, const TorvexOptions& options);

// False, with a message, when the listing or dependency file would
// overwrite the source, the output or each other, or the listing cannot be
// created. Else the listing, when asked for, watches the run from here on.
bool prepare_side_outputs(AssemblerState& s, const TorvexOptions& options);

// Completes the listing and writes the dependency file once the output is
// complete. False, with a message, when one cannot be written.
bool write_side_outputs(AssemblerState& s, const TorvexOptions& options);
