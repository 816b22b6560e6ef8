/*
 * Checks the encoding of variable range tests, dot lines and texture moves, and the formatting of
 * file names into fixed-width fields. The statements are assembled from text and compared byte for
 * byte, once also inside an AREA16 block, where the result is read from the finished file. The
 * name formatter is called directly, without an assembler run.
 */
#include "assembler/area/range_tests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bgl.h"
#include "support/assemble.h"
#include "support/block_snippet.h"

namespace {

using namespace block_snippet;

// The label word of IFVARRANGE( is 10 when the label follows directly, the instruction's own
// length; the longer forms give 16 and 22. Integers keep their low 16 bits, so 70000 (11170 hex)
// is written as 7011. DOTLINE( reads decimal only, so 0x10 stops at the x and yields 0. In
// MOVETEXTURE( 32768.5 wraps to 80008000 hex, while 1e300, nan and inf become 0, all without an
// error.
const EncodeCase kCases[] = {
    // IFVARRANGE( :label variable low high ): variable hex, low and high as strtol base 0
    {"IFVARRANGE( :L 2F8 0 100 )\n:L", "2400 0a00 f802 0000 6400", "", false},
    {"IFVARRANGE( :L 2F8 0x10 010 )\n:L", "2400 0a00 f802 1000 0800", "", false},
    {"IFVARRANGE( :L 2f8 -1 0x7FFFF )\n:L", "2400 0a00 f802 ffff ffff", "", false},
    {":L\nIFVARRANGE( :L 1 2 3 )", "2400 0000 0100 0200 0300", "", false},
    {"IFVARRANGE2( :L 1 2 3 4 5 6 )\n:L", "1c00 1000 0100 0200 0300 0400 0500 0600", "", false},
    {"IFVARRANGE3( :L 1 2 3 4 5 6 7 8 9 )\n:L", "2100 1600 0100 0200 0300 0400 0500 0600 0700 0800 0900", "",
     false},
    // missing and surplus operands: written in full, missing values 0
    {"IFVARRANGE2( :L 2F8 0 1 )\n:L", "1c00 1000 f802 0000 0100 0000 0000 0000", "", true},
    {"IFVARRANGE( :L 2F8 0 )\n:L", "2400 0a00 f802 0000 0000", "", true},
    {"IFVARRANGE( :L 2F8 0 100 7 )\n:L", "2400 0a00 f802 0000 6400", "", true},
    {"IFVARRANGE( L 2F8 0 100 )", "2400 0000 f802 0000 6400", ":Label required", true},
    {"IFVARRANGE( :Gone 1 2 3 )", "2400 0a00 0100 0200 0300", "unresolved label :Gone", true},
    // DOTLINE( seven decimal values )
    {"DOTLINE( 1 2 3 4 5 6 7 )", "3500 0100 0200 0300 0400 0500 0600 0700", "", false},
    {"DOTLINE( -1 70000 0x10 4 5 6 7 )", "3500 ffff 7011 0000 0400 0500 0600 0700", "", false},
    {"DOTLINE( 1 2 3 )", "3500 0100 0200 0300 0000 0000 0000 0000", "", true},
    {"DOTLINE( 1 2 3 4 5 6 7 8 )", "3500 0100 0200 0300 0400 0500 0600 0700", "", true},
    // a closing parenthesis glued to the last value fails the end check
    {"DOTLINE( 1 2 3 4 5 6 7)", "3500 0100 0200 0300 0400 0500 0600 0700", "", true},
    {"IFVARRANGE( :L 2F8 0 100)\n:L", "2400 0a00 f802 0000 6400", "", true},
    // MOVETEXTURE( four reals ): times 65536, truncated toward zero
    {"MOVETEXTURE( 0.5 -0.5 1 0 )", "5800 00800000 0080ffff 00000100 00000000", "", false},
    {"MOVETEXTURE( 0.00001 -0.00001 -1.99999 32768.5 )", "5800 00000000 00000000 0100feff 00800080", "", false},
    {"MOVETEXTURE( 1e300 -1e300 nan inf )", "5800 00000000 00000000 00000000 00000000", "", false},
    {"MOVETEXTURE( 1 2 )", "5800 00000100 00000200 00000000 00000000", "", true},
};

TEST(RangeTests, EncodeByteForByte) { check_encodings(kCases); }

TEST(RangeTests, IfVarRangeInAnArea16Block) {
  AsmResult r = assemble(
      "HEADER( 1 N48 N47 E12 E11 )\nAREA16( N47 N46 E9 E8 )\nIFVARRANGE( :L 2F8 0 100 )\n:L\nEND16\n");
  // These are the bytes of the table's first row, so the block type does not change the encoding.
  EXPECT_EQ(r.exit_code, 0) << r.console;
  // band entry and 0 byte, the 14-byte header, the instruction
  EXPECT_EQ(hex(section_bytes(r.bgl, bgl::kMarkersOffset), 10 + 14, 10), bytes("2400 0a00 f802 0000 6400"));
}

TEST(RangeDosName, FormatsTwelveCharacters) {
  struct Case {
    const char* source;
    const char* field;
    int used;  // characters consumed
  };
  // The field is eight name characters, a dot and three extension characters, padded with blanks.
  // A name without a dot in its first eight characters runs on into the extension: TOOLONGNAME.R8
  // gives TOOLONGN and AME, and reading stops after 11 characters, before the real dot. A blank
  // ends the name, a parenthesis does not.
  const Case cases[] = {
      {"TREES.BMP )", "TREES   .BMP", 9},
      {"A )", "A       .   ", 1},
      {"TOOLONGNAME.R8", "TOOLONGN.AME", 11},
      {"trees.r8", "trees   .r8 ", 8},
      {"NAME.", "NAME    .   ", 5},
      {".EXT", "        .EXT", 4},
      {"", "        .   ", 0},
      {"A.B)", "A       .B) ", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    char field[kDosNameLength + 1] = {};
    // Any write past the twelve characters, a closing zero included, would replace this mark.
    field[kDosNameLength] = '#';  // the field has no terminator
    const char* end = format_dos_name(field, c.source);
    EXPECT_EQ(std::string(field, kDosNameLength), c.field);
    EXPECT_EQ(field[kDosNameLength], '#');
    // The returned pointer marks where the caller's parsing resumes; for an empty source it must
    // not move.
    EXPECT_EQ(end - c.source, c.used);
  }
}

}  // namespace
