// The options that choose how reports are shown and how strictly an input is
// checked, the same in both programs: --diagnostics=classic|gnu|json and
// --strict. They are taken out of the argument list before the rest of the
// command line is read, so the other arguments keep their order.
#pragma once

#include <string>
#include <vector>

enum class DiagnosticsForm : unsigned char { Classic, Gnu, Json };

struct DiagnosticOptions {
  DiagnosticsForm form = DiagnosticsForm::Classic;
  bool strict = false;
  std::string error;  // an option given wrongly: the text to show, empty when all is well
};

inline constexpr const char kUnknownDiagnosticsFormFormat[] = "unknown diagnostics form \"%s\" (classic, gnu or json)";

// Removes the options from `args` (args[0] is the program name) and returns them.
DiagnosticOptions take_diagnostic_options(std::vector<const char*>& args);

// True when colour may be used on the stream: a terminal, and NO_COLOR unset.
bool colour_wanted(int fd);
