/*
 * Sends text either straight to a stream or into an internal string; printf and the plain write
 * both end in the write that takes a length.
 */
#include "common/console.h"

#include <cstdarg>
#include <cstring>

void Console::printf(const char* fmt, ...) {
  char small[512];
  va_list ap;
  va_start(ap, fmt);
  // The first vsnprintf uses up ap, so the second pass for texts of 512 characters or more needs
  // its own copy.
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  if (n < 0) {
    va_end(copy);
    return;
  }
  if (static_cast<std::size_t>(n) < sizeof small) {
    va_end(copy);
    write(small, static_cast<std::size_t>(n));
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), fmt, copy);
  va_end(copy);
  write(big.data(), static_cast<std::size_t>(n));
}

void Console::write(const char* text) { write(text, std::strlen(text)); }

void Console::write(const char* data, std::size_t n) {
  if (out_) {
    std::fwrite(data, 1, n, out_);
  } else {
    captured_.append(data, n);
  }
}
