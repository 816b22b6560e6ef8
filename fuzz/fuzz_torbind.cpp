// The linker on one to three inputs cut from the data: the first byte picks
// the number of inputs and the section mask option, "%%FILE" lines cut the
// rest into the input files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/console.h"
#include "fuzz/sandbox.h"
#include "linker/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned inputs = 1 + data[0] % 3;
  const bool masked = data[0] & 0x80;
  fuzz::enter_scratch_folder();
  fuzz::clear_scratch_folder();
  std::vector<fuzz::NamedFile> files = fuzz::split_files(data + 1, size - 1, "in0.bgl");
  std::vector<std::string> args = {"torbind", "out.bgl"};
  for (unsigned i = 0; i < inputs; ++i) {
    const std::string name = "in" + std::to_string(i) + ".bgl";
    const std::string& bytes = i < files.size() ? files[i].data : files[0].data;
    fuzz::write_scratch_file(name, bytes.data(), bytes.size());
    args.push_back(name);
  }
  if (masked) args.push_back("-S" + std::to_string(data[0] & 0x7F));
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  fuzz::SandboxGuard guard;
  Console out;
  torbind::run_torbind(static_cast<int>(argv.size()), argv.data(), out);
  return 0;
}
