#include "dump/disasm_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "common/bgl_instructions.h"

namespace disasm {

namespace {

constexpr int kMaxDecimals = 17;

// The shortest fixed-point text near `center`, 0 to 17 decimals, written
// with the sign prefix given for its sign, that `accepts` takes. At each
// count of decimals the neighbours of the rounded centre are tried too, so
// that a field whose values are not centred on its interval still gets the
// fewest digits.
template <typename Accept>
std::optional<std::string> shortest(double center, std::string_view plus, std::string_view minus, Accept accepts) {
  if (!std::isfinite(center)) return std::nullopt;
  const std::string_view sign = center < 0 ? minus : plus;
  const double magnitude = std::fabs(center);
  char digits[512];
  for (int decimals = 0; decimals <= kMaxDecimals; ++decimals) {
    const double step = std::pow(10.0, -decimals);
    for (const double candidate : {magnitude, magnitude - step, magnitude + step}) {
      if (candidate < 0) continue;
      const auto r = std::to_chars(digits, digits + sizeof digits, candidate, std::chars_format::fixed, decimals);
      if (r.ec != std::errc()) return std::nullopt;
      std::string text(sign);
      text.append(digits, r.ptr);
      if (accepts(text)) return text;
    }
  }
  return std::nullopt;
}

double real_of(std::string_view text) {
  const std::optional<bgl::ParsedReal> r = bgl::parse_source_real(text);
  return r ? r->value : 0.0;
}

// A number that is its own text first, when the field takes it.
template <typename Accept>
std::optional<std::string> integer_or_shortest(std::int64_t integer, double center, Accept accepts) {
  std::string text = std::to_string(integer);
  if (accepts(text)) return text;
  return shortest(center, "", "-", accepts);
}

// A coordinate: the units that the word gives, after its rounding shift,
// lie in [lo, hi]. The sign prefix makes the value negative after rounding,
// so a negative interval is reached through its mirror.
template <typename Parse>
std::optional<std::string> coordinate_text(std::int64_t lo, std::int64_t hi, int shift, double units_per_degree,
                                           const char* plus, const char* minus, Parse parse) {
  if (lo > hi) return std::nullopt;
  const bool negative = hi < 0;
  std::int64_t a = negative ? -hi : std::max<std::int64_t>(lo, 0);
  std::int64_t b = negative ? -lo : hi;
  // The unrounded units that round into [a, b].
  const std::int64_t unit = std::int64_t{1} << shift;
  const double low = shift > 0 ? static_cast<double>(a * unit - unit / 2) : static_cast<double>(a);
  const double high = shift > 0 ? static_cast<double>(b * unit + unit / 2) : static_cast<double>(b + 1);
  const double degrees = (low + high) / 2.0 / units_per_degree;
  auto accepts = [&](const std::string& text) {
    const std::int64_t v = parse(text);
    return v >= lo && v <= hi;
  };
  return shortest(negative ? -degrees : degrees, plus, minus, accepts);
}

}  // namespace

std::optional<std::string> latitude_text(std::int64_t lo, std::int64_t hi, int shift) {
  return coordinate_text(lo, hi, shift, bgl::kLatitudeUnits90 / 90.0, "N", "S",
                         [&](const std::string& t) { return bgl::parse_source_latitude(t, shift); });
}

std::optional<std::string> longitude_text(std::int64_t lo, std::int64_t hi, int shift) {
  return coordinate_text(lo, hi, shift, bgl::kLongitudeUnits180 / 180.0, "E", "W",
                         [&](const std::string& t) { return bgl::parse_source_longitude(t, shift); });
}

std::optional<std::string> angle_text(std::uint16_t v) {
  const auto t = static_cast<std::int16_t>(v);
  return shortest(t / bgl::kAngleUnitsPerDegree, "", "-", [&](const std::string& text) {
    return static_cast<std::uint16_t>(bgl::angle_units(real_of(text))) == v;
  });
}

std::optional<std::string> fixed_text(std::uint32_t v, double one, int bits) {
  const std::uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
  const std::int64_t t = bits >= 32 ? std::int64_t{static_cast<std::int32_t>(v)}
                                    : std::int64_t{static_cast<std::int16_t>(static_cast<std::uint16_t>(v))};
  const double center = (static_cast<double>(t) + (t >= 0 ? 0.5 : -0.5)) / one;
  auto accepts = [&](const std::string& text) {
    return (static_cast<std::uint32_t>(bgl::fixed_units(real_of(text), one)) & mask) == (v & mask);
  };
  if (one == 1.0) return integer_or_shortest(t, center, accepts);
  return shortest(center, "", "-", accepts);
}

std::optional<std::string> fixed_rounded_text(std::int32_t v, double one) {
  const double center = (v >= 0 ? static_cast<double>(v) : static_cast<double>(v) - 1.0) / one;
  return integer_or_shortest(0, center, [&](const std::string& text) {
    return bgl::fixed_rounded_units(real_of(text), one) == v;
  });
}

std::optional<std::string> distance_text(std::int32_t v) {
  return integer_or_shortest(0, v / bgl::kVectorScale, [&](const std::string& text) {
    return bgl::distance_units(real_of(text)) == v;
  });
}

std::optional<std::string> scale_text(std::int32_t v) {
  const double quotient = v > 0 ? v : v < 0 ? static_cast<double>(v) - 1.0 : -0.5;
  return shortest(bgl::kFixedOne / quotient, "", "-", [&](const std::string& text) {
    const double s = real_of(text);
    return s != 0.0 && bgl::scale_units(s) == v;
  });
}

std::optional<std::string> percent_text(std::uint16_t v) {
  return shortest(v / bgl::kPercentUnits, "", "-", [&](const std::string& text) {
    const std::optional<std::int32_t> units = bgl::percent_units(real_of(text));
    return units && static_cast<std::uint16_t>(*units) == v;
  });
}

}  // namespace disasm
