/*
 * Fills a record from operand text by walking a field table: read_fields steps through the
 * operands, and store_field converts each one and places it at its field's offset. Bytes that the
 * table does not name are left alone, so tags, lengths and other text are the caller's to set.
 */
#include "assembler/sections/record_fields.h"

#include <cmath>
#include <numbers>

#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "common/bgl.h"

namespace {

// sin(glide slope) is stored scaled by this factor
constexpr double kGlideSlopeScale = 131068.0;
constexpr int kCoordinateShift = 8;
constexpr double kScaled24Unit = 256.0;

void store_field(AssemblerState& s, const char* p, std::uint8_t* rec, const RecordField& f) {
  std::uint8_t* at = rec + f.offset;
  switch (f.kind) {
    case FieldKind::Dec8: bgl::put_u8(at, static_cast<std::uint32_t>(parse_long(p))); break;
    case FieldKind::Hex8: bgl::put_u8(at, static_cast<std::uint32_t>(parse_hex(p))); break;
    case FieldKind::Dec16: bgl::put_i16(at, static_cast<std::int32_t>(parse_long(p))); break;
    case FieldKind::Angle16: bgl::put_i16(at, parse_rounded_scaled(p)); break;
    case FieldKind::Latitude24: bgl::put_int24(at, parse_latitude(p, kCoordinateShift)); break;
    case FieldKind::Longitude24: bgl::put_int24(at, parse_longitude(p, kCoordinateShift)); break;
    case FieldKind::Scaled24: bgl::put_int24(at, real_to_i32(parse_real(p) * kScaled24Unit)); break;
    // A sine of 0.25, at about 14.5 degrees, reaches 32767, the int16 limit; 3 degrees gives 6859.
    case FieldKind::GlideSlope16:
      bgl::put_i16(at, real_to_i32(std::sin(parse_real(p) * std::numbers::pi / 180.0) * kGlideSlopeScale));
      break;
    case FieldKind::Runway8: *at = parse_runway_number(s, p); break;
    case FieldKind::Text: copy_text_field(reinterpret_cast<char*>(at), p, f.width); break;
  }
}

}  // namespace

const char* read_fields(AssemblerState& s, const char* p, std::uint8_t* rec, const RecordField* fields, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // p already stands on the first operand, so a caller that reads an operand of its own before
    // the table must step past it first.
    if (i > 0) p = next_operand(s, p, Follows::More);
    store_field(s, p, rec, fields[i]);
  }
  return p;
}
