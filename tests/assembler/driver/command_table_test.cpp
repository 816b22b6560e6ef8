/*
 * Checks the keyword table from the inside and then through whole assembler runs. The first tests
 * walk the rows directly for order, uniqueness and handler consistency; the next ones pin down how
 * a statement's text is compared with a keyword, how the row and the pass masks give a command id,
 * and that the fast row search agrees with a plain scan. The parameterised suite at the end picks
 * the visual-only rows by their masks and assembles a source for each, so a row added with such
 * masks is tested without an edit here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "assembler/driver/command_table.h"
#include "support/assemble.h"
#include "support/block_snippet.h"

namespace {

constexpr std::uint16_t kVor = kVorIlsBit, kVis = kVisualBit, kSynth = kSynthBit, kNdb = kNdbBit, kAtis = kAtisBit,
                        kDyn = kDynamicBit, kMenu = kMenuBit;

// Lookup depends on this order: the wildcard rows come first, the empty keyword is the last
// counted row, and one row past kCommandRows holds null pointers that end a scan.
TEST(CommandTable, ShapeOfTheTable) {
  EXPECT_STREQ(kCommandTable[0].keyword, "!*");
  EXPECT_STREQ(kCommandTable[1].keyword, ";*");
  EXPECT_STREQ(kCommandTable[2].keyword, ":*");
  EXPECT_STREQ(kCommandTable[kCommandRows - 1].keyword, "");
  EXPECT_EQ(kCommandTable[kCommandRows].keyword, nullptr);
  std::set<std::string> seen;
  for (int r = 0; r < kCommandRows; ++r) {
    const char* k = kCommandTable[r].keyword;
    ASSERT_NE(k, nullptr) << r;
    // The first matching row wins, so a second row with the same keyword could not be reached.
    EXPECT_TRUE(seen.insert(k).second) << "duplicate keyword " << k;
    // Statement text may be in lower case ("vor( 1" matches "VOR("), but the table itself must
    // hold capitals.
    for (const char* p = k; *p; ++p) EXPECT_FALSE(*p >= 'a' && *p <= 'z') << k;
    // ids that belong to no keyword
    for (int unused : {4, 6, 29, 60, 66, 85, 88, 131, 150}) EXPECT_NE(kCommandTable[r].command_id, unused) << k;
  }
}

// Every row acts in some pass and names its handler; the spellings of one
// statement (rows sharing a command_id) share the handler and its argument,
// and two statements never share both.
TEST(CommandTable, EveryActingRowReachesItsHandler) {
  constexpr std::uint16_t kPassBitsA = kVorIlsBit | kSynthBit | kVisualBit | kMenuBit | kAtisBit | kNdbBit | kDynamicBit;
  const CommandHandler nothing = kCommandTable[0].handler;  // the comment row writes nothing
  using Encoding = std::tuple<CommandHandler, int, CommandHandler, int>;
  // The two maps check both directions: by_id that one id has one encoding, id_of that one
  // encoding has one id. emplace keeps an existing entry, so the first row seen is the reference
  // for later ones.
  std::map<int, Encoding> by_id;
  std::map<Encoding, int> id_of;
  for (int r = 0; r < kCommandRows; ++r) {
    const CommandEntry& e = kCommandTable[r];
    SCOPED_TRACE(e.keyword);
    EXPECT_TRUE((e.mask_a & kPassBitsA) || (e.mask_b & kSection16Bit)) << "acts in no pass";
    ASSERT_NE(e.handler, nullptr);
    // Readers that step over statements trust this column.
    if (e.reach == RowReach::Nowhere) {
      EXPECT_EQ(e.handler, nothing) << "marked as acting nowhere";
    }
    const Encoding enc{e.handler, e.arg, e.dynamic_handler, e.dynamic_arg};
    auto [it, fresh] = by_id.emplace(e.command_id, enc);
    if (!fresh) {
      EXPECT_EQ(it->second, enc) << "another spelling of id " << e.command_id << " encodes differently";
    }
    // Rows that write nothing may share their encoding under different ids, so they stay out of
    // the reverse check.
    if (e.handler == nothing) continue;
    auto [other, unique] = id_of.emplace(enc, e.command_id);
    if (!unique) {
      EXPECT_EQ(other->second, e.command_id) << "same encoding as id " << other->second;
    }
  }
  EXPECT_EQ(kCommandTable[kCommandRows].handler, nullptr);
}

// A keyword must be followed by a blank, a tab or the end of the text: "VOR( 1" matches "VOR(",
// while "VOR(1" and "ENDA\x01" do not. A wildcard such as ":*" needs just its first character.
TEST(CommandTable, MatchKeyword) {
  struct Case {
    const char* text;
    const char* keyword;
    bool match;
  } cases[] = {
      {"VOR( 1 2 3", "VOR(", true},     {"vor( 1", "VOR(", true},        {"VOR(1 2 3", "VOR(", false},
      {"VOR(", "VOR(", true},           {"VOR(\t1", "VOR(", true},       {"VO", "VOR(", false},
      {"ENDA", "ENDA", true},           {"ENDAX", "ENDA", false},        {"ENDA\x01", "ENDA", false},
      {":Label", ":*", true},           {":", ":*", true},               {"; c", ";*", true},
      {"", "", true},                   {"X", "", false},                {"\xC4VOR(", "VOR(", false},
  };
  // match_keyword returns 0 for a match, as strcmp does.
  for (const auto& c : cases) EXPECT_EQ(match_keyword(c.text, c.keyword) == 0, c.match) << c.text << " / " << c.keyword;
}

// An id of 0 means that no row fits the text, and 7 that the row exists but does not act in the
// given pass: "VOR( 1" gives 1 with kVor and 7 with kVis, "VOR(1" gives 0.
TEST(CommandTable, LookupByPass) {
  struct Case {
    const char* text;
    std::uint16_t a, b;
    int id;
  } cases[] = {
      {"VOR( 1", kVor, 0, 1},        {"VOR( 1", kVis, 0, 7},           {"VOR(1", kVor, 0, 0},
      {"vor( 1", kVor, 0, 1},        {"", kMenu, 0, 7},                {"HEADING( 1", kDyn, 0, 108},
      {"HEADING( 1", kVis, 0, 7},    {"LAT_RANGE( 1", kNdb, 0, 9},     {"LATRANGE( 1", 0, 1, 9},
      {":L1", kVis, 0, 64},          {":L1", kVor, 0, 7},              {":L1", 0, 1, 64},
      {"!x", kAtis, 0, 7},           {"SYNTH", kSynth, 0, 11},         {"MBLOCK", kSynth, 0, 13},
      {"RETURN", kDyn, 0, 53},       {"CALL( :x", 0, 1, 7},            {"IM( 1", 0, 1, 14},
      {"GENEXCL( f", kVor, 0, 148},  {"PERSPECTIVECALL2( :a", kVis, 0, 149}, {"FOO", kVor, 0, 0},
      {"TEXPOLY7A( 1", kVis, 0, 91}, {"SHADEDTEXPOLY( 1", kVis, 0, 91},
  };
  for (const auto& c : cases) EXPECT_EQ(lookup_command(c.text, c.a, c.b), c.id) << c.text;
}

TEST(CommandTable, IndexedLookupAgreesWithALinearScan) {
  // The first-character index must give the same row as trying every row in order.
  const char* samples[] = {"AREA( 5", "AREA16( 1", "AREA15( 1", "ACCELERATE3D( 1", "SETSCALEX( 1", "INST_34( 1",
                           "MOVE3D( 1", "MOVEXY( 1", "DBX( 1", "JUMP2E( 1", "JUMP( :a", "END15", "END16",
                           "ENDA", "ENDSURFACE", "EXIT", "x", "", "!", ";", ":"};
  for (const char* t : samples) {
    // Stays -1 when no row matches, and find_command_row must then return -1 as well.
    int linear = -1;
    for (int r = 0; kCommandTable[r].keyword; ++r)
      if (match_keyword(t, kCommandTable[r].keyword) == 0) {
        linear = r;
        break;
      }
    EXPECT_EQ(find_command_row(t), linear) << t;
  }
  for (int r = 0; r < kCommandRows; ++r) {
    // The empty keyword becomes " 1", whose leading blank ends a word of no characters, so the
    // last row must be found. The string has at least two characters, which makes stmt[1] valid.
    std::string stmt = std::string(kCommandTable[r].keyword) + " 1";
    if (stmt[1] == '*') stmt.erase(1, 1);  // wildcard rows: a word with that first character
    EXPECT_EQ(find_command_row(stmt.c_str()), r) << stmt;
  }
}

}  // namespace

// The statements of the visual pass (some also act in area-16 blocks)
// encode into an open block: before any block they write nothing and
// report nothing, faulty operands included.
class VisualBlockRow : public ::testing::TestWithParam<int> {};

TEST_P(VisualBlockRow, NothingOutsideABlock) {
  const CommandEntry& e = kCommandTable[GetParam()];
  const std::string word = e.keyword;
  const bool list = word.back() == '(';
  // Three operand forms: none, a word that is no number, and plain numbers. A keyword ending in
  // '(' also gets its closing parenthesis, as in "POLY( x )".
  for (const char* operands : {list ? " )" : "", list ? " x )" : " x", list ? " 1 2 3 )" : " 1 2 3"}) {
    SCOPED_TRACE(word + operands);
    // The empty area after the statement gives first_block_code a block to look at; code found
    // there would have leaked in from the statement before it.
    const AsmResult r = assemble("HEADER( 1 N48 N47 E12 E11 )\n" + word + operands + "\nAREA( 5 N47 E8 40 )\nENDA\n");
    EXPECT_EQ(r.exit_code, 0) << r.console;
    // The exit code alone is not enough, since an unknown statement is reported on the console yet
    // leaves it at 0.
    EXPECT_EQ(r.console.find("  -> "), std::string::npos) << r.console;
    EXPECT_EQ(block_snippet::first_block_code(r), "");
  }
}

std::vector<int> visual_block_rows() {
  // Rows of the visual pass that are not block statements: they open or close
  // a block, or belong to the input stack.
  const std::set<std::string> not_block_statements = {"AREA(", "ENDA", "MACRO(", "TRAP", "MIF(", "MIFEND", "MELSE"};
  std::vector<int> rows;
  for (int r = 0; r < kCommandRows; ++r) {
    const CommandEntry& e = kCommandTable[r];
    // Compares for equality, not for a set bit: a row that also acts in another mask_a pass is
    // left out, because it may rightly write something before a block.
    const bool visual = e.mask_a == kVisualBit && (e.mask_b == 0 || e.mask_b == kSection16Bit);
    if (visual && not_block_statements.count(e.keyword) == 0) rows.push_back(r);
  }
  return rows;
}

// "POLY(" -> "POLY", "SETVAR7E(" -> "SETVAR7E".
std::string row_name(const ::testing::TestParamInfo<int>& info) {
  // Test names may hold no '(' and must be unique within the suite. Dropping characters can make
  // two keywords equal ("LAT_RANGE(" and "LATRANGE(" both give "LATRANGE"), so such a pair must
  // not both be selected.
  std::string name;
  for (const char* p = kCommandTable[info.param].keyword; *p; ++p)
    if ((*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')) name += *p;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, VisualBlockRow, ::testing::ValuesIn(visual_block_rows()), row_name);
