/*
 * Encodes the statements that put points into the open area block: single reference points, point
 * lists with or without a vector per point, and a fixed row of eight values. Each handler takes
 * its bytes through area_reserve, fills them as it walks the operand words and returns the
 * position where reading stopped. A refused reservation does not stop the reading, so the operands
 * are still checked. Both list handlers also copy their points into the table in s.geometry, with
 * s.area.next_point_index as the shared cursor; the table is requested and the cursor set before
 * the first point is stored.
 */
#include "assembler/area/points.h"

#include <cstring>
#include <new>

#include "assembler/area/area_blocks.h"
#include "assembler/area/labels.h"
#include "assembler/area/vectors.h"
#include "assembler/core/geometry_state.h"
#include "assembler/core/keywords.h"
#include "assembler/core/label_state.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "common/bgl.h"

namespace {

constexpr std::uint16_t kPointsOpcode = 0x001A;
constexpr std::uint16_t kVecPointsOpcode = 0x0029;
constexpr std::uint16_t kAutoPointsOpcode = 0x0031;
constexpr std::int32_t kPointListHead = 6;  // opcode, first index, count
constexpr std::int32_t kPointSize = 6;
constexpr std::int32_t kVecPointSize = 12;  // the point and its vector
constexpr int kAutoPointsValues = 8;
constexpr int kMinVecPoints = 3;
constexpr std::int16_t kUnit = 32767;

// The reference-point record from which each instruction is cut.
constexpr std::size_t kRecordSize = 32;
constexpr std::size_t kRecV1 = 4;
constexpr std::size_t kRecScale = 10;
constexpr std::size_t kRecPosition = 14;  // the position part: bytes 14 to 31
constexpr std::size_t kRecLatitude = 16;
constexpr std::size_t kRecLongitude = 22;
constexpr std::size_t kRecElevation = 26;

// One row per accepted type. The length decides how the 32-byte record is cut: 32 keeps all of it,
// 28 drops the scale, and 20 keeps only the opcode and the position part.
struct RefPointType {
  std::uint16_t type;
  std::uint16_t opcode;
  std::int32_t length;
  bool label;
  bool scale;
};

constexpr RefPointType kRefPointTypes[] = {
    {2, 0x002F, 32, true, true},
    {7, 0x0077, 32, true, true},
    {3, 0x003C, 28, true, false},
    {8, 0x0082, 20, false, false},
};

// The three V values must stay consecutive, because handle_refpoint computes the record offset
// from their distance to kOptionV1.
enum RefPointOption { kOptionElevation = 1, kOptionV1 = 2, kOptionV2 = 3, kOptionV3 = 4 };

constexpr OptionKeyword kRefPointOptions[] = {
    {"H=", kOptionElevation}, {"E=", kOptionElevation}, {"V1=", kOptionV1},
    {"V2=", kOptionV2},       {"V3=", kOptionV3},       {"", 0},
};

// Null for an unknown type; handle_refpoint then still reads the operands and reports the type at
// the end.
const RefPointType* refpoint_type(std::uint16_t type) {
  for (const RefPointType& t : kRefPointTypes) {
    if (t.type == type) return &t;
  }
  return nullptr;
}

// Low 16 bits of a decimal integer (atol).
std::uint16_t read_word(const char* p) { return low16(parse_long(p)); }
// Values above 32767 wrap to negative ones: 40000 reads as -25536.
std::int16_t read_int16(const char* p) { return static_cast<std::int16_t>(read_word(p)); }

// Makes sure the point table exists before a point list is read.
void ensure_point_table(AssemblerState& s) {
  // One allocation serves every later list. If it fails, the lists are still encoded, since
  // store_point checks the pointer before it writes.
  if (s.geometry.auto_vectors) return;
  s.geometry.auto_vectors.reset(new (std::nothrow) ShortVector[kAutoVectorPoints]);
  if (!s.geometry.auto_vectors) report_error(s, kCannotGenerateAutovectors);
}

// Starts a point list: the first index sets next_point_index.
void begin_point_list(AssemblerState& s, std::int16_t first) {
  s.area.next_point_index = first;
  if (first < 0) report_error(s, kInvalidPointIndex);
}

// Keeps a point of the list at next_point_index in the point table.
void store_point(AssemblerState& s, const ShortVector& point) {
  // A negative index stores nothing but still advances, so a list starting at -2 puts its third
  // point into entry 0. From kAutoVectorPoints on the index stands still, and each further point
  // is reported again.
  int& next = s.area.next_point_index;
  if (next >= kAutoVectorPoints) {
    report_error(s, kAutoVectorOverflow);
    return;
  }
  if (next >= 0 && s.geometry.auto_vectors) s.geometry.auto_vectors[next] = point;
  ++next;
}

// Reads "x y z" of a point list; the scan ends on the word after z.
ShortVector read_point(AssemblerState& s, const char*& p) {
  ShortVector point;
  point.w0 = read_int16(p);
  p = next_operand(s, p, Follows::More);
  point.w1 = read_int16(p);
  p = next_operand(s, p, Follows::More);
  point.w2 = read_int16(p);
  p = next_word(p);
  return point;
}

// The vector of one VECPOINTS( point, as its flags ask. False when the flags
// select no vector form of the statement; the words then stay 0.
bool point_vector(AssemblerState& s, std::uint16_t flags, const ShortVector& point, const char*& p,
                  ShortVector& v) {
  // The flags decide how many words follow the point: three typed components here, two angles for
  // the polar form, none when the vector is derived from the point.
  if ((flags & (kFlagAuto | kFlagInvert | kFlagPolar)) == 0) {
    v.w0 = read_int16(p);
    p = next_word(p);
    v.w1 = read_int16(p);
    p = next_word(p);
    v.w2 = read_int16(p);
    p = next_word(p);
    return true;
  }
  switch (flags & (kFlagAuto | kFlagPolar)) {
    // Two axis letters project the point onto their plane, and the third component stays 0. If
    // normalize_pair returns 0, the vector becomes a full unit along the axis left out: (5, 0, 0)
    // with Y and Z gives (32767, 0, 0).
    case kFlagY | kFlagZ:
      v.w2 = point.w2;
      v.w1 = point.w1;
      if (normalize_pair(v.w2, v.w1) == 0) v.w0 = kUnit;
      break;
    case kFlagX | kFlagZ:
      v.w0 = point.w0;
      v.w1 = point.w1;
      if (normalize_pair(v.w0, v.w1) == 0) v.w2 = kUnit;
      break;
    case kFlagX | kFlagY:
      v.w0 = point.w0;
      v.w2 = point.w2;
      if (normalize_pair(v.w0, v.w2) == 0) v.w1 = kUnit;
      break;
    // The point itself, seen from the origin, gives the direction.
    case kFlagAuto:
      store_unit_vector(s, v, to_real(point));
      break;
    case kFlagPolar: {
      const double elevation = parse_real(p);
      p = next_word(p);
      const double heading = parse_real(p);
      p = next_word(p);
      vector_from_angles(s, v, nullptr, elevation, heading, 0.0);
      break;
    }
    // Reached, for example, when the polar flag is combined with an axis letter. No operand word
    // is consumed.
    default:
      report_fault(s);
      return false;
  }
  // U and D orient the vectors taken from the axis letters; an angle pair
  // already says which way its vector points.
  if ((flags & kFlagAuto) && (((flags & kFlagUp) && v.w1 < 0) || ((flags & kFlagDown) && v.w1 >= 0))) {
    // A w1 of exactly 0 is flipped for D but left alone for U.
    v = negated(v);
  }
  return true;
}

}  // namespace

const char* handle_refpoint(AssemblerState& s, const char* ops) {
  if (!s.area.in_area || !ops) return ops;
  std::uint8_t record[kRecordSize] = {};
  const std::uint16_t type_value = read_word(ops);
  const RefPointType* type = refpoint_type(type_value);
  const char* p = next_operand(s, ops, Follows::More);

  // The instruction's bytes are taken now, so that its label field is known;
  // they are filled once every operand has been read.
  const std::int32_t base = s.area.area_offset;
  std::uint8_t* code = type ? area_reserve(s, type->length) : nullptr;
  // The field receives the label's offset minus base: a label at 100 used by an instruction at 40
  // gives 60. Type 8 has no label operand, while an unknown type is read as if it had one.
  if (type_value != 8) p = add_label_reference(s, code ? base + 2 : kNoField, base, p);
  if (type && type->scale) {
    bgl::put_i32(record + kRecScale, parse_scale_factor(s, p));
    p = next_operand(s, p, Follows::More);
  }
  // The argument 7 matches the latitude shift handle_area16 applies to bounds16, so the values can
  // be compared directly below.
  const std::int32_t latitude = parse_latitude(p, 7);
  bgl::put_i32(record + kRecLatitude, latitude);
  p = next_operand(s, p, Follows::More);
  const std::int32_t longitude = parse_longitude(p, 0);
  bgl::put_i32(record + kRecLongitude, longitude);
  p = next_word(p);

  if (s.pass_id == PassId::Section16) {
    const std::int32_t* b = s.area.bounds16;
    // The edges themselves count as inside. A point outside is reported, but its instruction is
    // still written.
    if (latitude > b[kBoundNorth] || latitude < b[kBoundSouth] || longitude > b[kBoundEast] ||
        longitude < b[kBoundWest]) {
      report_error(s, kRefPointOutOfArea);
    }
  }

  while (!at_list_end(p)) {
    const int id = lookup_option_keyword(p, kRefPointOptions);
    if (id == 0) {
      report_error(s, kInvalidOption);
      // Skips a single word; the one after it is looked up as an option in its own right.
      p = next_word(p);
      continue;
    }
    p = next_word(p);  // the value; a missing one reads as 0
    if (id == kOptionElevation) {
      bgl::put_i32(record + kRecElevation, real_to_i32(parse_real(p) * kFixedPointOne + 0.5));
    } else {
      // V2 lands at 4 + 2 * (3 - 2) = 6. A repeated option overwrites the earlier value.
      bgl::put_u16(record + kRecV1 + 2 * static_cast<std::size_t>(id - kOptionV1), read_word(p));
    }
    p = next_word(p);
  }

  if (!type) {
    report_error(s, kIllegalRefPointType);
  } else if (code) {
    bgl::put_u16(record, type->opcode);
    if (type->length == static_cast<std::int32_t>(kRecordSize)) {
      std::memcpy(code, record, kRecordSize);
    } else if (type->label) {  // without the scale word
      // 10 bytes up to the scale plus the 18 from the position part on make the 28 reserved.
      std::memcpy(code, record, kRecScale);
      std::memcpy(code + kRecScale, record + kRecPosition, kRecordSize - kRecPosition);
    } else {  // the position and elevation only
      // Here 2 + 18 bytes make the 20 reserved.
      std::memcpy(code, record, 2);
      std::memcpy(code + 2, record + kRecPosition, kRecordSize - kRecPosition);
    }
  }
  if (*p != ')') report_fault(s);
  return p;
}

const char* handle_points(AssemblerState& s, const char* ops) {
  if (!s.area.in_area || !ops) return ops;
  ensure_point_table(s);
  // The head is taken before the points so that they follow it directly; its count is filled in
  // after the loop. Three points make 6 + 3 * 6 = 24 bytes.
  std::uint8_t* head = area_reserve(s, kPointListHead);
  const std::int16_t first = read_int16(ops);
  if (head) {
    bgl::put_u16(head, kPointsOpcode);
    bgl::put_i16(head + 2, first);
  }
  begin_point_list(s, first);
  const char* p = next_operand(s, ops, Follows::More);
  std::int32_t count = 0;
  while (!at_list_end(p)) {
    const ShortVector point = read_point(s, p);
    if (std::uint8_t* item = area_reserve(s, kPointSize)) put_vector(item, point);
    // Storing and counting go on even when the block has no room for the item.
    store_point(s, point);
    ++count;
  }
  if (head) bgl::put_i16(head + 4, count);
  return p;
}

const char* handle_vecpoints(AssemblerState& s, const char* ops) {
  if (!s.area.in_area || !ops) return ops;
  ensure_point_table(s);
  const char* p = ops;
  std::uint16_t flags = 0;
  // The flags operand is optional and recognised by its leading letter; without it each point must
  // bring its own vector.
  if (starts_with_letter(p)) {
    flags = parse_vector_flags(s, p);
    p = next_operand(s, p, Follows::More);
  }
  std::uint8_t* head = area_reserve(s, kPointListHead);
  const std::int16_t first = read_int16(p);
  if (head) {
    bgl::put_u16(head, kVecPointsOpcode);
    bgl::put_i16(head + 2, first);
  }
  begin_point_list(s, first);
  p = next_word(p);
  std::int32_t count = 0;
  while (!at_list_end(p)) {
    const ShortVector point = read_point(s, p);
    store_point(s, point);
    ShortVector vector;
    // The result can be ignored: on failure a fault has been reported and the vector is written as
    // zeros.
    point_vector(s, flags, point, p, vector);
    if (std::uint8_t* item = area_reserve(s, kVecPointSize)) {
      put_vector(item, point);
      put_vector(item + kPointSize, vector);
    }
    ++count;
  }
  if (head) bgl::put_i16(head + 4, count);
  if (count < kMinVecPoints || *p != ')') report_fault(s);
  return p;
}

// Copies eight words behind the opcode, 18 bytes in all, without touching the point table or its
// cursor.
const char* handle_autopoints(AssemblerState& s, const char* ops) {
  if (!s.area.in_area || !ops) return ops;
  std::uint8_t* code = area_reserve(s, 2 + 2 * kAutoPointsValues);
  if (code) bgl::put_u16(code, kAutoPointsOpcode);
  const char* p = ops;
  for (int i = 0; i < kAutoPointsValues; ++i) {
    if (*p == ')') report_fault(s);
    if (code) bgl::put_u16(code + 2 + 2 * i, read_word(p));
    p = next_word(p);
  }
  if (*p != ')') report_fault(s);
  return p;
}
