// The units of the BGL file and the conversions that turn source numbers into
// them, in both directions. The forward conversions compute exactly what the
// assembler computes from a decimal operand (read locale-independently, as
// std::from_chars reads it); the operand writers search for the shortest
// decimal text whose forward conversion gives back the stored bits, and prove
// each candidate by converting it, so a written operand always reassembles to
// the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/bgl_instructions.h"

namespace bgl {

inline constexpr double kLatitudeFactor = kLatitudeUnits90;    // 90 degrees, full latitude units
inline constexpr double kLongitudeFactor = kLongitudeUnits180;  // 180 degrees
inline constexpr double kGlideSlopeScale = 131068.0;        // sin(glide slope) scale of an ILS

// ---- forward: what the assembler stores for a decimal operand -------------
// A plain decimal number as the assembler reads it (no locale); nullopt when the
// text is not one.
std::optional<double> read_decimal(std::string_view text);
// latitude/longitude: degrees (non-negative), sign, shift as the coordinate parsers
std::int32_t latitude_units(double degrees, bool negative, int shift);
std::int32_t longitude_units(double degrees, bool negative, int shift);
// degrees x 32767/180, rounded half away from zero: angle_units (bgl_instructions.h)
// sin(angle) x 131068, truncated
std::int32_t glide_slope_units(double degrees);
// x * 256 truncated; with `rounded`, x * 256 + 0.5 truncated
std::int32_t scaled_256(double x, bool rounded);

// ---- backward: decimal operands that give back stored bits ----------------
// Each takes the stored value and the mask of the bits stored (0xFFFFFF for a
// 24-bit field, 0xFFFF for 16 bits, 0xFFFFFFFF for 32); nullopt when no decimal
// text gives those bits.
std::optional<std::string> latitude_operand(std::int64_t stored, int shift, std::uint32_t mask);
std::optional<std::string> longitude_operand(std::int64_t stored, int shift, std::uint32_t mask);
std::optional<std::string> angle_operand(std::int64_t stored, std::uint32_t mask);
std::optional<std::string> glide_slope_operand(std::int64_t stored);
std::optional<std::string> scaled_256_operand(std::int64_t stored, bool rounded, std::uint32_t mask);

// ---- display -------------------------------------------------------------
double latitude_degrees(std::int64_t units, int shift);   // full unit shifted right by `shift`
double longitude_degrees(std::int64_t units, int shift);
double angle_degrees(std::int64_t units);
// "N47.504306" / "E8.555556" with six decimals for readable dumps
std::string format_degrees(double degrees, char positive, char negative);
// shortest decimal text that reads back as the same double
std::string format_real(double v);
// sign-extends the low `bits` bits
std::int64_t sign_extend(std::uint64_t v, int bits);

}  // namespace bgl
