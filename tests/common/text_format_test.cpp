/*
 * Checks format_text on results from empty to 602 characters, and print_help_row on the layout of
 * its two columns.
 */
#include "common/text_format.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console.h"

namespace {

TEST(TextFormat, FormatsTextsOfEveryLength) {
  const std::string wide(600, 'x');
  struct Case {
    std::string made;
    std::string expected;
  };
  const Case cases[] = {
      {format_text("%s", ""), ""},
      {format_text("%d-%s", 42, "a"), "42-a"},
      {format_text("%.*s", 511, wide.c_str()), wide.substr(0, 511)},
      {format_text("%.*s", 512, wide.c_str()), wide.substr(0, 512)},
      {format_text("<%s>", wide.c_str()), "<" + wide + ">"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.made, c.expected);
}

// Each row: the column width, the names, the help, and what is printed.
struct HelpRow {
  int width;
  const char* names;
  const char* help;
  const char* printed;
};
// The help starts after two spaces, the padded names and one more space: width 4 puts it at column
// 2 + 4 + 1 = 7, where its second line starts too. Names wider than the column are not cut, and an
// empty help still leaves the separating space.
constexpr HelpRow kHelpRows[] = {
    {6, "--map", "write a map", "  --map  write a map\n"},
    {4, "-q", "first\nsecond", "  -q   first\n       second\n"},
    {2, "--long", "", "  --long \n"},
};

TEST(TextFormat, HelpRowKeepsItsColumn) {
  for (const HelpRow& row : kHelpRows) {
    Console out;
    print_help_row(out, row.width, row.names, row.help);
    EXPECT_EQ(out.text(), row.printed) << row.names;
  }
}

}  // namespace
