/*
 * Checks json_quoted against a table: quotes and backslashes get a backslash, while control bytes
 * and each byte from 0x7F up become a four-digit escape in the chosen hex case.
 */
#include "common/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct QuoteCase {
  // A std::string, so that a row can hold a zero byte.
  std::string text;
  JsonHexCase hex;
  const char* json;
};

TEST(JsonText, QuotesEveryByte) {
  const QuoteCase cases[] = {
      {"", JsonHexCase::Upper, R"("")"},
      {"plain text", JsonHexCase::Upper, R"("plain text")"},
      {"a\"b\\c", JsonHexCase::Lower, R"("a\"b\\c")"},
      {"\n\t\x1f", JsonHexCase::Upper, R"("\u000A\u0009\u001F")"},
      {"\n\t\x1f", JsonHexCase::Lower, R"("\u000a\u0009\u001f")"},
      {"~\x7f\x80\xff", JsonHexCase::Upper, R"("~\u007F\u0080\u00FF")"},
      {std::string("a\0b", 3), JsonHexCase::Lower, R"("a\u0000b")"},
  };
  for (const QuoteCase& c : cases) EXPECT_EQ(json_quoted(c.text, c.hex), c.json) << c.json;
}

}  // namespace
