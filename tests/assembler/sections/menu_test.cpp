#include <gtest/gtest.h>

#include <string>

#include "assembler/core/output.h"
#include "assembler/core/state.h"
#include "assembler/sections/menu.h"
#include "common/bgl.h"
#include "common/console.h"
#include "support/assemble.h"

namespace {

const std::string kHeader = "HEADER( 1 N48 N47 E12 E11 )\n";
// Nine of the ten operands; the text and the ')' are left to the user of the string.
const std::string kZeros9 = "MENUENTRY( 0 0 0 0 0 0 0 0 0 ";

// MenuGroupRecord with a title of at most 20 characters, and the byte 0 behind it.
std::string group_record(const std::string& title) {
  // A longer title would wrap the unsigned subtraction and make the string constructor throw, so
  // callers pass it already cut.
  std::string padded = title + std::string(20 - title.size(), ' ');
  std::vector<std::uint8_t> bytes(padded.begin(), padded.end());
  // 1c is 28: the 7 bytes in front, the title and one zero. 1d is 29, which takes in the last byte
  // too and is the size that the offset sums below use.
  return "01 1c 00 1d 00 00 00 " + hex(bytes) + " 00 00";
}

// MenuEntryRecord with operands 0 and the given text.
std::string zero_entry(const std::string& text) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  std::string out = hex(std::vector<std::uint8_t>{3, static_cast<std::uint8_t>(28 + text.size()), 0}) + " " +
                    hex(std::vector<std::uint8_t>(24, 0));
  if (!text.empty()) {
    out += ' ';
    out += hex(bytes);
  }
  return out + " 00";
}

TEST(MenuSection, MenuWithTwoEntries) {
  const std::string long_text = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS";  // 45, cut to 40
  AsmResult r = assemble(kHeader + "MENU( Test_{Menu}_Title_That_Is_Long )\n" +
                         "MENUENTRY( N47:30 E8:30 -1.3 90 118.30 121.9 -2 109.1 300 G_{A} )\n" + kZeros9 +
                         long_text + " )\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  const auto f = static_cast<std::int32_t>(first_section_offset());
  EXPECT_EQ(file_i32(r.bgl, bgl::kMenuOffset), f);
  std::vector<std::uint8_t> section = section_bytes(r.bgl, bgl::kMenuOffset, 132);
  ASSERT_EQ(section.size(), 132u);
  // The 20 characters are counted with parentheses and blanks already in place of braces and
  // underscores.
  EXPECT_EQ(hex(section, 0, 29), group_record("Test (Menu) Title Th"));
  // -1.3 is stored in steps of 1/256, rounded toward zero: -332, or b4 fe ff ff. 90 becomes
  // 0x4000, a quarter of 65536, and 109.1 is BCD 10 09. The length 0x21 is 27 + 5 characters +
  // NUL.
  EXPECT_EQ(hex(section, 29, 33),
            "03 21 00 b1 f6 45 28 b5 60 0b 06 b4 fe ff ff 00 40 30 18 90 21 fe ff 10 09 2c 01 "
            "47 20 28 41 29 00");
  // The second entry starts at 29 + 33 = 62 and takes 28 + 40 = 68 bytes.
  EXPECT_EQ(hex(section, 62, 68), zero_entry(long_text.substr(0, 40)));
  // the end of the entry list, then the trailer
  EXPECT_EQ(hex(section, 130, 2), "00 00");
  EXPECT_EQ(r.console.find("-> entrys"), std::string::npos) << r.console;
}

struct TextCase {
  const char* name;
  // These are std::string because the cases are put together from temporaries, to which a const
  // char* would be left dangling.
  std::string statement;
  std::string record;
  bool param_error;
};

class MenuTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(MenuTexts, TitleAndEntryTexts) {
  const TextCase& c = GetParam();
  AsmResult r = assemble(kHeader + c.statement + "\n");
  std::vector<std::uint8_t> want = unhex(c.record);
  // The bytes are read from where the first section starts and not through the header field, which
  // stays 0 for a menu without entries. Only the bytes named by the case are compared, so the two
  // title cases do not check what follows the group.
  EXPECT_EQ(hex(r.bgl, first_section_offset(), want.size()), hex(want));
  EXPECT_EQ(r.console.find("Parameter error") != std::string::npos, c.param_error) << r.console;
}

// Missing operands read as 0 and the entry is still written, so a parameter error does not change
// the layout.
INSTANTIATE_TEST_SUITE_P(
    MenuCases, MenuTexts,
    ::testing::Values(
        TextCase{"ShortTitlePadded", "MENU( Ab )", group_record("Ab"), false},
        TextCase{"TitleWithoutParen", "MENU( Ab  ", group_record("Ab"), false},
        // trailing blanks and tabs before ')' are dropped
        TextCase{"EntryTextTrimmed", "MENU( M )\n" + kZeros9 + "Gate_{A} \t )",
                 group_record("M") + " " + zero_entry("Gate (A)") + " 00", false},
        // an empty text: the tenth operand is missing
        TextCase{"EmptyEntryText", "MENU( M )\n" + kZeros9 + ")", group_record("M") + " " + zero_entry("") + " 00",
                 true},
        TextCase{"MissingOperands", "MENU( M )\nMENUENTRY( 0 0 )",
                 group_record("M") + " " + zero_entry("") + " 00", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct SequenceCase {
  const char* name;
  std::string source;
  std::string written;  // bytes from where the menu pass began
  bool entered;         // menu_offset set
  bool sequence_error;
};

class MenuSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(MenuSequence, OneMenuBeforeItsEntries) {
  const SequenceCase& c = GetParam();
  AsmResult r = assemble(kHeader + c.source);
  // Two bytes more than expected are read. They must be the trailer's 00 54, which shows that the
  // pass wrote nothing else.
  const std::size_t f = first_section_offset();
  // what the pass wrote, then the trailer's first bytes
  EXPECT_EQ(hex(r.bgl, f, unhex(c.written).size() + 2), c.written.empty() ? "00 54" : c.written + " 00 54");
  EXPECT_EQ(file_i32(r.bgl, bgl::kMenuOffset), c.entered ? static_cast<std::int32_t>(f) : 0);
  EXPECT_EQ(r.console.find("  -> Sequence Error in Scenery Menu\n") != std::string::npos, c.sequence_error)
      << r.console;
  EXPECT_EQ(r.exit_code, c.sequence_error ? 1 : 0);
}

// EntryBeforeMenu loses only E; the menu and F after it are taken. In SecondMenu the group B is
// reported and skipped, so y joins the list of A. MenuWithoutEntries has no closing zero, and the
// trailer follows the group at once.
INSTANTIATE_TEST_SUITE_P(
    MenuCases, MenuSequence,
    ::testing::Values(
        SequenceCase{"EntryBeforeMenu", kZeros9 + "E )\nMENU( M )\n" + kZeros9 + "F )\n",
                     group_record("M") + " " + zero_entry("F") + " 00", true, true},
        SequenceCase{"SecondMenu", "MENU( A )\n" + kZeros9 + "x )\nMENU( B )\n" + kZeros9 + "y )\n",
                     group_record("A") + " " + zero_entry("x") + " " + zero_entry("y") + " 00", true, true},
        // the group record is written, but without an entry the section is not announced
        SequenceCase{"MenuWithoutEntries", "MENU( M )\n", group_record("M"), false, false},
        SequenceCase{"OnlyEntries", kZeros9 + "E )\n", "", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuLayout, SectionsFollowEachOtherInPassOrder) {
  AsmResult r = assemble(kHeader +
                         "MENU( M )\n"
                         "MENUENTRY( 0 0 0 0 0 0 0 0 0 E )\n"
                         "ATIS( 2 0 0 118 1 1 1 1 B )\n"
                         "SYNTH 1 5\n"
                         "BLOCK 1 2 3 4 1.5\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  const auto f = static_cast<std::int32_t>(first_section_offset());
  EXPECT_EQ(file_i32(r.bgl, bgl::synth_offset_field(1)), f);
  // The synth section takes 19 bytes and the ATIS section 29: head 10, record 18, final zero 1.
  EXPECT_EQ(file_i32(r.bgl, bgl::kAtisOffset), f + 19);
  EXPECT_EQ(file_i32(r.bgl, bgl::kMenuOffset), f + 19 + 29);
  // 61 is the group and the entry at 29 each, the closing zero and two bytes of the trailer.
  EXPECT_EQ(hex(r.bgl, static_cast<std::size_t>(f + 48), 61),
            group_record("M") + " " + zero_entry("E") + " 00 00 54");
}

// One statement of every section, written in reverse pass order: each section
// starts where the previous one ended, in pass order, and the statistics
// lines follow the same order, the menu pass printing none.
TEST(MenuLayout, EverySectionOfAWholeFile) {
  AsmResult r = assemble(kHeader +
                         "MENU( T )\nMENUENTRY( 0 0 0 0 0 0 0 0 0 X )\n"
                         "AREA15( N1 S1 E1 W1 )\nEND15\n"
                         "ATIS( 0 0 0 118.30 1 2 3 4 HI )\n"
                         "IM( 0 0 0 )\n"
                         "NDB( 200 0 A B 0 0 0 )\n"
                         "SYNTH 2 1\nBLOCK 0 0 0 0 0\nSYNTH 1 5\nBLOCK 0 0 0 0 0\n"
                         "AREA( 5 N0 E0 1 )\nENDA\n"
                         "VOR( 113.50 0 0 0 A B 0 0 0 0 )\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  struct Section {
    std::size_t header_field;
    std::int32_t length;
  };
  // The rows stand in pass order, so the section of SYNTH 1 comes before that of SYNTH 2 although
  // the source has them the other way round. A length is the sum of head, records and end bytes,
  // for the NDB 10 + 42 + 1.
  const Section sections[] = {{bgl::kVorIlsOffset, 61},           {bgl::kVisualOffset, 10 + 12 + 1},
                              {bgl::synth_offset_field(1), 19},   {bgl::synth_offset_field(2), 19},
                              {bgl::kNdbOffset, 10 + 42 + 1},     {bgl::kMarkersOffset, 10 + 11 + 1},
                              {bgl::kAtisOffset, 10 + 19 + 1},    {bgl::kDynamicOffset, 10 + 43 + 2},
                              {bgl::kMenuOffset, 29 + 29 + 1}};
  // `at` is a running sum, so one wrong length makes the later rows fail too; the first failure
  // points to the section at fault or the one before it.
  auto at = static_cast<std::int32_t>(first_section_offset());
  for (const Section& sec : sections) {
    EXPECT_EQ(file_i32(r.bgl, sec.header_field), at) << "header field " << sec.header_field;
    at += sec.length;
  }
  EXPECT_EQ(hex(r.bgl, static_cast<std::size_t>(at), 2), "00 54");  // the trailer
  // No section of this source sets these header fields, so they must stay 0.
  for (std::size_t field : {34, 38, 42, 46, 50, 54, 62, 70, 106, 110, 114, 118, 122})
    EXPECT_EQ(file_i32(r.bgl, field), 0) << "header field " << field;
  const std::string stats =
      "frq: 11350 ... 11350  first 06E  last 06E\n"
      "VOR/ILS -> entrys:   1  mem:    44\n"
      "VIS SCN -> entrys:   1  mem:    22\n"
      "Synth   -> entrys:   2  mem:    36\n"
      "NDB     -> entrys:   1  mem:    42\n"
      "Sect.16 -> entrys:   1  mem:    11\n"
      "ATIS,COM-> entrys:   1  mem:    19\n"
      "Dyn sec -> entrys:   1  mem:    43\n"
      "maxused input buffer ";
  // Searching for the whole block at once fixes the order and rules out a line in between. The
  // last line stops before its number, which this test does not fix.
  EXPECT_NE(r.console.find("\n\n" + stats), std::string::npos) << r.console;
}

// MENU( and MENUENTRY( act in the menu pass only: elsewhere they neither
// write nor move the sequence on.
TEST(MenuState, OtherPassesIgnoreTheStatements) {
  Console console;
  AssemblerState s{console};
  s.output_file = std::tmpfile();
  ASSERT_NE(s.output_file, nullptr);
  for (PassId pass : {PassId::VorIls, PassId::Visual, PassId::Synth, PassId::Ndb, PassId::Section16, PassId::Atis, PassId::Dynamic}) {
    s.pass_id = pass;
    handle_menu(s, "M )", 1);
    handle_menu(s, "0 0 0 0 0 0 0 0 0 E )", 2);
  }
  EXPECT_EQ(output_position(s), 0);
  EXPECT_EQ(s.nav.menu_state, 0);
  EXPECT_FALSE(s.nav.menu_entered);
  EXPECT_EQ(s.error_count, 0);

  s.pass_id = PassId::Menu;
  handle_menu(s, "M )", 1);
  handle_menu(s, "0 0 0 0 0 0 0 0 0 E )", 2);
  EXPECT_EQ(output_position(s), 29 + 29);
  EXPECT_TRUE(s.nav.menu_entered);
}

}  // namespace
