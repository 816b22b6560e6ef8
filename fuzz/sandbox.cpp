/*
 * Confines file opens to a temporary folder and cuts fuzz data into the files placed there. The
 * __wrap_ functions stand in for fopen and open when the program is linked with the linker's
 * --wrap option; they check the path and pass it on to the __real_ ones. Relative paths resolve in
 * the folder because entering it changes the working directory, so a run enters the folder, clears
 * it, writes its files and only then creates a SandboxGuard around the code under test.
 */
#include "fuzz/sandbox.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

bool g_guarded = false;

// The test is on the text alone: any ".." refuses the path, even inside a name such as "a..b".
bool allowed(const char* path) {
  if (!g_guarded) return true;
  if (!path || path[0] == '/') return false;
  return std::strstr(path, "..") == nullptr;
}

}  // namespace

extern "C" {
std::FILE* __real_fopen(const char* path, const char* mode);
std::FILE* __real_fopen64(const char* path, const char* mode);
int __real_open(const char* path, int flags, ...);
int __real_open64(const char* path, int flags, ...);
}

namespace {

std::FILE* guarded_fopen(std::FILE* (*real)(const char*, const char*), const char* path, const char* mode) {
  if (!allowed(path)) {
    errno = ENOENT;
    return nullptr;
  }
  return real(path, mode);
}

// The mode argument is there only when the flags create a file.
int guarded_open(int (*real)(const char*, int, ...), const char* path, int flags, va_list ap) {
  if (!allowed(path)) {
    errno = ENOENT;
    return -1;
  }
  const int mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, int) : 0;
  return real(path, flags, mode);
}

}  // namespace

extern "C" {
std::FILE* __wrap_fopen(const char* path, const char* mode) { return guarded_fopen(__real_fopen, path, mode); }
std::FILE* __wrap_fopen64(const char* path, const char* mode) { return guarded_fopen(__real_fopen64, path, mode); }
int __wrap_open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const int fd = guarded_open(__real_open, path, flags, ap);
  va_end(ap);
  return fd;
}
int __wrap_open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const int fd = guarded_open(__real_open64, path, flags, ap);
  va_end(ap);
  return fd;
}
}

namespace fuzz {

const std::string& enter_scratch_folder() {
  // Kept alive past the static destructors, for the removal at exit.
  static const std::string* dir = [] {
    char templ[] = "/tmp/torvex-fuzz-XXXXXX";
    const char* made = mkdtemp(templ);
    if (!made || chdir(made) != 0) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*dir, ec);
    });
    // mkdtemp returns a pointer into the local array templ, so the path has to be copied before
    // the lambda returns.
    return new std::string(made);
  }();
  return *dir;
}

void clear_scratch_folder() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(enter_scratch_folder(), ec))
    std::filesystem::remove_all(entry.path(), ec);
}

// Calls the real fopen, so it works with or without a guard. The name is relative to the working
// directory, so enter_scratch_folder must have run first. A file that cannot be opened is skipped
// silently.
void write_scratch_file(const std::string& name, const void* data, std::size_t size) {
  std::FILE* f = __real_fopen(name.c_str(), "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// The flag is a plain bool, not a count, so guards do not nest: the first one destroyed lifts the
// restriction.
SandboxGuard::SandboxGuard() { g_guarded = true; }
SandboxGuard::~SandboxGuard() { g_guarded = false; }

// Returns at least one file, even for empty data. With first_name "src.scn", the text "A\n%%FILE
// b.inc\nB" gives src.scn holding "A" and b.inc holding "B". The marker includes the line feed
// before it, so one at the very start of the data is ordinary content.
std::vector<NamedFile> split_files(const std::uint8_t* data, std::size_t size, const std::string& first_name) {
  static constexpr char kMarker[] = "\n%%FILE ";
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<NamedFile> files;
  std::string name = first_name;
  std::size_t pos = 0;
  while (true) {
    const std::size_t mark = text.find(kMarker, pos);
    files.push_back({name, text.substr(pos, mark == std::string::npos ? std::string::npos : mark - pos)});
    // After eight files the rest of the data is dropped.
    if (mark == std::string::npos || files.size() >= 8) break;
    const std::size_t name_start = mark + sizeof kMarker - 1;
    const std::size_t name_end = text.find('\n', name_start);
    if (name_end == std::string::npos) break;
    name.clear();
    for (std::size_t i = name_start; i < name_end && name.size() < 40; ++i) {
      const char c = text[i];
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') name += c;
    }
    // Slashes are already gone here, so "../x" has become "..x"; the leading dot turns it into
    // "f1" when one file precedes it.
    if (name.empty() || name[0] == '.') name = "f" + std::to_string(files.size());
    pos = name_end + 1;
  }
  return files;
}

}  // namespace fuzz
