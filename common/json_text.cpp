/*
 * Builds a quoted JSON string in one pass over the bytes.
 */
#include "common/json_text.h"

#include <cstdio>

std::string json_quoted(std::string_view text, JsonHexCase hex) {
  const char* escape = hex == JsonHexCase::Upper ? "\\u%04X" : "\\u%04x";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  char buf[8];
  for (const char ch : text) {
    // Where char is signed, a byte such as 0x80 would be negative and print as FFFFFF80, too long
    // for `buf`.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7F) {
      std::snprintf(buf, sizeof buf, escape, c);
      out += buf;
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}
