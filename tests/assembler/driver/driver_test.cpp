// Whole runs: the output frame, the console texts and the exit codes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "assembler/core/state.h"
#include "support/assemble.h"

namespace {

const std::string kBannerOut = std::string(kBanner) + "\n";

std::string trailer(const std::string& copyright = "") {
  std::string t(1, '\0');
  t += kBanner;
  if (!copyright.empty()) t += " --- " + copyright;
  return t;
}

std::string tail(const std::vector<std::uint8_t>& bgl, std::size_t n) {
  return std::string(bgl.end() - static_cast<std::ptrdiff_t>(n), bgl.end());
}

TEST(Driver, EmptySourceGivesTheBareFrame) {
  AsmResult r = assemble("");
  EXPECT_EQ(r.exit_code, 1);  // no HEADER(
  ASSERT_EQ(r.bgl.size(), first_section_offset() + trailer().size());
  EXPECT_EQ(std::string(r.bgl.begin(), r.bgl.begin() + 128), std::string(128, '\0'));
  EXPECT_EQ(std::string(r.bgl.begin() + 128, r.bgl.begin() + static_cast<std::ptrdiff_t>(first_section_offset())),
            kIdentText);
  EXPECT_EQ(tail(r.bgl, trailer().size()), trailer());
  // banner, the notice line, an empty line, then the closing statistic and nothing else
  ASSERT_EQ(r.console.substr(0, kBannerOut.size()), kBannerOut);
  const std::string rest = r.console.substr(kBannerOut.size());
  EXPECT_EQ(rest[0], ' ');
  EXPECT_EQ(rest.substr(rest.find('\n')), "\n\nmaxused input buffer 0\nWarning! No Header command in source file!\n");
}

TEST(Driver, CommandLineForms) {
  AsmResult none = run_in_dir({}, {});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_NE(none.console.find("\n\tusage: TORVEX <input_file> <output.bgl>\n\n"
                              "maxused input buffer 0\nWarning! No Header command in source file!\n"),
            std::string::npos);

  AsmResult missing = run_in_dir({"nothere.scn"}, {});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.console.find(" -> nothere.scn not found\nmaxused input buffer 0\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(missing.dir + "/noname.bgl"));

  // a name that opens but cannot be read is a source that cannot be opened
  AsmResult dir = run_in_dir({"adir", "out.bgl"}, {{"adir/x", ""}});
  EXPECT_EQ(dir.exit_code, 1);
  EXPECT_NE(dir.console.find(" -> adir not found\nmaxused input buffer 0\n"), std::string::npos) << dir.console;
  EXPECT_FALSE(std::filesystem::exists(dir.dir + "/out.bgl"));

  AsmResult dflt = run_in_dir({"a.scn"}, {{"a.scn", "HEADER( 1 N1 S1 E1 W1 )\n"}}, "noname.bgl");
  EXPECT_EQ(dflt.exit_code, 0) << dflt.console;
  EXPECT_FALSE(dflt.bgl.empty());

  AsmResult unwritable = run_in_dir({"a.scn", "no/such/dir/out.bgl"}, {{"a.scn", "\n"}});
  EXPECT_EQ(unwritable.exit_code, 1);
  EXPECT_NE(unwritable.console.find("Initialisation ERROR\nmaxused input buffer 0\n"), std::string::npos);
}

TEST(Driver, OutputNamingTheSourceIsRefused) {
  const std::string src = "HEADER( 1 N1 S1 E1 W1 )\n";
  std::string long_path;  // a source name longer than any fixed name field
  for (int i = 0; i < 150; ++i) long_path += "./";
  long_path += "a.scn";
  for (const std::string& source : {std::string("a.scn"), long_path}) {
    AsmResult r = run_in_dir({source, "./a.scn"}, {{"a.scn", src}}, "a.scn");
    EXPECT_EQ(r.exit_code, 1) << source.size();
    EXPECT_EQ(std::string(r.bgl.begin(), r.bgl.end()), src) << source.size();  // the source is untouched
    EXPECT_NE(r.console.find(" -> output file \"./a.scn\" is the source file, not overwritten\n"), std::string::npos)
        << r.console;
  }
}

TEST(Driver, AFailedWriteIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  AsmResult r = run_in_dir({"a.scn", "/dev/full"}, {{"a.scn", "HEADER( 1 N1 S1 E1 W1 )\n"}});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.console.find(" -> error writing \"/dev/full\"\n"), std::string::npos) << r.console;
}

TEST(Driver, CopyrightTextEndsTheFile) {
  AsmResult r = assemble("HEADER( 1 N1 S1 E1 W1 )\nCOPYRIGHT( My scenery 2026 )\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(tail(r.bgl, trailer("My scenery 2026").size()), trailer("My scenery 2026"));
}

TEST(Driver, LongestStatementOverAllFiles) {
  std::string long_line(300, 'x');
  AsmResult r = assemble(";" + long_line + "\nINCLUDE( inc.scn )\n", {{"inc.scn", ";" + long_line + long_line + "\n"}});
  EXPECT_NE(r.console.find("maxused input buffer 601\n"), std::string::npos) << r.console;
}

TEST(Driver, HostileSourcesStillGiveACompleteFile) {
  std::string junk;
  // every byte value but NUL, which is reported as an error of its statement
  for (int i = 0; i < 60000; ++i) {
    char c = static_cast<char>((i * 7919 + i / 251) & 0xFF);
    junk += c ? c : '\x01';
  }
  struct Case {
    const char* name;
    std::string source;
    const char* maxused;
  } cases[] = {
      {"binary", junk, nullptr},
      {"100000 characters", "HEADER( 1 N1 S1 E1 W1 )\nVOR( " + std::string(100000, '7') + " )\n",
       "maxused input buffer 100007\n"},
      {"ends inside a parenthesis", "HEADER( 1 N1 S1 E1 W1 )\nLATRANGE( 1\n 2 ; open", "maxused input buffer 23\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AsmResult r = assemble(c.source);
    ASSERT_GE(r.bgl.size(), first_section_offset() + trailer().size());
    EXPECT_EQ(tail(r.bgl, trailer().size()), trailer());
    if (c.maxused) {
      EXPECT_NE(r.console.find(c.maxused), std::string::npos) << r.console.substr(0, 400);
    }
  }
}

TEST(Driver, UnknownStatementsAreReportedInEveryPass) {
  AsmResult r = assemble("HEADER( 1 N1 S1 E1 W1 )\n  FOO bar\nVOR(1)\n");
  EXPECT_EQ(r.exit_code, 0);  // unknown statements do not fail the run
  const std::string foo = "unknown command in line 3\n  ->   FOO bar\n";
  const std::string vor = "unknown command in line 4\n  -> VOR(1)\n";
  std::size_t count = 0;
  for (std::size_t p = r.console.find(foo); p != std::string::npos; p = r.console.find(foo, p + 1)) ++count;
  EXPECT_EQ(count, 8u);
  EXPECT_NE(r.console.find(vor), std::string::npos);
}

TEST(Driver, ParameterErrorReportCutsTheStatementAt60) {
  std::string stmt = "MIFEND " + std::string(80, 'z');
  AsmResult r = assemble("HEADER( 1 N1 S1 E1 W1 )\n" + stmt + "\n");
  EXPECT_EQ(r.exit_code, 1);
  const std::string report = "Parameter error in line 3\n  -> " + stmt.substr(0, 60) + "\n  ->   -> mifend without mif ...\n";
  EXPECT_NE(r.console.find(report), std::string::npos) << r.console;
}

// The run ends as soon as more than 30 errors are counted. MIFEND without
// MIF counts one error in each of the two area passes; a bad AREA( counts
// once, in the visual pass.
TEST(Driver, MoreThanThirtyErrorsAbort) {
  struct Case {
    const char* once;  // statements counted once
    int mifends;
    int counted;
    bool aborts;
  } cases[] = {
      {"", 15, 30, false},
      {"AREA( 99 N1 E1 40 )\nENDA\n", 15, 31, true},  // the 31st is the last statement of the run
      {"", 16, 32, true},                               // aborts at the 15th MIFEND of pass 6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counted);
    std::string src = std::string("HEADER( 1 N1 S1 E1 W1 )\n") + c.once;
    for (int i = 0; i < c.mifends; ++i) src += "MIFEND\n";
    AsmResult r = assemble(src);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.console.find("\n  ==> too many errors, programm aborted!\n\n") != std::string::npos, c.aborts);
    if (c.aborts) {
      EXPECT_EQ(r.console.find("maxused input buffer"), std::string::npos);
      ASSERT_GE(r.bgl.size(), 128u);
      EXPECT_EQ(std::string(r.bgl.begin(), r.bgl.begin() + 128), std::string(128, '\0'));
      EXPECT_NE(tail(r.bgl, trailer().size()), trailer());
    } else {
      EXPECT_EQ(tail(r.bgl, trailer().size()), trailer());
    }
  }
}

}  // namespace

// A NUL byte no longer drops its statement silently: the statement is
// reported with its line and counted once, in the first pass that reads its
// file, so that a few such statements do not end the run as too many errors.
TEST(Driver, StatementHoldingANulByteIsReportedOnce) {
  std::string src = std::string("HEADER( 1 N1 S1 E1 W1 )\n\0VOR( 1 )\nDBX( 01 \0\0 )\n", 47);
  for (int i = 0; i < 8; ++i) src += std::string("\0DBX( 02 )\n", 11);
  src += "MACRO( m.mac )\n";
  AsmResult r = run_in_dir({"src.scn", "out.bgl"}, {{"src.scn", src}, {"m.mac", std::string("\0DBX( 03 )\n", 11)}});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.console.find("too many errors"), std::string::npos) << r.console;
  struct Case {
    std::string report;
    std::size_t times;
  } cases[] = {
      {"Parameter error in line 3\n  -> \n  -> statement holds a NUL byte\n", 1},
      {"Parameter error in line 4\n  -> DBX( 01 \n  -> statement holds a NUL byte\n", 1},
      {"  -> statement holds a NUL byte\n", 11},  // the eight more in the source and the macro file's
  };
  for (const Case& c : cases) {
    std::size_t count = 0;
    for (std::size_t p = r.console.find(c.report); p != std::string::npos; p = r.console.find(c.report, p + 1)) ++count;
    EXPECT_EQ(count, c.times) << c.report << r.console;
  }
}
