/*
 * Runs classify_rows() on small command tables built by row(). A table that classifies returns an
 * empty string and fills the list of keywords; a bad row returns a message that gives its
 * position, keyword and command_id.
 */
#include "tools/syntax_grammar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only the keyword and the command_id decide the class.
CommandEntry row(const char* keyword, int command_id) {
  // Value initialization zeroes the fields that are not set here.
  CommandEntry e{};
  e.keyword = keyword;
  e.command_id = static_cast<std::int16_t>(command_id);
  return e;
}

// The generator stops at the first row it cannot place, and names it.
TEST(SyntaxGrammar, RefusesRowsItCannotClassify) {
  struct Case {
    const char* keyword;
    int command_id;
    const char* message;
  };
  // Row numbers count from 0: the bad row is third in the table below, hence "row 2". A null
  // keyword is reported as "".
  const Case cases[] = {
      {"FROB(", 999, "row 2 (keyword \"FROB(\", command_id 999): no highlighting class"},
      {"#*", 7, "row 2 (keyword \"#*\", command_id 7): the grammar has no pattern"},
      {":*", 65, "row 2 (keyword \":*\", command_id 65): the grammar has no pattern"},
      {"VOR X(", 1, "row 2 (keyword \"VOR X(\", command_id 1): the grammar has no pattern"},
      {"vor(", 1, "row 2 (keyword \"vor(\", command_id 1): the grammar has no pattern"},
      {nullptr, 1, "row 2 (keyword \"\", command_id 1): a row without keyword"},
  };
  for (const Case& c : cases) {
    const CommandEntry rows[] = {row(";*", 7), row("VOR(", 1), row(c.keyword, c.command_id), row("ENDA", 22)};
    std::vector<SyntaxKeyword> out;
    std::string error = classify_rows(rows, out);
    // rfind at position 0 tests for a prefix, so further text may follow.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
}

TEST(SyntaxGrammar, SyntaxRowsGiveNoKeywordAndSynonymsShareTheirGroup) {
  const CommandEntry rows[] = {row("!*", 7), row(":*", 64), row("LAT_RANGE(", 9), row("LATRANGE(", 9), row("", 7)};
  std::vector<SyntaxKeyword> out;
  ASSERT_EQ(classify_rows(rows, out), "");
  // Five rows give two keywords: "!*", ":*" and the empty one add nothing.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].keyword, "LAT_RANGE(");
  EXPECT_EQ(out[0].group, out[1].group);
  EXPECT_STREQ(out[0].group->scope, "keyword.other.scenery.header");
}

}  // namespace
