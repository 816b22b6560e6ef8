#include "linker/driver.h"

#include "linker/control_file.h"
#include "linker/linker_state.h"
#include "linker/map_file.h"
#include "linker/merge.h"
#include "linker/messages.h"
#include "linker/options.h"

namespace torbind {

int run_torbind(int full_argc, const char* const* full_argv, Console& out) {
  TorbindOptions options;
  int early_exit = 0;
  if (!start_torbind_options(full_argc, full_argv, out, options, early_exit)) return early_exit;
  const int argc = options.job_argc();
  const char* const* argv = options.job_argv();
  if (!options.quiet) out.write(msg::kBanner);
  if (argc < 2) {
    out.write(msg::kUsage);
    return 0;
  }
  LinkerState s(out);
  s.quiet = options.quiet;
  if (!allocate_linker_tables(s)) return 1;
  if (!read_job(s, argc, argv)) return 1;
  MapRecorder map;
  if (!options.map_path.empty()) {
    if (!map_path_allowed(s, options.map_path, argc == 2 ? argv[1] : "")) return 1;
    s.map = &map;
  }
  if (!create_output_file(s)) return 1;

  merge_header(s);
  if (!merge_vor_ils_section(s)) return 1;
  for (int number = 1; number < bgl::kSectionCount; ++number)
    if (s.section_mask & (1u << number)) merge_section(s, number);

  FileSlot& o = s.output();
  o.file.write_at(0, o.header, bgl::kHeaderSize);
  o.file.flush();
  if (!s.quiet) out.printf(msg::kMaxEntryCount, s.max_entry_count);
  if (o.file.write_failed()) {
    out.printf(msg::kCannotWriteDestination, o.name.c_str());
    return 1;
  }
  if (s.map && !map.write(s, options.map_path)) return 1;
  return s.exit_code;
}

}  // namespace torbind
