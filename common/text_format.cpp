/*
 * Formats printf-style text into strings and lays out help rows on a Console.
 */
#include "common/text_format.h"

#include <cstdio>

#include "common/console.h"

std::string vformat(const char* format, std::va_list args) {
  // Most texts fit the small buffer and are formatted once.
  char small[512];
  // The first pass uses up its list, so it gets a copy and `args` stays whole for a second pass.
  std::va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
  std::string text(static_cast<std::size_t>(n), '\0');
  // The extra byte is the NUL, which lands on the string's own terminator.
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

std::string format_text(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  return text;
}

void print_help_row(Console& out, int width, const char* names, const char* help) {
  out.printf("  %-*s ", width, names);
  for (const char* p = help; *p; ++p) {
    out.write(p, 1);
    // An empty name pads the new line to the help column.
    if (*p == '\n') out.printf("  %-*s ", width, "");
  }
  out.write("\n");
}
