/*
 * Turns the bytes of one record into named display texts, driven by a layout table. decode_fields
 * walks the layout, drops each field that does not fit in the record, reads the rest as integers
 * through field_raw and picks a text form by field type. Text types go back to the bytes through
 * field_text instead. The functions keep no state between calls, so a record can be decoded in any
 * order.
 */
#include "dump/record_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/bgl.h"
#include "common/bgl_units.h"

namespace tordump {

using bgl::FieldType;

namespace {

// The offset test has to come first: the subtraction is unsigned and would wrap for an offset past
// the end.
bool fits(const bgl::FieldSpec& f, std::span<const std::uint8_t> record) {
  return f.offset <= record.size() && f.size <= record.size() - f.offset;
}

std::string printf_text(const char* fmt, auto... args) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

std::string fixed(double v, int decimals) { return printf_text("%.*f", decimals, v); }

// An ATIS message as it is spoken: the codes 0x80 to 0x99 are the words that
// the source writes %A to %Z.
std::string atis_text(const std::string& stored) {
  std::string out;
  for (unsigned char c : stored) {
    if (c >= 0x80 && c <= 0x99) {
      out += '%';
      out += static_cast<char>('A' + (c - 0x80));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

// Bytes are little-endian, so the loop starts at the highest: 34 12 gives 0x1234. A field outside
// the record, or not 1 to 4 bytes long, gives 0, which looks the same as a stored 0.
std::int64_t field_raw(const bgl::FieldSpec& f, std::span<const std::uint8_t> record) {
  if (!fits(f, record) || f.size == 0 || f.size > 4) return 0;
  std::uint64_t v = 0;
  for (int i = f.size - 1; i >= 0; --i) v = (v << 8) | record[f.offset + static_cast<std::size_t>(i)];
  switch (f.type) {
    case FieldType::Dec16: case FieldType::Dec32: case FieldType::Zero16: case FieldType::Offset32:
    case FieldType::Lat24: case FieldType::Lon24: case FieldType::Lat32: case FieldType::Lon32:
    case FieldType::GlideSine16: case FieldType::Real24x256:
    case FieldType::Real32x256: case FieldType::Halved8:
      // The sign bit is that of the field's own width: three bytes FF FF FF become -1, not
      // 16777215.
      return bgl::sign_extend(v, 8 * f.size);
    default:
      return static_cast<std::int64_t>(v);
  }
}

// TextZ ignores the field's size and runs to the NUL; other types are cut at the record's end.
std::string field_text(const bgl::FieldSpec& f, std::span<const std::uint8_t> record) {
  if (f.offset > record.size()) return {};
  std::size_t end = f.type == FieldType::TextZ ? record.size() : std::min<std::size_t>(record.size(), f.offset + f.size);
  std::string out;
  for (std::size_t i = f.offset; i < end; ++i) {
    if (f.type == FieldType::TextZ && record[i] == 0) break;
    out += static_cast<char>(record[i]);
  }
  return out;
}

// The low six bits are the number, the top two the side: 0x5B is 27 with side 1, so "27L".
std::string runway_text(std::uint8_t b) {
  const int number = b & 0x3F;
  static const char* const kSides[] = {"", "L", "R", "C"};
  if (number >= 1 && number <= 36) return std::to_string(number) + kSides[b >> 6];
  return printf_text("0x%02X", b);
}

// The leading 1 is not stored: 0x1830 gives "118.30".
std::string bcd_frequency_text(std::uint16_t v) {
  int d[4];
  for (int i = 0; i < 4; ++i) {
    d[i] = (v >> (12 - 4 * i)) & 0xF;
    if (d[i] > 9) return {};
  }
  return printf_text("1%d%d.%d%d", d[0], d[1], d[2], d[3]);
}

std::vector<Field> decode_fields(const bgl::RecordLayout& layout, std::span<const std::uint8_t> record) {
  std::vector<Field> out;
  for (const bgl::FieldSpec& f : layout.fields) {
    if (!fits(f, record)) continue;
    const std::int64_t v = field_raw(f, record);
    std::string text;
    switch (f.type) {
      case FieldType::Hex8: text = printf_text("0x%02llX", static_cast<unsigned long long>(v)); break;
      case FieldType::Hex16: text = printf_text("0x%04llX", static_cast<unsigned long long>(v)); break;
      case FieldType::Lat24: text = bgl::format_degrees(bgl::latitude_degrees(v, 8), 'N', 'S'); break;
      case FieldType::Lon24: text = bgl::format_degrees(bgl::longitude_degrees(v, 8), 'E', 'W'); break;
      case FieldType::Lat32: text = bgl::format_degrees(bgl::latitude_degrees(v, 0), 'N', 'S'); break;
      case FieldType::Lon32: text = bgl::format_degrees(bgl::longitude_degrees(v, 0), 'E', 'W'); break;
      case FieldType::Angle16: text = fixed(bgl::angle_degrees(v), 4); break;
      case FieldType::GlideSine16: {
        // Without the clamp a stored value beyond the scale would make asin return NaN.
        double ratio = static_cast<double>(v) / bgl::kGlideSlopeScale;
        text = fixed(std::asin(std::clamp(ratio, -1.0, 1.0)) * 180.0 / 3.14159265358979323846, 4);
        break;
      }
      case FieldType::Real24x256:
      case FieldType::Real32x256: text = bgl::format_real(static_cast<double>(v) / 256.0); break;
      case FieldType::FreqBcd16:
        text = bcd_frequency_text(static_cast<std::uint16_t>(v));
        if (text.empty()) text = printf_text("0x%04llX", static_cast<unsigned long long>(v));
        break;
      case FieldType::NdbKhz16: {
        // The digits are packed BCD, so printing in hexadecimal reads them off: 0x0365 is "365".
        // The tenths sit in the low half of the next byte, which a short record may lack.
        text = printf_text("%llX", static_cast<unsigned long long>(v));
        const bgl::FieldSpec tenths{"tenths", static_cast<std::uint16_t>(f.offset + 2), 1, FieldType::NdbTenths8, ""};
        if (fits(tenths, record)) text += "." + std::to_string(record[tenths.offset] & 0xF);
        break;
      }
      case FieldType::Runway8: text = runway_text(static_cast<std::uint8_t>(v)); break;
      case FieldType::Text:
      case FieldType::TextToParen: {
        text = field_text(f, record);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        break;
      }
      case FieldType::TextZ:
        text = field_text(f, record);
        // The layout is recognised by address, so a copy of the table would not match.
        if (&layout == &bgl::kAtisLayout) text = atis_text(text);
        break;
      default: text = std::to_string(v); break;
    }
    out.push_back({f.name, text, f.unit});
  }
  return out;
}

}  // namespace tordump
