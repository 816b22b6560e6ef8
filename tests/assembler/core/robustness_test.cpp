// Every keyword of the table fed with hostile operands, inside each kind of
// block: the run must end normally with a well-framed file. Under the
// sanitizer build this also proves that no handler reads or writes outside
// its buffers or converts an out-of-range real.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "assembler/core/state.h"
#include "assembler/driver/command_table.h"
#include "support/assemble.h"

namespace {

const char* const kOperands[] = {
    "0", "-1", "1e308", "-1e308", "nan", "inf", "400", "N91", "S100:70:70", "W200", "E999999999",
    "65536", "-32769", "2147483648", "ffffffffff", "0x7fffffff", ":", ":L", ":L@", ":UNDEFINED", "$",
    ":L-$", "$+999999", "27L", "99X", "{", "}", "(", ")", "&", "*", "%", "%99", "_", "V1=", "E=", "H=",
    "ALTITUDE", "HEADING", "XY", "P", "...", ",", "\t", "a_very_long_word_that_runs_past_every_fixed_field_width_0123456789",
};

std::string hostile_statement(std::mt19937& rng, const char* keyword) {
  std::string st(keyword);
  if (st == "!*" || st == ";*") return "";
  if (st == ":*") return ":L" + std::to_string(rng() % 200);
  std::uniform_int_distribution<int> count(0, 40), pick(0, static_cast<int>(std::size(kOperands)) - 1);
  int n = count(rng);
  for (int i = 0; i < n; ++i) {
    st += ' ';
    st += kOperands[pick(rng)];
  }
  if (rng() % 3) st += " )";
  return st;
}

TEST(Robustness, HostileOperandsForEveryKeyword) {
  std::mt19937 rng(12345);
  const char* openers[] = {"AREA( 5 N47 E8 40 )", "AREA16( N47 N46 E8 E7 )", "AREA15( N47 N46 E8 E7 & )"};
  const char* closers[] = {"ENDA", "END16", "END15"};
  const std::string banner(kBanner);
  for (int r = 0; r < kCommandRows; ++r) {
    std::string kw = kCommandTable[r].keyword;
    // statements that pull in other files or write side files have their own tests
    if (kw == "INCLUDE(" || kw == "MACRO(" || kw.rfind("GEN", 0) == 0) continue;
    for (int b = 0; b < 3; ++b) {
      for (int variant = 0; variant < 8; ++variant) {
        std::string stmt = hostile_statement(rng, kCommandTable[r].keyword);
        SCOPED_TRACE(stmt);
        AsmResult res = assemble("HEADER( 1 N48 N46 E9 E7 )\n" + std::string(openers[b]) + "\n:L\n" + stmt + "\n" +
                                 closers[b] + "\n");
        EXPECT_TRUE(res.exit_code == 0 || res.exit_code == 1);
        ASSERT_GE(res.bgl.size(), bgl::kHeaderSize);
        if (res.console.find("programm aborted") != std::string::npos) {
          // one statement can count more than 30 errors: the run stops with the placeholder header
          EXPECT_EQ(std::string(res.bgl.begin(), res.bgl.begin() + 128), std::string(128, '\0'));
          continue;
        }
        ASSERT_GT(res.bgl.size(), first_section_offset() + banner.size());
        // the trailer is there (a COPYRIGHT( text may follow the banner)
        std::string tail(res.bgl.end() - static_cast<std::ptrdiff_t>(banner.size() + 70), res.bgl.end());
        EXPECT_NE(tail.find(banner), std::string::npos);
      }
    }
  }
}

}  // namespace
