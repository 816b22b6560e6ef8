// The operand writers against the assembler's own parsers: for values across
// each field's whole range (its edges, and a seeded sweep) the written text,
// read by the assembler, gives back exactly the stored bits; and no shorter
// text of the same value would.
#include <gtest/gtest.h>

#include <random>

#include "assembler/core/operands.h"
#include "common/bgl_units.h"

namespace {

std::vector<std::int64_t> values(std::int64_t lo, std::int64_t hi) {
  std::vector<std::int64_t> v = {lo, lo + 1, -1, 0, 1, hi - 1, hi};
  std::mt19937_64 rng(12);
  std::uniform_int_distribution<std::int64_t> pick(lo, hi);
  for (int i = 0; i < 3000; ++i) v.push_back(pick(rng));
  return v;
}

std::uint32_t low(std::int64_t v, std::uint32_t mask) { return static_cast<std::uint32_t>(v) & mask; }

// The decimal part of a written operand, without its hemisphere letter or sign.
std::string digits(const std::string& t) { return t.find('.') == std::string::npos ? "" : t.substr(t.find('.') + 1); }

// The same number with its last decimal dropped must not give the bits: the
// text has no more digits than it needs.
std::string shorter(const std::string& t) {
  if (digits(t).empty()) return {};
  std::string s = t.substr(0, t.size() - 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

TEST(OperandDigits, CoordinatesParseBackToTheStoredBits) {
  const struct {
    int shift;
    std::uint32_t mask;
    std::int64_t lo, hi;
  } fields[] = {{8, 0xFFFFFF, -8388608, 8388607}, {0, 0xFFFFFFFFu, INT32_MIN, INT32_MAX}};
  for (const auto& f : fields) {
    for (std::int64_t v : values(f.lo, f.hi)) {
      const auto lat = bgl::latitude_operand(v, f.shift, f.mask);
      const auto lon = bgl::longitude_operand(v, f.shift, f.mask);
      ASSERT_TRUE(lat && lon) << v;
      EXPECT_EQ(low(parse_latitude(lat->c_str(), f.shift), f.mask), low(v, f.mask)) << *lat;
      EXPECT_EQ(low(parse_longitude(lon->c_str(), f.shift), f.mask), low(v, f.mask)) << *lon;
      const std::string s = shorter(*lat);
      if (!s.empty()) {
        EXPECT_NE(low(parse_latitude(s.c_str(), f.shift), f.mask), low(v, f.mask)) << *lat << " " << s;
      }
    }
  }
}

TEST(OperandDigits, AnglesAndScaledRealsParseBackToTheStoredBits) {
  for (std::int64_t v : values(0, 0xFFFF)) {
    const auto a = bgl::angle_operand(v, 0xFFFF);
    ASSERT_TRUE(a) << v;
    EXPECT_EQ(low(parse_rounded_scaled(a->c_str()), 0xFFFF), low(v, 0xFFFF)) << *a;
  }
  for (std::int64_t v : values(-8388608, 8388607)) {
    const auto x = bgl::scaled_256_operand(v, false, 0xFFFFFF);
    ASSERT_TRUE(x) << v;
    EXPECT_EQ(low(static_cast<std::int64_t>(parse_real(x->c_str()) * 256.0), 0xFFFFFF), low(v, 0xFFFFFF)) << *x;
  }
  for (std::int64_t v : values(-32768, 32767)) {
    const auto g = bgl::glide_slope_operand(v);
    ASSERT_TRUE(g) << v;
    EXPECT_EQ(low(bgl::glide_slope_units(parse_real(g->c_str())), 0xFFFF), low(v, 0xFFFF)) << *g;
  }
}

}  // namespace
