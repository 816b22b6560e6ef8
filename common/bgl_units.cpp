/*
 * Turns decimal operand text into the integer units of a BGL block and finds text that turns back
 * into given units. The operand writers share one route: they estimate the centre of the values
 * that give the stored bits, and shortest() tries texts around it with more and more decimals
 * until the forward conversion of one matches under the mask. The sign is kept apart from that
 * search and put back as a letter or a minus. A change to a forward conversion therefore changes
 * which texts its writer accepts.
 */
#include "common/bgl_units.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <numbers>

namespace bgl {

std::optional<double> read_decimal(std::string_view text) {
  double v = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  bool negative = false;
  if (first < last && (*first == '-' || *first == '+')) negative = (*first++ == '-');
  auto r = std::from_chars(first, last, v, std::chars_format::fixed);
  // The number must use up the whole text: of "1e3" only the 1 is read in fixed form, so the
  // result is nullopt, as it is for an empty text.
  if (r.ec != std::errc() || r.ptr != last) return std::nullopt;
  return negative ? -v : v;
}

namespace {

// The shortest fixed-point text that `accept` takes, for a set of accepted
// values around `centre`: with 0 decimals, 1, ... up to 17. At each count the
// candidates are the nearest such number to the centre and its neighbours
// below and above: when the accepted values span more than one step the
// nearest lies among them, and when less, only a neighbour can.
std::optional<std::string> shortest(double centre, const std::function<bool(double)>& accept) {
  char buf[64];
  for (int digits = 0; digits <= 17; ++digits) {
    const double step = std::pow(10.0, -digits);
    // With a centre of 2.7 and no decimals the three values round to "3", "2" and "3": half a step
    // is enough to reach a neighbour.
    for (double at : {centre, centre - 0.5 * step, centre + 0.5 * step}) {
      // The callers keep the sign apart, so a candidate below zero is passed over.
      if (at < 0) continue;
      auto r = std::to_chars(buf, buf + sizeof buf, at, std::chars_format::fixed, digits);
      if (r.ec != std::errc()) continue;
      std::string text(buf, r.ptr);
      auto v = read_decimal(text);
      if (v && accept(*v)) return text;
    }
  }
  return std::nullopt;
}

// Going through the unsigned type keeps the two's complement bits of a negative value: low(-1,
// 0xFFFF) is 0xFFFF.
std::uint32_t low(std::int64_t v, std::uint32_t mask) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)) & mask; }

// Counts the ones from bit 0 upward, 24 for 0xFFFFFF. The bound is tested first because shifting a
// 32-bit value by 32 is undefined.
int mask_bits(std::uint32_t mask) {
  int bits = 0;
  while (bits < 32 && (mask >> bits) & 1u) ++bits;
  return bits;
}

std::optional<std::string> coordinate_operand(std::int64_t stored, int shift, std::uint32_t mask, double factor,
                                              double span, char positive, char negative_letter, bool latitude) {
  // 0xFFFF under a 16-bit mask is -1: the sign becomes the letter, and the magnitude 1 with a
  // shift of 8 becomes 256 full units, so the search starts at 256.5.
  const std::int64_t target = sign_extend(low(stored, mask), mask_bits(mask));
  const bool negative = target < 0;
  const double magnitude = std::fabs(static_cast<double>(target));
  const double unshifted = magnitude * std::ldexp(1.0, shift);
  const double centre = (unshifted + 0.5) * span / factor;
  auto convert = [&](double d) {
    return latitude ? latitude_units(d, negative, shift) : longitude_units(d, negative, shift);
  };
  auto text = shortest(centre, [&](double d) { return d >= 0 && low(convert(d), mask) == low(target, mask); });
  if (!text) return std::nullopt;
  return std::string(1, negative ? negative_letter : positive) + *text;
}

// Inverse of a truncating linear scale: the centre of the interval that
// truncates to `target`.
double truncation_centre(double target) { return target > 0 ? target + 0.5 : (target < 0 ? target - 0.5 : 0.0); }

// Searches on the magnitude, because shortest() gives no negative text, and hands `accept` the
// value with its sign.
std::optional<std::string> signed_operand(double centre, const std::function<bool(double)>& accept) {
  auto text = shortest(std::fabs(centre), [&](double d) { return accept(centre < 0 ? -d : d); });
  if (!text) return std::nullopt;
  if (centre < 0 && *text != "0") return "-" + *text;
  return text;
}

}  // namespace

// The order of the floating-point steps is part of the result: another order can round differently
// and move a value across a unit boundary.
std::int32_t latitude_units(double degrees, bool negative, int shift) {
  return finish_coordinate(kLatitudeFactor * (degrees / 90.0), shift, negative);
}

std::int32_t longitude_units(double degrees, bool negative, int shift) {
  return finish_coordinate(kLongitudeFactor * (degrees / 180.0), shift, negative);
}

std::int32_t glide_slope_units(double degrees) {
  return truncate_to_i32(std::sin(degrees * std::numbers::pi / 180.0) * kGlideSlopeScale);
}

// 0.002 scales to 0.512, which gives 0 truncated but 1 with `rounded`.
std::int32_t scaled_256(double x, bool rounded) { return truncate_to_i32(x * 256.0 + (rounded ? 0.5 : 0.0)); }

std::optional<std::string> latitude_operand(std::int64_t stored, int shift, std::uint32_t mask) {
  return coordinate_operand(stored, shift, mask, kLatitudeFactor, 90.0, 'N', 'S', true);
}

std::optional<std::string> longitude_operand(std::int64_t stored, int shift, std::uint32_t mask) {
  return coordinate_operand(stored, shift, mask, kLongitudeFactor, 180.0, 'E', 'W', false);
}

std::optional<std::string> angle_operand(std::int64_t stored, std::uint32_t mask) {
  // Headings read best from 0 to 360 degrees, so the stored bits count as unsigned.
  const std::int64_t target = low(stored, mask);
  // 0xC000 counts as 49152 and comes out near 270 degrees, not near -90.
  return signed_operand(static_cast<double>(target) / kAngleUnitsPerDegree,
                        [&](double d) { return low(angle_units(d), mask) == low(target, mask); });
}

std::optional<std::string> glide_slope_operand(std::int64_t stored) {
  const std::int64_t target = sign_extend(low(stored, 0xFFFF), 16);
  // The product is stored in 16 bits, so several sines give the same bits;
  // the one nearest zero has the finest resolution.
  for (std::int64_t k : {target, target - 65536, target + 65536, target - 131072, target + 131072}) {
    const double ratio = truncation_centre(static_cast<double>(k)) / kGlideSlopeScale;
    // For a target of 0 the last two values of k lie beyond the scale of 131068, where asin has no
    // result.
    if (ratio < -1.0 || ratio > 1.0) continue;
    const double centre = std::asin(ratio) * 180.0 / std::numbers::pi;
    auto text = signed_operand(centre, [&](double d) { return low(glide_slope_units(d), 0xFFFF) == low(target, 0xFFFF); });
    if (text) return text;
  }
  return std::nullopt;
}

std::optional<std::string> scaled_256_operand(std::int64_t stored, bool rounded, std::uint32_t mask) {
  const std::int64_t target = sign_extend(low(stored, mask), mask_bits(mask));
  // With `rounded`, truncation towards zero moves the negative intervals: -2 comes from products
  // above -3.5 and up to -2.5, so their centre is -3.
  double centre = rounded ? (target < 0 ? static_cast<double>(target) - 1.0 : static_cast<double>(target))
                          : truncation_centre(static_cast<double>(target));
  return signed_operand(centre / 256.0,
                        [&](double x) { return low(scaled_256(x, rounded), mask) == low(target, mask); });
}

double latitude_degrees(std::int64_t units, int shift) {
  return static_cast<double>(units) * std::ldexp(1.0, shift) * 90.0 / kLatitudeFactor;
}

double longitude_degrees(std::int64_t units, int shift) {
  return static_cast<double>(units) * std::ldexp(1.0, shift) * 180.0 / kLongitudeFactor;
}

double angle_degrees(std::int64_t units) { return static_cast<double>(units) / kAngleUnitsPerDegree; }

// The letter carries the sign, so the digits come from the absolute value: -8.5 with 'E' and 'W'
// gives "W8.500000".
std::string format_degrees(double degrees, char positive, char negative) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(degrees), std::chars_format::fixed, 6);
  return std::string(1, degrees < 0 ? negative : positive) + std::string(buf, r.ptr);
}

// The shortest form may have an exponent, such as 1e+30, which read_decimal() does not take.
std::string format_real(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// `bits` must be at least 1, as bits - 1 is a shift count. A width of 64 or more returns early
// because shifting by 64 is undefined.
std::int64_t sign_extend(std::uint64_t v, int bits) {
  if (bits >= 64) return static_cast<std::int64_t>(v);
  const std::uint64_t m = (std::uint64_t{1} << bits) - 1;
  v &= m;
  // Takes 2^bits off: 0xFFFF in 16 bits gives 65535 - 65535 - 1 = -1.
  if (v & (std::uint64_t{1} << (bits - 1))) return static_cast<std::int64_t>(v) - static_cast<std::int64_t>(m) - 1;
  return static_cast<std::int64_t>(v);
}

}  // namespace bgl
