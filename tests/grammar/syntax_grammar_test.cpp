#include "tools/syntax_grammar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The generator stops at the first row it cannot place, and names it.
TEST(SyntaxGrammar, RefusesRowsItCannotClassify) {
  struct Case {
    CommandEntry bad;
    const char* message;
  };
  const Case cases[] = {
      {{"FROB(", 0x0200, 0, 999}, "row 2 (keyword \"FROB(\", command_id 999): no highlighting class"},
      {{"#*", 0xFFFF, 0xFFFF, 7}, "row 2 (keyword \"#*\", command_id 7): the grammar has no pattern"},
      {{":*", 0x8200, 0x0001, 65}, "row 2 (keyword \":*\", command_id 65): the grammar has no pattern"},
      {{"VOR X(", 0x0001, 0, 1}, "row 2 (keyword \"VOR X(\", command_id 1): the grammar has no pattern"},
      {{"vor(", 0x0001, 0, 1}, "row 2 (keyword \"vor(\", command_id 1): the grammar has no pattern"},
  };
  for (const Case& c : cases) {
    const CommandEntry rows[] = {{";*", 0xFFFF, 0xFFFF, 7}, {"VOR(", 0x0001, 0, 1}, c.bad, {"ENDA", 0x0200, 0, 22}};
    std::vector<SyntaxKeyword> out;
    std::string error = classify_rows(rows, out);
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
}

TEST(SyntaxGrammar, SyntaxRowsGiveNoKeywordAndSynonymsShareTheirGroup) {
  const CommandEntry rows[] = {{"!*", 0xFFFF, 0xFFFF, 7}, {":*", 0x8200, 0x0001, 64},
                               {"LAT_RANGE(", 0xFFFF, 0xFFFF, 9}, {"LATRANGE(", 0xFFFF, 0xFFFF, 9},
                               {"", 0xFFFF, 0xFFFF, 7}};
  std::vector<SyntaxKeyword> out;
  ASSERT_EQ(classify_rows(rows, out), "");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].keyword, "LAT_RANGE(");
  EXPECT_EQ(out[0].group, out[1].group);
  EXPECT_STREQ(out[0].group->scope, "keyword.other.scenery.header");
}

}  // namespace
