#include "assembler/instructions/calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/area/area_blocks.h"
#include "common/bgl.h"
#include "support/assemble.h"
#include "support/block_snippet.h"

namespace {

using namespace block_snippet;

// The block header is 12 bytes, so a label right behind one instruction of
// n bytes gives the field n.
const EncodeCase kCases[] = {
    // ROTATEDCALL( :label three angles )
    {"ROTATEDCALL( :L 90 0 -90 )\n:L", "3300 0a00 0040 0000 00c0", "", false},
    {":L\nROTATEDCALL( :L 180 -180 360 )", "3300 0000 ff7f 0180 feff", "", false},
    {"ROTATEDCALL( :L 90 0 )\n:L", "3300 0a00 0040 0000 0000", "", true},
    {"ROTATEDCALL( :L 1 2 3 4 )\n:L", "3300 0a00 b600 6c01 2202", "", true},
    {"ROTATEDCALL( :L )\n:L", "3300 0a00 0000 0000 0000", "", true},
    // TRANSFORMCALL( :label three dec, three pairs of angle and hex variable )
    {"TRANSFORMCALL( :L 1 -2 70000 90 2F8 45 a -1 FFFF )\n:L", "4600 1600 0100 feff 7011 0040 f802 0020 0a00 4aff ffff",
     "", false},
    {"TRANSFORMCALL( :L 1 2 3 )\n:L", "4600 1600 0100 0200 0300 0000 0000 0000 0000 0000 0000", "", true},
    {"TRANSFORMCALL( :L 1 2 3 4 5 6 7 8 9 10 )\n:L", "4600 1600 0100 0200 0300 d802 0500 4404 0700 b005 0900", "", true},
    // IFVARAND( :label variable mask ), both hex
    {"IFVARAND( :L 2A 0F )\n:L", "3900 0800 2a00 0f00", "", false},
    {"IFVARAND( :L 2A )\n:L", "3900 0800 2a00 0000", "", true},
    {"IFVARAND( :L 2A 0F 1 )\n:L", "3900 0800 2a00 0f00", "", true},
    // CALLASM( :label dec )
    {"CALLASM( :L 7 )\n:L", "5400 0600 0700", "", false},
    {"CALLASM( :L )\n:L", "5400 0600 0000", "", true},
    {"CALLASM( L 7 )", "5400 0000 0700", ":Label required", true},
    // RUNWAYCALL( and LAYERCALL( :label [int] ), 24 when no value is given
    {"RUNWAYCALL( :L )\n:L", "7400 0600 1800", "", false},
    {"LAYERCALL( :L 0x20 )\n:L", "7400 0600 2000", "", false},
    {"RUNWAYCALL( :L 010 )\n:L", "7400 0600 0800", "", false},
    {"RUNWAYCALL( :L 1 2 )\n:L", "7400 0600 0100", "", true},
    // SETSCALEX( and INST_34( :label three dec )
    {"SETSCALEX( :L 1 -1 300 )\n:L", "3400 0a00 0100 ffff 2c01", "", false},
    {"INST_34( :L 1 2 )\n:L", "3400 0a00 0100 0200 0000", "", true},
    {"SETSCALEX( :L )\n:L", "3400 0a00 0000 0000 0000", "", true},
    // SETSCALE( and INST_83( :label two dec, scale factor 65536 / f )
    {"SETSCALE( :L 1 2 2 )\n:L", "8300 0c00 0100 0200 00800000", "", false},
    {"SETSCALE( :L 1 2 0.5 )\n:L", "8300 0c00 0100 0200 00000200", "", false},
    {"INST_83( :L 1 2 0 )\n:L", "8300 0c00 0100 0200 00000100", "scalefactor cannot be 0", true},
    {"SETSCALE( :L 1 2 3 4 )\n:L", "8300 0c00 0100 0200 55550000", "", true},
    // MONITOR3D( :label up to six dec )
    {"MONITOR3D( :L 5 )\n:L", "7300 1000 0500 0000 0000 0000 0000 0000", "", false},
    {"MONITOR3D( :L 1 2 3 4 5 6 )\n:L", "7300 1000 0100 0200 0300 0400 0500 0600", "", false},
    {"MONITOR3D( :L 1 2 3 4 5 6 7 )\n:L", "7300 1000 0100 0200 0300 0400 0500 0600", "Parameter count", true},
    {"MONITOR3D( :L )\n:L", "7300 1000 0000 0000 0000 0000 0000 0000", "Parameter count", true},
    // SENSEPT( and MONITORPT( :label n values ), 6 + 2n bytes
    {"SENSEPT( :L )\n:L", "6200 0600 0000", "", false},
    {"MONITORPT( :L 1 -2 3 )\n:L", "6200 0c00 0300 0100 feff 0300", "", false},
    // SENSEBORDER( :label n pairs ), 6 + 4n bytes
    {"SENSEBORDER( :L 1 2 -3 4 )\n:L", "7000 0e00 0200 0100 0200 fdff 0400", "", false},
    {"SENSEBORDER( :L 1 2 3 )\n:L", "7000 0e00 0200 0100 0200 0300 0000", "", true},
    {"SENSEBORDER( :L )\n:L", "7000 0600 0000", "", false},
};

TEST(CallEncoding, ByteForByte) { check_encodings(kCases); }

// In the Sect.16 pass the guards and the rotated call are written into an
// area-16 block (header 14 bytes); the visual-only calls write nothing there.
TEST(CallEncoding, GuardsActInAreaSixteenBlocks) {
  AsmResult r = assemble(
      "HEADER( 1 N48 N47 E12 E11 )\nAREA16( N47 N46 E9 E8 )\n"
      "ROTATEDCALL( :L 90 0 -90 )\nIFVARAND( :L 1 2 )\nCALLASM( :L 1 )\nSETSCALE( :L 1 2 3 )\n"
      "SENSEBORDER( :L 1 2 )\n:L\nEND16\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  const std::vector<std::uint8_t> section = section_bytes(r.bgl, bgl::kMarkersOffset);
  ASSERT_GE(section.size(), 10u + 14u + 28u);
  EXPECT_EQ(bgl::get_u16(section.data() + 10 + 1), 14 + 28);
  EXPECT_EQ(hex(section, 10 + 14, 28), bytes("3300 1c00 0040 0000 00c0  3900 1200 0100 0200  7000 0a00 0100 0100 0200"));
}

// Statements whose text a source line cannot give (no closing parenthesis)
// are run through their handlers directly.
using CallHandlers = OpenBlockTest;

TEST_F(CallHandlers, OpenListsMustEndWithAParenthesis) {
  EXPECT_EQ(run(handle_sensept, ":L 1 2"), bytes("6200 0000 0200 0100 0200"));
  EXPECT_TRUE(s.param_error);
  EXPECT_EQ(run(handle_senseborder, ":L 1 2"), bytes("7000 0000 0100 0100 0200"));
  EXPECT_TRUE(s.param_error);
  EXPECT_EQ(run(handle_monitor3d, ":L 1 2"), bytes("7300 0000 0100 0200 0000 0000 0000 0000"));
  EXPECT_STREQ(s.error_message, kParameterCount);
}

// A call that does not fit into the block is refused by the buffer: nothing
// is written past its end and the block is dropped when it closes.
TEST_F(CallHandlers, InstructionPastTheBufferIsRefused) {
  std::vector<std::uint8_t> fill(static_cast<std::size_t>(kMaxScbuf - 12 - 4), 0xAB);
  ASSERT_TRUE(emit_bytes(s, fill.data(), static_cast<std::int32_t>(fill.size())));
  EXPECT_EQ(run(handle_rotatedcall, ":L 1 2 3 )"), "");
  EXPECT_TRUE(s.area.scbuf_overflow);
  EXPECT_EQ(s.labels.patch_count, 1);  // the block's length field only
  handle_enda(s, "");
  EXPECT_STREQ(s.error_message, kScnOverflow);
  EXPECT_EQ(s.store.entry_count, 0);
}

}  // namespace
