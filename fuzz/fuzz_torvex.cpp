// The assembler on a source from memory. The data holds the source and,
// after "%%FILE name" lines, include and macro files that it may name.
#include <cstddef>
#include <cstdint>

#include "assembler/core/driver.h"
#include "common/console.h"
#include "fuzz/sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::enter_scratch_folder();
  fuzz::clear_scratch_folder();
  for (const fuzz::NamedFile& f : fuzz::split_files(data, size, "src.scn"))
    fuzz::write_scratch_file(f.name, f.data.data(), f.data.size());
  fuzz::SandboxGuard guard;
  Console out;
  const char* argv[] = {"torvex", "src.scn", "out.bgl"};
  run_torvex(3, argv, out);
  return 0;
}
