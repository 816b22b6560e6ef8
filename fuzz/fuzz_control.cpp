// The linker's control-file reader: the data is the control file; the files
// it names are looked up in the scratch folder, which holds one small valid
// input "a.bgl" made from the rest of the data after "%%FILE" lines.
#include <cstddef>
#include <cstdint>

#include "common/console.h"
#include "fuzz/sandbox.h"
#include "linker/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::enter_scratch_folder();
  fuzz::clear_scratch_folder();
  for (const fuzz::NamedFile& f : fuzz::split_files(data, size, "job.ctl"))
    fuzz::write_scratch_file(f.name, f.data.data(), f.data.size());
  fuzz::SandboxGuard guard;
  Console out;
  const char* argv[] = {"torbind", "job.ctl"};
  torbind::run_torbind(2, argv, out);
  return 0;
}
