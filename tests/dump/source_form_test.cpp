// The source form of records and of the file as a whole: every statement
// reassembles to its bytes.
#include <gtest/gtest.h>

#include "dump/round_trip.h"

namespace {

using dump_test::expect_round_trip;
using dump_test::source_of;

// Operands at the edges of their conversions: coordinates of every hemisphere
// and at +-180 degrees, angles below 0 and above 360, frequencies below 108 MHz
// and in one index slot, texts with blanks and braces, out-of-range runway
// numbers and values that wrap in their fields.
TEST(SourceForm, RecordsRoundTrip) {
  const char* const kSources[] = {
      "HEADER( 1 S10 N20 W30 E40 )\nVOR( 113.50 1 1F 0 TVX My_VOR N47:30:15 E8:33:20 400 2 )\n",
      "HEADER( 3 * N20 S10 W170 E170 )\nVOR( 108.00 255 FF -0.0027 A{B} x S89.99999 W180 -32768 359.999 )\n"
      "VOR( 117.95 0 0 720.5 IDENTLONG NAME_THAT_IS_LONGER_THAN_ITS_FIELD N0:0:1 E180 32767 -180 )\n",
      "HEADER( 1 N1 S1 E1 W1 )\nILS( 110.00 1 1F 270 IAPR Approach N47:00 E9:00 150 -1.5 N47:01 E9:01 1350 3 )\n"
      "ILS( 110.02 1 1F 90 IAPS Approach_2 N47:01 E9:02 150 2 N47 E9 0 -89.9 )\n"
      "VOR( 110.04 1 1F 90 IAPT Third N47:01 E9:02 150 2 )\nVOR( 100.00 1 1 1 LOW Below N1 E1 1 1 )\n",
      "HEADER( 2 N50 N40 E10 E5 )\nLATRANGE( N40 N50 )\nNDB( 385.5 1 TV Torvex_NDB N47:31 E8:30 150 )\n"
      "NDB( 1750 200 X Y S47 W8 -1 )\nOM( N47:30 E8:42 1400 )\nIM( S1 W1 -5 )\nMM( N0 E0 0 )\n"
      "LANDME( N47:00 E9:00 1350.5 27L N47:00:10 E9:01 -1350.25 9R Approach_{runway}_27 )\n"
      "LANDME( N47 E9 0.001 36C S1 W1 99999 99 x )\n",
      "HEADER( 1 N1 S1 E1 W1 )\nATIS( 7 N47:30 E8:33 118.30 9 27L 36R 18C Torvex_field_%A%b%Z_{x} )\n"
      "ATIS( -7 S1 W1 121.9 0 1 2 3 )\nCOPYRIGHT( Example text, free to use )\n",
      "HEADER( 1 N1 S1 E1 W1 )\nSYNTH 1 5\nBLOCK 1 2 3 4 1.5\nBLOCK 5 6 7 8 -2\nSYNTH 1 7\nBLOCK -1 FF 0 FFFF 0.00390625\n"
      "SYNTH 3 -2\nBLOCK 1 1 1 1 1\nSYNTH 2 1\nSYNTH 2 9\nHDVAL( 1 -2 3 )\n",
      "HEADER( 1 N1 S1 E1 W1 )\nMENU( Torvex_{Field} )\nMENUENTRY( N47:30 E8:33 1400 270 118.30 121.9 0 110.30 0 Torvex {main} )\n"
      "MENUENTRY( S1 W1 -1.3 -90 0 99.99 -1 1 32767 a_text_of_exactly_forty_characters_long_ )\n",
  };
  for (const char* src : kSources) expect_round_trip(assemble(src).bgl, src);
}

// What statements outside their rules still write: a MENU( without entries
// (its group before the trailer, no section offset), a station on frequency
// 0, LATRANGE( behind MIF( 0 ) (read in the visual and section 16 passes
// only), a visual block of type 0 where the list's end would stand, a file
// name holding '%'.
TEST(SourceForm, FilesOfFaultyStatementsRoundTrip) {
  const char* const kSources[] = {
      "HEADER( 1 N1 S1 E1 W1 )\nMENU( Alone )\n",
      "HEADER( 1 N1 S1 E1 W1 )\nVOR( 113.50 1 1F 0 TVX My_VOR N47 E8 400 2 )\nMENU( A_group )\n",
      "HEADER( 1 N1 S1 E1 W1 )\nVOR( 0.00 1 1F 0 ZRO Zero N47 E8 400 2 )\nILS( 0.00 1 1F 90 IZR Zero N1 E1 1 2 N1 E1 0 3 )\n",
      "HEADER( 1 N1 S1 E1 W1 )\nLATRANGE( N10 N20 )\nOM( N47:30 E8:42 1400 )\nNDB( 385 1 TV Tvx N47 E8 150 )\n"
      "AREA( 5 N47:30 E8:33 40 )\nRETURN\nENDA\nMIF( 0 )\nLATRANGE( N40 N50 )\nMIFEND\n",
      "HEADER( 1 N1 S1 E1 W1 )\nAREA( 0 N47:30 E8:33 40 )\nRETURN\nENDA\n",
      "HEADER( 1 N1 S1 E1 W1 )\nAREA( 5 N47:30 E8:33 40 )\nRETURN\nENDA\nAREA( 0 N1 E1 0 )\nENDA\n"
      "AREA( 0 N1 E1 2 )\nRETURN\nENDA\nMENU( Last )\n",
      "HEADER( 1 N1 S1 E1 W1 )\nAREA( 5 N47:30 E8:33 40 )\nBITMAP( %1 201 )\nRETURN\nENDA\n",
  };
  for (const char* src : kSources) expect_round_trip(assemble(src).bgl, src);
}

// Blocks are disassembled several at a time; the errors they are counted
// still add up over the file in order. Every 97th of 3000 blocks holds raw
// words that read as a polygon of undefined points (four errors as POLY(),
// the first few become statements, the rest stay raw, and the run stays
// within the assembler's limit.
TEST(SourceForm, ErrorsOfManyBlocksAddUpInFileOrder) {
  std::string src = "HEADER( 1 N48 N47 E9 E8 )\nLATRANGE( N47 N48 )\n";
  for (int i = 0; i < 3000; ++i) {
    src += "AREA( 5 N47:30 E8:33 40 )\n";
    if (i % 97 == 5) src += "DWX( 3E 3 0 0 0 0 0 0 1 2 )\n";
    src += "JUMP( :e" + std::to_string(i) + " )\nDBX( 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 )\n:e" + std::to_string(i) + "\nRETURN\nENDA\n";
  }
  const AsmResult a = assemble(src);
  ASSERT_EQ(a.exit_code, 0) << a.console.substr(0, 2000);
  // Compared whole, without a diff: the texts are large.
  std::string texts[2];
  for (bool keep : {false, true}) {
    Console out, notes;
    tordump::DecodeOptions o;
    o.keep_decoded = keep;
    EXPECT_EQ(tordump::write_source(tordump::decode_bgl(a.bgl, "in.bgl", o), {}, out, notes), 0) << notes.text();
    texts[keep] = out.text();
  }
  EXPECT_TRUE(texts[0] == texts[1]) << "the decoded model and the lazy decoding give different sources";
  const AsmResult again = assemble(texts[0]);
  EXPECT_TRUE(again.bgl == a.bgl) << "the source form does not reassemble:\n" << again.console.substr(0, 2000);
}

// Section 9 is written in chunks: its band entry carries the LATRANGE( in
// force when the store first held 30,000 bytes, the other sections the last
// one of the source.
TEST(SourceForm, LatitudeRangeOfAVisualSectionWrittenInChunks) {
  std::string block = "AREA( 5 N47:30 E8:33 40 )\n";
  for (int i = 0; i < 5000; ++i) block += "RETURN\n";
  block += "ENDA\n";
  const std::string src = "HEADER( 1 N1 S1 E1 W1 )\nLATRANGE( N10 N20 )\n" + block + block + block + block +
                          "VOR( 113.50 1 1F 0 TVX My_VOR N47 E8 400 2 )\nLATRANGE( N40 N50 )\n";
  const auto bgl = assemble(src).bgl;
  ASSERT_NE(file_i16(bgl, static_cast<std::size_t>(file_i32(bgl, 58)) + 1),
            file_i16(bgl, static_cast<std::size_t>(file_i32(bgl, 18)) + 5 + 1 + 1))
      << "the two band entries differ";
  expect_round_trip(bgl, "four visual blocks of 10,012 bytes");
}

TEST(SourceForm, WhatNoStatementWritesIsACommentWithItsOffset) {
  auto bgl = assemble("HEADER( 1 N1 S1 E1 W1 )\nOM( N47:30 E8:42 1400 )\n").bgl;
  ASSERT_GT(bgl.size(), 200u);
  const std::int32_t sec16 = file_i32(bgl, 102);
  bgl[static_cast<std::size_t>(sec16) + 10 + 10] = 7;  // the marker's reserved byte
  std::swap_ranges(bgl.begin() + 2, bgl.begin() + 6, bgl.begin() + 6);  // south of north
  const auto s = source_of(bgl);
  EXPECT_EQ(s.inexpressible, 2);
  for (std::uint32_t offset : {2u, static_cast<std::uint32_t>(sec16 + 10)}) {
    char where[32];
    std::snprintf(where, sizeof where, "offset 0x%08X", offset);
    EXPECT_NE(s.text.find(std::string("; tordump: ") + where), std::string::npos) << s.text;
    EXPECT_NE(s.notes.find(where), std::string::npos) << s.notes;
  }
  // the comments open no parenthesis that would swallow the statements after them
  const auto again = assemble(s.text + "NDB( 385 1 TV NDB N47:31 E8:30 150 )\n").bgl;
  EXPECT_NE(file_i32(again, 78), 0) << s.text;
}

}  // namespace
