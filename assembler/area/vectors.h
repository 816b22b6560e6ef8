// Vector geometry of the scenery instructions: vector flags, plane
// distances, unit vectors scaled to 32767, the plane of three points and
// vectors built from an elevation and a heading.
//
// A ShortVector holds the words w0, w1, w2 in source and byte-code order;
// w1 is the vertical axis, w2 the axis of heading 0 and w0 the axis of
// heading 90 degrees. A RealVector holds the same directions as x = w0,
// y = w2, z = w1, so that z is vertical.
#pragma once

#include <cstdint>

#include "assembler/core/geometry_state.h"
#include "assembler/core/messages.h"

struct AssemblerState;

struct RealVector {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Bits of a vector-flag value.
inline constexpr std::uint16_t kFlagZ = 0x01;
inline constexpr std::uint16_t kFlagY = 0x02;
inline constexpr std::uint16_t kFlagX = 0x04;
inline constexpr std::uint16_t kFlagAuto = 0x07;    // A: all three axis bits
inline constexpr std::uint16_t kFlagInvert = 0x08;  // I
inline constexpr std::uint16_t kFlagDown = 0x10;    // D
inline constexpr std::uint16_t kFlagUp = 0x20;      // U
inline constexpr std::uint16_t kFlagPolar = 0x40;   // P

inline constexpr double kVectorScale = 32767.0;

inline RealVector to_real(const ShortVector& v) {
  return RealVector{static_cast<double>(v.w0), static_cast<double>(v.w2), static_cast<double>(v.w1)};
}
// The three words negated; no word of a vector is ever -32768, and one that
// were would stay as it is.
ShortVector negated(const ShortVector& v);

// Reads the letters at `p` (until the first non-letter) as vector flags.
std::uint16_t parse_vector_flags(AssemblerState& s, const char* p);
// A decimal real times 32767, rounded half away from zero, as 32 bits.
std::int32_t parse_plane_distance(const char* p);
// Fills `v` with the unit vector of `r` times 32767 (words truncated toward
// zero). A null vector prints "Nullvector detected", leaves `v` unchanged
// and returns false.
bool store_unit_vector(AssemblerState& s, ShortVector& v, const RealVector& r);
// Turns (p, q) into the unit direction of the pair times 32767. Returns 0
// (leaving both 0) when both were 0, else 1.
int normalize_pair(std::int16_t& p, std::int16_t& q);
// Direction of an elevation and a heading in degrees; when `distance` is
// given it receives trunc(dist * 32767).
void vector_from_angles(AssemblerState& s, ShortVector& v, std::int32_t* distance, double elevation,
                        double heading, double dist);
// Signed distance of the origin from the plane of a, b, c along its Newell
// normal; reports a degenerate triangle and returns 0 for it.
double plane_distance(AssemblerState& s, const RealVector& a, const RealVector& b, const RealVector& c);

// True when the point index addresses a point of the open block that the
// point table holds.
bool point_available(const AssemblerState& s, int index);
// True when the three point indices address points of the open block that
// the point table holds.
bool plane_points_available(const AssemblerState& s, const int index[3]);
// Plane vector (and, when `distance` is given, distance) of the polygon
// whose first three points are `index`, as the flags ask. Returns false,
// changing nothing, when the points are not available.
bool compute_plane_vector(AssemblerState& s, std::uint16_t flags, ShortVector& v, std::int32_t* distance,
                          const int index[3]);

// Little-endian ShortVector fields of an instruction.
void put_vector(std::uint8_t* p, const ShortVector& v);
ShortVector get_vector(const std::uint8_t* p);
