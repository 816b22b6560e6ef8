// Small helpers for tests that spell out records byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/assemble.h"

namespace record_bytes {

using Bytes = std::vector<std::uint8_t>;

// No statement of the run was reported as a parameter error.
inline bool clean(const AsmResult& r) { return r.console.find("Parameter error") == std::string::npos; }

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A text field: the characters, then blanks up to the width.
inline Bytes text(const std::string& t, std::size_t width) {
  Bytes b(t.begin(), t.end());
  b.resize(width, ' ');
  return b;
}

// `line` written n times, for sources that fill a table to its limit.
inline std::string repeat(const std::string& line, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line;
  return out;
}

}  // namespace record_bytes
