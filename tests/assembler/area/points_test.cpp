#include "assembler/area/points.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/core/keywords.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "common/bgl.h"
#include "common/console.h"
#include "support/assemble.h"
#include "support/block_snippet.h"

namespace {

using namespace block_snippet;

const EncodeCase kRefPointCases[] = {
    // type 8: opcode and the position part only
    {"REFPOINT( 8 N0 E0 )", "8200 0000 00000000 0000 00000000 00000000 0000", "", false},
    {"REFPOINT( 8 N0 E0 V1= 5 E= -1 )", "8200 0000 00000000 0000 00000000 0100ffff 0000", "", false},
    // type 2 in full: label, V1, scale, latitude in 1/128 units, longitude, elevation
    {"REFPOINT( 2 :End 1.0 N47:27:30 E008:33:00 E= 430 V1= 2000 )\n:End",
     "2f00 2000 d007 0000 0000 00000100 0000 d7795000 0000 e17a1406 0000ae01 0000", "", false},
    {"REFPOINT( 2 :L 2 N0 E0 )\n:L", "2f00 2000 0000 0000 0000 00800000 0000 00000000 0000 00000000 00000000 0000", "",
     false},
    {"REFPOINT( 2 :L 0 N0 E0 )\n:L", "2f00 2000 0000 0000 0000 00000100 0000 00000000 0000 00000000 00000000 0000",
     "scalefactor cannot be 0", true},
    // type 7: options without regard to case, the last one of an id wins
    {"REFPOINT( 7 :L 1 N0 E0 e= 1.5 )\n:L",
     "7700 2000 0000 0000 0000 00000100 0000 00000000 0000 00000000 00800100 0000", "", false},
    {"REFPOINT( 7 :L 1 N0 E0 H= 1 E= 2 v3= -1 )\n:L",
     "7700 2000 0000 0000 ffff 00000100 0000 00000000 0000 00000000 00000200 0000", "", false},
    // type 3: the type-2 layout without the scale word
    {"REFPOINT( 3 :L N0 E0 V1= 1 V2= 2 V3= 3 H= 2 )\n:L", "3c00 1c00 0100 0200 0300 0000 00000000 0000 00000000 00000200 0000",
     "", false},
    // option errors: the keyword must stand alone; a word not in the table is skipped
    {"REFPOINT( 7 :L 1 N0 E0 E=10 )\n:L",
     "7700 2000 0000 0000 0000 00000100 0000 00000000 0000 00000000 00000000 0000", "invalid option", true},
    {"REFPOINT( 8 N0 E0 X= V1= 3 )", "8200 0000 00000000 0000 00000000 00000000 0000", "invalid option", true},
    {"REFPOINT( 8 N0 E0 E= )", "8200 0000 00000000 0000 00000000 00000000 0000", "", true},
    // an option's value is the next word, whatever it holds
    {"REFPOINT( 8 N0 E0 E= ) )", "8200 0000 00000000 0000 00000000 00000000 0000", "", false},
    // an unknown type writes nothing and leaves no label field behind
    {"REFPOINT( 5 :L N0 E0 )", "", "illegal RefPoint type", true},
    {"REFPOINT( 2 L 1 N0 E0 )", "2f00 0000 0000 0000 0000 00000100 0000 00000000 0000 00000000 00000000 0000",
     ":Label required", true},
    // missing operands: written with what was read
    {"REFPOINT( 8 N0 )", "8200 0000 00000000 0000 00000000 00000000 0000", "", true},
};

TEST(PointRefpoint, EncodesEveryType) { check_encodings(kRefPointCases); }

TEST(PointRefpoint, TestsTheArea16BoundsInItsPassOnly) {
  const std::string head = "HEADER( 1 N48 N47 E12 E11 )\nAREA16( N47 N46 E9 E8 )\n";
  const AsmResult inside = assemble(head + "REFPOINT( 8 N46:30 E8:30 )\nEND16\n");
  EXPECT_EQ(inside.exit_code, 0) << inside.console;
  for (const char* outside : {"N47:30 E8:30", "N45:30 E8:30", "N46:30 E9:30", "N46:30 E7:30"}) {
    SCOPED_TRACE(outside);
    const AsmResult r = assemble(head + "REFPOINT( 8 " + outside + " )\nEND16\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(has_message(r, kRefPointOutOfArea)) << r.console;
  }
  // A visual block has no such bounds.
  EXPECT_EQ(assemble_block("REFPOINT( 8 S80 W170 )").run.exit_code, 0);
}

const EncodeCase kPointListCases[] = {
    {"POINTS( 0 1 2 3 4 5 6 )", "1a00 0000 0200 0100 0200 0300 0400 0500 0600", "", false},
    {"POINTS( 5 -1 70000 3 )", "1a00 0500 0100 ffff 7011 0300", "", false},
    {"POINTS( 7 )", "1a00 0700 0000", "", true},  // the first index must be followed by a point
    {"POINTS( 0 1 2 )", "1a00 0000 0100 0100 0200 0000", "", true},
    {"POINTS( -1 1 2 3 )", "1a00 ffff 0100 0100 0200 0300", "invalid point index", true},
    {"POINTS( 398 1 1 1 2 2 2 3 3 3 )", "1a00 8e01 0300 0100 0100 0100 0200 0200 0200 0300 0300 0300",
     "overflow auto vector table ...", true},
    // VECPOINTS( without flags: the vectors as given
    {"VECPOINTS( 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 )",
     "2900 0000 0300 0100 0200 0300 0400 0500 0600 0700 0800 0900 0a00 0b00 0c00 0d00 0e00 0f00 1000 1100 1200", "",
     false},
    {"VECPOINTS( M 0 1 1 1 0 32767 0 )", "2900 0000 0100 0100 0100 0100 0000 ff7f 0000", "", true},
    // VECTORPOINTS( is another spelling of VECPOINTS(
    {"VECTORPOINTS( 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 )",
     "2900 0000 0300 0100 0200 0300 0400 0500 0600 0700 0800 0900 0a00 0b00 0c00 0d00 0e00 0f00 1000 1100 1200", "",
     false},
    {"VECTORPOINTS( A 0 3 0 4 0 0 0 0 5 0 )",
     "2900 0000 0300 0300 0000 0400 cc4c 0000 6566 0000 0000 0000 0000 0000 0000 0000 0500 0000 0000 ff7f 0000", "",
     false},
    // two axis letters: the point's pair of words as a direction
    {"VECPOINTS( XY 0 3 0 4 0 0 0 5 0 0 )",
     "2900 0000 0300 0300 0000 0400 cc4c 0000 6566 0000 0000 0000 0000 ff7f 0000 0500 0000 0000 ff7f 0000 0000", "",
     false},
    {"VECPOINTS( YZU 0 0 3 4 5 0 0 0 -2 0 )",
     "2900 0000 0300 0000 0300 0400 0000 cc4c 6566 0500 0000 0000 ff7f 0000 0000 0000 feff 0000 0000 ff7f 0000", "",
     false},
    {"VECPOINTS( XZD 0 3 4 0 0 0 0 -3 -4 0 )",
     "2900 0000 0300 0300 0400 0000 34b3 9b99 0000 0000 0000 0000 0000 0000 0180 fdff fcff 0000 34b3 9b99 0000", "",
     false},
    // A: the point itself as a direction; the origin has none (printed, not counted)
    {"VECPOINTS( A 0 3 0 4 0 0 0 0 5 0 )",
     "2900 0000 0300 0300 0000 0400 cc4c 0000 6566 0000 0000 0000 0000 0000 0000 0000 0500 0000 0000 ff7f 0000", "",
     false},
    // P: elevation and heading of each point
    {"VECPOINTS( P 0 1 1 1 90 0 2 2 2 0 90 3 3 3 45 0 )",
     "2900 0000 0300 0100 0100 0100 0000 ff7f 0000 0200 0200 0200 ff7f 0000 0000 0300 0300 0300 0000 815a 815a", "",
     false},
    // U and D orient axis vectors only: angle vectors stay as given
    {"VECPOINTS( PD 0 1 1 1 90 0 2 2 2 0 90 3 3 3 -45 0 )",
     "2900 0000 0300 0100 0100 0100 0000 ff7f 0000 0200 0200 0200 ff7f 0000 0000 0300 0300 0300 0000 7fa5 815a", "",
     false},
    // no vector form of this statement: points written, vectors 0
    {"VECPOINTS( Z 0 1 1 1 2 2 2 3 3 3 )",
     "2900 0000 0300 0100 0100 0100 0000 0000 0000 0200 0200 0200 0000 0000 0000 0300 0300 0300 0000 0000 0000", "",
     true},
    {"VECPOINTS( PX 0 1 1 1 2 2 2 3 3 3 )",
     "2900 0000 0300 0100 0100 0100 0000 0000 0000 0200 0200 0200 0000 0000 0000 0300 0300 0300 0000 0000 0000", "",
     true},
    {"AUTOPOINTS( 1 2 3 4 5 6 7 8 )", "3100 0100 0200 0300 0400 0500 0600 0700 0800", "", false},
    {"AUTOPOINTS( 1 2 3 4 5 6 7 )", "3100 0100 0200 0300 0400 0500 0600 0700 0000", "", true},
    {"AUTOPOINTS( 1 2 3 4 5 6 7 8 9 )", "3100 0100 0200 0300 0400 0500 0600 0700 0800", "", true},
};

TEST(PointLists, EncodeByteForByte) { check_encodings(kPointListCases); }

TEST(PointLists, OriginVectorIsPrintedNotCounted) {
  const BlockRun b = assemble_block("VECPOINTS( A 0 0 0 0 1 0 0 0 1 0 )");
  EXPECT_EQ(b.run.exit_code, 0);
  EXPECT_NE(b.run.console.find("Nullvector detected\n"), std::string::npos) << b.run.console;
}

// VECPOLY( A ... ) copies the table's point of its first index, which shows
// what the point table holds.
std::string table_point(const BlockRun& b, std::size_t vecpoly_at) {
  return b.raw.size() < vecpoly_at + 10 ? "" : hex(b.raw, vecpoly_at + 4, 6);
}

TEST(PointLists, TableFollowsTheLastListOfTheBlock) {
  // 397 to 399 are kept; the fourth point finds the table full and
  // next_point_index stays 400, so index 399 is still a point of the block.
  BlockRun b = assemble_block("POINTS( 397 0 0 0 1 0 0 0 0 1 9 9 9 )\nVECPOLY( A 399 398 397 )");
  EXPECT_TRUE(has_message(b.run, kAutoVectorOverflow)) << b.run.console;
  EXPECT_EQ(b.run.console.find("plane points not defined"), std::string::npos) << b.run.console;
  EXPECT_EQ(table_point(b, 30), bytes("0000 0000 0100"));

  // A later list that starts lower lowers next_point_index.
  b = assemble_block("POINTS( 10 1 1 1 2 2 2 3 3 3 )\nPOINTS( 0 4 4 4 )\nPOLY( 0 32767 0 0 0 0 11 )");
  EXPECT_TRUE(has_message(b.run, "invalid point index")) << b.run.console;

  // The table outlives the block, but a new block has no points.
  const AsmResult r = assemble(
      "HEADER( 1 N48 N47 E12 E11 )\nAREA( 5 N47 E8 40 )\nPOINTS( 0 0 10 0 10 10 0 0 10 10 )\nENDA\n"
      "AREA( 5 N47 E8 40 )\nPOLY( Z 0 1 2 )\nENDA\n");
  EXPECT_TRUE(has_message(r, "No points defined in this Area")) << r.console;
}

TEST(PointLists, LongListsStopAtTheSceneryBuffer) {
  // Nine lists of 400 points pass the buffer's 20480 bytes: the block is
  // refused at its close and nothing is written past the buffer.
  std::string body;
  for (int list = 0; list < 9; ++list) {
    body += "POINTS( 0";
    for (int i = 0; i < 400; ++i) body += " 1 2 " + std::to_string(i);
    body += " )\n";
  }
  const BlockRun b = assemble_block(body + "POLY( A 0 1 2 )\nVECPOINTS( A 0 1 1 1 2 2 2 3 3 3 )\nREFPOINT( 2 :L 1 N0 E0 )");
  EXPECT_EQ(b.run.exit_code, 1);
  EXPECT_TRUE(has_message(b.run, " SCN -> Table overflow")) << b.run.console.substr(0, 400);
}

TEST(PointHelpers, LookupOptionKeyword) {
  const OptionKeyword table[] = {{"ALTITUDE", 1}, {"E=", 2}, {"V1=", 3}, {"", 0}};
  struct Case {
    const char* word;
    int id;
  };
  const Case cases[] = {{"altitude 5", 1}, {"E= 3", 2}, {"e=\t3", 2}, {"V1=", 3},
                        {"E=10", 0},       {"ALT", 0},  {"V2= 1", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(lookup_option_keyword(c.word, table), c.id) << c.word;
}

TEST(PointHelpers, ParseScaleFactor) {
  Console console;
  AssemblerState s(console);
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const Case cases[] = {{"1", 65536}, {"2", 32768}, {"0.5", 131072}, {"3", 21845}, {"-2", -32767}, {"1e-300", 0},
                        {"inf", 0}};
  for (const Case& c : cases) EXPECT_EQ(parse_scale_factor(s, c.text), c.value) << c.text;
  EXPECT_EQ(s.error_count, 0);
  EXPECT_EQ(parse_scale_factor(s, "0"), 65536);
  EXPECT_EQ(s.error_count, 1);
  EXPECT_STREQ(s.error_message, kScaleFactorZero);
}

}  // namespace
