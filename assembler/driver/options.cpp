/*
 * Turns the command line into a TorvexOptions record and carries it into the run's state.
 * start_torvex_options parses first and then answers a faulty line, --help or --version itself,
 * returning false with an exit code when the run ends there. Otherwise apply_torvex_options copies
 * the settings into AssemblerState, and prepare_side_outputs checks the listing and dependency
 * paths against the state's source and output paths, so those must be set before it is called. The
 * parser and the help text both walk kOptions, so a row added there reaches both.
 */
#include "assembler/driver/options.h"

#include <cstring>

#include "assembler/core/diagnostics.h"
#include "assembler/core/include_path.h"
#include "assembler/core/messages.h"
#include "assembler/core/state.h"
#include "assembler/driver/listing.h"
#include "common/console.h"
#include "common/file_kind.h"
#include "common/text_format.h"

#ifndef TORVEX_VERSION
#define TORVEX_VERSION "0.0.0"
#endif

namespace {

// `action` gets a null `value` when `argument` is null; otherwise the parser has already made sure
// that `value` is neither null nor empty.
struct OptionRow {
  const char* name;      // "-q" or "--quiet"
  const char* argument;  // name of the argument in the help text, nullptr: none
  const char* help;      // empty: an alias of the row above, not printed on its own line
  void (*action)(TorvexOptions& o, const char* value);
};

// Order matters to the help text: an alias must directly follow the row it stands for, because
// print_torvex_help gathers the rows with empty help that come after a row. Repeating -I adds a
// directory, while repeating -l or -MD replaces the earlier path.
constexpr OptionRow kOptions[] = {
    {"--help", nullptr, "print this help and exit", [](TorvexOptions& o, const char*) { o.help = true; }},
    {"-h", nullptr, "", [](TorvexOptions& o, const char*) { o.help = true; }},
    {"--version", nullptr, "print the program name and version and exit",
     [](TorvexOptions& o, const char*) { o.version = true; }},
    {"-V", nullptr, "", [](TorvexOptions& o, const char*) { o.version = true; }},
    {"--quiet", nullptr, "print no banner and no statistics, only diagnostics",
     [](TorvexOptions& o, const char*) { o.quiet = true; }},
    {"-q", nullptr, "", [](TorvexOptions& o, const char*) { o.quiet = true; }},
    {"--include-dir", "DIR",
     "look for an INCLUDE( or MACRO( file not found as\n"
     "named beside the file that names it, then in each\n"
     "DIR in order",
     [](TorvexOptions& o, const char* v) { o.include_dirs.emplace_back(v); }},
    {"-I", "DIR", "", [](TorvexOptions& o, const char* v) { o.include_dirs.emplace_back(v); }},
    {"--listing", "FILE", "write a listing of every statement and every byte\nof the output to FILE",
     [](TorvexOptions& o, const char* v) { o.listing_path = v; }},
    {"-l", "FILE", "", [](TorvexOptions& o, const char* v) { o.listing_path = v; }},
    {"--depfile", "FILE", "write a make rule naming the output and every file\nread to FILE",
     [](TorvexOptions& o, const char* v) { o.depfile_path = v; }},
    {"-MD", "FILE", "", [](TorvexOptions& o, const char* v) { o.depfile_path = v; }},
};

// True for "-I" and "-l", but not for "-MD", which therefore takes its file name only from the
// next word.
bool is_short(const char* name) { return name[1] != '-' && name[2] == '\0'; }

// Finds the row of `arg`; `value` points at an argument given in the same
// word ("-Idir", "--listing=FILE"), else stays null.
const OptionRow* find_option(const char* arg, const char*& value) {
  value = nullptr;
  for (const OptionRow& row : kOptions) {
    const std::size_t n = std::strlen(row.name);
    if (std::strncmp(arg, row.name, n) != 0) continue;
    if (arg[n] == '\0') return &row;
    // A longer word that merely starts like a flag, such as "--helpful", does not match it; the
    // search goes on and may end as an unknown option.
    if (!row.argument) continue;
    // With "--listing=a.lst", n is 9 and the value starts at index 10, just after the '='.
    if (arg[n] == '=' && !is_short(row.name) && row.name[1] == '-') {
      value = arg + n + 1;
      return &row;
    }
    // Everything after the letter is the value, an '=' included: "-l=x" names the file "=x".
    if (is_short(row.name)) {
      value = arg + n;
      return &row;
    }
  }
  return nullptr;
}

}  // namespace

// True does not mean that a source was named; the caller has to look at has_source. On failure `o`
// keeps whatever the earlier arguments set.
bool parse_torvex_options(int argc, const char* const* argv, TorvexOptions& o, std::string& error) {
  bool options_open = true;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Once the source is known, a word such as "-x" is taken as the output name. A lone "-" is
    // never an option.
    if (options_open && !o.has_source && arg[0] == '-' && arg[1] != '\0') {
      if (std::strcmp(arg, "--") == 0) {
        options_open = false;
        continue;
      }
      const char* value = nullptr;
      const OptionRow* row = find_option(arg, value);
      if (!row) {
        error = format_text(kUnknownOptionFormat, arg);
        return false;
      }
      if (row->argument && !value) {
        if (i + 1 >= argc) {
          error = format_text(kOptionNeedsArgumentFormat, arg, row->argument);
          return false;
        }
        // The next word is taken whatever it looks like, even if it begins with '-', and the loop
        // does not see it again.
        value = argv[++i];
      }
      // Catches "--listing=" as well as an empty next word.
      if (row->argument && value[0] == '\0') {
        error = format_text(kOptionNeedsArgumentFormat, arg, row->argument);
        return false;
      }
      row->action(o, value);
      continue;
    }
    if (!o.has_source) {
      o.has_source = true;
      o.source = arg;
    } else if (!o.has_output) {
      o.has_output = true;
      o.output = arg;
    }
    // further arguments are ignored, as they always were
  }
  return true;
}

namespace {

// The width of the names column of the help text.
constexpr int kHelpNamesWidth = 26;

}  // namespace

void print_torvex_help(Console& out) {
  out.write(kHelpUsage);
  const std::size_t count = sizeof kOptions / sizeof kOptions[0];
  for (std::size_t i = 0; i < count; ++i) {
    const OptionRow& row = kOptions[i];
    if (row.help[0] == '\0') continue;
    std::string names;
    // Aliases are put before the long name, giving "-I, --include-dir DIR".
    for (std::size_t j = i + 1; j < count && kOptions[j].help[0] == '\0'; ++j) {
      names += kOptions[j].name;
      names += ", ";
    }
    names += row.name;
    if (row.argument) {
      names += ' ';
      names += row.argument;
    }
    print_help_row(out, kHelpNamesWidth, names.c_str(), row.help);
  }
  // These rows are written out here because kOptions has no entry for them; the parser handles
  // "--" itself.
  print_help_row(out, kHelpNamesWidth, "--diagnostics=FORM", kHelpDiagnostics);
  print_help_row(out, kHelpNamesWidth, "--strict", kHelpStrict);
  print_help_row(out, kHelpNamesWidth, "--", kHelpEndOfOptions);
}

void print_torvex_version(Console& out) { out.printf(kVersionFormat, TORVEX_VERSION); }

bool start_torvex_options(int argc, const char* const* argv, Console& out, TorvexOptions& options,
                          int& exit_code) {
  std::string error;
  // The whole line is parsed before help is answered, so an unknown option after --help still ends
  // with exit code 1.
  if (!parse_torvex_options(argc, argv, options, error)) {
    out.printf(kCommandLineErrorFormat, error.c_str());
    exit_code = 1;
    return false;
  }
  if (options.help) {
    print_torvex_help(out);
    exit_code = 0;
    return false;
  }
  if (options.version) {
    print_torvex_version(out);
    exit_code = 0;
    return false;
  }
  return true;
}

void apply_torvex_options(AssemblerState& s, const TorvexOptions& options) {
  s.quiet = options.quiet;
  s.search.dirs = options.include_dirs;
  check_include_dirs(s);
  // Standard input has no file name to note.
  if (options.has_source && options.source != "-") note_file_read(s.search, options.source);
}

namespace {

// The listing is told from the dependency file by the address of `path`, so callers must pass the
// member of `o` itself; a copy of the listing path would be compared with itself and clash.
bool side_output_allowed(AssemblerState& s, const char* what, const std::string& path, const TorvexOptions& o) {
  if (path.empty()) return true;
  const char* clash = nullptr;
  if (names_same_file(path, s.source_path)) clash = kIsTheSource;
  else if (names_same_file(path, s.output_path)) clash = kIsTheOutput;
  else if (&path != &o.listing_path && names_same_file(path, o.listing_path)) clash = kIsTheListing;
  if (!clash) return true;
  report_warning(s, kSideFileClashFormat, what, path.c_str(), clash);
  return false;
}

}  // namespace

bool prepare_side_outputs(AssemblerState& s, const TorvexOptions& options) {
  // Both paths are checked before the listing is opened, so a clash over either leaves it
  // unopened.
  if (!side_output_allowed(s, kListingFileName, options.listing_path, options) ||
      !side_output_allowed(s, kDepfileName, options.depfile_path, options))
    return false;
  if (options.listing_path.empty()) return true;
  auto listing = std::make_unique<Listing>();
  if (!listing->open(options.listing_path, s)) {
    report_warning(s, kCannotCreateListingFormat, options.listing_path.c_str());
    return false;
  }
  // The state takes ownership only after a successful open; after a failed one s.listing is left
  // as it was.
  s.listing = std::move(listing);
  return true;
}
