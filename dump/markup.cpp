/*
 * Escapes text for JSON strings and for XML or HTML, and formats numbers. Both escapers walk the
 * bytes once from the left and pass each byte of 0x80 and above to utf8_length. A valid sequence
 * is handled as a unit; a byte that starts none is escaped by its own value, and the walk resumes
 * at the next byte. Results are appended to the caller's string, so a large document can grow in
 * one buffer.
 */
#include "dump/markup.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tordump {

namespace {

// Length of the valid UTF-8 sequence at `s[i]`, or 0 when it is not one.
std::size_t utf8_length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  std::uint32_t cp = 0;
  // C0 and C1 could only start overlong forms, and F5 and above only codes past U+10FFFF, so
  // neither counts as a lead byte.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // Must come before the loop, which reads up to s[i + n - 1]; a sequence cut off by the end of
  // the text is invalid.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (t & 0x3F);
  }
  // Rejects overlong forms, surrogates and codes past the Unicode range. E0 80 AF, for example,
  // decodes to 0x2F, below 0x800. Two-byte forms need no test because their leads start at C2.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

void append_u_escape(std::string& out, unsigned code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", code);
  out += buf;
}

}  // namespace

// Printable ASCII that a JSON string inside a script element takes as it is.
static constexpr bool json_plain(unsigned char c) {
  return c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
}

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    std::size_t run = i;
    while (run < text.size() && json_plain(static_cast<unsigned char>(text[run]))) ++run;
    // Copies a stretch of plain bytes in one append. The continue rechecks the end of the text
    // before text[i] is read again.
    if (run > i) {
      out.append(text, i, run - i);
      i = run;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t n = utf8_length(text, i);
      if (n == 0) {
        append_u_escape(out, c);  // Latin-1
        ++i;
      } else if (n == 3 && c == 0xE2 && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                 (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xA8) {
        append_u_escape(out, 0x2000u | (static_cast<unsigned char>(text[i + 2]) & 0x3Fu));  // U+2028, U+2029
        i += 3;
      } else {
        out.append(text, i, n);
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '<': case '>': case '&': append_u_escape(out, c); break;
      default:
        if (c < 0x20 || c == 0x7F) append_u_escape(out, c);
        else out += static_cast<char>(c);
    }
    ++i;
  }
  out += '"';
}

void append_xml_text(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t n = utf8_length(text, i);
      if (n == 0) {
        char buf[12];
        std::snprintf(buf, sizeof buf, "&#x%02X;", c);  // Latin-1
        out += buf;
        ++i;
      } else {
        out.append(text, i, n);
        i += n;
      }
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        // Tab and newline pass unchanged, while a carriage return becomes the four visible
        // characters \x0D.
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
}

std::string xml_text(std::string_view text) {
  std::string out;
  append_xml_text(out, text);
  return out;
}

void append_number(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  char* end = r.ptr;
  // Only digits after a decimal point may be trimmed: 12.500000 becomes 12.5 and 3.000000 becomes
  // 3, but with no decimals 100 must keep its zeros.
  if (decimals > 0) {
    while (end > buf && end[-1] == '0') --end;
    if (end > buf && end[-1] == '.') --end;
  }
  std::string_view s(buf, static_cast<std::size_t>(end - buf));
  // A tiny negative value such as -0.0000001 rounds to -0.000000 at six decimals and is trimmed to
  // "-0".
  if (s == "-0") s = "0";
  out += s;
}

}  // namespace tordump
