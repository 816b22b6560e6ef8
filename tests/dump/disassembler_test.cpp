// The block disassembler: every statement family assembled in a block,
// disassembled and assembled again gives the same bytes, with no raw data
// where statements wrote them; raw data, jumps into instructions and damaged
// blocks come back as raw lines and problems.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "assembler/core/operands.h"
#include "dump/block_disassembler.h"
#include "dump/disasm_numbers.h"
#include "dump/block_roundtrip.h"

namespace {

using block_roundtrip::assemble_block;
using block_roundtrip::raw_bytes;
using block_roundtrip::raw_lines;
using block_roundtrip::reassemble;

constexpr char kVisualOpen[] = "AREA( 5 N47 E8 40 )";
constexpr char kArea16Open[] = "AREA16( N47 N46 E9 E8 )";
constexpr char kDynamicOpen[] = "AREA15( N47 N46 E8 E7 & )";
constexpr char kTriangle[] = "POINTS( 0 0 10 0 10 10 0 0 10 10 )\n";

struct Case {
  AreaKind kind;
  const char* open;
  std::string body;
};

// Assembles the case, disassembles its block and checks that the statements
// give the same bytes; returns the disassembly.
BlockDisassembly round_trip(const Case& c) {
  const std::vector<std::uint8_t> block = assemble_block(c.kind, c.open, c.body);
  EXPECT_FALSE(block.empty());
  const BlockDisassembly d = disassemble_block(block, c.kind);
  const std::vector<std::uint8_t> again = reassemble(c.kind, d);
  EXPECT_EQ(hex(again), hex(block)) << block_source(d);
  return d;
}

// One row per statement family, faulty statements among them: each comes
// back as statements only, no raw data.
const Case kStatementCases[] = {
    {AreaKind::Visual, kVisualOpen, "STARTSURFACE\nMOVETO( 1 -2 3 )\nDRAWTO( 4 5 6 7 8 9 )\nENDSURFACE"},
    {AreaKind::Visual, kVisualOpen,
     ":A\nJUMP( :B )\nCALL( :A )\nPERSPECTIVECALL( :A )\nSHADOWCALL( :B )\nTH1( :B )\nCALL_75( :A )\n"
     "PERSPECTIVECALL2( :B )\n:B\nRETURN\nJUMP( : )\nCALL( :Nowhere )"},
    {AreaKind::Visual, kVisualOpen,
     "DEFPOINT( 1 2 3 4 )\nBIGDOT( -1 -2 -3 -4 )\nMOVETOPT( 5 )\nDRAWTOPT( 6 7 )\nDOTPT( 8 9 )\nDOT( 1 2 3 )\n"
     "DOT( 1 2 )\nMOVETO( 32767 -32768 65535 )"},
    {AreaKind::Visual, kVisualOpen, "TEXRELIEF( 1 1 0 0 0 0 1 2 -5 3 4 6 5 6 7 7 8 100 )\nTEXRELIEF( 0 0 9 9 9 9 )"},
    {AreaKind::Visual, kVisualOpen,
     "BITMAP( TREES.BMP 1 2 3 4 )\nPALETTE( A )\nPALETTE( TOOLONGNAME.R8 )\nBITMAP( .X 0 0 0 0 )\nPALETTE( ABCDEFGH.A.B )"},
    {AreaKind::Visual, kVisualOpen,
     std::string(kTriangle) +
         "POLY( A 0 1 2 )\nSHADEDPOLY( 0 32767 0 0.5 0 1 2 )\nTEXWINDOW( M 0 -32767 0 -1.25 2 1 0 )\n"
         "POLY( A 0 1 )\nPOLY( 0 32767 0 0 0 1 5 )\nCONCAVEPOLY\nPOLY( 1 2 3 123456.789 0 1 2 )"},
    {AreaKind::Visual, kVisualOpen,
     std::string(kTriangle) +
         "VECPOLY( A 0 1 2 )\nVECPOLY( 1 2 3 4 5 6 0 1 2 )\nTEXPOLY( A 0 0 0 1 0 0 2 0 0 )\n"
         "TEXPOLY7A( 0 0 32767 0 0 0 0 1 0 0 2 0 0 )\nSHADEDTEXPOLY( AI 0 1 1 1 2 2 2 3 3 )\n"
         "TEXPOLYSHADING( A 0 1 2 )\nTEXPOLYSHADING( P 45 30 )\nTEXPOLYSHADING( 0 32767 )"},
    {AreaKind::Visual, kVisualOpen,
     "VECPOINTS( XY 0 3 0 4 0 0 0 5 0 0 )\nVECTORPOINTS( M 0 1 1 1 0 32767 0 2 2 2 0 0 1 3 3 3 1 0 0 )\n"
     "VECPOINTS( A 0 1 2 3 )\nAUTOPOINTS( 1 2 3 4 5 6 7 8 )\nAUTOPOINTS( 1 2 3 )"},
    {AreaKind::Visual, kVisualOpen,
     std::string(kTriangle) +
         ":T\nVECTORJUMP( :T 0 1 0 5 )\nVECTORJUMP( :T 0 -1 -2 -7 )\nVECTORJUMP( :T 0 32767 0 5.5 )\n"
         "VECTORJUMP( :T PI 90 0 2 )\nVECTORJUMP( :T A 0 1 2 )\nVECTORJUMP( :T 0 0 0 -0.25 )"},
    {AreaKind::Visual, kVisualOpen,
     "REFPOINT( 2 :E 1.0 N47:27:30 E008:33:00 E= 430 V1= 2000 )\n"
     "REFPOINT( 7 :E 0.3 S10.1 W20.2 E= -12.7 V3= -5 )\nREFPOINT( 3 :E N1 E2 E= 0.001 V2= 7 )\n"
     "REFPOINT( 8 N0 E0 H= 99.5 )\nREFPOINT( 2 :E 0 N1 E1 )\nREFPOINT( 7 :E -3 S89.9999 W179.99999 E= -0.00001 )\n"
     "REFPOINT( 2 :E 100000 N0 E0 )\n:E"},
    {AreaKind::Visual, kVisualOpen,
     "IFVARRANGE( :L 2F8 0 100 )\nIFVARRANGE2( :L 2F8 0x10 010 7C -5 5 )\nIFVARRANGE3( :L 1 2 3 4 5 6 7 8 9 )\n"
     "IFVARAND( :L 2A 0F )\nIFVARRANGE2( :L 2F8 0 1 )\n:L"},
    {AreaKind::Visual, kVisualOpen,
     "DOTLINE( 1 2 3 4 5 6 7 )\nDOTLINE( 1 2 3 )\nMOVETEXTURE( 0.5 -0.5 1 0.00001 )\nMOVETEXTURE( 12345.678 -0.00002 )"},
    {AreaKind::Visual, kVisualOpen,
     "SETVAR( 2A 0x10 )\nSETVAR7E( 2B -7 )\nSHADEDCOLOR( 4 F0 )\nLINECOLOR( 4 )\nSURFACECOLOR( FF FF )\n"
     "BRIGHTNESS( 50 )\nBRIGHTNESS( 100.5 )\nBRIGHTNESS( 33.3 )\nBRIGHTNESS( 0 )"},
    {AreaKind::Visual, kVisualOpen,
     "BITMAPMODE( 3 )\nREPEATBITMAP( 1 2 3 )\nSURFACETYPE( 1 2 3 -4.7 )\nROADMOVETO( 1 2 3 4 )\n"
     "ROADLINETO( 1 2 3 4 5 6 )\nROADMOVETO2( 1 2 3 4 )\nROADLINETO2( 1 2 3 )\nTAXIMOVETO( 1 2 3 4 )\n"
     "TAXILINETO( 1 2 3 4 )"},
    {AreaKind::Visual, kVisualOpen,
     ":S\nROTATEDCALL( :S 90 0 -90 )\nROTATEDCALL( :S 0.01 -179.99 359.9 )\n"
     "TRANSFORMCALL( :S 1 2 3 10 2A 20.5 FF -30 0 )\nCALLASM( :S 7 )\nRUNWAYCALL( :S )\n"
     "LAYERCALL( :S 0x20 )\nSETSCALEX( :S 1 2 3 )\nINST_34( :S 4 5 6 )\nSETSCALE( :S 1 2 2 )\n"
     "INST_83( :S 1 2 -0.7 )\nSETSCALE( :S 1 2 0 )\nSETSCALE( :S 1 2 3e6 )\nMONITOR3D( :S 5 )\n"
     "MONITOR3D( :S 1 2 3 4 5 6 )\nSENSEPT( :S 1 2 3 )\nMONITORPT( :S )\nSENSEBORDER( :S 1 2 3 4 )"},
    {AreaKind::Visual, kVisualOpen,
     "BUILDING( 1 2 3 4 5 6 A -5 )\nBUILDING( 1 2 3 4 5 6 A 10 )\nLIFT( 2A 45 1 2 )\nSMOOTHING( 3 )\n"
     "INST_81( 4 )\nCITY\nPERSPECTIVE\nINST_7D\nTRAP"},
    {AreaKind::Visual, kVisualOpen,
     "RUNWAYDATA( N47:15:30 E11:20:00 ALT 100.3 HEAD 90 LEN 3000 WID 45 ID 09L SURF 18 MARKERS FF LIGHTS 3 "
     "THRFLG 1 I1 5 I2 -6 C3 7 THROFFN 100 EXTN 200 THRLIGHTSN A APRLN 2 STROBESN 3 VASIBARSN 4 "
     "VASISLOPEN 3 VASISIDEN L40 VASIDISTN 100 VASISPACEN 50 THROFFF 1 EXTF 2 THRLIGHTSF B APRLF 5 "
     "STROBESF 6 VASIBARSF 7 VASISLOPEF 2.5 VASISIDEF R40 VASIDISTF 100 VASISPACEF 60 )\n"
     "RUNWAYDATA( S1 W2 ID 36C ALT -3.3 )\nRUNWAYDATA( N1 E2 ID 37 VASISIDEN R7 VASISIDEF L7 )\n"
     "RUNWAYDATA( N1 E2 )\nRUNWAYDATA( N1 E2 ID 0 HEAD -90 )"},
    {AreaKind::Visual, kVisualOpen,
     "RUNWAYLIGHTS( HEAD 270 WID 30 LEN 2000 LIGHTS 3 THRLIGHTS 5 APRL 1 STROBES 2 VASIBARS 3 VASISLOPE 3 "
     "VASISIDE R20 VASIDIST 50 VASISPACE 10 )\nRUNWAYLIGHTS( )"},
    {AreaKind::Area16, kArea16Open,
     "REFPOINT( 2 :E 1 N46.5 E8.5 )\nREFPOINT( 8 N46.6 E8.4 )\nIFVARRANGE( :E 1 2 3 )\nCONCAVEPOLY\nRETURN\n"
     "JUMP( :E )\nIFVARAND( :E 1 2 )\nROTATEDCALL( :E 1 2 3 )\nSENSEBORDER( :E 1 2 )\nSETELEVATION( 123.9 )\n"
     "SETELEVATION( -40000 )\nIFVARRANGE3( :E 1 2 3 4 5 6 7 8 9 )\n:E"},
    {AreaKind::Dynamic, kDynamicOpen,
     "PITCHTO( 10 20 )\nBANKTO( -10 5.5 )\nYAWTO( 0 180 )\nGEAR( UP )\nGEAR( down )\nGEAR( 5 )\nGEAR( X )\n"
     "HEADING( 270 )\nMOVEX( 1 2 )\nMOVEZ( 3 4 )\nMOVEY( 5 )\nMOVEXY( 1 2 3 )\nMOVEXZ( 1 2 3 )\nMOVEZY( 1 2 3 )\n"
     "MOVE3D( 1 2 3 4 )\nACCELERATEX( 1 0.5 2 )\nACCELERATEZ( 1 -0.0001 2 )\nACCELERATEY( 1 7.77 2 )\n"
     "ACCELERATEXY( 1 2 3 4 )\nACCELERATEXZ( 1 2 3 4 )\nACCELERATEZY( 1 2 3 4 )\nACCELERATE3D( 1 -1.5 3 4 5 )\n"
     "TURN( 1 45 2 )"},
    {AreaKind::Dynamic, kDynamicOpen,
     ":L\nJUMP( :L )\nCALL( :M )\nRETURN\nHOLD( 100 )\nSLEEP\nAWAKEN( :L )\nJUMP2B( :L 2A 5 )\n"
     "JUMP2C( :M 1 -1 )\nJUMP2D( :L 0 0 )\nJUMP2E( :M FFFF 32767 )\nSETCOLOR( 1 2 )\nSETCOLOR( 1 2 3 )\n"
     ":M\nPATTERN( :L BOAT 3 4 )\nPATTERN( :L 12 0 0 )\nPATTERN( :M 0FE0B F F )\nSETPOS( N47.1 E8.2 500.5 )\n"
     "SETPOS( S1 W1 -0.3 )\nLATREF( S12 )\nEXIT"},
};

TEST(BlockDisassembler, EveryStatementFamilyComesBackAsStatementsWritingTheSameBytes) {
  for (const Case& c : kStatementCases) {
    SCOPED_TRACE(c.body);
    const BlockDisassembly d = round_trip(c);
    EXPECT_EQ(raw_lines(d), 0) << block_source(d);
    EXPECT_TRUE(d.problems.empty()) << d.problems.front().message;
  }
}

// Headers: the coordinates print with the digits they need and no more.
TEST(BlockDisassembler, HeadersPrintShortCoordinatesThatParseBack) {
  const struct {
    AreaKind kind;
    const char* open;
    const char* header;  // the statement expected, "" to check the round trip only
  } cases[] = {
      {AreaKind::Visual, "AREA( 5 N47:30 E8:33 40 )", "AREA( 5 N47.5 E8.55 40 )"},
      {AreaKind::Visual, "AREA( B S33.86 W151.21 255 )", "AREA( B S33.86 W151.21 255 )"},
      {AreaKind::Visual, "AREA( 8 N0 E0 1 )", "AREA( 8 N0 E0 1 )"},
      {AreaKind::Visual, "AREA( 5 N89.99999999 W179.9999999 7 )", ""},
      {AreaKind::Area16, "AREA16( N47 N46 E9 E8 )", "AREA16( N47 N46 E9 E8 )"},
      {AreaKind::Area16, "AREA16( S10 N10 W5 E5 )", ""},
      {AreaKind::Area16, "AREA16( N1 N1 E1 E1 )", "AREA16( N1 N1 E1 E1 )"},
      {AreaKind::Area16, "AREA16( N1.001 N1 E1.001 E1 )", ""},
      {AreaKind::Dynamic, "AREA15( N47 N46 E8 E7 & )", "AREA15( N47 N46 E8 E7 & )"},
      {AreaKind::Dynamic, "AREA15( * N47 N46 E7 E8 )", "AREA15( * N47 N46 E7 E8 )"},
      {AreaKind::Dynamic, "AREA15( N47 N46 E8 E7 N48 N45 E9 E6 )", "AREA15( N47 N46 E8 E7 N48 N45 E9 E6 )"},
      {AreaKind::Dynamic, "AREA15( N1.001 N1 E1.002 E1 )", ""},
      {AreaKind::Dynamic, "AREA15( N47 N46 E8 E7 N47 N46 E8 E7.5 )", ""},
      {AreaKind::Dynamic, "AREA15( N47 N46 E8 E7 )", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.open);
    const BlockDisassembly d = round_trip({c.kind, c.open, ""});
    ASSERT_FALSE(d.lines.empty());
    if (*c.header) {
      EXPECT_EQ(d.lines.front().statement, c.header);
    }
    EXPECT_TRUE(d.problems.empty());
  }
}

TEST(BlockDisassembler, JumpTargetsGetOneLabelEachAtTheirOffsets) {
  const BlockDisassembly d = round_trip({AreaKind::Visual, kVisualOpen, ":Top\nJUMP( :Top )\nCALL( :Top )\nJUMP( : )"});
  // header, label, three jumps, label at the end, ENDA
  ASSERT_EQ(d.lines.size(), 7u);
  EXPECT_EQ(d.lines[1].label, "L000C");
  EXPECT_EQ(d.lines[1].offset, 12u);
  EXPECT_EQ(d.lines[2].statement, "JUMP( :L000C )");
  EXPECT_EQ(d.lines[4].statement, "JUMP( :L0018 )");
  EXPECT_EQ(d.lines[5].label, "L0018");
  EXPECT_EQ(d.lines[6].statement, "ENDA");
}

// Raw data stays raw only where no statement writes its bytes.
TEST(BlockDisassembler, RawDataComesBackRawOnlyWhereNoStatementWritesIt) {
  const struct {
    const char* body;
    std::uint32_t raw;  // raw bytes expected
  } cases[] = {
      {"DBX( 37 00 01 00 02 00 03 00 )", 0},  // the bytes of DOT( 1 2 3 )
      {"DBX( 99 00 )\nDOT( 1 2 3 )", 2},       // an unknown opcode
      {"DBX( 37 )", 1},                        // a lone byte
      {"DBX( 37 00 01 )", 3},                  // cut by the block end
      {"DBX( 0D 00 F4 FF )", 4},               // a jump into the header
      {"DBX( 0D 00 06 00 )\nDOT( 1 2 3 )", 8}, // a jump into DOT(: its bytes no longer read as one
      // a blank inside a file name
      {"DBX( 18 00 01 00 02 00 03 00 04 00 41 20 42 20 20 20 20 20 2E 20 20 20 00 00 )", 24},
      {"DLX( 12345678 )\nDBD( 1 2 3 )\nDWD( -1 )\nDBA( AB )", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const BlockDisassembly d = round_trip({AreaKind::Visual, kVisualOpen, c.body});
    EXPECT_EQ(raw_bytes(d), c.raw) << block_source(d);
  }
}

// An opcode of no statement is noted where it stands; raw data in a source
// writes such bytes too, so they are no damage.
TEST(BlockDisassembler, UnknownOpcodesAreNotedButAreNoDamage) {
  const BlockDisassembly d = round_trip({AreaKind::Visual, kVisualOpen, "DOT( 1 2 3 )\nDBX( 99 00 )"});
  ASSERT_EQ(d.problems.size(), 1u);
  EXPECT_EQ(d.problems[0].offset, 20u);
  EXPECT_EQ(d.problems[0].message, "unknown opcode 0x0099");
  EXPECT_FALSE(d.problems[0].damage);
  EXPECT_EQ(d.lines[2].comment, "unknown opcode 0x0099");
  EXPECT_TRUE(d.lines[2].raw);
}

// Statements that a block kind does not take are raw in that kind.
TEST(BlockDisassembler, InstructionsOfOtherPassesAreRawInTheirBlock) {
  const std::string dbx = "DBX( 37 00 01 00 02 00 03 00 )";  // the bytes of DOT( 1 2 3 )
  for (const Case& c : {Case{AreaKind::Area16, kArea16Open, dbx}, Case{AreaKind::Dynamic, kDynamicOpen, dbx}}) {
    const BlockDisassembly d = round_trip(c);
    EXPECT_GE(raw_lines(d), 1) << block_source(d);
  }
}

// A block cut anywhere, with its length field as it was or set to the cut:
// every byte is accounted for by exactly one line, in order, and nothing
// reads past the span.
TEST(BlockDisassembler, BlocksCutAtEveryLengthStayReadable) {
  const std::vector<std::uint8_t> block =
      assemble_block(AreaKind::Visual, kVisualOpen,
                     std::string(kTriangle) + ":A\nPOLY( A 0 1 2 )\nREFPOINT( 2 :A 1 N1 E1 )\nTEXRELIEF( 1 0 0 0 0 0 1 1 1 2 2 2 )\n"
                                              "JUMP( :A )\nRUNWAYDATA( N1 E1 LEN 5 )");
  ASSERT_FALSE(block.empty());
  for (std::size_t n = 0; n <= block.size(); ++n) {
    for (bool patched : {false, true}) {
      std::vector<std::uint8_t> cut(block.begin(), block.begin() + static_cast<long>(n));
      if (patched && n >= 12) bgl::put_u16(cut.data() + 10, static_cast<std::uint32_t>(n));
      const BlockDisassembly d = disassemble_block(cut, AreaKind::Visual);
      std::uint32_t at = 0;
      for (const DisasmLine& line : d.lines) {
        EXPECT_EQ(line.offset, at) << "cut at " << n;
        at += line.length;
      }
      EXPECT_EQ(at, n);
      if (n < block.size() && !patched) {
        EXPECT_FALSE(d.problems.empty()) << "cut at " << n;
      }
    }
  }
}

TEST(BlockDisassembler, CutInstructionIsReportedWithItsOffset) {
  std::vector<std::uint8_t> block = assemble_block(AreaKind::Visual, kVisualOpen, "DOT( 1 2 3 )\nDOT( 4 5 6 )");
  ASSERT_EQ(block.size(), 28u);
  block.resize(24);
  bgl::put_u16(block.data() + 10, 24);
  const BlockDisassembly d = disassemble_block(block, AreaKind::Visual);
  ASSERT_EQ(d.problems.size(), 1u);
  EXPECT_EQ(d.problems[0].offset, 20u);
  EXPECT_EQ(d.problems[0].message, "DOT cut by the block end");
  EXPECT_TRUE(d.problems[0].damage);
  EXPECT_EQ(d.lines[1].statement, "DOT( 1 2 3 )");
  const std::vector<std::uint8_t> again = reassemble(AreaKind::Visual, d);
  EXPECT_EQ(hex(again), hex(block));
}

TEST(BlockDisassembler, PointListsAndPolygonsGiveTheGeometry) {
  const BlockDisassembly d =
      round_trip({AreaKind::Visual, kVisualOpen, "POINTS( 5 1 2 3 4 5 6 7 8 9 )\nPOLY( A 5 6 7 )\nTEXPOLY( 0 0 1 0 7 0 0 6 0 0 5 0 0 )"});
  ASSERT_EQ(d.points.size(), 3u);
  EXPECT_EQ(d.points[1].index, 6);
  EXPECT_EQ(d.points[1].x, 4);
  EXPECT_EQ(d.points[1].y, 5);
  EXPECT_EQ(d.points[1].z, 6);
  ASSERT_EQ(d.polygons.size(), 2u);
  EXPECT_EQ(d.polygons[0].offset, 12u + 24u);
  EXPECT_EQ(d.polygons[0].points, (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(d.polygons[1].points, (std::vector<int>{7, 6, 5}));
}

}  // namespace

// Bytes that no assembler wrote behind a header that a statement writes:
// random byte code, random instruction words with random fields. Whatever
// decodes, the lines give the bytes back.
TEST(BlockDisassembler, RandomByteCodeBehindAHeaderComesBackByteForByte) {
  std::mt19937 rng(7);
  const struct {
    AreaKind kind;
    const char* open;
  } kinds[] = {{AreaKind::Visual, kVisualOpen}, {AreaKind::Area16, kArea16Open}, {AreaKind::Dynamic, kDynamicOpen}};
  for (const auto& k : kinds) {
    const std::vector<std::uint8_t> header = assemble_block(k.kind, k.open, "");
    ASSERT_FALSE(header.empty());
    for (int round = 0; round < 30; ++round) {
      std::vector<std::uint8_t> block = header;
      const int n = std::uniform_int_distribution<int>(0, 120)(rng);
      for (int i = 0; i < n; ++i) {
        // Mostly small values, so that opcodes of the tables come up often.
        const int v = std::uniform_int_distribution<int>(0, 255)(rng);
        block.push_back(static_cast<std::uint8_t>(v < 160 ? v % 0x84 : v < 200 ? 0 : v));
      }
      const std::size_t length_field = k.kind == AreaKind::Visual ? 10 : k.kind == AreaKind::Area16 ? 1 : 9;
      const std::size_t bias = k.kind == AreaKind::Dynamic ? 11 : 0;
      bgl::put_u16(block.data() + length_field, static_cast<std::uint32_t>(block.size() - bias));
      const BlockDisassembly d = disassemble_block(block, k.kind);
      EXPECT_EQ(hex(reassemble(k.kind, d)), hex(block)) << block_source(d);
    }
  }
}

// A statement keeps the errors the assembler counts for it, so the
// disassembly tells them, and none takes the run past the error limit.
TEST(BlockDisassembler, CountedErrorsStayWithinTheBudget) {
  // No points defined, three indices out of range: four errors.
  const std::vector<std::uint8_t> block = assemble_block(AreaKind::Visual, kVisualOpen, "POLY( 0 1 0 0 5 6 7 )");
  const BlockDisassembly kept = disassemble_block(block, AreaKind::Visual);
  EXPECT_EQ(kept.errors, 4);
  EXPECT_EQ(raw_lines(kept), 0);
  const BlockDisassembly tight = disassemble_block(block, AreaKind::Visual, 3);
  EXPECT_EQ(tight.errors, 0);
  EXPECT_EQ(hex(reassemble(AreaKind::Visual, tight)), hex(block));

  // Raw words that read as a polygon of 40 undefined points stay raw.
  std::string words = "DWX( 3E 28 0 0 0 0 0";
  for (int i = 0; i < 40; ++i) words += " 7";
  const BlockDisassembly d = round_trip({AreaKind::Visual, kVisualOpen, words + " )"});
  EXPECT_LE(d.errors, kAssemblerErrorLimit);
  EXPECT_GT(raw_lines(d), 0);

  // The errors of the header count too.
  EXPECT_EQ(round_trip({AreaKind::Visual, "AREA( 7 N1 E1 0 )", ""}).errors, 2);
  EXPECT_EQ(round_trip({AreaKind::Dynamic, "AREA15( N47 N46 E8 E7 N46.5 N46 E8 E7 )", ""}).errors, 1);
}

// A point list whose statement would not fit the reader's line stays raw;
// one that fits is a statement. A point "-32768 -32768 -32768" takes 21
// characters of the statement.
TEST(BlockDisassembler, StatementsLongerThanASourceLineStayRaw) {
  const struct {
    int points;
    const char* count;  // as DWX( writes it, in hex
    bool raw;
  } cases[] = {{300, "12C", false}, {600, "258", true}};
  for (const auto& c : cases) {
    std::string body = std::string("DWX( 1A 0 ") + c.count + " )\n";
    for (int i = 0; i < c.points; ++i) body += "DWX( 8000 8000 8000 )\n";
    const BlockDisassembly d = round_trip({AreaKind::Visual, kVisualOpen, body});
    ASSERT_GE(d.lines.size(), 3u);
    EXPECT_EQ(d.lines[1].raw, c.raw) << d.lines[1].statement.substr(0, 80);
  }
}

// The operand texts of the fields that lose bits, read by the assembler's
// own parsers, give back the field: every angle, every fifth value of the
// other 16-bit fields, a seeded sweep of the 32-bit ones; and no text with a
// decimal fewer does.
class OperandTexts : public ::testing::Test {
 protected:
  static std::vector<std::int64_t> sweep(std::int64_t lo, std::int64_t hi) {
    std::vector<std::int64_t> v = {lo, lo + 1, -1, 0, 1, hi - 1, hi};
    std::mt19937_64 rng(5);
    std::uniform_int_distribution<std::int64_t> pick(lo, hi);
    for (int i = 0; i < 4000; ++i) v.push_back(pick(rng));
    return v;
  }
  // The text rounded to one decimal fewer, both ways, keeping its prefix.
  static std::vector<std::string> shorter(const std::string& text) {
    const std::size_t point = text.find('.');
    if (point == std::string::npos) return {};
    std::size_t digits = 0;
    while (digits < text.size() && !std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    const std::string prefix = text.substr(0, digits);
    const double value = std::stod(text.substr(digits));
    const int decimals = static_cast<int>(text.size() - point - 2);
    const double step = std::pow(10.0, -decimals);
    std::vector<std::string> out;
    for (double v : {std::floor(value / step) * step, std::ceil(value / step) * step}) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
      out.push_back(prefix + buf);
    }
    return out;
  }
  template <typename Text, typename Read>
  static void check(std::int64_t v, Text text, Read read) {
    const std::optional<std::string> t = text(v);
    ASSERT_TRUE(t) << v;
    EXPECT_EQ(read(*t), v) << *t;
    for (const std::string& s : shorter(*t)) EXPECT_NE(read(s), v) << *t << " and " << s;
  }
};

TEST_F(OperandTexts, AnglesAndSixteenBitReals) {
  for (std::int64_t v = 0; v <= 0xFFFF; ++v) {
    check(v, [](std::int64_t x) { return disasm::angle_text(static_cast<std::uint16_t>(x)); },
          [](const std::string& t) { return std::int64_t{static_cast<std::uint16_t>(parse_rounded_scaled(t.c_str()))}; });
    if (v % 5 != 0) continue;
    check(v, [](std::int64_t x) { return disasm::fixed_text(static_cast<std::uint32_t>(x), 4096.0, 16); },
          [](const std::string& t) {
            return std::int64_t{static_cast<std::uint16_t>(real_to_i32(parse_real(t.c_str()) * 4096.0))};
          });
    if (v <= 32767) {
      check(v, [](std::int64_t x) { return disasm::percent_text(static_cast<std::uint16_t>(x)); },
            [](const std::string& t) { return std::int64_t{real_to_i32(parse_real(t.c_str()) * 327.67 + 0.5)}; });
    }
  }
}

TEST_F(OperandTexts, CoordinatesAndThirtyTwoBitReals) {
  for (std::int64_t v : sweep(-16777215, 16777215)) {
    check(v, [](std::int64_t x) { return disasm::latitude_text(x, x, 7); },
          [](const std::string& t) { return std::int64_t{parse_latitude(t.c_str(), 7)}; });
  }
  for (std::int64_t v : sweep(-2147483647, 2147483647)) {
    check(v, [](std::int64_t x) { return disasm::longitude_text(x, x, 0); },
          [](const std::string& t) { return std::int64_t{parse_longitude(t.c_str(), 0)}; });
    check(v, [](std::int64_t x) { return disasm::fixed_text(static_cast<std::uint32_t>(x), 65536.0, 32); },
          [](const std::string& t) { return std::int64_t{real_to_i32(parse_real(t.c_str()) * 65536.0)}; });
    check(v, [](std::int64_t x) { return disasm::fixed_rounded_text(static_cast<std::int32_t>(x), 65536.0); },
          [](const std::string& t) { return std::int64_t{real_to_i32(parse_real(t.c_str()) * 65536.0 + 0.5)}; });
    check(v, [](std::int64_t x) { return disasm::distance_text(static_cast<std::int32_t>(x)); },
          [](const std::string& t) {
            const double d = parse_real(t.c_str());
            return std::int64_t{d == 0 ? 0 : real_to_i32(d > 0 ? d * 32767.0 + 0.5 : d * 32767.0 - 0.5)};
          });
    check(v, [](std::int64_t x) { return disasm::scale_text(static_cast<std::int32_t>(x)); },
          [](const std::string& t) { return std::int64_t{real_to_i32(65536.0 / parse_real(t.c_str()) + 0.5)}; });
  }
}
