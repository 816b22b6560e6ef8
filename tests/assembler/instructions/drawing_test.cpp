#include "assembler/instructions/drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bgl.h"
#include "support/assemble.h"
#include "support/block_snippet.h"

namespace {

using namespace block_snippet;

constexpr const char kHeader[] = "HEADER( 1 N48 N47 E12 E11 )\n";
constexpr const char kParamError[] = "Parameter error in line";

// The name field as bytes.
std::string name_hex(const char* twelve) {
  return hex(reinterpret_cast<const std::uint8_t*>(twelve), 12);
}

// The message line under the first parameter-error report (after the line
// of the statement's excerpt), or "" when the report has none.
std::string report_message(const std::string& console) {
  std::size_t at = console.find(kParamError);
  for (int line = 0; line < 2 && at != std::string::npos; ++line) {
    at = console.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return "";
  if (console.compare(at, 5, "  -> ") != 0) return "";
  return console.substr(at + 5, console.find('\n', at) - at - 5);
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct Case {
  const char* body;
  std::string code;
  bool failed;                    // reported as a parameter error
  const char* message = nullptr;  // the message line under the report
};

const Case kCases[] = {
    // variables: hex variable, value as strtol base 0
    {"SETVAR( 2A 0x10 )", bytes("2600 2a00 1000"), false},
    {"SETVAR( 2A 010 )", bytes("2600 2a00 0800"), false},
    {"SETVAR7E( 2F8 -1 )", bytes("7e00 f802 ffff"), false},
    {"SETVAR( 12345 0x12345 )", bytes("2600 4523 4523"), false},
    {"SETVAR( 2A )", bytes("2600 2a00 0000"), true},
    {"SETVAR( 2A 1 2 )", bytes("2600 2a00 0100"), true},
    // colours: the second operand is the high byte, ORed in
    {"SHADEDCOLOR( 4 F0 )", bytes("5000 04f0"), false},
    {"LINECOLOR( 4 )", bytes("5100 0400"), false},
    {"SURFACECOLOR( 1FF 2 )", bytes("5200 ff03"), false},
    {"LINECOLOR( 4 F0 1 )", bytes("5100 04f0"), true},
    {"LINECOLOR( )", bytes("5100 0000"), true},
    // brightness: percent x 327.67 + 0.5, truncated
    {"BRIGHTNESS( 0 )", bytes("3000 0000"), false},
    {"BRIGHTNESS( 50 )", bytes("3000 0040"), false},
    {"BRIGHTNESS( 100 )", bytes("3000 ff7f"), false},
    {"BRIGHTNESS( 100.5 )", bytes("3000 ff7f"), true, kOutOfRangeMessage},
    {"BRIGHTNESS( -0.1 )", bytes("3000 ff7f"), true, kOutOfRangeMessage},
    {"BRIGHTNESS( nan )", bytes("3000 ff7f"), true, kOutOfRangeMessage},
    {"BRIGHTNESS( 1e400 )", bytes("3000 ff7f"), true, kOutOfRangeMessage},
    {"BRIGHTNESS( 50 60 )", bytes("3000 0040"), true},
    // surfaces and lines
    {"STARTSURFACE\nMOVETO( 1 -2 70000 )\nDRAWTO( 4 5 6 )\nENDSURFACE",
     bytes("0500 0600 0100 feff 7011 0700 0400 0500 0600 0800"), false},
    {"MOVETO( 1 2 )", bytes("0600 0100 0200 0000"), true},
    {"DRAWTO( 1 2 3 4 5 6 )", bytes("0700 0100 0200 0300 0700 0400 0500 0600"), false},
    {"DRAWTO( )", "", false},
    {"DRAWTO( 1 2 3 4 )", bytes("0700 0100 0200 0300 0700 0400 0000 0000"), true},
    {"MOVETOPT( 5 6 )", bytes("0f00 0500"), false},
    // no check after the point index, so a missing one reads as 0 unreported
    {"MOVETOPT( )", bytes("0f00 0000"), false},
    {"DRAWTOPT( 1 2 3 )", bytes("1000 0100 1000 0200 1000 0300"), false},
    {"DRAWTOPT( )", "", false},
    // roads and taxiways: the opcode selects the statement
    {"ROADMOVETO( 1 2 3 4 )", bytes("6900 0100 0200 0300 0400"), false},
    {"ROADMOVETO2( 1 2 3 4 )", bytes("6b00 0100 0200 0300 0400"), false},
    {"TAXIMOVETO( -1 2 3 4 )", bytes("6e00 ffff 0200 0300 0400"), false},
    {"ROADMOVETO( 1 2 3 4 5 )", bytes("6900 0100 0200 0300 0400"), true},
    {"ROADLINETO( 1 2 3 )", bytes("6a00 0100 0200 0300"), false},
    {"ROADLINETO2( 1 2 3 )", bytes("6c00 0100 0200 0300"), false},
    {"TAXILINETO( 1 2 3 7 8 9 )", bytes("6f00 0100 0200 0300 6f00 0700 0800 0900"), false},
    {"ROADLINETO( 1 2 3 4 )", bytes("6a00 0100 0200 0300 6a00 0400 0000 0000"), true},
    // only a ')' fails the check inside a group; the end of the text reads as 0
    {"ROADLINETO( 1 2 3 4)", bytes("6a00 0100 0200 0300 6a00 0400 0000 0000"), false},
    // dots and points
    {"DOT( 1 2 3 )", bytes("3700 0100 0200 0300"), false},
    {"DOT( 1 2 3)", bytes("3700 0100 0200 0300"), true},
    // the scan stops at the closing parenthesis: what stands behind it is not an operand
    {"DOT( 1 ) 5 6 )", bytes("3700 0100 0000 0000"), true},
    {"BIGDOT( 1 2 3 4 )", bytes("2800 0100 0200 0300 0400"), false},
    {"DEFPOINT( 1 2 3 4 )", bytes("0e00 0100 0200 0300 0400"), false},
    {"DOTPT( 7 8 )", bytes("8000 0700 8000 0800"), false},
    {"DOTPT( )", "", false},
    // bitmaps, palettes and the surface type
    {"BITMAP( TREES.BMP 1 2 3 4 )", bytes("1800 0100 0200 0300 0400") + " " + name_hex("TREES   .BMP") + " 00 00",
     false},
    {"BITMAP( TOOLONGNAME.R8 0 0 0 0 )", bytes("1800 0000 0000 0000 0000") + " " + name_hex("TOOLONGN.AME") + " 00 00",
     false},
    {"BITMAP( a.b 1 2 )", bytes("1800 0100 0200 0000 0000") + " " + name_hex("a       .b  ") + " 00 00", true},
    {"BITMAP( )", bytes("1800 0000 0000 0000 0000") + " " + name_hex("        .   ") + " 00 00", true},
    {"PALETTE( x.pal )", bytes("1900") + " " + name_hex("x       .pal") + " 00 00", false},
    {"PALETTE( x.pal y )", bytes("1900") + " " + name_hex("x       .pal") + " 00 00", true},
    {"BITMAPMODE( 3 )", bytes("1e00 0300"), false},
    {"BITMAPMODE( )", bytes("1e00 0000"), true},
    {"BITMAPMODE( 3 4 )", bytes("1e00 0300"), true},
    {"REPEATBITMAP( 1 2 3 )", bytes("5d00 0100 0200 0300"), false},
    {"REPEATBITMAP( 1 )", bytes("5d00 0100 0000 0000"), true},
    {"SURFACETYPE( 1 2 3 -4.9 )", bytes("5500 0100 0200 0300 fcff"), false},
    {"SURFACETYPE( 0 0 0 70000.9 )", bytes("5500 0000 0000 0000 7011"), false},
    {"SURFACETYPE( 0 0 0 1e30 )", bytes("5500 0000 0000 0000 0000"), false},
    {"SURFACETYPE( 1 2 3 )", bytes("5500 0100 0200 0300 0000"), true},
};

TEST(Drawing, VisualByteForByte) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.body);
    const BlockRun b = assemble_block(c.body);
    const AsmResult& r = b.run;
    EXPECT_EQ(b.code, c.code);
    EXPECT_EQ(r.exit_code, c.failed ? 1 : 0) << r.console;
    EXPECT_EQ(count(r.console, kParamError), c.failed ? 1u : 0u) << r.console;
    if (c.failed) {
      EXPECT_EQ(report_message(r.console), c.message ? c.message : "") << r.console;
    }
  }
}

TEST(Drawing, InstructionsBeyondTheSceneryBufferDropTheBlock) {
  // 12 + 20460 bytes of data leave 8 bytes: one DRAWTO group still fits, the
  // second does not; the block is refused and the next one is assembled.
  const std::string fill = "DBA( " + std::string(10000, 'x') + " )\nDBA( " + std::string(10000, 'x') +
                           " )\nDBA( " + std::string(457, 'x') + " )\n";
  AsmResult r = assemble(std::string(kHeader) + "AREA( 5 N47 E8 40 )\n" + fill + "DRAWTO( 1 2 3 4 5 6 )\n" +
                         "BITMAP( a.b 1 2 3 4 )\nENDA\nAREA( 5 N47 E8 40 )\nDOT( 1 2 3 )\nENDA\n");
  EXPECT_NE(r.console.find(" SCN -> Table overflow"), std::string::npos) << r.console.substr(0, 400);
  EXPECT_EQ(first_block_code(r), bytes("3700 0100 0200 0300"));
}

class DrawingHeaderValues : public ::testing::Test {
 protected:
  // The eight header words at offset 86 of the file.
  static std::string header_words(const AsmResult& r) {
    if (r.bgl.size() < bgl::kHeaderSize) return "<no file>";
    return hex(r.bgl, bgl::kHeaderValues, 2 * bgl::kHeaderValueCount);
  }
};

TEST_F(DrawingHeaderValues, StoresUpToEightWordsInOrder) {
  AsmResult r = assemble(std::string(kHeader) + "HDVAL( 1 -1 70000 )\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(header_words(r), bytes("0100 ffff 7011 0000 0000 0000 0000 0000"));
}

TEST_F(DrawingHeaderValues, LaterStatementKeepsWordsItDoesNotGive) {
  // Also inside an area block: the statement needs none.
  AsmResult r = assemble(std::string(kHeader) + "HDVAL( 1 2 3 4 5 6 7 8 )\nAREA( 5 N47 E8 40 )\nHDVAL( 9 )\n" +
                         "HDVAL( )\nENDA\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(header_words(r), bytes("0900 0200 0300 0400 0500 0600 0700 0800"));
  EXPECT_EQ(first_block_code(r), "");
}

TEST_F(DrawingHeaderValues, NineWordsStoreEightAndAreReportedOnce) {
  // Reported once: the statement acts in the VOR/ILS pass alone.
  AsmResult r = assemble(std::string(kHeader) + "HDVAL( 1 2 3 4 5 6 7 8 9 )\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(count(r.console, kParamError), 1u) << r.console;
  EXPECT_EQ(header_words(r), bytes("0100 0200 0300 0400 0500 0600 0700 0800"));
}

TEST_F(DrawingHeaderValues, MissingParenthesisIsReported) {
  AsmResult r = assemble(std::string(kHeader) + "HDVAL( 5\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(count(r.console, kParamError), 1u) << r.console;
  EXPECT_EQ(header_words(r).substr(0, 5), "05 00");
}

}  // namespace
