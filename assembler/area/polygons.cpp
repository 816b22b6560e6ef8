#include "assembler/area/polygons.h"

#include <cstdlib>

#include "assembler/area/area_blocks.h"
#include "assembler/area/labels.h"
#include "assembler/area/points.h"
#include "assembler/area/vectors.h"
#include "assembler/core/geometry_state.h"
#include "assembler/core/label_state.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "common/bgl.h"

namespace {

constexpr std::uint16_t kVecPolyOpcode = 0x001D;
constexpr std::uint16_t kTexPolyShadingOpcode = 0x0068;
constexpr std::uint16_t kVectorJumpOpcode = 0x0025;

// Instruction layouts: fixed part and the size of one list item.
constexpr std::int32_t kPolyHead = 14;  // opcode, n, vector, distance
constexpr std::int32_t kVecPolyHead = 16;  // opcode, n, point of the plane, vector
constexpr std::int32_t kTexPolyShadingLength = 8;
constexpr std::int32_t kVectorJumpLength = 14;
constexpr std::int32_t kIndexSize = 2;
constexpr std::int32_t kVertexSize = 6;  // index, t1, t2
constexpr int kMinPolygonPoints = 3;
constexpr int kAngleOperands = 3;  // elevation, heading, distance
constexpr int kVecPolyNumbers = 6;

std::int16_t read_int16(const char* p) {
  return static_cast<std::int16_t>(low16(parse_long(p)));
}

// Reads the vector flags when the operand at `p` is a word of letters, then
// moves on with the more-follows check. Polar flags are refused with
// `polar_message` where one is given.
std::uint16_t read_flags(AssemblerState& s, const char*& p, const char* polar_message) {
  if (!starts_with_letter(p)) return 0;
  const std::uint16_t flags = parse_vector_flags(s, p);
  p = next_operand(s, p, Follows::More);
  if ((flags & kFlagPolar) && polar_message) report_error(s, polar_message);
  return flags;
}

bool computed(std::uint16_t flags) { return (flags & kFlagAuto) != 0; }

// How the indices of a list are written.
enum class ListItems { Indices, Vertices, None };

struct IndexList {
  int first[kMinPolygonPoints] = {};
  int count = 0;
  bool first_three_invalid = false;  // one of them failed the range test
  bool ended = false;                // the list stopped at ')'
};

// Reads the point indices up to the end of the list, writing them as
// `items` says and testing their range when `test_range` is set.
IndexList read_index_list(AssemblerState& s, const char*& p, ListItems items, bool test_range) {
  IndexList list;
  while (!at_list_end(p)) {
    const std::int16_t index = read_int16(p);
    if (test_range && (index < 0 || index >= s.area.next_point_index)) {
      report_error(s, kInvalidPointIndex);
      if (list.count < kMinPolygonPoints) list.first_three_invalid = true;
    }
    if (list.count < kMinPolygonPoints) list.first[list.count] = index;
    if (items == ListItems::Vertices) {
      std::uint8_t* item = area_reserve(s, kVertexSize);
      p = next_operand(s, p, Follows::More);
      const std::int16_t t1 = read_int16(p);
      p = next_operand(s, p, Follows::More);
      const std::int16_t t2 = read_int16(p);
      if (item) {
        bgl::put_i16(item, index);
        bgl::put_i16(item + 2, t1);
        bgl::put_i16(item + 4, t2);
      }
    } else if (items == ListItems::Indices) {
      if (std::uint8_t* item = area_reserve(s, kIndexSize)) bgl::put_i16(item, index);
    }
    p = next_word(p);
    ++list.count;
  }
  list.ended = *p == ')';
  return list;
}

// The closing test of a polygon's point list.
void check_polygon_list(AssemblerState& s, const IndexList& list) {
  if (list.count < kMinPolygonPoints || !list.ended) report_error(s, kTooFewPolygonPoints);
}

// Computes the plane of the list's first three points into `vector_field`
// and, when given, `distance_field` (either may be null once the block has
// no room). Points that are not available leave both 0; that is reported
// unless the list's own tests already did.
bool plane_from_list(AssemblerState& s, std::uint16_t flags, const IndexList& list, std::uint8_t* vector_field,
                     std::uint8_t* distance_field, bool with_distance) {
  ShortVector v;
  std::int32_t distance = 0;
  const bool available =
      list.count >= kMinPolygonPoints &&
      compute_plane_vector(s, flags, v, with_distance ? &distance : nullptr, list.first);
  if (!available) {
    if (list.count >= kMinPolygonPoints && !list.first_three_invalid) report_error(s, kPlanePointsUndefined);
    return false;
  }
  if (vector_field) put_vector(vector_field, v);
  if (distance_field) bgl::put_i32(distance_field, distance);
  return true;
}

// Up to `n` decimal reals, stopping at the end of the list; missing ones 0.
void read_reals(const char*& p, double* values, int n) {
  for (int i = 0; i < n; ++i) {
    values[i] = 0.0;
    if (at_list_end(p)) continue;
    values[i] = parse_real(p);
    p = next_word(p);
  }
}

// Three vector words given as numbers; each missing one is reported and 0.
ShortVector read_vector_operands(AssemblerState& s, const char*& p) {
  std::int16_t w[3] = {};
  for (std::int16_t& word : w) {
    if (at_list_end(p)) {
      report_error(s, kMissingVectorParameter);
      continue;
    }
    word = read_int16(p);
    p = next_word(p);
  }
  return ShortVector{w[0], w[1], w[2]};
}

std::int32_t negate_i32(std::int32_t v) { return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)); }

// The polygon layout shared by the plain and the textured polygons: opcode,
// point count, the plane's vector and distance (given, or computed from the
// first three points), then the list. `checked_vector`: each vector word
// must be followed by more operands.
const char* encode_plane_polygon(AssemblerState& s, const char* ops, std::uint16_t opcode, ListItems items,
                                 bool checked_vector) {
  if (!s.area.in_area || !ops) return ops;
  if (s.area.next_point_index == 0) report_error(s, kNoPointsDefined);
  const char* p = ops;
  const std::uint16_t flags = read_flags(s, p, kPolarNotSupported);
  std::uint8_t* code = area_reserve(s, kPolyHead);
  if (code) bgl::put_u16(code, opcode);
  if (!computed(flags)) {
    auto next = [&](const char* q) { return checked_vector ? next_operand(s, q, Follows::More) : next_word(q); };
    ShortVector v;
    v.w0 = read_int16(p);
    p = next(p);
    v.w1 = read_int16(p);
    p = next(p);
    v.w2 = read_int16(p);
    p = next(p);
    const std::int32_t distance = parse_plane_distance(p);
    p = next_word(p);
    if (code) {
      put_vector(code + 4, v);
      bgl::put_i32(code + 10, distance);
    }
  }
  const IndexList list = read_index_list(s, p, items, true);
  check_polygon_list(s, list);
  if (computed(flags)) plane_from_list(s, flags, list, code ? code + 4 : nullptr, code ? code + 10 : nullptr, true);
  if (code) bgl::put_i16(code + 2, list.count);
  return p;
}

}  // namespace

const char* handle_poly(AssemblerState& s, const char* ops, std::uint16_t opcode) {
  return encode_plane_polygon(s, ops, opcode, ListItems::Indices, true);
}

const char* handle_vecpoly(AssemblerState& s, const char* ops) {
  if (!s.area.in_area || !ops) return ops;
  const char* p = ops;
  const std::uint16_t flags = read_flags(s, p, kPolarNotSupportedVecPoly);
  std::uint8_t* code = area_reserve(s, kVecPolyHead);
  if (code) bgl::put_u16(code, kVecPolyOpcode);
  if (!computed(flags)) {
    int numbers = 0;
    for (; numbers < kVecPolyNumbers && !at_list_end(p); ++numbers) {
      if (code) bgl::put_i16(code + 4 + 2 * numbers, read_int16(p));
      p = next_word(p);
    }
    if (numbers != kVecPolyNumbers) report_fault(s);
  }
  const IndexList list = read_index_list(s, p, ListItems::Indices, false);
  check_polygon_list(s, list);
  if (code) bgl::put_i16(code + 2, list.count);
  if (computed(flags)) {
    plane_from_list(s, flags, list, code ? code + 10 : nullptr, nullptr, false);
    // The point of the plane is the list's first point, whether or not the
    // vector could be computed.
    if (code && list.count > 0 && point_available(s, list.first[0])) {
      put_vector(code + 4, s.geometry.auto_vectors[list.first[0]]);
    }
  }
  return p;
}

const char* handle_texpoly(AssemblerState& s, const char* ops, std::uint16_t opcode) {
  return encode_plane_polygon(s, ops, opcode, ListItems::Vertices, false);
}

const char* handle_texpolyshading(AssemblerState& s, const char* ops) {
  if (!s.area.in_area || !ops) return ops;
  std::uint8_t* code = area_reserve(s, kTexPolyShadingLength);
  if (code) bgl::put_u16(code, kTexPolyShadingOpcode);
  const char* p = ops;
  const std::uint16_t flags = read_flags(s, p, nullptr);
  if (flags & kFlagPolar) {
    double angles[kAngleOperands];
    read_reals(p, angles, kAngleOperands);
    ShortVector v;
    vector_from_angles(s, v, nullptr, angles[0], angles[1], 0.0);
    if (code) put_vector(code + 2, v);
  } else if (computed(flags)) {
    const IndexList list = read_index_list(s, p, ListItems::None, false);
    check_polygon_list(s, list);
    plane_from_list(s, flags, list, code ? code + 2 : nullptr, nullptr, false);
  } else {
    const ShortVector v = read_vector_operands(s, p);
    if (code) put_vector(code + 2, v);
  }
  if (*p != ')') report_fault(s);
  return p;
}

const char* handle_vectorjump(AssemblerState& s, const char* ops) {
  if (!s.area.in_area || !ops) return ops;
  const std::int32_t base = s.area.area_offset;
  std::uint8_t* code = area_reserve(s, kVectorJumpLength);
  if (code) bgl::put_u16(code, kVectorJumpOpcode);
  const char* p = add_label_reference(s, code ? base + 2 : kNoField, base, ops);
  const std::uint16_t flags = read_flags(s, p, nullptr);
  if (flags & kFlagPolar) {
    double angles[kAngleOperands];
    read_reals(p, angles, kAngleOperands);
    ShortVector v;
    std::int32_t distance = 0;
    vector_from_angles(s, v, &distance, angles[0], angles[1], angles[2]);
    if (flags & kFlagInvert) {
      v = negated(v);
      distance = negate_i32(distance);
    }
    if (code) {
      put_vector(code + 4, v);
      bgl::put_i32(code + 10, distance);
    }
  } else if (computed(flags)) {
    const IndexList list = read_index_list(s, p, ListItems::None, false);
    check_polygon_list(s, list);
    plane_from_list(s, flags, list, code ? code + 4 : nullptr, code ? code + 10 : nullptr, true);
  } else {
    const ShortVector v = read_vector_operands(s, p);
    // A vector of small words (their magnitudes adding up to 1 to 3) takes
    // its distance as a plain 16-bit integer.
    const std::int32_t sum = std::abs(std::int32_t{v.w0}) + std::abs(std::int32_t{v.w1}) + std::abs(std::int32_t{v.w2});
    if (code) {
      put_vector(code + 4, v);
      if (sum >= 1 && sum <= 3) {
        bgl::put_u16(code + 10, low16(parse_long(p)));
      } else {
        bgl::put_i32(code + 10, parse_plane_distance(p));
      }
    }
    p = next_word(p);
  }
  if (*p != ')') report_fault(s);
  return p;
}
