// The options that choose how reports are shown and how strictly a source is
// checked: --diagnostics=classic|gnu|json and --strict. They are taken out
// of the argument list before the classic command line is read, so the
// positional arguments keep their places.
#pragma once

#include <string>
#include <vector>

enum class DiagnosticsForm : unsigned char;

struct DiagnosticOptions {
  DiagnosticsForm form{};
  bool strict = false;
  std::string error;  // an option given wrongly: the text to show, empty when all is well
};

// Removes the options from `args` (args[0] is the program name) and returns them.
DiagnosticOptions take_diagnostic_options(std::vector<const char*>& args);

// True when colour may be used on the stream: a terminal, and NO_COLOR unset.
bool colour_wanted(int fd);
