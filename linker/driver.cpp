#include "linker/driver.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "linker/diagnostic_options.h"
#include "linker/diagnostics.h"

#include "linker/control_file.h"
#include "linker/linker_state.h"
#include "linker/merge.h"
#include "linker/messages.h"

namespace torbind {

namespace {

int link(LinkerState& s, int argc, const char* const* argv) {
  Console& out = s.out;
  if (!allocate_linker_tables(s)) return 1;
  if (!read_job(s, argc, argv)) return 1;
  if (!create_output_file(s)) return 1;

  merge_header(s);
  if (!merge_vor_ils_section(s)) return 1;
  for (int number = 1; number < bgl::kSectionCount; ++number)
    if (s.section_mask & (1u << number)) merge_section(s, number);

  FileSlot& o = s.output();
  o.file.write_at(0, o.header, bgl::kHeaderSize);
  o.file.flush();
  out.printf(msg::kMaxEntryCount, s.max_entry_count);
  if (o.file.write_failed()) {
    report(s, LinkSeverity::Error, LinkCheck::None, {o.name}, msg::kCannotWriteDestination, o.name.c_str());
    return 1;
  }
  return s.exit_code;
}

}  // namespace

int run_torbind(int argc, const char* const* argv, Console& out) {
  Console err(stderr);
  return run_torbind(argc, argv, out, err);
}

int run_torbind(int argc_in, const char* const* argv_in, Console& out, Console& err) {
  std::vector<const char*> args(argv_in, argv_in + argc_in);
  const LinkDiagnosticOptions options = take_link_diagnostic_options(args);
  if (!options.error.empty()) {
    err.printf("torbind: %s\n", options.error.c_str());
    return 1;
  }
  const int argc = static_cast<int>(args.size());
  out.write(msg::kBanner);
  if (argc < 2) {
    out.write(msg::kUsage);
    return 0;
  }
  LinkerState s(out);
  s.diag.form = options.form;
  s.diag.strict = options.strict;
  s.diag.err = &err;
  if (options.form != LinkForm::Classic && err.stream()) {
    const char* no_colour = std::getenv("NO_COLOR");
    s.diag.colour = isatty(fileno(err.stream())) == 1 && !(no_colour && no_colour[0] != '\0');
  }
  const int code = link(s, argc, args.data());
  finish_link_reports(s);
  return code;
}

}  // namespace torbind
