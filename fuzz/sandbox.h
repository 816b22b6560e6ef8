// Keeps the file access of a fuzzed run inside its scratch folder: while the
// guard is active, a path that is absolute or climbs out with ".." fails to
// open as if it did not exist (devices and FIFOs included), so no input can
// read or overwrite a file outside the folder or block on a special file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Makes (once) and enters a fresh scratch folder; returns its path.
const std::string& enter_scratch_folder();
// Removes every file in the scratch folder.
void clear_scratch_folder();
// Writes a file into the scratch folder (not subject to the guard).
void write_scratch_file(const std::string& name, const void* data, std::size_t size);

class SandboxGuard {
 public:
  SandboxGuard();
  ~SandboxGuard();
  SandboxGuard(const SandboxGuard&) = delete;
  SandboxGuard& operator=(const SandboxGuard&) = delete;
};

// Splits fuzz data into named files: the first file is `first_name`; each
// further file starts after a line "\n%%FILE name\n". Names are reduced to
// plain file names inside the scratch folder.
struct NamedFile {
  std::string name;
  std::string data;
};
std::vector<NamedFile> split_files(const std::uint8_t* data, std::size_t size, const std::string& first_name);

}  // namespace fuzz
