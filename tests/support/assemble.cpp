/*
 * Runs the assembler inside the test process and hands back its exit code, console text, errors
 * and output bytes. A run gets its own temporary directory, which receives the source files and
 * serves as working directory until the output has been read. The directories are gathered in one
 * list that a test listener empties after each test, so files on disk last only until then. As the
 * working directory belongs to the whole process, runs must not overlap in threads. The remaining
 * helpers turn bytes into hex and back and read fields and sections of the output.
 */
#include "support/assemble.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "assembler/core/state.h"
#include "assembler/driver/driver.h"
#include "common/console.h"

namespace fs = std::filesystem;

namespace {

// The directories made during the running test, removed when it ends.
std::vector<fs::path>& test_dirs() {
  // Built on first use, so it does not depend on the order in which static objects are set up.
  static std::vector<fs::path> dirs;
  return dirs;
}

class RemoveTestDirs : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::error_code ec;
    // The error_code form does not throw, so a directory that cannot be removed does not disturb
    // the test run.
    for (const fs::path& d : test_dirs()) fs::remove_all(d, ec);
    test_dirs().clear();
  }
};

// Only the initialiser matters: it registers the listener before main() starts. The listener list
// takes ownership of the object.
[[maybe_unused]] const bool kRemovesTestDirs = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RemoveTestDirs);
  return true;
}();

std::string make_temp_dir() {
  static std::atomic<int> counter{0};
  // The process id keeps parallel test programs apart and the counter separates calls within one,
  // as in torvex_test_4711_0.
  fs::path base = fs::temp_directory_path() /
                  ("torvex_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  // Process ids are reused, so an earlier run may have left a directory of this name.
  fs::remove_all(base);
  fs::create_directories(base);
  test_dirs().push_back(base);
  return base.string();
}

void write_text(const fs::path& path, const std::string& text) {
  // Lets a file name contain subdirectories.
  fs::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary);
  f << text;
}

}  // namespace

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // A missing file gives the same empty result as an empty one.
  if (!f) return {};
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

AsmResult run_in_dir(const std::vector<std::string>& args, const std::map<std::string, std::string>& files,
                     const std::string& output_name, const ReadOptions& options) {
  AsmResult r;
  r.dir = make_temp_dir();
  for (const auto& [name, text] : files) write_text(fs::path(r.dir) / name, text);
  fs::path old = fs::current_path();
  fs::current_path(r.dir);
  // The first argument is the program name. The other pointers borrow from `args`, which outlives
  // the call.
  std::vector<const char*> argv{"torvex"};
  for (const auto& a : args) argv.push_back(a.c_str());
  Console console;
  Console errors;
  r.exit_code = run_torvex(static_cast<int>(argv.size()), argv.data(), console, errors, options);
  r.console = console.text();
  r.errors = errors.text();
  // A relative output name resolves only while the run's directory is still current.
  r.bgl = read_file(output_name);
  fs::current_path(old);
  return r;
}

AsmResult assemble(const std::string& source, const std::map<std::string, std::string>& files) {
  auto all = files;
  // Replaces any src.scn that came in with `files`.
  all["src.scn"] = source;
  return run_in_dir({"src.scn", "out.bgl"}, all);
}

std::string hex(const std::uint8_t* data, std::size_t n) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", data[i]);
    if (i) out += ' ';
    out += buf;
  }
  return out;
}

std::string hex(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t n) {
  // Also keeps the subtraction below from wrapping around. With 10 bytes, from 8 and n 5, two
  // bytes are shown.
  if (from >= bytes.size()) return "";
  n = std::min(n, bytes.size() - from);
  return hex(bytes.data() + from, n);
}

std::vector<std::uint8_t> unhex(const std::string& text) {
  std::vector<std::uint8_t> out;
  int nibbles = 0;
  unsigned value = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else continue;
    value = value * 16 + static_cast<unsigned>(d);
    if (++nibbles == 2) {
      out.push_back(static_cast<std::uint8_t>(value));
      nibbles = 0;
      value = 0;
    }
  }
  return out;
}

std::int32_t file_i32(const std::vector<std::uint8_t>& bgl, std::size_t offset) {
  // The last valid offset is size - 4; beyond it the test gets an exception instead of a stray
  // read.
  if (offset + 4 > bgl.size()) throw std::out_of_range("file_i32 beyond the file");
  return bgl::get_i32(bgl.data() + offset);
}

std::int16_t file_i16(const std::vector<std::uint8_t>& bgl, std::size_t offset) {
  if (offset + 2 > bgl.size()) throw std::out_of_range("file_i16 beyond the file");
  return bgl::get_i16(bgl.data() + offset);
}

std::vector<std::uint8_t> section_bytes(const std::vector<std::uint8_t>& bgl, std::size_t header_field,
                                        std::size_t n) {
  std::int32_t start = file_i32(bgl, header_field);
  // A start of zero, below zero or past the end yields no bytes, while a header field outside the
  // file throws in file_i32. A too large `n` is cut to what remains.
  if (start <= 0 || static_cast<std::size_t>(start) >= bgl.size()) return {};
  std::size_t from = static_cast<std::size_t>(start);
  n = std::min(n, bgl.size() - from);
  return std::vector<std::uint8_t>(bgl.begin() + static_cast<std::ptrdiff_t>(from),
                                   bgl.begin() + static_cast<std::ptrdiff_t>(from + n));
}

// The ident text follows the header, counted without its terminating zero.
std::size_t first_section_offset() { return bgl::kHeaderSize + std::strlen(kIdentText); }
