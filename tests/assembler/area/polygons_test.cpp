/*
 * Assembles polygon, vector and jump statements from text and compares the bytes they emit, and
 * the message they cause, with expected ones. Rows go through check_encodings, and the optional
 * last column of a row is a points statement for the same block. Index checks and computed planes
 * depend on the points of that block, so rows that leave the column out show either a statement
 * that needs none or the error for having none. A rejected statement still has expected bytes,
 * because later offsets depend on its size. A separate test drives the output beyond the scenery
 * buffer, where bytes can no longer be compared.
 */
#include "assembler/area/polygons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/area/points.h"
#include "common/bgl.h"
#include "support/assemble.h"
#include "support/block_snippet.h"

namespace {

using namespace block_snippet;

// A level plane at height 10: points (0 10 0), (10 10 0), (0 10 10).
constexpr const char kLevelPoints[] = "POINTS( 0 0 10 0 10 10 0 0 10 10 )";
// A level plane through the origin.
constexpr const char kOriginPoints[] = "POINTS( 0 0 0 0 10 0 0 0 0 10 )";

const EncodeCase kCases[] = {
    // POLY(: given vector and distance
    {"POLY( 0 32767 0 1.0 0 1 2 )", "3e00 0300 0000 ff7f 0000 ff7f0000 0000 0100 0200", "", false, kLevelPoints},
    {"POLY( 0 32767 0 -0.5 0 1 2 )", "3e00 0300 0000 ff7f 0000 00c0ffff 0000 0100 0200", "", false, kLevelPoints},
    {"SHADEDPOLY( 0 32767 0 1 2 1 0 )", "2a00 0300 0000 ff7f 0000 ff7f0000 0200 0100 0000", "", false, kLevelPoints},
    {"TEXWINDOW( 1 2 3 0 0 1 2 0 )", "2700 0400 0100 0200 0300 00000000 0000 0100 0200 0000", "", false, kLevelPoints},
    // computed from the first three points
    {"POLY( A 0 1 2 )", "3e00 0300 0000 ff7f 0000 f6ff0400 0000 0100 0200", "", false, kLevelPoints},
    {"POLY( AI 2 1 0 )", "3e00 0300 0000 0180 0000 0a00fbff 0200 0100 0000", "", false, kLevelPoints},
    {"POLY( X 0 1 2 )", "3e00 0300 ff7f 0000 0000 f6ff0400 0000 0100 0200", "", false, kLevelPoints},
    {"POLY( A 0 1 2 )", "3e00 0300 0000 0180 0000 00000000 0000 0100 0200", "", false, kOriginPoints},
    // M, U, D, I alone select the numbers
    {"POLY( M 0 32767 0 1 0 1 2 )", "3e00 0300 0000 ff7f 0000 ff7f0000 0000 0100 0200", "", false, kLevelPoints},
    {"POLY( U 0 32767 0 1 0 1 2 )", "3e00 0300 0000 ff7f 0000 ff7f0000 0000 0100 0200", "", false, kLevelPoints},
    // errors: the instruction is still written
    {"POLY( A 0 1 )", "3e00 0200 0000 0000 0000 00000000 0000 0100", kTooFewPolygonPoints, true, kLevelPoints},
    {"POLY( 0 32767 0 1 0 1 2)", "3e00 0300 0000 ff7f 0000 ff7f0000 0000 0100 0200", kTooFewPolygonPoints, true, kLevelPoints},
    {"POLY( 0 32767 0 0 0 1 5 )", "3e00 0300 0000 ff7f 0000 00000000 0000 0100 0500", kInvalidPointIndex, true, kLevelPoints},
    {"POLY( A 0 -1 2 )", "3e00 0300 0000 0000 0000 00000000 0000 ffff 0200", kInvalidPointIndex, true, kLevelPoints},
    {"POLY( PA 0 1 2 )", "3e00 0300 0000 ff7f 0000 f6ff0400 0000 0100 0200", kPolarNotSupported, true, kLevelPoints},
    {"POLY( XY 0 1 2 )", "3e00 0300 0000 0000 0000 0a00fbff 0000 0100 0200", "invalid flags/vattr for this instruction", true, kLevelPoints},
    {"POLY( 0 32767 )", "3e00 0000 0000 ff7f 0000 00000000", kTooFewPolygonPoints, true, kLevelPoints},
    {"POLY( 0 32767 0 0 0 1 2 )", "3e00 0300 0000 ff7f 0000 00000000 0000 0100 0200", kNoPointsDefined, true},
    {"POLY( A 0 1 2 )", "3e00 0300 0000 0000 0000 00000000 0000 0100 0200", "corrupted polygon, check points and point list!", true, "POINTS( 0 0 0 0 1 1 1 2 2 2 )"},

    // VECPOLY(: a point of the plane, then the vector
    {"VECPOLY( 1 2 3 4 5 6 0 1 2 )", "1d00 0300 0100 0200 0300 0400 0500 0600 0000 0100 0200", "", false},
    {"VECPOLY( A 1 2 0 )", "1d00 0300 0a00 0a00 0000 0000 ff7f 0000 0100 0200 0000", "", false, kLevelPoints},
    {"VECPOLY( 1 2 3 )", "1d00 0000 0100 0200 0300 0000 0000 0000", kTooFewPolygonPoints, true, kLevelPoints},
    {"VECPOLY( PA 0 1 2 )", "1d00 0300 0000 0a00 0000 0000 ff7f 0000 0000 0100 0200", kPolarNotSupportedVecPoly, true, kLevelPoints},
    // no range test, but a plane needs points of the block; the point of the
    // plane is still the first point when that one is defined
    {"VECPOLY( A 0 1 7 )", "1d00 0300 0000 0a00 0000 0000 0000 0000 0000 0100 0700", kPlanePointsUndefined, true, kLevelPoints},
    {"VECPOLY( A 1 0 )", "1d00 0200 0a00 0a00 0000 0000 0000 0000 0100 0000", kTooFewPolygonPoints, true, kLevelPoints},
    {"VECPOLY( A 7 0 1 )", "1d00 0300 0000 0000 0000 0000 0000 0000 0700 0000 0100", kPlanePointsUndefined, true, kLevelPoints},

    // TEXPOLY( family: vertices of index, t1, t2
    {"TEXPOLY( 0 32767 0 1 0 5 6 1 7 8 2 9 10 )", "2000 0300 0000 ff7f 0000 ff7f0000 0000 0500 0600 0100 0700 0800 0200 0900 0a00", "", false, kLevelPoints},
    {"TEXPOLY7A( A 0 1 1 1 2 2 2 3 3 )", "7a00 0300 0000 ff7f 0000 f6ff0400 0000 0100 0100 0100 0200 0200 0200 0300 0300", "", false, kLevelPoints},
    {"SHADEDTEXPOLY( 0 0 32767 0 0 0 0 1 0 0 2 0 0 )", "7a00 0300 0000 0000 ff7f 00000000 0000 0000 0000 0100 0000 0000 0200 0000 0000", "", false, kLevelPoints},
    {"TEXPOLY( 0 32767 0 1 0 5 6 1 7 )", "2000 0200 0000 ff7f 0000 ff7f0000 0000 0500 0600 0100 0700 0000", kTooFewPolygonPoints, true, kLevelPoints},
    {"TEXPOLY( 0 32767 0 1 0 5 6 1 7 8 3 0 0 )", "2000 0300 0000 ff7f 0000 ff7f0000 0000 0500 0600 0100 0700 0800 0300 0000 0000", kInvalidPointIndex, true, kLevelPoints},
    {"TEXPOLY( 0 32767 0 1 0 5 6 1 7 8 2 9 10 )", "2000 0300 0000 ff7f 0000 ff7f0000 0000 0500 0600 0100 0700 0800 0200 0900 0a00", kNoPointsDefined, true},

    // TEXPOLYSHADING(: a vector only
    {"TEXPOLYSHADING( 1 2 3 )", "6800 0100 0200 0300", "", false},
    {"TEXPOLYSHADING( 0 32767 )", "6800 0000 ff7f 0000", kMissingVectorParameter, true},
    {"TEXPOLYSHADING( 1 2 3 4 )", "6800 0100 0200 0300", "", true},
    {"TEXPOLYSHADING( P 45 0 )", "6800 0000 815a 815a", "", false},
    {"TEXPOLYSHADING( P 45 0 7 )", "6800 0000 815a 815a", "", false},
    {"TEXPOLYSHADING( P 91 400 )", "6800 91fe fa7f 4afe", "elevation angle out of range ( -90\xF8 .. +90\xF8)", true},
    {"TEXPOLYSHADING( A 0 1 2 5 )", "6800 0000 ff7f 0000", "", false, kLevelPoints},
    {"TEXPOLYSHADING( AD 0 1 2 )", "6800 0000 0180 0000", "", false, kLevelPoints},
    {"TEXPOLYSHADING( A 0 1 )", "6800 0000 0000 0000", kTooFewPolygonPoints, true, kLevelPoints},

    // VECTORJUMP(: label, vector, distance
    {"VECTORJUMP( :L 0 1 0 5 )\n:L", "2500 0e00 0000 0100 0000 0500 0000", "", false},
    {"VECTORJUMP( :L 1 1 1 -1 )\n:L", "2500 0e00 0100 0100 0100 ffff 0000", "", false},
    {"VECTORJUMP( :L 0 32767 0 5 )\n:L", "2500 0e00 0000 ff7f 0000 fb7f0200", "", false},
    {"VECTORJUMP( :L 0 0 0 1.5 )\n:L", "2500 0e00 0000 0000 0000 ffbf0000", "", false},
    {"VECTORJUMP( :L PI 90 0 2 )\n:L", "2500 0e00 0000 0180 0000 0200ffff", "", false},
    {"VECTORJUMP( :L P 45 0 )\n:L", "2500 0e00 0000 815a 815a 00000000", "", false},
    {"VECTORJUMP( :L A 0 1 2 9 )\n:L", "2500 0e00 0000 ff7f 0000 f6ff0400", "", false, kLevelPoints},
    {":L\nVECTORJUMP( :L A 0 1 2 )", "2500 0000 0000 ff7f 0000 f6ff0400", "", false, kLevelPoints},
    {"VECTORJUMP( L 0 1 0 5 )", "2500 0000 0000 0100 0000 0500 0000", ":Label required", true},
    {"VECTORJUMP( :L 0 32767 )\n:L", "2500 0e00 0000 ff7f 0000 00000000", kMissingVectorParameter, true},
    {"VECTORJUMP( :L 0 32767 0 )\n:L", "2500 0e00 0000 ff7f 0000 00000000", "", true},
    {"VECTORJUMP( :L A 0 1 2 )\n:L", "2500 0e00 0000 0000 0000 00000000", kPlanePointsUndefined, true},
};

// VECTORJUMP( rows show two distance forms. With vector 0 32767 0, a distance of 5 becomes 5 *
// 32767 = 163835 (fb7f0200); with 0 1 0 it stays the word 5 and a zero word, so -1 is ffff 0000
// without sign extension. The label word counts from the start of the instruction: 14 for a label
// right behind it, 0 for one right before it. Angles give y = 32767 * sin(elevation), so 45
// degrees is 23169 (815a). An elevation of 91 is reported, yet its vector is still computed and
// written.
TEST(PolygonEncoding, ByteForByte) { check_encodings(kCases); }

TEST(PolygonEncoding, LongPolygonStopsAtTheSceneryBuffer) {
  // Three polygons of 4000 indices take 24042 bytes: the writes stop at the
  // buffer's end and the block is refused at its close.
  std::string body;
  // Each polygon takes 14 bytes plus 4000 index words, 8014 in all, so two of them fit and the
  // third crosses the end in the middle of its index list.
  for (int poly = 0; poly < 3; ++poly) {
    // The vector is given, not computed: the first three indices are 0 1 0, which span no plane,
    // and flag A would add an error of its own.
    body += "POLY( 0 32767 0 1";
    for (int i = 0; i < 2000; ++i) body += " 0 1";
    body += " )\n";
  }
  // These two statements start when the buffer is already full, so their own writers meet the
  // limit from the first byte. The label is defined as well, so that an unresolved label cannot be
  // what fails the run.
  body += "TEXPOLY( 0 32767 0 1 0 0 0 1 0 0 2 0 0 )\nVECTORJUMP( :L 0 1 0 5 )\n:L";
  // The points list keeps indices 0 to 2 valid, which leaves the overflow as the error under test.
  const BlockRun b = assemble_block(body, Block::Visual, kLevelPoints);
  EXPECT_EQ(b.run.exit_code, 1);
  // The exit code alone would also be 1 for an ordinary operand error, so the message has to be
  // matched too. The console text is cut to 400 characters to keep a failure report short.
  EXPECT_TRUE(has_message(b.run, " SCN -> Table overflow")) << b.run.console.substr(0, 400);
}

}  // namespace
