/*
 * Splits the command line into long options, which set fields of a TorbindOptions, and all other
 * arguments, which go to its job list in their order. One table drives both the parsing and most
 * of the help text. start_torbind_options parses first and then either prints an error, the help
 * or the version and sets an exit code, or returns true so that the run goes on.
 */
#include "linker/options.h"

#include <cstring>

#include "common/text_format.h"
#include "linker/messages.h"

#ifndef TORVEX_VERSION
// Used only when the build doesn't define a version.
#define TORVEX_VERSION "0.0.0"
#endif

namespace torbind {

namespace {

struct OptionRow {
  const char* name;
  const char* argument;  // nullptr: takes none
  const char* help;
  // A plain function pointer, so the lambdas in the table can't capture anything. For an option
  // without an argument, value is nullptr.
  void (*action)(TorbindOptions& o, const char* value);
};

// A new row is enough to have an option both parsed and listed in the help. A line end in a help
// text starts a new line there.
constexpr OptionRow kOptions[] = {
    {"--help", nullptr, "print this help and exit", [](TorbindOptions& o, const char*) { o.help = true; }},
    {"--version", nullptr, "print the program name and version and exit",
     [](TorbindOptions& o, const char*) { o.version = true; }},
    {"--quiet", nullptr, "print no banner and no statistics, only diagnostics",
     [](TorbindOptions& o, const char*) { o.quiet = true; }},
    {"--map", "FILE", "write a map of the output's sections, their inputs\n"
     "and the frequency index to FILE",
     [](TorbindOptions& o, const char* v) { o.map_path = v; }},
};

// The width of the names column of the help text.
constexpr int kHelpNamesWidth = 21;

}  // namespace

bool parse_torbind_options(int argc, const char* const* argv, TorbindOptions& o, std::string& error) {
  // The program name stays first in the job list, as in argv. With argc 0 the list is empty.
  o.job.assign(argv, argv + (argc > 0 ? 1 : 0));
  bool options_open = true;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Classic options such as -S have a single dash and pass through to the job list unread.
    if (!options_open || std::strncmp(arg, "--", 2) != 0) {
      o.job.push_back(arg);
      continue;
    }
    if (arg[2] == '\0') {
      options_open = false;
      continue;
    }
    const OptionRow* found = nullptr;
    const char* value = nullptr;
    for (const OptionRow& row : kOptions) {
      const std::size_t n = std::strlen(row.name);
      if (std::strncmp(arg, row.name, n) != 0) continue;
      // The name must match in full: --mapfile begins with --map but is unknown, and so is
      // --quiet=1, since --quiet takes no argument.
      if (arg[n] == '\0' || (row.argument && arg[n] == '=')) {
        found = &row;
        if (arg[n] == '=') value = arg + n + 1;
        break;
      }
    }
    if (!found) {
      error = format_text(msg::kUnknownOption, arg);
      return false;
    }
    if (found->argument && !value) {
      if (i + 1 >= argc) {
        error = format_text(msg::kOptionNeedsArgument, arg, found->argument);
        return false;
      }
      // The next argument is taken whatever it looks like, so "--map --quiet" names a map file
      // called --quiet.
      value = argv[++i];
    }
    // Catches both "--map=" and an empty next argument. The value can't be null here, as the step
    // above has filled it.
    if (found->argument && value[0] == '\0') {
      error = format_text(msg::kOptionNeedsArgument, arg, found->argument);
      return false;
    }
    found->action(o, value);
  }
  return true;
}

void print_torbind_help(Console& out) {
  out.write("usage: torbind [options] output.bgl input1.bgl ... inputx.bgl\n"
            "       torbind [options] controlfile\n"
            "\n"
            "Merges BGL files section by section. Each argument after the options (or\n"
            "each line of the control file) is a file name or a classic option:\n"
            "  -Smask     hexadecimal mask of the sections to merge (bit n: section n)\n"
            "  -Ttype     file type of the output (decimal)\n"
            "  -Aflags    hexadecimal flags for the texts after the header\n"
            "  -Ctext     a comment\n"
            "\n"
            "options (command line only):\n");
  for (const OptionRow& row : kOptions) {
    std::string names = row.name;
    if (row.argument) names += std::string(" ") + row.argument;
    print_help_row(out, kHelpNamesWidth, names.c_str(), row.help);
  }
  print_help_row(out, kHelpNamesWidth, "--diagnostics=FORM",
                 "classic (the default), gnu or json: how findings\nare reported; gnu and json write each once to\nstandard error");
  print_help_row(out, kHelpNamesWidth, "--strict",
                 "unknown options, damaged inputs, overflows and\nmore than 29 inputs fail the run, which leaves\nthe previous output in place");
  print_help_row(out, kHelpNamesWidth, "--", "end of the options: later arguments beginning with\n-- are names");
}

// False means the run ends with exit_code; on true, exit_code is left as it was. A command line
// error comes before --help, and --help before --version.
bool start_torbind_options(int argc, const char* const* argv, Console& out, TorbindOptions& options,
                           int& exit_code) {
  std::string error;
  if (!parse_torbind_options(argc, argv, options, error)) {
    out.printf(msg::kCommandLineError, error.c_str());
    exit_code = 1;
    return false;
  }
  if (options.help) {
    print_torbind_help(out);
    exit_code = 0;
    return false;
  }
  if (options.version) {
    out.printf(msg::kVersion, TORVEX_VERSION);
    exit_code = 0;
    return false;
  }
  return true;
}

}  // namespace torbind
