#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "assembler/core/state.h"
#include "assembler/driver/command_table.h"
#include "common/bgl.h"
#include "common/console.h"
#include "support/assemble.h"

namespace {

constexpr const char kHeader[] = "HEADER( 1 N48 N45 E9 E7 )\n";
constexpr const char kOpen[] = "AREA15( N47 N46 E8 E7 & )\n";
constexpr std::size_t kBandEntry = 10;     // band entry and its 0 byte, ahead of the first block
constexpr std::size_t kDynHeader = 43;
constexpr std::size_t kLengthField = 9;    // holds the block length less 11

// The instruction bytes of block `index` of section 15, or "<no block>".
std::string dynamic_code(const AsmResult& r, int index = 0) {
  const std::vector<std::uint8_t> section = section_bytes(r.bgl, bgl::kDynamicOffset);
  std::size_t at = kBandEntry;
  for (int i = 0;; ++i) {
    if (section.size() < at + kDynHeader || section[at] != 0x04) return "<no block>";
    const std::size_t length = bgl::get_u16(section.data() + at + kLengthField) + 11u;
    if (i == index) return hex(section, at + kDynHeader, length - kDynHeader);
    at += length;
  }
}

AsmResult assemble_dynamic(const std::string& body) {
  return assemble(std::string(kHeader) + kOpen + body + "\nEND15\n");
}

std::string bytes(const char* text) { return hex(unhex(text)); }

struct DynCase {
  const char* body;
  const char* code;
  bool failed;
  const char* message;  // the message line expected with the report, if any
};

const DynCase kCases[] = {
    // attitude and heading: angles rounded half away from zero, low 16 bits
    {"PITCHTO( 10 20 )", "01 1c07 390e", false, nullptr},
    {"BANKTO( -90 180 )", "02 00c0 ff7f", false, nullptr},
    {"YAWTO( 360 -180 )", "03 feff 0180", false, nullptr},
    {"HEADING( 90 )", "07 0040", false, nullptr},
    {"PITCHTO( 10 )", "01 1c07 0000", true, nullptr},
    {"PITCHTO( 10 20 30 )", "01 1c07 390e", true, nullptr},
    {"HEADING( 90)", "07 0040", true, nullptr},
    // gear: a number's low byte, or UP / DOWN in any case
    {"GEAR( UP )", "04 00", false, nullptr},
    {"GEAR( down )", "04 01", false, nullptr},
    {"GEAR( 5 )", "04 05", false, nullptr},
    {"GEAR( 300 )", "04 2c", false, nullptr},
    {"GEAR( -1 )", "04 00", true, "invalid function code"},
    {"GEAR( UPPER )", "04 00", true, "invalid function code"},
    {"GEAR( )", "04 00", true, nullptr},
    {"GEAR( UP DOWN )", "04 00", true, nullptr},
    // moves: counted lists of decimal words
    {"MOVEX( 1 -2 )", "12 0100 feff", false, nullptr},
    {"MOVEZ( 3 4 )", "13 0300 0400", false, nullptr},
    {"MOVEY( 70000 5 )", "14 7011 0500", false, nullptr},
    {"MOVEXY( 1 2 3 )", "15 0100 0200 0300", false, nullptr},
    {"MOVEXZ( 1 2 3 )", "16 0100 0200 0300", false, nullptr},
    {"MOVEZY( 1 2 3 )", "17 0100 0200 0300", false, nullptr},
    {"MOVE3D( 1 2 3 4 )", "18 0100 0200 0300 0400", false, nullptr},
    {"MOVEX( 5 )", "12 0500 0000", true, nullptr},
    {"MOVEX( 1 2 3 )", "12 0100 0200", true, nullptr},
    {"MOVEX( )", "12 0000 0000", true, nullptr},
    {"MOVEX( 1 2)", "12 0100 0200", false, nullptr},  // no closing check
    // accelerations: the second operand times 4096, truncated, low 16 bits
    {"ACCELERATEX( 1 0.5 2 )", "19 0100 0008 0200", false, nullptr},
    {"ACCELERATEZ( 1 1.5 2 )", "1a 0100 0018 0200", false, nullptr},
    {"ACCELERATEY( 0 -0.0001 0 )", "1b 0000 0000 0000", false, nullptr},
    {"ACCELERATEY( 0 -2.5 0 )", "1b 0000 00d8 0000", false, nullptr},
    {"ACCELERATEX( 0 8 0 )", "19 0000 0080 0000", false, nullptr},
    {"ACCELERATEX( 0 1e300 0 )", "19 0000 0000 0000", false, nullptr},
    {"ACCELERATEXY( 1 0.25 3 4 )", "1c 0100 0004 0300 0400", false, nullptr},
    {"ACCELERATEXZ( 1 0.25 3 4 )", "1d 0100 0004 0300 0400", false, nullptr},
    {"ACCELERATEZY( 1 0.25 3 4 )", "1e 0100 0004 0300 0400", false, nullptr},
    {"ACCELERATE3D( 1 2 3 4 5 )", "1f 0100 0020 0300 0400 0500", false, nullptr},
    {"ACCELERATE3D( 1 2 3 4 )", "1f 0100 0020 0300 0400 0000", true, nullptr},
    // turn and hold
    {"TURN( 1 90 -1 )", "20 0100 0040 ffff", false, nullptr},
    {"TURN( 1 90 )", "20 0100 0040 0000", true, nullptr},
    {"HOLD( 100 )", "27 6400", false, nullptr},
    {"HOLD( 1 2 )", "27 0100", true, nullptr},
    // one-byte instructions
    {"SLEEP", "29", false, nullptr},
    {"EXIT", "ff", false, nullptr},
    {"RETURN", "26", false, nullptr},
    // label instructions: distance from the opcode byte (the block's code starts at 43)
    {":L\nJUMP( :L )", "24 0000", false, nullptr},
    {"CALL( :E )\n:E", "25 0300", false, nullptr},
    {":L\nSLEEP\nAWAKEN( :L )", "29 2a ffff", false, nullptr},
    {"JUMP( : )\nEXIT", "24 0400 ff", false, nullptr},
    {"JUMP( :L 5 )\n:L", "24 0300", true, nullptr},
    {"JUMP( L )", "24 0000", true, ":Label required"},
    {"JUMP( :Nowhere )\nSLEEP", "24 0400 29", true, "unresolved label :Nowhere"},
    // conditional jumps: label, hex, dec
    {"JUMP2E( :E 1F 5 )\n:E", "2e 0700 1f00 0500", false, nullptr},
    {"JUMP2D( :E 1F 5 )\n:E", "2d 0700 1f00 0500", false, nullptr},
    {"JUMP2B( :E FFFF -1 )\n:E", "2b 0700 ffff ffff", false, nullptr},
    {"SLEEP\n:E\nJUMP2C( :E 10 16 )", "29 2c 0000 1000 1000", false, nullptr},
    {"JUMP2E( :E )\n:E", "2e 0700 0000 0000", true, nullptr},
    {"JUMP2E( :E 1 )\n:E", "2e 0700 0100 0000", true, nullptr},
    {"JUMP2E( :E 1 2 3 )\n:E", "2e 0700 0100 0200", true, nullptr},
    // colours: two or three hex bytes, the third 0xF0 unless given
    {"SETCOLOR( 1 2 )", "31 01 02 f0", false, nullptr},
    {"SETCOLOR( 1 2 3 )", "31 01 02 03", false, nullptr},
    {"SETCOLOR( 1FF AB CD )", "31 ff ab cd", false, nullptr},
    {"SETCOLOR( 1 )", "31 01 00 f0", true, nullptr},
    {"SETCOLOR( 1 2 3 4 )", "31 01 02 03", true, nullptr},
    // patterns: label at +3, object code at +1, two nibbles at +7
    {"PATTERN( :L BOAT 3 4 )\n:L", "32 0ffe 0800 0000 34", false, nullptr},
    {":L\nPATTERN( :L 12 0 0 )", "32 1200 0000 0000 00", false, nullptr},
    {":L\nPATTERN( :L truck 1F 2A )", "32 10fe 0000 0000 fa", false, nullptr},
    {":L\nPATTERN( :L CESSNA 0 1 )", "32 0bfe 0000 0000 01", false, nullptr},
    {":L\nPATTERN( :L PLANE 1 2 )", "32 0000 0000 0000 12", true, "invalid object code"},
    {"PATTERN( L BOAT 3 4 )", "32 0ffe 0000 0000 34", true, ":Label required"},
    {":L\nPATTERN( :L BOAT 3 )", "32 0ffe 0000 0000 30", true, nullptr},
    {":L\nPATTERN( :L )", "32 0000 0000 0000 00", true, "invalid object code"},  // `)` is looked up too
    // positions: latitude 90 degrees = 10001750, longitude 180 = 0x7FFFFFFF, altitude times 65536
    {"SETPOS( N0 E0 0 )", "33 0000 00000000 0000 00000000 00000000 0000", false, nullptr},
    {"SETPOS( N90 E180 1.5 )", "33 0000 569d9800 0000 ffffff7f 00800100 0000", false, nullptr},
    {"SETPOS( S45 W90 -0.5 )", "33 0000 55b1b3ff 0000 010000c0 0080ffff 0000", false, nullptr},
    {"SETPOS( N0 E0 0.00001 )", "33 0000 00000000 0000 00000000 00000000 0000", false, nullptr},
    {"SETPOS( N0 E0 )", "33 0000 00000000 0000 00000000 00000000 0000", true, nullptr},
    {"SETPOS( ) N0 E0 0 )", "33 0000 00000000 0000 00000000 00000000 0000", true, nullptr},
    {"LATREF( N45 )", "34 0000 ab4e4c00", false, nullptr},
    {"LATREF( ) )", "34 0000 00000000", true, nullptr},
    {"LATREF( N45 N46 )", "34 0000 ab4e4c00", true, nullptr},
};

TEST(DynInstructions, ByteForByte) {
  for (const DynCase& c : kCases) {
    SCOPED_TRACE(c.body);
    AsmResult r = assemble_dynamic(c.body);
    EXPECT_EQ(dynamic_code(r), bytes(c.code));
    EXPECT_EQ(r.exit_code, c.failed ? 1 : 0) << r.console;
    if (c.message) {
      EXPECT_NE(r.console.find(std::string("  -> ") + c.message + "\n"), std::string::npos) << r.console;
    }
  }
}

// A program that uses labels in both directions at odd offsets, as one
// block's code reviewed byte by byte.
TEST(DynInstructions, ProgramWithLabels) {
  AsmResult r = assemble_dynamic(
      "SETPOS( N0 E0 0 )\n"           // 43
      ":Top\n"
      "PATTERN( :Shape BOAT 1 2 )\n"  // 62, Shape at 92: +30 counted from 62
      "MOVEX( 1 2 )\n"                // 70
      "JUMP2B( :Top 3 4 )\n"          // 75: 62 - 75
      "CALL( :Sub )\n"                // 82: 88 - 82
      "JUMP( :Top )\n"                // 85: 62 - 85
      ":Sub\n"
      "DBX( 1 2 3 4 )\n"              // 88
      ":Shape\n"
      "RETURN\n");                    // 92
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(dynamic_code(r), bytes("33 0000 00000000 0000 00000000 00000000 0000"
                                   "32 0ffe 1e00 0000 12"
                                   "12 0100 0200"
                                   "2b f3ff 0300 0400"
                                   "25 0600"
                                   "24 e9ff"
                                   "01 02 03 04"
                                   "26"));
}

TEST(DynInstructions, NothingOutsideADynamicBlock) {
  const std::string statements =
      "PITCHTO( 10 20 )\nGEAR( BAD )\nMOVEX( 1 )\nSETCOLOR( 1 )\nPATTERN( :L X 1 2 )\n"
      "SETPOS( )\nLATREF( )\nSLEEP\nEXIT\nAWAKEN( x )\nJUMP2E( :L )\n";
  // Before and after the block, and inside a visual block where only RETURN
  // and JUMP( act, in their visual form.
  const std::string shared = "JUMP( x )\nCALL( x )\nRETURN\nHOLD( )\n";
  AsmResult r = assemble(std::string(kHeader) + statements + shared + kOpen + "EXIT\nEND15\n" + statements + shared +
                         "AREA( 5 N47 E8 40 )\n" + statements + "RETURN\nJUMP( :L )\n:L\nENDA\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(dynamic_code(r), "ff");
  EXPECT_EQ(dynamic_code(r, 1), "<no block>");
  const std::vector<std::uint8_t> visual = section_bytes(r.bgl, bgl::kVisualOffset);
  ASSERT_GE(visual.size(), kBandEntry + 12 + 6);
  EXPECT_EQ(hex(visual, kBandEntry + 12, 6), bytes("2200 0d00 0400"));
}

// Only the keywords that both the visual and the Dyn sec pass encode, each
// in its own way, carry a second handler for the Dyn sec pass.
TEST(DynDispatch, SharedKeywordsCarryADynamicEncoding) {
  const std::set<std::string> shared = {"RETURN", "JUMP(", "CALL("};
  for (int row = 0; row < kCommandRows; ++row) {
    const CommandEntry& e = kCommandTable[row];
    SCOPED_TRACE(e.keyword);
    EXPECT_EQ(e.dynamic_handler != nullptr, shared.count(e.keyword) == 1);
    if (e.dynamic_handler) {
      EXPECT_TRUE(e.mask_a & kDynamicBit);
      EXPECT_TRUE(e.mask_a & kVisualBit);
    }
  }
}

// A block that runs out of room: the instruction that does not fit is not
// written, the statements after it are still checked, and the block is
// refused at its close while the next block of the pass is kept.
TEST(DynInstructions, FullBlockIsRefused) {
  std::string body;
  for (int i = 0; i < 2270; ++i) body += "MOVE3D( 1 2 3 4 )\n";  // 43 + 2270 * 9 = 20473 bytes
  body += "SETPOS( N1 E1 1 )\nJUMP( :Nowhere )\nPATTERN( :L BAD 1 2 )\nSLEEP\n";
  AsmResult r = assemble(std::string(kHeader) + kOpen + body + "END15\n" + kOpen + "EXIT\nEND15\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.console.find("  -> invalid object code\n"), std::string::npos) << r.console.substr(0, 2000);
  EXPECT_NE(r.console.find(" S15 -> Table overflow"), std::string::npos);
  EXPECT_EQ(r.console.find("unresolved label"), std::string::npos);
  EXPECT_EQ(dynamic_code(r), "ff");
}

}  // namespace
