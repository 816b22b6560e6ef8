// torbind's --diagnostics=classic|gnu|json and --strict, taken out of the
// argument list before the job is read: the one-argument control-file rule
// counts what remains.
#pragma once

#include <string>
#include <vector>

#include "linker/diagnostics.h"

namespace torbind {

struct LinkDiagnosticOptions {
  LinkForm form = LinkForm::Classic;
  bool strict = false;
  std::string error;  // an option given wrongly, empty when all is well
};

LinkDiagnosticOptions take_link_diagnostic_options(std::vector<const char*>& args);

}  // namespace torbind
