#include "assembler/instructions/objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/area/area_blocks.h"
#include "common/bgl.h"
#include "support/assemble.h"
#include "support/block_snippet.h"

namespace {

using namespace block_snippet;

const EncodeCase kCases[] = {
    // BUILDING( six dec, hex, dec-or-hex ): the last two come first in the instruction
    {"BUILDING( 1 2 3 4 5 6 A -5 )", "4900 0a00 fbff 0100 0200 0300 0400 0500 0600", "", false},
    {"BUILDING( 1 2 3 4 5 6 A 10 )", "4900 0a00 1000 0100 0200 0300 0400 0500 0600", "", false},
    {"BUILDING( -1 2 3 4 5 6 ffff +10 )", "4900 ffff 0a00 ffff 0200 0300 0400 0500 0600", "", false},
    {"BUILDING( 1 2 3 )", "4900 0000 0000 0100 0200 0300 0000 0000 0000", "", true},
    {"BUILDING( 1 2 3 4 5 6 7 8 9 )", "4900 0700 0800 0100 0200 0300 0400 0500 0600", "", true},
    // LIFT( hex angle dec dec )
    {"LIFT( 1F 90 -1 2 )", "5700 1f00 0040 ffff 0200", "", false},
    {"LIFT( 1F 90 -1 )", "5700 1f00 0040 ffff 0000", "", true},
    // SMOOTHING( and INST_81( dec )
    {"SMOOTHING( 3 )", "8100 0300", "", false},
    {"INST_81( -1 )", "8100 ffff", "", false},
    {"SMOOTHING( )", "8100 0000", "", true},
    {"SMOOTHING( 1 2 )", "8100 0100", "", true},
    // TEXRELIEF( a b four dec, (a+1)(b+1) points ): minimum and maximum point value at +14 and +16
    {"TEXRELIEF( 1 1 7 8 9 10 1 2 -5 3 4 100 5 6 -7 7 8 0 )",
     "1500 0100 0100 0700 0800 0900 0a00 f9ff 6400 0102fbff 03046400 0506f9ff 07080000", "", false},
    {"TEXRELIEF( 0 0 0 0 0 0 1 1 -4 )", "1500 0000 0000 0000 0000 0000 0000 fcff 0000 0101fcff", "", false},
    {"TEXRELIEF( 0 0 0 0 0 0 256 -1 70000 )", "1500 0000 0000 0000 0000 0000 0000 7011 7011 00ff7011", "", false},
    {"TEXRELIEF( 1 1 0 0 0 0 1 1 1 2 2 2 3 3 3 )",
     "1500 0100 0100 0000 0000 0000 0000 0100 0300 01010100 02020200 03030300 00000000",
     "invalid number of matrix points", true},
    {"TEXRELIEF( 0 0 0 0 0 0 1 1 1 2 2 2 )", "1500 0000 0000 0000 0000 0000 0000 0100 0100 01010100",
     "invalid number of matrix points", true},
    {"TEXRELIEF( 0 0 0 0 0 0 )", "1500 0000 0000 0000 0000 0000 0000 ff7f 0000 00000000",
     "invalid number of matrix points", true},
    {"TEXRELIEF( 0 0 0 0 0 0 1 2 )", "1500 0000 0000 0000 0000 0000 0000 0000 0000 01020000",
     "invalid number of matrix points", true},
    {"TEXRELIEF( 0 0 0 0 )", "1500 0000 0000 0000 0000 0000 0000 ff7f 0000 00000000",
     "invalid number of matrix points", true},
    // the one-word markers; TRAP writes nothing
    {"CITY\nPERSPECTIVE\nTRAP\nINST_7D", "7f00 7600 7d00", "", false},
    {"TRAP", "", "", false},
    // SETELEVATION( acts in the Sect.16 pass only
    {"SETELEVATION( 430 )", "", "", false},
};

TEST(ObjectEncoding, ByteForByte) { check_encodings(kCases); }

const EncodeCase kArea16Cases[] = {
    // SETELEVATION( real ), truncated to 16 bits
    {"SETELEVATION( 430.9 )", "7100 ae01", "", false},
    {"SETELEVATION( -1.5 )", "7100 ffff", "", false},
    {"SETELEVATION( 1e300 )", "7100 0000", "", false},
    {"SETELEVATION( )", "7100 0000", "", true},
    {"SETELEVATION( 1 2 )", "7100 0100", "", true},
    {"TRAP", "", "", false},
    // the visual-only objects are not selected in this pass
    {"BUILDING( 1 2 3 4 5 6 7 8 )\nLIFT( 1 2 3 4 )\nSMOOTHING( 1 )\nTEXRELIEF( 0 0 0 0 0 0 1 1 1 )\nCITY", "", "",
     false},
};

TEST(ObjectEncoding, AreaSixteenBlocks) { check_encodings(kArea16Cases, Block::Area16); }

// The visual statements are walked by the table's test; SETELEVATION( acts
// in area-16 blocks alone.
TEST(ObjectEncoding, SetElevationSilentOutsideABlock) {
  AsmResult r = assemble("HEADER( 1 N48 N47 E12 E11 )\nSETELEVATION( )\nSETELEVATION( 1 )\nAREA16( N47 N46 E9 E8 )\nEND16\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(r.console.find("Parameter error"), std::string::npos) << r.console;
}

// A matrix too large for the block: the instruction is refused by the
// buffer, and the block is dropped at its close instead of being cut.
TEST(ObjectEncoding, ReliefLargerThanTheBlockIsRefused) {
  AsmResult r = assemble("HEADER( 1 N48 N47 E12 E11 )\nAREA( 5 N47 E8 40 )\nTEXRELIEF( 254 255 0 0 0 0 1 1 1 )\nENDA\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(has_message(r, kInvalidMatrixPoints)) << r.console;
  EXPECT_TRUE(has_message(r, kScnOverflow)) << r.console;
  EXPECT_EQ(section_bytes(r.bgl, bgl::kVisualOffset).size(), 0u);
}

}  // namespace
