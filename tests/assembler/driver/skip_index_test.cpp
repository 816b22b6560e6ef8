// Later passes step over what the first pass found idle in them: the result
// must be that of reading every statement in every pass, whatever stands
// between the idle runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "assembler/core/reader.h"
#include "assembler/core/state.h"
#include "assembler/driver/skip_index.h"
#include "common/console.h"
#include "support/assemble.h"

namespace {

// Area blocks long enough to make runs of their own, between radio aids,
// area-16 blocks and comments; `insert` goes in after the given block.
std::string source_with(const std::string& insert, int insert_after) {
  std::string s = "HEADER( 1 N48 N46 E10 E8 )\nLATRANGE( N46 N48 )\n";
  s += "VOR( 113.50 1 1F 0 ABC VOR_STATION N47:30 E8:30 400 0 )\nNDB( 344.00 1 NDB NDB_STATION N47:31 E8:32 400 )\n";
  for (int b = 0; b < 12; ++b) {
    s += "; block " + std::to_string(b) + "\nAREA( 5 N47:30 E8:33 40 )\n";
    s += "    POINTS( 0 ; corners\n        0 0 0\n        100 0 0\n        0 0 100 )\n";
    for (int k = 0; k < 12; ++k) s += "    SURFACECOLOR( 4 F0 )\n    POLY( A 0 1 2 )\n";
    s += "    JUMP( :s" + std::to_string(b) + " )\n";
    for (int k = 0; k < 10; ++k) s += "    DBX( 01 02 03 04 05 06 07 08 )\n";
    s += ":s" + std::to_string(b) + "\n    RETURN\nENDA\n";
    if (b % 4 == 1) s += "AREA16( N46:58 N47:02 E9:03 E8:57 )\n    DBX( 0A 0B )\n    RETURN\nEND16\n";
    if (b % 4 == 2) s += "AREA15( N47:31 N47:29 E8:34 E8:32 & )\n:d" + std::to_string(b) + "\n    HEADING( 90 )\n" +
                         "    JUMP( :d" + std::to_string(b) + " )\n    RETURN\n    EXIT\nEND15\n";
    // statements that do nothing outside an area block, in every pass they act in
    s += "DBX( 01 02 )\nDBD( 1 2 )\nDWX( 0A )\nDWD( 5 6 )\nDLX( 0B )\nDLD( 7 )\nDBA( abc )\n"
         "JUMP( :nowhere )\nCALL( :nowhere )\n:outside\nRETURN\n";
    if (b == insert_after) s += insert;
  }
  return s;
}

TEST(SkipIndex, PassesGiveWhatReadingEveryStatementGives) {
  const std::string inserts[] = {
      "",
      "MIF( 0 )\n",                                   // skips up to the MIFEND of a later block
      "MIF( 0 )\nVOR( 114.00 1 1F 0 DEF VOR_B N47:30 E8:30 400 0 )\nMIFEND\n",
      "INCLUDE( part.inc )\n",
      "  FOO bar\n",                                    // unknown: reported in every pass
      "DBX( 01 (2) )\n",                              // nested parenthesis, an error inside an area only
      "DBX( " + std::string(10300, '1') + " )\n",     // over-long
      "VOR( 1\n 2 ; open comment\n 3 )\n",
      "AREA( 5 N47:30 E8:33 40 )\n",                  // leaves a block open across the next ones
  };
  const std::map<std::string, std::string> extra{{"part.inc", "DBX( 01 )\nNDB( 345.00 1 NDC NDB_C N47:31 E8:32 400 )\n"}};
  for (const std::string& insert : inserts) {
    for (bool crlf : {false, true}) {
      for (int after : {0, 5, 11}) {
        SCOPED_TRACE(insert.substr(0, 40) + (crlf ? " CR LF " : " LF ") + std::to_string(after));
        std::string src = source_with(insert, after);
        if (crlf) {
          std::string c;
          for (char ch : src) c += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
          src = c;
        }
        auto files = extra;
        files["src.scn"] = src;
        AsmResult every = run_in_dir({"src.scn", "out.bgl"}, files, "out.bgl", ReadOptions{kDefaultBlockSize, false});
        for (std::size_t block : {std::size_t{64}, kDefaultBlockSize}) {
          AsmResult skipping = run_in_dir({"src.scn", "out.bgl"}, files, "out.bgl", ReadOptions{block, true});
          EXPECT_EQ(skipping.console, every.console);
          EXPECT_EQ(skipping.exit_code, every.exit_code);
          EXPECT_TRUE(skipping.bgl == every.bgl);
        }
      }
    }
  }
}

// The first pass records; a later pass whose masks the runs miss moves past
// them with their line feeds, and stops before a statement active in it.
TEST(SkipIndex, StepsOverRunsIdleInThePass) {
  const std::string text = "HEADER( 1 N48 N46 E10 E8 )\n" + std::string(20, ' ') + "\n" +
                           [] {
                             std::string area;
                             for (int k = 0; k < 20; ++k) area += "    POLY( A 0 1 2 )\n";
                             return area;
                           }() +
                           "VOR( 1 )\n";
  const auto path = std::filesystem::temp_directory_path() / ("torvex_skip_index_" + std::to_string(getpid()) + ".scn");
  std::ofstream(path, std::ios::binary) << text;
  Console console;
  AssemblerState s(console);
  s.main_input = s.current_input = open_text_input(path.string().c_str());
  ASSERT_NE(s.main_input, nullptr);
  SkipIndex index;
  index.begin_pass(s, true);
  while (!input_at_end(s.current_input)) {
    index.before_statement(s);
    const char* t = read_statement(s);
    index.after_statement(s, t);
  }
  index.end_pass();
  EXPECT_GT(index.size(), 0u);

  s.pass_mask_a = kVorIlsBit;  // the POLY( run is idle
  s.pass_mask_b = 0;
  s.line_number = 1;
  rewind_text_input(s.main_input);
  index.begin_pass(s, false);
  EXPECT_EQ(std::string(read_statement(s)), "HEADER( 1 N48 N46 E10 E8 )");
  EXPECT_FALSE(index.skip_idle(s));  // the blank line belongs to the run of the HEADER(
  read_statement(s);
  EXPECT_TRUE(index.skip_idle(s));
  EXPECT_EQ(s.line_number, 23);
  EXPECT_FALSE(index.skip_idle(s));
  EXPECT_EQ(std::string(read_statement(s)), "VOR( 1 )");

  s.pass_mask_a = kVisualBit;  // nothing to step over
  s.line_number = 1;
  rewind_text_input(s.main_input);
  index.begin_pass(s, false);
  read_statement(s);
  EXPECT_FALSE(index.skip_idle(s));
  std::filesystem::remove(path);
}

}  // namespace
