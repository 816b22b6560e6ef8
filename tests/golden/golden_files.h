// Golden files of whole runs: the sources in this directory, the exact console
// text of each run (<name>.stdout) and its output as a readable hex dump
// (<name>.bgl.hex). Comparisons print a line diff of what changed. With the
// environment variable TORVEX_REGEN_GOLDEN set, a comparison rewrites the
// golden file from the actual result instead (tools/regen_golden.sh).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace golden {

inline std::filesystem::path dir() { return std::filesystem::path(__FILE__).parent_path(); }

inline bool regenerating() {
  const char* v = std::getenv("TORVEX_REGEN_GOLDEN");
  return v != nullptr && *v != '\0';
}

inline std::string read_text(const std::string& name) {
  std::ifstream f(dir() / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline void write_text(const std::string& name, const std::string& text) {
  std::ofstream f(dir() / name, std::ios::binary);
  f << text;
}

// 16 bytes a line: offset, the bytes in hex, and their printable characters.
inline std::string hex_dump(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char buf[32];
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    std::snprintf(buf, sizeof buf, "%08zx ", at);
    out += buf;
    std::string chars;
    for (std::size_t i = at; i < at + 16; ++i) {
      if (i == at + 8) out += ' ';
      if (i < bytes.size()) {
        std::snprintf(buf, sizeof buf, " %02x", bytes[i]);
        out += buf;
        chars += (bytes[i] >= 0x20 && bytes[i] < 0x7f) ? static_cast<char>(bytes[i]) : '.';
      } else {
        out += "   ";
      }
    }
    out += "  |" + chars + "|\n";
  }
  std::snprintf(buf, sizeof buf, "%08zx\n", bytes.size());
  return out + buf;
}

// Control characters made visible, so that a bell or a missing final line feed
// shows.
inline std::string visible(const std::string& line) {
  const bool ended = !line.empty() && line.back() == '\n';
  std::string out;
  char buf[8];
  for (unsigned char c : line.substr(0, line.size() - (ended ? 1 : 0))) {
    if (c < 0x20 || c >= 0x7f) {
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return ended ? out : out + "  (no line feed)";
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    line += c;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The lines that differ, position by position, as "-" expected and "+" actual;
// at most `limit` differing lines are shown.
inline std::string line_diff(const std::string& expected, const std::string& actual, std::size_t limit = 24) {
  const auto want = split_lines(expected), got = split_lines(actual);
  std::ostringstream out;
  std::size_t shown = 0, differing = 0;
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string* w = i < want.size() ? &want[i] : nullptr;
    const std::string* g = i < got.size() ? &got[i] : nullptr;
    if (w && g && *w == *g) continue;
    ++differing;
    if (shown++ >= limit) continue;
    out << "line " << i + 1 << ":\n";
    if (w) out << "  - " << visible(*w) << "\n";
    if (g) out << "  + " << visible(*g) << "\n";
  }
  if (shown > limit) out << "... " << differing - limit << " more differing lines\n";
  return out.str();
}

// Compares `actual` with the golden file `name`, or rewrites the file when
// regenerating.
inline void expect_matches(const std::string& name, const std::string& actual) {
  if (regenerating()) {
    write_text(name, actual);
    return;
  }
  const std::string expected = read_text(name);
  ASSERT_FALSE(expected.empty()) << (dir() / name) << " is missing; run tools/regen_golden.sh";
  EXPECT_TRUE(expected == actual) << name << " differs (- golden, + this build):\n" << line_diff(expected, actual);
}

inline void expect_bytes_match(const std::string& name, const std::vector<std::uint8_t>& actual) {
  expect_matches(name, hex_dump(actual));
}

}  // namespace golden
