/*
 * Converts text to base64 over a zlib stream and back. append_packed compresses the whole text in
 * one call and then encodes it three bytes at a time; unpack collects the bytes again and inflates
 * them piecewise, as the unpacked length is not stored.
 */
#include "dump/page_pack.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace tordump {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Fast compression: the page's block texts repeat their statement names, so
// even the quickest level packs them several times.
constexpr int kLevel = 1;

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

void append_packed(std::string& out, std::string_view text) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::vector<Bytef> z(size);
  // size goes in as the buffer's capacity and comes back as the packed length. On failure, zero
  // makes the steps below append nothing.
  if (compress2(z.data(), &size, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), kLevel) != Z_OK)
    size = 0;
  out.reserve(out.size() + (size + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < size; i += 3) {
    const std::uint32_t v = static_cast<std::uint32_t>(z[i]) << 16 | static_cast<std::uint32_t>(z[i + 1]) << 8 | z[i + 2];
    out += kBase64[v >> 18], out += kBase64[v >> 12 & 63], out += kBase64[v >> 6 & 63], out += kBase64[v & 63];
  }
  // One byte left over gives two digits and "==", two bytes give three digits and "=". Four packed
  // bytes thus take eight characters.
  if (i + 1 == size) {
    const std::uint32_t v = static_cast<std::uint32_t>(z[i]) << 16;
    out += kBase64[v >> 18], out += kBase64[v >> 12 & 63], out += "==";
  } else if (i + 2 == size) {
    const std::uint32_t v = static_cast<std::uint32_t>(z[i]) << 16 | static_cast<std::uint32_t>(z[i + 1]) << 8;
    out += kBase64[v >> 18], out += kBase64[v >> 12 & 63], out += kBase64[v >> 6 & 63], out += '=';
  }
}

std::string unpack(std::string_view packed) {
  std::vector<Bytef> z;
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : packed) {
    if (c == '=') break;
    const int v = base64_value(c);
    if (v < 0) return {};
    acc = acc << 6 | static_cast<std::uint32_t>(v);
    bits += 6;
    // Four digits give three bytes: the bit count runs 6, 12 to 4, 10 to 2, 8 to 0. Older bits
    // left in acc are masked off here.
    if (bits >= 8) {
      bits -= 8;
      z.push_back(static_cast<Bytef>(acc >> bits & 0xFF));
    }
  }
  z_stream s{};
  if (inflateInit(&s) != Z_OK) return {};
  s.next_in = z.data();
  s.avail_in = static_cast<uInt>(z.size());
  std::string out;
  char buf[16384];
  int rc = Z_OK;
  // Each round drains up to one buffer. Input that ends early makes inflate return an error code
  // instead of Z_OK, which ends the loop, and the partial text is then dropped.
  while (rc == Z_OK) {
    s.next_out = reinterpret_cast<Bytef*>(buf);
    s.avail_out = sizeof buf;
    rc = inflate(&s, Z_NO_FLUSH);
    out.append(buf, sizeof buf - s.avail_out);
  }
  inflateEnd(&s);
  return rc == Z_STREAM_END ? out : std::string();
}

}  // namespace tordump
