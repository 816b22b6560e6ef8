/*
 * Filters two options out of an argument vector in place; the other arguments keep their order.
 */
#include "linker/diagnostic_options.h"

#include <cstring>

namespace torbind {

namespace {

constexpr char kFormOption[] = "--diagnostics=";
constexpr char kStrictOption[] = "--strict";

struct FormName {
  const char* name;
  LinkForm form;
};
constexpr FormName kForms[] = {{"classic", LinkForm::Classic}, {"gnu", LinkForm::Gnu}, {"json", LinkForm::Json}};

}  // namespace

LinkDiagnosticOptions take_link_diagnostic_options(std::vector<const char*>& args) {
  LinkDiagnosticOptions o;
  std::vector<const char*> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const char* a = args[i];
    if (i > 0 && std::strcmp(a, kStrictOption) == 0) {
      o.strict = true;
    } else if (i > 0 && std::strncmp(a, kFormOption, sizeof kFormOption - 1) == 0) {
      // sizeof counts the closing NUL, so 15 - 1 = 14 characters are skipped and
      // "--diagnostics=gnu" leaves "gnu".
      const char* value = a + sizeof kFormOption - 1;
      bool known = false;
      for (const FormName& f : kForms) {
        if (std::strcmp(value, f.name) == 0) {
          o.form = f.form;
          known = true;
        }
      }
      // The form keeps its earlier value, and a valid option further on does not clear the error.
      if (!known) o.error = std::string("unknown diagnostics form \"") + value + "\" (classic, gnu or json)";
    } else {
      rest.push_back(a);
    }
  }
  args = rest;
  return o;
}

}  // namespace torbind
