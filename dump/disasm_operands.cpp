#include "dump/disasm_operands.h"

#include <cstdio>
#include <cstdlib>

#include "common/bgl.h"
#include "dump/disasm_numbers.h"

namespace disasm {

using bgl::Field;
using bgl::Operand;

namespace {

// The runway number byte, written as a number 1 to 36 with its side, or
// else as the whole byte: a number out of range, reported.
constexpr int kRunwayNumberMask = 0x3F;
constexpr int kRunwaySideShift = 6;
constexpr int kLargestRunway = 36;
// The vector of a VECTORJUMP( stands right before its distance.
constexpr std::size_t kVectorBeforeDistance = 6;

std::string hex_text(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(v));
  return text;
}

std::int64_t signed_value(std::uint32_t v, std::size_t size) {
  switch (size) {
    case 1: return v;  // byte fields read as 0 to 255
    case 2: return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    default: return static_cast<std::int32_t>(v);
  }
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A character that a source word can carry through the reader: above a
// blank, below 0x7F, and none of the characters that open or close a
// statement or start a comment ('%' is itself outside a macro file, and a
// source form is read as the main file).
bool word_character(std::uint8_t c) {
  return c > 0x20 && c < 0x7F && c != '(' && c != ')' && c != ';';
}

// The source word of an 8.3 name field: the name characters up to the
// first blank, then blanks only; the dot; the extension likewise.
std::optional<std::string> name_text(const std::uint8_t* p) {
  if (p[bgl::kDosNameDot] != '.') return std::nullopt;
  auto part = [&](std::size_t from, std::size_t to, bool dot_allowed, std::string& out) {
    std::size_t i = from;
    for (; i < to && p[i] != ' '; ++i) {
      if (!word_character(p[i]) || (!dot_allowed && p[i] == '.')) return false;
      out += static_cast<char>(p[i]);
    }
    for (; i < to; ++i) {
      if (p[i] != ' ') return false;
    }
    return true;
  };
  std::string name;
  std::string extension;
  if (!part(0, bgl::kDosNameDot, false, name) || !part(bgl::kDosNameDot + 1, bgl::kDosNameSize, true, extension)) {
    return std::nullopt;
  }
  // A full name part runs straight into the extension; a dot then would be
  // read as the extension's first character.
  return name + "." + extension;
}

std::string runway_text(std::uint8_t b) {
  const int number = b & kRunwayNumberMask;
  const int side = b >> kRunwaySideShift;
  if (runway_in_range(b)) {
    static constexpr const char* kSides[] = {"", "L", "R", "C"};
    char text[8];
    std::snprintf(text, sizeof text, "%02d%s", number, kSides[side]);
    return text;
  }
  return std::to_string(b);  // out of range: the number keeps its low 8 bits
}

std::string object_code_text(std::uint16_t v) {
  for (const bgl::ObjectCode& c : bgl::object_codes()) {
    if (static_cast<std::uint16_t>(c.code) == v) return c.keyword;
  }
  std::string text = hex_text(v);
  return is_letter(text.front()) ? "0" + text : text;
}

}  // namespace

bool runway_in_range(std::uint8_t b) {
  const int number = b & kRunwayNumberMask;
  return number >= 1 && number <= kLargestRunway;
}

std::string label_name(std::uint32_t offset) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  int digits = 4;
  while (digits < 8 && (offset >> (4 * digits)) != 0) ++digits;
  std::string name(static_cast<std::size_t>(digits) + 1, 'L');
  for (int i = digits; i >= 1; --i, offset >>= 4) name[static_cast<std::size_t>(i)] = kDigits[offset & 0x0F];
  return name;
}

std::uint32_t field_value(const std::uint8_t* p, std::size_t size) {
  switch (size) {
    case 1: return bgl::get_u8(p);
    case 2: return bgl::get_u16(p);
    default: return bgl::get_u32(p);
  }
}

void OperandWriter::cover(std::size_t offset, std::size_t size) {
  for (std::size_t i = 0; i < size && offset + i < covered_.size(); ++i) covered_[offset + i] = true;
}

bool OperandWriter::add(const Field& f, std::size_t at) {
  const std::size_t offset = at + f.offset;
  if (f.kind == Operand::Literal) {
    operands_.push_back(f.option);
    return true;
  }
  if (offset + f.size > ins_.size()) return fail("a field beyond the instruction");
  cover(offset, f.size);
  const std::uint8_t* p = ins_.data() + offset;
  const std::uint32_t v = f.kind == Operand::Name ? 0 : field_value(p, f.size);
  if (f.option && f.kind != Operand::Name && v == 0) return true;  // an option not given leaves its field 0
  std::optional<std::string> text = operand_text(f, p, v);
  if (!text) return false;
  if (f.option) {
    operands_.push_back(f.option);
  }
  operands_.push_back(*text);
  return true;
}

bool OperandWriter::uncovered_zero() {
  for (std::size_t i = 0; i < ins_.size(); ++i) {
    if (!covered_[i] && ins_[i] != 0) {
      char why[48];
      std::snprintf(why, sizeof why, "byte +%zu is not 0", i);
      return fail(why);
    }
  }
  return true;
}

bool OperandWriter::fail(std::string why) {
  why_ = std::move(why);
  return false;
}

std::string OperandWriter::statement(const char* keyword) const {
  std::string s = keyword;
  if (s.back() != '(') return s;
  std::size_t length = s.size() + 2;
  for (const std::string& o : operands_) length += o.size() + 1;
  s.reserve(length);
  for (const std::string& o : operands_) {
    s += ' ';
    s += o;
  }
  s += " )";
  return s;
}

std::optional<std::string> OperandWriter::operand_text(const Field& f, const std::uint8_t* p, std::uint32_t v) {
  auto need = [&](std::optional<std::string> text, const char* what) {
    if (!text) fail(std::string("no ") + what + " text gives the field");
    return text;
  };
  switch (f.kind) {
    case Operand::Dec:
    case Operand::Int: return std::to_string(signed_value(v, f.size));
    case Operand::DecNegated: return std::to_string(-signed_value(v, f.size));
    case Operand::Nibble:
      if (v > 0x0F) return fail("the high nibble is not 0"), std::nullopt;
      return std::to_string(v);
    case Operand::Hex: return hex_text(v);
    case Operand::HexDigit: return object_code_text(static_cast<std::uint16_t>(v));
    case Operand::Angle: return need(disasm::angle_text(static_cast<std::uint16_t>(v)), "angle");
    case Operand::Label: {
      const std::int64_t target = std::int64_t{base_} + static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
      if (target < header_ || target > block_) return fail("a label field outside the block"), std::nullopt;
      targets_.push_back(static_cast<std::uint32_t>(target));
      return ":" + label_name(static_cast<std::uint32_t>(target));
    }
    case Operand::Name: return need(name_text(p), "file name");
    case Operand::Latitude: {
      const std::int32_t t = static_cast<std::int32_t>(v);
      return need(disasm::latitude_text(t, t, 7), "latitude");
    }
    case Operand::Longitude: {
      const std::int32_t t = static_cast<std::int32_t>(v);
      return need(disasm::longitude_text(t, t, 0), "longitude");
    }
    case Operand::Fixed: return need(disasm::fixed_text(v, bgl::kFixedOne, 32), "real");
    case Operand::Accel: return need(disasm::fixed_text(v, bgl::kAccelOne, 16), "real");
    case Operand::Truncated: return need(disasm::fixed_text(v, 1.0, 16), "real");
    case Operand::FixedRounded:
      return need(disasm::fixed_rounded_text(static_cast<std::int32_t>(v), bgl::kFixedOne), "real");
    case Operand::Distance: return need(disasm::distance_text(static_cast<std::int32_t>(v)), "distance");
    case Operand::JumpDistance: {
      // A vector whose words add up to 1..3 takes its distance as a decimal word.
      std::int32_t sum = 0;
      const std::uint8_t* vector = p - kVectorBeforeDistance;
      for (std::size_t w = 0; w < 3; ++w) sum += std::abs(std::int32_t{bgl::get_i16(vector + 2 * w)});
      if (sum >= 1 && sum <= 3) {
        if ((v >> 16) != 0) return fail("a distance beyond 16 bits for a short vector"), std::nullopt;
        return std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
      }
      return need(disasm::distance_text(static_cast<std::int32_t>(v)), "distance");
    }
    case Operand::Scale: return need(disasm::scale_text(static_cast<std::int32_t>(v)), "scale");
    case Operand::Percent: return need(disasm::percent_text(static_cast<std::uint16_t>(v)), "brightness");
    case Operand::Colour: {
      std::string text = hex_text(v & 0xFF);
      if (v >> 8) text += " " + hex_text(v >> 8);
      return text;
    }
    case Operand::Nibbles: return hex_text(v >> 4) + " " + hex_text(v & 0x0F);
    case Operand::Runway: return runway_text(static_cast<std::uint8_t>(v));
    case Operand::SideNear: {
      const std::int64_t t = signed_value(v, f.size);
      return (t > 0 ? "R" : "L") + std::to_string(t > 0 ? t : -t);
    }
    case Operand::SideFar: return std::to_string(signed_value(v, f.size));
    case Operand::Literal: break;
  }
  return std::nullopt;
}

}  // namespace disasm
