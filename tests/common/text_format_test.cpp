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

TEST(TextFormat, HelpRowKeepsItsColumn) {
  struct Case {
    int width;
    const char* names;
    const char* help;
    const char* printed;
  };
  const Case cases[] = {
      {6, "--map", "write a map", "  --map  write a map\n"},
      {4, "-q", "first\nsecond", "  -q   first\n       second\n"},
      {2, "--long", "", "  --long \n"},
  };
  for (const Case& c : cases) {
    Console out;
    print_help_row(out, c.width, c.names, c.help);
    EXPECT_EQ(out.text(), c.printed) << c.names;
  }
}

}  // namespace
