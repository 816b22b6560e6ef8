/*
 * Turns points, angles and flag letters into the scaled plane vectors and distances that the
 * instruction encoders store. For a plane, the point indices are checked against the open block,
 * plane_distance gives a signed distance, and the flags then choose and orient the vector. Vector
 * and distance are always reversed together, because the pair describes one plane. The arithmetic
 * is done in doubles and cut to 16-bit words at the end.
 */
#include "assembler/area/vectors.h"

#include <cmath>
#include <utility>

#include "assembler/core/geometry_state.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "common/bgl.h"

namespace {

constexpr double kNullVectorLimit = 0.0001;
constexpr double kDegeneratePlaneLimit = 0.000001;
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kElevationLimit = 90.0;
constexpr double kHeadingLimit = 360.0;
constexpr std::int16_t kUnit = 32767;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A real that is known to lie within -32767 ... 32767 (or to be NaN) as a
// vector word, truncated toward zero.
std::int16_t to_word(double v) { return static_cast<std::int16_t>(real_to_i32(v)); }

// The most negative word has no positive counterpart in 16 bits, so it is passed through.
std::int16_t negate_word(std::int16_t w) { return w == INT16_MIN ? w : static_cast<std::int16_t>(-w); }

// The bits that U or D ask for: reverse the vector when its vertical word
// has the wrong sign.
bool wants_reversal(std::uint16_t flags, std::int16_t vertical) {
  // The two tests differ at zero: a level vector satisfies U but is reversed by D.
  return ((flags & kFlagUp) && vertical < 0) || ((flags & kFlagDown) && vertical >= 0);
}

}  // namespace

ShortVector negated(const ShortVector& v) { return ShortVector{negate_word(v.w0), negate_word(v.w1), negate_word(v.w2)}; }

std::uint16_t parse_vector_flags(AssemblerState& s, const char* p) {
  std::uint16_t value = 0;
  for (; p && is_letter(*p); ++p) {
    switch (upper(*p)) {
      case 'A': value |= kFlagAuto; break;
      case 'X': value |= kFlagX; break;
      case 'Y': value |= kFlagY; break;
      case 'Z': value |= kFlagZ; break;
      case 'I': value |= kFlagInvert; break;
      case 'D': value |= kFlagDown; break;
      case 'U': value |= kFlagUp; break;
      case 'P': value |= kFlagPolar; break;
      // M drops the flags gathered so far and also skips the test for D together with U.
      case 'M': return 0;
      default: report_error(s, kIllegalVectorFlag); break;
    }
  }
  if ((value & kFlagDown) && (value & kFlagUp)) report_error(s, kDownOrUpOnly);
  return value;
}

std::int32_t parse_plane_distance(const char* p) {
  const double d = parse_real(p);
  if (d == 0.0) return 0;
  // The half is added with the sign of the value because the conversion truncates: 0.5 gives
  // 16383.5 and becomes 16384, and -0.5 becomes -16384.
  return real_to_i32(d > 0.0 ? d * kVectorScale + 0.5 : d * kVectorScale - 0.5);
}

bool store_unit_vector(AssemblerState& s, ShortVector& v, const RealVector& r) {
  const double len = std::sqrt(r.y * r.y + r.x * r.x + r.z * r.z);
  // Written as a negated comparison so that a NaN length is also taken as a null vector.
  if (!(std::fabs(len) > kNullVectorLimit)) {
    report_warning(s, "%s", kNullVector);
    return false;
  }
  // y goes to w2 and z to w1, the reverse of to_real. For x = 3, y = 0, z = 4 the length is 5 and
  // the words are 19660, 26213, 0.
  v.w0 = to_word(r.x / len * kVectorScale);
  v.w2 = to_word(r.y / len * kVectorScale);
  v.w1 = to_word(r.z / len * kVectorScale);
  return true;
}

int normalize_pair(std::int16_t& p, std::int16_t& q) {
  if (p != 0 && q != 0) {
    const double theta = std::atan2(static_cast<double>(q), static_cast<double>(p));
    p = to_word(kVectorScale * std::cos(theta));
    q = to_word(kVectorScale * std::sin(theta));
    return 1;
  }
  // From here at least one value is 0, so the other only needs its sign: (0, -5) becomes (0,
  // -32767).
  if (p == 0 && q == 0) return 0;
  if (p == 0) {
    q = q < 0 ? static_cast<std::int16_t>(-kUnit) : kUnit;
  } else {
    p = p < 0 ? static_cast<std::int16_t>(-kUnit) : kUnit;
  }
  return 1;
}

void vector_from_angles(AssemblerState& s, ShortVector& v, std::int32_t* distance, double elevation,
                        double heading, double dist) {
  // An angle out of range is reported, but the vector is still computed from it.
  if (std::fabs(elevation) > kElevationLimit) report_error(s, kElevationOutOfRange);
  if (std::fabs(heading) > kHeadingLimit) report_error(s, kHeadingOutOfRange);
  const double e = elevation * kDegreesToRadians;
  const double h = heading * kDegreesToRadians;
  const double r = std::cos(e);
  store_unit_vector(s, v, RealVector{std::sin(h) * r, std::cos(h) * r, std::sin(e)});
  // Truncates where parse_plane_distance rounds, so 0.5 gives 16383 here and 16384 there.
  if (distance) *distance = real_to_i32(dist * kVectorScale);
}

double plane_distance(AssemblerState& s, const RealVector& a, const RealVector& b, const RealVector& c) {
  const double nx = (a.y - b.y) * (a.z + b.z) + (b.y - c.y) * (b.z + c.z) + (c.y - a.y) * (c.z + a.z);
  const double ny = (a.z - b.z) * (a.x + b.x) + (b.z - c.z) * (b.x + c.x) + (c.z - a.z) * (c.x + a.x);
  const double nz = (a.x - b.x) * (a.y + b.y) + (b.x - c.x) * (b.y + c.y) + (c.x - a.x) * (c.y + a.y);
  const double d = -(a.y * ny + a.x * nx + a.z * nz);
  const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
  // Repeated or collinear points have a zero normal, which would make the division below
  // meaningless.
  if (std::fabs(len) < kDegeneratePlaneLimit) {
    report_error(s, kCorruptedPolygon);
    return 0.0;
  }
  return d / len;
}

bool point_available(const AssemblerState& s, int index) {
  return s.geometry.auto_vectors && index >= 0 && index < s.area.next_point_index && index < kAutoVectorPoints;
}

bool plane_points_available(const AssemblerState& s, const int index[3]) {
  for (int i = 0; i < 3; ++i) {
    if (!point_available(s, index[i])) return false;
  }
  return true;
}

bool compute_plane_vector(AssemblerState& s, std::uint16_t flags, ShortVector& v, std::int32_t* distance,
                          const int index[3]) {
  if (!plane_points_available(s, index)) return false;
  const ShortVector* table = s.geometry.auto_vectors.get();
  RealVector p0 = to_real(table[index[0]]);
  const RealVector p1 = to_real(table[index[1]]);
  RealVector p2 = to_real(table[index[2]]);
  double d = plane_distance(s, p0, p1, p2);

  switch (flags & kFlagAuto) {
    case 0:
      break;
    case kFlagZ:
      v = ShortVector{0, kUnit, 0};
      d = std::fabs(d);
      break;
    case kFlagY:
      v = ShortVector{0, 0, kUnit};
      d = std::fabs(d);
      break;
    case kFlagX:
      v = ShortVector{kUnit, 0, 0};
      d = std::fabs(d);
      break;
    case kFlagAuto: {
      // Orient the normal away from the origin: the side the origin lies on
      // decides which way round the points are taken.
      if (d < 0.0) {
        // The cross product below points opposite to the normal used by plane_distance, so a
        // positive d already means a vector facing away from the origin. Points (0,0,10),
        // (1,0,10), (0,1,10) in x, y, z give d = -10; after the swap the vector is straight up and
        // d is 10.
        std::swap(p0, p2);
        d = std::fabs(d);
      }
      const RealVector a{p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
      const RealVector b{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
      const RealVector cross{a.y * b.z - a.z * b.y, a.z * b.x - b.z * a.x, b.y * a.x - a.y * b.x};
      store_unit_vector(s, v, cross);
      if (flags & kFlagInvert) {
        d = -d;
        v = negated(v);
      }
      break;
    }
    default:  // two axis letters
      report_error(s, kInvalidFlagsForInstruction);
      break;
  }

  const bool reverse = wants_reversal(flags, v.w1);
  if (reverse) d = -d;
  // Table words are 16-bit, so the distance stays below about 56756 and its scaled value fits in
  // 32 bits.
  if (distance) *distance = real_to_i32(d * kVectorScale);
  if (reverse) v = negated(v);
  return true;
}

void put_vector(std::uint8_t* p, const ShortVector& v) {
  bgl::put_i16(p, v.w0);
  bgl::put_i16(p + 2, v.w1);
  bgl::put_i16(p + 4, v.w2);
}

ShortVector get_vector(const std::uint8_t* p) {
  return ShortVector{bgl::get_i16(p), bgl::get_i16(p + 2), bgl::get_i16(p + 4)};
}
