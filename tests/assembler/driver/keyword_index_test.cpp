// keyword_row must give exactly the row of the first-match walk for every
// text: every keyword in both cases, cut short, run on, followed by every
// kind of character, and a large set of made-up words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/driver/command_table.h"
#include "assembler/driver/keyword_index.h"

namespace {

void expect_same_row(const std::string& text) {
  EXPECT_EQ(keyword_row(text.c_str()), find_command_row(text.c_str())) << '"' << text << '"';
}

TEST(KeywordIndex, GivesTheFirstMatchRowOfTheTable) {
  const std::vector<std::string> ends = {"", " ", "\t", " 1 2 )", "\x01", "\x1f", "(", "x", "*", "\x80", "\xff"};
  for (int r = 0; r < kCommandRows; ++r) {
    const std::string k = kCommandTable[r].keyword;
    std::string lower = k;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& word : {k, lower, k.substr(0, k.size() / 2), k + k, k.empty() ? k : k.substr(1)}) {
      for (const std::string& end : ends) expect_same_row(word + end);
    }
  }
  // every one- and two-character word over the characters that keywords use
  const std::string alphabet = "!;:*(_0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZaz\x7f\x80 \t\x01";
  for (char a : alphabet) {
    expect_same_row(std::string(1, a));
    for (char b : alphabet) expect_same_row(std::string{a, b} + " x");
  }
  // words of every length, up to far beyond the longest keyword
  for (std::size_t n = 0; n < 80; ++n) {
    expect_same_row(std::string(n, 'A') + " x");
    expect_same_row("PERSPECTIVECALL2(" + std::string(n, '(') + " x");
  }
}

}  // namespace
