#include "linker/driver.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "linker/control_file.h"
#include "common/diagnostic_options.h"
#include "linker/diagnostics.h"
#include "linker/linker_state.h"
#include "linker/map_file.h"
#include "linker/merge.h"
#include "linker/messages.h"
#include "linker/options.h"

namespace torbind {

namespace {

int link(LinkerState& s, const TorbindOptions& options) {
  Console& out = s.out;
  const int argc = options.job_argc();
  const char* const* argv = options.job_argv();
  if (!allocate_linker_tables(s)) return 1;
  if (!read_job(s, argc, argv)) return 1;
  MapRecorder map;
  if (!options.map_path.empty()) {
    if (!map_path_allowed(s, options.map_path, argc == 2 ? argv[1] : "")) return 1;
    s.map = &map;
  }
  if (!create_output_file(s)) return 1;

  // From here on the output is written beside its target and put in place
  // when the run ends by itself, whatever it wrote; under the strict checks
  // only when the run succeeds, so a failed run leaves the earlier file.
  FileSlot& o = s.output();
  merge_header(s);
  if (!merge_vor_ils_section(s)) {
    o.file.commit(!s.diag.strict);
    return 1;
  }
  for (int number = 1; number < bgl::kSectionCount; ++number)
    if (s.section_mask & (1u << number)) merge_section(s, number);

  o.file.write_at(0, o.header, bgl::kHeaderSize);
  o.file.flush();
  if (!s.quiet) out.printf(msg::kMaxEntryCount, s.max_entry_count);
  if (s.diag.strict && s.exit_code != 0) {
    o.file.commit(false);
    return s.exit_code;
  }
  // A file that could not be written whole does not replace the one before.
  if (o.file.write_failed() || !o.file.commit()) {
    report(s, LinkSeverity::Error, LinkCheck::None, {o.name}, msg::kCannotWriteDestination, o.name.c_str());
    return 1;
  }
  if (s.map && !map.write(s, options.map_path)) return 1;
  return s.exit_code;
}

}  // namespace

int run_torbind(int argc, const char* const* argv, Console& out) {
  Console err(stderr);
  return run_torbind(argc, argv, out, err);
}

int run_torbind(int argc_in, const char* const* argv_in, Console& out, Console& err) {
  std::vector<const char*> args(argv_in, argv_in + argc_in);
  const DiagnosticOptions diagnostics = take_diagnostic_options(args);
  if (!diagnostics.error.empty()) {
    err.printf("torbind: %s\n", diagnostics.error.c_str());
    return 1;
  }
  TorbindOptions options;
  int early_exit = 0;
  if (!start_torbind_options(static_cast<int>(args.size()), args.data(), out, options, early_exit)) return early_exit;
  if (!options.quiet) out.write(msg::kBanner);
  if (options.job_argc() < 2) {
    out.write(msg::kUsage);
    return 0;
  }
  LinkerState s(out);
  s.quiet = options.quiet;
  s.diag.form = diagnostics.form;
  s.diag.strict = diagnostics.strict;
  s.diag.err = &err;
  if (diagnostics.form != LinkForm::Classic && err.stream()) {
    s.diag.colour = colour_wanted(fileno(err.stream()));
  }
  const int code = link(s, options);
  if (s.diag.strict && code != 0 && s.diag.output_created && s.file_count > 0) {
    // The classic job opens the output when it reads its name; a failed
    // strict run leaves no file where there was none.
    s.output().file.close();
    std::remove(s.output().name.c_str());
  }
  finish_link_reports(s);
  return code;
}

}  // namespace torbind
