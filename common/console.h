// The one sink through which a program prints. main() points it at standard
// output; tests point it at a string and read what a whole run printed.
#pragma once

#include <cstdio>
#include <string>

class Console {
 public:
  Console() = default;                            // captures into text()
  explicit Console(std::FILE* out) : out_(out) {} // writes through to a stream

  void printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void write(const char* text);
  void write(const char* data, std::size_t n);

  const std::string& text() const { return captured_; }
  std::FILE* stream() const { return out_; }  // nullptr when capturing
  void clear() { captured_.clear(); }

 private:
  std::FILE* out_ = nullptr;
  std::string captured_;
};
