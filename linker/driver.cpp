#include "linker/driver.h"

#include "linker/control_file.h"
#include "linker/linker_state.h"
#include "linker/merge.h"
#include "linker/messages.h"

namespace torbind {

int run_torbind(int argc, const char* const* argv, Console& out) {
  out.write(msg::kBanner);
  if (argc < 2) {
    out.write(msg::kUsage);
    return 0;
  }
  LinkerState s(out);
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
    out.printf(msg::kCannotWriteDestination, o.name.c_str());
    return 1;
  }
  return s.exit_code;
}

}  // namespace torbind
