/*
 * Filters the reporting options out of an argument list in one pass and tells whether a descriptor
 * may get colour.
 */
#include "common/diagnostic_options.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "common/text_format.h"

namespace {

constexpr char kFormOption[] = "--diagnostics=";
constexpr char kStrictOption[] = "--strict";

struct FormName {
  const char* name;
  DiagnosticsForm form;
};
constexpr FormName kForms[] = {
    {"classic", DiagnosticsForm::Classic}, {"gnu", DiagnosticsForm::Gnu}, {"json", DiagnosticsForm::Json}};

}  // namespace

DiagnosticOptions take_diagnostic_options(std::vector<const char*>& args) {
  DiagnosticOptions o;
  std::vector<const char*> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const char* a = args[i];
    if (i > 0 && std::strcmp(a, kStrictOption) == 0) {
      o.strict = true;
    } else if (i > 0 && std::strncmp(a, kFormOption, sizeof kFormOption - 1) == 0) {
      // The sizes count the terminating NUL, hence the - 1 to land just behind the '='.
      const char* value = a + sizeof kFormOption - 1;
      bool known = false;
      for (const FormName& f : kForms) {
        if (std::strcmp(value, f.name) == 0) {
          o.form = f.form;
          known = true;
        }
      }
      // A wrong form is still taken out of the list and leaves `form` as it was; of several wrong
      // ones the last is reported.
      if (!known) o.error = format_text(kUnknownDiagnosticsFormFormat, value);
    } else {
      rest.push_back(a);
    }
  }
  // The kept pointers are the caller's own; no text is copied.
  args = rest;
  return o;
}

bool colour_wanted(int fd) {
  // NO_COLOR set, even to nothing, means no colour.
  if (std::getenv("NO_COLOR")) return false;
  return isatty(fd) == 1;
}
