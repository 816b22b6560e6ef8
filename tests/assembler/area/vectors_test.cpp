/*
 * Checks how flag letters, angles and polygon points become direction vectors and plane distances
 * in fixed point, where 32767 stands for 1.0. The fixture gives each test a fresh console and
 * state, and results are compared exactly. The plane tests first fill the state's point table with
 * define_points, then pass three indices into it to compute_plane_vector. Trouble can show in the
 * state's error message and count, on the console or in the return value.
 */
#include "assembler/area/vectors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "assembler/core/geometry_state.h"
#include "assembler/core/state.h"
#include "common/console.h"

namespace {

struct VectorGeometry : ::testing::Test {
  Console console;
  AssemblerState s{console};

  // Puts the points into the table as the first points of the open block.
  void define_points(std::initializer_list<ShortVector> points) {
    // The reset frees the table of an earlier call, so a test can define its points twice.
    s.geometry.auto_vectors.reset(new ShortVector[kAutoVectorPoints]);
    int i = 0;
    for (const ShortVector& p : points) s.geometry.auto_vectors[i++] = p;
    s.area.next_point_index = i;
  }
  std::string message() const { return s.error_message ? s.error_message : ""; }
};

::testing::AssertionResult same(const ShortVector& a, const ShortVector& b) {
  if (a.w0 == b.w0 && a.w1 == b.w1 && a.w2 == b.w2) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.w0 << ", " << a.w1 << ", " << a.w2 << ") != (" << b.w0 << ", "
                                       << b.w1 << ", " << b.w2 << ")";
}

TEST_F(VectorGeometry, VectorFlags) {
  struct Case {
    const char* text;
    std::uint16_t flags;
    const char* message;
  };
  const Case cases[] = {
      {"AU", 0x27, ""},  {"XZ", 0x05, ""}, {"ai", 0x0F, ""}, {"P", 0x40, ""},  {"MA", 0, ""},
      {"AM", 0, ""},     {"A1 2", 0x07, ""}, {"DU", 0x30, kDownOrUpOnly}, {"AQ", 0x07, kIllegalVectorFlag},
      {"MDU", 0, ""},  // M ends the reading before the D/U test
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The cases share one state; without the reset, MDU would still show the message of AQ.
    s.error_message = nullptr;
    s.error_count = 0;
    EXPECT_EQ(parse_vector_flags(s, c.text), c.flags);
    EXPECT_EQ(message(), c.message);
  }
}

// 0.5 * 32767 = 16383.5 becomes 16384, and -0.5 becomes -16384. Text that is no number, nan and
// values too large for 32 bits give 0.
TEST_F(VectorGeometry, PlaneDistanceRoundsHalfAwayFromZero) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const Case cases[] = {{"1", 32767}, {"0.5", 16384}, {"-0.5", -16384}, {"0", 0}, {"-0", 0},
                        {"10", 327670}, {"x", 0}, {"1e30", 0}, {"nan", 0}};
  for (const Case& c : cases) EXPECT_EQ(parse_plane_distance(c.text), c.value) << c.text;
}

// The second and third real components change places. (3, 4, 0) has length 5, so 0.6 * 32767 =
// 19660.2 goes to w0 and 0.8 * 32767 = 26213.6 to w2, both truncated.
TEST_F(VectorGeometry, UnitVectorAndNullVector) {
  ShortVector v;
  EXPECT_TRUE(store_unit_vector(s, v, RealVector{3, 4, 0}));
  EXPECT_TRUE(same(v, ShortVector{19660, 0, 26213}));
  EXPECT_TRUE(store_unit_vector(s, v, RealVector{0, 0, -2}));
  EXPECT_TRUE(same(v, ShortVector{0, -32767, 0}));

  // A length of 0.00005 counts as null: v keeps its old value, and the console message does not
  // raise error_count.
  v = ShortVector{1, 2, 3};
  EXPECT_FALSE(store_unit_vector(s, v, RealVector{0, 0, 0.00005}));
  EXPECT_TRUE(same(v, ShortVector{1, 2, 3}));
  EXPECT_EQ(console.text(), "Nullvector detected\n");
  EXPECT_EQ(s.error_count, 0);
}

// Truncation goes toward zero, so (-3, -4) gives -19660 and not -19661. A zero pair has no
// direction and stays as it is.
TEST_F(VectorGeometry, NormalizePair) {
  struct Case {
    std::int16_t p, q, p_out, q_out;
    int result;
  };
  const Case cases[] = {{3, 4, 19660, 26213, 1}, {0, -5, 0, -32767, 1}, {-7, 0, -32767, 0, 1},
                        {-3, -4, -19660, -26213, 1}, {0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    std::int16_t p = c.p, q = c.q;
    EXPECT_EQ(normalize_pair(p, q), c.result) << c.p << " " << c.q;
    EXPECT_EQ(p, c.p_out) << c.p << " " << c.q;
    EXPECT_EQ(q, c.q_out) << c.p << " " << c.q;
  }
}

// Heading 0 points along w2, heading 90 along w0 and elevation 90 along w1. At 45 degrees both
// parts are 0.70711 * 32767 = 23169.8, cut to 23169.
TEST_F(VectorGeometry, VectorFromAngles) {
  struct Case {
    double elevation, heading;
    ShortVector v;
  };
  const Case cases[] = {{0, 0, {0, 0, 32767}},   {0, 90, {32767, 0, 0}},      {90, 0, {0, 32767, 0}},
                        {45, 0, {0, 23169, 23169}}, {-90, 0, {0, -32767, 0}}, {0, -360, {0, 0, 32767}}};
  for (const Case& c : cases) {
    ShortVector v;
    std::int32_t distance = -1;
    vector_from_angles(s, v, &distance, c.elevation, c.heading, 2.0);
    EXPECT_TRUE(same(v, c.v)) << c.elevation << " " << c.heading;
    EXPECT_EQ(distance, 65534);
  }
  EXPECT_EQ(s.error_count, 0);

  // Out of range: reported, and the angle is still used.
  ShortVector v;
  vector_from_angles(s, v, nullptr, 90.5, 0, 0);
  EXPECT_EQ(message(), kElevationOutOfRange);
  // The sine of 90.5 degrees times 32767 is 32765.8; an angle clamped to 90 would give 32767.
  EXPECT_EQ(v.w1, 32765);
  vector_from_angles(s, v, nullptr, 0, 360.5, 0);
  EXPECT_EQ(s.error_count, 2);
  EXPECT_GT(v.w0, 0);
}

struct PlaneCase {
  const char* flags_text;
  std::uint16_t flags;
  ShortVector v;
  std::int32_t distance;
};

TEST_F(VectorGeometry, PlaneOfALevelPolygon) {
  // A level plane at height 10, its points counter-clockwise from above.
  define_points({{0, 10, 0}, {10, 10, 0}, {0, 10, 10}});
  const int order[3] = {0, 1, 2};
  const int reversed[3] = {2, 1, 0};
  const PlaneCase cases[] = {
      {"A", kFlagAuto, {0, 32767, 0}, 327670},
      {"AI", kFlagAuto | kFlagInvert, {0, -32767, 0}, -327670},
      {"AD", kFlagAuto | kFlagDown, {0, -32767, 0}, -327670},
      {"AU", kFlagAuto | kFlagUp, {0, 32767, 0}, 327670},
      {"AIU", kFlagAuto | kFlagInvert | kFlagUp, {0, 32767, 0}, 327670},
      {"Z", kFlagZ, {0, 32767, 0}, 327670},
      {"Y", kFlagY, {0, 0, 32767}, 327670},
      {"X", kFlagX, {32767, 0, 0}, 327670},
      {"ZD", kFlagZ | kFlagDown, {0, -32767, 0}, -327670},
  };
  for (const PlaneCase& c : cases) {
    for (const int* index : {order, reversed}) {
      SCOPED_TRACE(std::string(c.flags_text) + (index == order ? " 0 1 2" : " 2 1 0"));
      ShortVector v;
      std::int32_t distance = 0;
      ASSERT_TRUE(compute_plane_vector(s, c.flags, v, &distance, index));
      EXPECT_TRUE(same(v, c.v));
      EXPECT_EQ(distance, c.distance);
    }
  }
  EXPECT_EQ(s.error_count, 0);
}

// At distance 0 no side faces away from the origin, so the point order decides: (10, 0, 0) x (0,
// 0, 10) = (0, -100, 0) gives a negative w1.
TEST_F(VectorGeometry, PlaneThroughTheOrigin) {
  define_points({{0, 0, 0}, {10, 0, 0}, {0, 0, 10}});
  const int index[3] = {0, 1, 2};
  ShortVector v;
  std::int32_t distance = 1;
  ASSERT_TRUE(compute_plane_vector(s, kFlagAuto, v, &distance, index));
  EXPECT_TRUE(same(v, ShortVector{0, -32767, 0}));
  EXPECT_EQ(distance, 0);
}

TEST_F(VectorGeometry, SlopedPlaneFacesAwayFromTheOrigin) {
  // The plane x + y = 10 (in w0, w2), standing upright.
  define_points({{10, 0, 0}, {0, 0, 10}, {0, 5, 10}});
  const int index[3] = {0, 1, 2};
  ShortVector v;
  std::int32_t distance = 0;
  ASSERT_TRUE(compute_plane_vector(s, kFlagAuto, v, &distance, index));
  EXPECT_TRUE(same(v, ShortVector{23169, 0, 23169}));
  EXPECT_EQ(distance, static_cast<std::int32_t>(10 / std::sqrt(2.0) * 32767));
}

TEST_F(VectorGeometry, DegeneratePlanes) {
  // Points on one line: no plane, and with A no normal either.
  define_points({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
  const int index[3] = {0, 1, 2};
  ShortVector v;
  std::int32_t distance = 5;
  // The call returns true in spite of the reported error; in these tests false marks indices that
  // name no point.
  ASSERT_TRUE(compute_plane_vector(s, kFlagAuto, v, &distance, index));
  EXPECT_EQ(message(), kCorruptedPolygon);
  EXPECT_EQ(console.text(), "Nullvector detected\n");
  EXPECT_TRUE(same(v, ShortVector{}));
  EXPECT_EQ(distance, 0);

  // Two axis letters are no vector form; the distance is still computed.
  define_points({{0, 10, 0}, {10, 10, 0}, {0, 10, 10}});
  s.error_message = nullptr;
  ASSERT_TRUE(compute_plane_vector(s, kFlagX | kFlagY, v, &distance, index));
  EXPECT_EQ(message(), kInvalidFlagsForInstruction);
  EXPECT_TRUE(same(v, ShortVector{}));
  // With no vector to orient, the distance keeps the sign given by the point order, here negative.
  EXPECT_EQ(distance, -327670);
}

TEST_F(VectorGeometry, PlanePointsMustBePointsOfTheBlock) {
  const int index[3] = {0, 1, 2};
  ShortVector v{1, 2, 3};
  std::int32_t distance = 7;
  EXPECT_FALSE(compute_plane_vector(s, kFlagAuto, v, &distance, index));  // no table yet

  define_points({{0, 10, 0}, {10, 10, 0}, {0, 10, 10}});
  for (const auto& bad : {std::array<int, 3>{0, 1, 3}, {-1, 1, 2}, {0, 400, 1}}) {
    EXPECT_FALSE(compute_plane_vector(s, kFlagAuto, v, &distance, bad.data()));
  }
  s.area.next_point_index = 450;  // a list that began beyond the table
  const int beyond[3] = {0, 1, 420};
  // 420 lies below next_point_index, so only a check against the table's size can refuse it.
  EXPECT_FALSE(compute_plane_vector(s, kFlagAuto, v, &distance, beyond));
  EXPECT_TRUE(same(v, ShortVector{1, 2, 3}));
  EXPECT_EQ(distance, 7);
  EXPECT_EQ(s.error_count, 0);
}

}  // namespace
