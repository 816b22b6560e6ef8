#include "assembler/core/keywords.h"
#include "assembler/instructions/runways.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bgl.h"
#include "support/assemble.h"
#include "support/block_snippet.h"

namespace {

using namespace block_snippet;
using RunwayTest = OpenBlockTest;

TEST_F(RunwayTest, RunwayDataWithEveryOption) {
  // Angles are stored as degrees x 65536 / 360, so HEAD 90 gives 0x4000 and VASISLOPEN 3 gives 546
  // (0x0222). MARKERS, THRFLG and THRLIGHTSF are read as hex, while SURF is decimal and keeps its
  // low four bits: 18 becomes 2. The two ends mirror each other: R40 is +40 at the near end and
  // -40 at the far end, and a distance of 100 is -100 near and +100 far.
  EXPECT_EQ(run(handle_runwaydata,
                "N47:15:30 E11:20:00 I1 1 I2 2 ALT 100 C3 3 HEAD 90 LEN 3000 WID 45 MARKERS 1F ID 27L LIGHTS 3 "
                "SURF 18 THRFLG 0C THROFFN 100 EXTN 200 THROFFF 300 EXTF 400 THRLIGHTSN 5 APRLN 6 STROBESN 7 "
                "VASIBARSN 8 VASISLOPEN 3 VASISIDEN R40 VASIDISTN 100 VASISPACEN 50 THRLIGHTSF A APRLF 9 "
                "STROBESF 10 VASIBARSF 11 VASISLOPEF 2.5 VASISIDEF R40 VASIDISTF 100 VASISPACEF 60 )"),
            bytes("4400 0100 05235000 0200 9d2b0f08 00006400 0300 0040 b80b 2d00"  // +0 .. +25
                  "1f 5b 03 00 02 0c 6400 c800 2c01 9001"                          // +26 .. +39
                  "05 06 07 08 2202 2800 9cff 3200"                                // +40 .. +51, near end
                  "0a 09 0a 0b c701 d8ff 6400 3c00"));                             // +52 .. +63, far end
  EXPECT_FALSE(s.param_error);
  // The long keywords and lower case select the same fields.
  EXPECT_EQ(run(handle_runwaydata, "N0 E0 altitude 1 Heading 180 length 2 WIDTH 3 surface 4 )"),
            bytes("4400 0000 00000000 0000 00000000 00000100 0000 ff7f 0200 0300"
                  "00 00 00 00 04 00 0000 0000 0000 0000"
                  "00 00 00 00 0000 0000 0000 0000 00 00 00 00 0000 0000 0000 0000"));
  EXPECT_FALSE(s.param_error);
}

// One option list and the single field of the 64-byte record it should affect. A case can expect
// param_error with an empty message, as when a value is missing.
struct FieldCase {
  const char* operands;  // behind "N0 E0 "
  int offset;            // of the field checked
  const char* field;
  const char* message;   // "" for none
  bool param_error;
};

// ID keeps the number in the low bits and adds 0x40 for L, 0x80 for R and 0xC0 for C, so 27R is
// 0x1b + 0x80 = 0x9b; 0 is stored as 36. A rejected number is still written. ALT is 16.16 fixed
// point with 0.5 added before truncation: -1 gives -65535.5, cut to -65535, hence 0100ffff. For
// VASISIDE only r or R selects the right side; a bare number or another letter counts as left.
const FieldCase kRunwayFields[] = {
    {"HEADING 90 )", 20, "0040", "", false},
    {"HEADINGS 90 )", 20, "0000", "invalid runway parameter", true},
    {"SURF 18 )", 30, "02", "", false},
    {"SURF 255 )", 30, "0f", "", false},
    {"ID 36C )", 27, "e4", "", false},
    {"ID 09L )", 27, "49", "", false},
    {"ID 27R )", 27, "9b", "", false},
    {"ID 0 )", 27, "24", "", false},
    {"ID 37 )", 27, "25", "runway number out of range", true},
    {"ID 09)", 27, "09", "Illegal runway identifier", true},
    {"VASISIDEN L40 )", 46, "d8ff", "", false},
    {"VASISIDEN 40 )", 46, "d8ff", "", false},
    {"VASISIDEN x40 )", 46, "d8ff", "", false},
    {"VASISIDEN r40 )", 46, "2800", "", false},
    {"VASISIDEF 40 )", 58, "2800", "", false},
    {"VASISIDEF L40 )", 58, "2800", "", false},
    {"VASISIDEF R40 )", 58, "d8ff", "", false},
    {"VASIDISTN -100 )", 48, "6400", "", false},
    {"VASIDISTF -100 )", 60, "9cff", "", false},
    {"ALT 0.00001 )", 14, "01000000", "", false},
    {"ALT -1 )", 14, "0100ffff", "", false},
    {"ALT 1e300 )", 14, "00000000", "", false},
    {"LEN 1 LEN 2 )", 22, "0200", "", false},
    {"MARKERS 1FF )", 26, "ff", "", false},
    {"HEAD )", 20, "0000", "", true},
    {")", 20, "0000", "", true},  // at least one option must follow the coordinates
};

TEST_F(RunwayTest, RunwayDataFields) {
  for (const FieldCase& c : kRunwayFields) {
    SCOPED_TRACE(c.operands);
    const std::string code = run(handle_runwaydata, std::string("N0 E0 ") + c.operands);
    // The record has its full length even after an error. Stopping here also keeps substr below
    // from starting past the end.
    ASSERT_EQ(code.size(), hex(std::vector<std::uint8_t>(64)).size());
    const std::string field = bytes(c.field);
    // Each byte takes three characters in the hex text, two digits and a separator, hence the
    // factor 3.
    EXPECT_EQ(code.substr(static_cast<std::size_t>(c.offset) * 3, field.size()), field);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(s.param_error, c.param_error);
  }
}

TEST_F(RunwayTest, UnknownKeywordsCountEachWord) {
  run(handle_runwaydata, "N0 E0 FOO 12 HEAD 90 )");
  EXPECT_EQ(message(), kInvalidRunwayParameter);
  // FOO and its value 12 are each rejected as a keyword, and HEAD behind them is still stored.
  EXPECT_EQ(s.error_count, 2);
  EXPECT_EQ(bgl::get_u16(s.area.scenery_buffer.get() + 12 + 20), 16384);

  run(handle_runwaylights, "FOO 1 HEAD 90 )");
  EXPECT_EQ(message(), kInvalidLightParameter);
  EXPECT_EQ(s.error_count, 2);
  // The second record is appended behind the first, so its heading lies past the 12-byte block
  // header and the 64 bytes of runway data. The error count, in contrast, starts over with each
  // run.
  EXPECT_EQ(bgl::get_u16(s.area.scenery_buffer.get() + 12 + 64 + 2), 16384);
}

TEST_F(RunwayTest, RunwayDataNeedsTheClosingParenthesis) {
  run(handle_runwaydata, "N0 E0 HEAD 90");
  EXPECT_TRUE(s.param_error);
  EXPECT_EQ(message(), "");
}

TEST_F(RunwayTest, RunwayLights) {
  EXPECT_EQ(run(handle_runwaylights,
                "HEAD 180 WID 30 LEN 2000 LIGHTS 3 APRL 4 STROBES 5 VASIBARS 6 VASISLOPE 3 VASISIDE R20 "
                "VASIDIST 100 VASISPACE 7 )"),
            bytes("7200 ff7f 1e00 d007 03 04 05 06 2202 1400 9cff 0700"));
  EXPECT_FALSE(s.param_error);
  // LIGHTS and THRLIGHTS write the same byte at +8, so the later one wins: 5 here, 3 in the
  // reversed order below.
  EXPECT_EQ(run(handle_runwaylights, "heading 90 width 1 length 2 LIGHTS 3 THRLIGHTS 5 vasiside 20 )"),
            bytes("7200 0040 0100 0200 05 00 00 00 0000 ecff 0000 0000"));
  EXPECT_FALSE(s.param_error);
  EXPECT_EQ(run(handle_runwaylights, "THRLIGHTS 5 LIGHTS 3"), bytes("7200 0000 0000 0000 03 00 00 00 0000 0000 0000 0000"));
  EXPECT_FALSE(s.param_error);  // no check at the end
  // a value due at the end of the text reads as 0, unchecked as well
  EXPECT_EQ(run(handle_runwaylights, "HEAD 90) LIGHTS"), bytes("7200 0040 0000 0000 00 00 00 00 0000 0000 0000 0000"));
  EXPECT_FALSE(s.param_error);
  // A parenthesis standing where a value is due is an error, unlike the end of the text.
  EXPECT_EQ(run(handle_runwaylights, "HEAD )"), bytes("7200 0000 0000 0000 00 00 00 00 0000 0000 0000 0000"));
  EXPECT_TRUE(s.param_error);
  EXPECT_EQ(message(), "");
  // the far-end keywords belong to the runway record only
  run(handle_runwaylights, "VASISIDEF 20 )");
  EXPECT_EQ(message(), kInvalidLightParameter);
}

TEST(RunwayOptionTables, RowsInLookupOrder) {
  EXPECT_STREQ(runway_options[0].keyword, "ALT");
  EXPECT_STREQ(runway_options[kRunwayOptionRows - 1].keyword, "C3");
  // The row count leaves out a closing entry behind the last option, so this index is still inside
  // the table.
  EXPECT_STREQ(runway_options[kRunwayOptionRows].keyword, "");
  EXPECT_STREQ(runway_light_options[0].keyword, "HEAD");
  EXPECT_STREQ(runway_light_options[kRunwayLightOptionRows - 1].keyword, "APRL");
  EXPECT_STREQ(runway_light_options[kRunwayLightOptionRows].keyword, "");
  // the near-end ids serve both records
  EXPECT_EQ(lookup_option_keyword("THRLIGHTS 5", runway_light_options),
            lookup_option_keyword("THRLIGHTSN 5", runway_options));
  EXPECT_EQ(lookup_option_keyword("VASIDIST 5", runway_light_options),
            lookup_option_keyword("VASIDISTN 5", runway_options));
}

// Through the whole assembler: written in the visual pass only, inside a block.
TEST(RunwayAssembly, InsideVisualBlocksOnly) {
  // The faulty statements ahead of the first block must stay silent, or the exit code would not be
  // 0.
  AsmResult r = assemble(
      "HEADER( 1 N48 N47 E12 E11 )\nRUNWAYDATA( N0 E0 FOO )\nRUNWAYLIGHTS( FOO )\n"
      "AREA16( N47 N46 E9 E8 )\nRUNWAYDATA( N0 E0 HEAD 90 )\nEND16\n"
      "AREA( 5 N47 E8 40 )\nRUNWAYLIGHTS( HEAD 90 )\nRUNWAYDATA( N47:15:30 E11:20:00 ID 9 )\nENDA\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  const std::vector<std::uint8_t> visual = section_bytes(r.bgl, bgl::kVisualOffset);
  ASSERT_GE(visual.size(), 10u + 12u + 84u);
  // Block header, 20 bytes of lights, then 64 bytes of runway data, in source order.
  EXPECT_EQ(bgl::get_u16(visual.data() + 10 + 10), 12 + 20 + 64);
  EXPECT_EQ(hex(visual, 10 + 12, 4), bytes("7200 0040"));
  EXPECT_EQ(hex(visual, 10 + 12 + 20, 14), bytes("4400 0000 05235000 0000 9d2b0f08"));
  EXPECT_EQ(hex(visual, 10 + 12 + 20 + 27, 1), bytes("09"));
  const std::vector<std::uint8_t> s16 = section_bytes(r.bgl, bgl::kMarkersOffset);
  ASSERT_GE(s16.size(), 10u + 14u);
  // A length of 14 is the bare block header: the RUNWAYDATA inside AREA16 added nothing.
  EXPECT_EQ(bgl::get_u16(s16.data() + 10 + 1), 14);
}

}  // namespace
