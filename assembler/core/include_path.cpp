#include "assembler/core/include_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "assembler/core/messages.h"
#include "assembler/core/state.h"
#include "common/file_kind.h"

namespace fs = std::filesystem;

void check_include_dirs(AssemblerState& s) {
  for (std::size_t i = 0; i < s.search.dirs.size(); ++i) {
    const std::string& dir = s.search.dirs[i];
    if (std::find(s.search.dirs.begin(), s.search.dirs.begin() + static_cast<std::ptrdiff_t>(i), dir) !=
        s.search.dirs.begin() + static_cast<std::ptrdiff_t>(i))
      continue;  // named twice, reported once
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) report_warning(s, kIncludeDirNotFoundFormat, dir.c_str());
  }
}

namespace {

// Include and macro files are read through the cache that keeps their texts
// between passes.
TextInput* open_cached(AssemblerState& s, const char* path) {
  return s.include_cache.open(path, s.input_block_size, static_cast<int>(s.pass_id), s.output_file, s.files_written);
}

// What kind of file a name is, when it is not one found regular already in
// this pass: a source that names one include file many times looks at it
// once a pass.
const char* refused_kind(const AssemblerState& s, const std::string& path) {
  if (s.include_cache.served_in_pass(path.c_str(), static_cast<int>(s.pass_id), s.files_written)) return nullptr;
  return special_file_kind(path);
}

}  // namespace

TextInput* open_included_file(AssemblerState& s, const char* name, const std::string& naming_file,
                              std::string& opened, const char*& refused) {
  refused = refused_kind(s, name);
  if (refused) {
    opened = name;
    return nullptr;
  }
  TextInput* f = open_cached(s, name);
  if (f || name[0] == '\0' || name[0] == '/') {
    if (f) opened = name;
    return f;
  }
  std::vector<fs::path> candidates;
  if (naming_file != "-") {
    fs::path beside = fs::path(naming_file).parent_path();
    if (!beside.empty()) candidates.push_back(beside);
  }
  for (const std::string& dir : s.search.dirs) candidates.emplace_back(dir);
  for (const fs::path& dir : candidates) {
    const std::string path = (dir / name).lexically_normal().string();
    refused = refused_kind(s, path);
    if (refused) {
      opened = path;
      return nullptr;
    }
    f = open_cached(s, path.c_str());
    if (f) {
      opened = path;
      return f;
    }
  }
  return nullptr;
}

void note_file_read(IncludeSearch& search, const std::string& path) {
  if (std::find(search.files_read.begin(), search.files_read.end(), path) == search.files_read.end())
    search.files_read.push_back(path);
}
