// Include files, macro files and conditional assembly, observed through the
// reports of unknown statements (which name the file and line they came from).
#include <gtest/gtest.h>

#include <string>

#include "support/assemble.h"

namespace {

const std::string kHeader = "HEADER( 1 N1 S1 E1 W1 )\n";

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(Include, ReadInEveryPassWithItsOwnNameAndLines) {
  AsmResult r = assemble(kHeader + "INCLUDE( inc.scn ) ignored\nAFTER\n", {{"inc.scn", "\nFIRST\nLAST"}});
  EXPECT_EQ(count(r.console, "unknown command in file inc.scn  line 2\n  -> FIRST\n"), 8);
  // the last statement, without a final line feed, is still reported under the
  // include file, with the count of line feeds read
  EXPECT_EQ(count(r.console, "unknown command in file inc.scn  line 2\n  -> LAST\n"), 8);
  // back in the source, the count goes on from the INCLUDE( statement
  EXPECT_EQ(count(r.console, "unknown command in line 4\n  -> AFTER\n"), 8);
  EXPECT_EQ(r.exit_code, 0) << r.console;
}

TEST(Include, NestedAndMissingFiles) {
  AsmResult r = assemble(kHeader + "INCLUDE( a.scn )\nINCLUDE( none.scn )\n",
                         {{"a.scn", "INCLUDE( b.scn )\nINA\n"}, {"b.scn", "INB\n"}});
  EXPECT_EQ(count(r.console, "Parameter error in include file a.scn  line 1\n  -> INCLUDE( b.scn )\n"
                             "  -> Nested include not allowed\n"),
            8);
  EXPECT_EQ(count(r.console, "unknown command in file a.scn  line 2\n  -> INA\n"), 8);
  EXPECT_EQ(count(r.console, "INB"), 0);
  EXPECT_EQ(count(r.console, "Include file \"none.scn\" not found\a\nParameter error in line 4\n"
                             "  -> INCLUDE( none.scn )\n"),
            8);
  EXPECT_EQ(r.exit_code, 1);

  // special files are refused unopened, with what they are
  AsmResult dirs = assemble(kHeader + "INCLUDE( d )\nMACRO( d )\n", {{"d/x", ""}});
  EXPECT_EQ(count(dirs.console, "Include file \"d\" is a directory, not read\a\nParameter error in line 3\n"), 8);
  EXPECT_EQ(count(dirs.console, "  -> Macro file \"d\" is a directory, not read\nParameter error in line 4\n"), 2);
}

TEST(Macro, ParametersAndFileNames) {
  AsmResult r = assemble(kHeader + "MACRO( m.mac ONE TWO )\nAFTER\n",
                         {{"m.mac", "\nQ%2 X\nP%3 Y\n"}});
  // macro files are read in the two area passes only
  EXPECT_EQ(count(r.console, "unknown command in macrofile m.mac  line 2\n  -> QTWO X\n"), 2);
  EXPECT_EQ(count(r.console, "Parameter error in macro file m.mac  line 3\n  -> P Y\n"
                             "  -> Macro ERROR; parameter count\n"),
            2);
  EXPECT_EQ(count(r.console, "unknown command in line 4\n  -> AFTER\n"), 8);
}

TEST(Macro, CalledFromAnIncludeFileReturnsThere) {
  AsmResult r = assemble(kHeader + "INCLUDE( inc.scn )\nEND\n",
                         {{"inc.scn", "MACRO( m.mac )\nINC2\n"}, {"m.mac", "INMAC\n"}});
  EXPECT_EQ(count(r.console, "unknown command in macrofile m.mac  line 1\n  -> INMAC\n"), 2);
  EXPECT_EQ(count(r.console, "unknown command in file inc.scn  line 2\n  -> INC2\n"), 8);
  EXPECT_EQ(count(r.console, "unknown command in line 4\n  -> END\n"), 8);
}

TEST(Macro, ParameterLimitAndErrors) {
  std::string thirty, thirty_one;
  for (int i = 1; i <= 30; ++i) thirty += " p" + std::to_string(i);
  thirty_one = thirty + " p31";
  AsmResult ok = assemble(kHeader + "MACRO( m.mac" + thirty + " )\n", {{"m.mac", "Z%30 \n"}});
  EXPECT_EQ(count(ok.console, "-> Zp30 \n"), 2) << ok.console;

  AsmResult over = assemble(kHeader + "MACRO( m.mac" + thirty_one + " )\n", {{"m.mac", "Z%30 \n"}});
  EXPECT_EQ(count(over.console, "  ->   -> Too many MACRO parameters\n"), 2);
  EXPECT_EQ(count(over.console, "Zp30"), 0);  // the macro file is closed unread

  AsmResult nested = assemble(kHeader + "MACRO( a.mac )\n", {{"a.mac", "MACRO( b.mac )\n"}, {"b.mac", "INB\n"}});
  EXPECT_EQ(count(nested.console, "  ->   -> Nested MACROs not allowed\n"), 2);
  EXPECT_EQ(count(nested.console, "INB"), 0);

  AsmResult missing = assemble(kHeader + "MACRO( none.mac )\n");
  EXPECT_EQ(count(missing.console, "  -> Macro file \"none.mac\" not found\nParameter error in line 3\n"), 2);
}

TEST(Macro, AtNumbersCountEveryMacroFileOpenedInTheRun) {
  // The unresolved jump target shows the name '@' became. Pass 4 opens the
  // file four times (1 to 4), pass 6 goes on counting (5 to 8).
  AsmResult r = assemble(kHeader + "AREA( 5 N1 E1 40 )\nMACRO( m.mac )\nMACRO( m.mac )\nMACRO( m.mac )\nENDA\n"
                                   "AREA16( N1 S1 E1 W1 )\nMACRO( m.mac )\nEND16\n",
                         {{"m.mac", "JUMP( :X@ )\n"}});
  EXPECT_EQ(count(r.console, "  -> ENDA\n  -> unresolved label :X001\n"), 1) << r.console;
  EXPECT_EQ(count(r.console, "  -> END16\n  -> unresolved label :X008\n"), 1) << r.console;
}

TEST(Macro, IncludeInsideAMacroFileIsRefused) {
  AsmResult r = assemble(kHeader + "MACRO( m.mac )\nEND\n",
                         {{"m.mac", "INCLUDE( inc.scn )\nMORE\n"}, {"inc.scn", "ININC\n"}});
  EXPECT_EQ(count(r.console, "Parameter error in macro file m.mac  line 1\n  -> INCLUDE( inc.scn )\n"
                             "  -> INCLUDE( not allowed in a macro file\n"),
            2);
  EXPECT_EQ(count(r.console, "ININC"), 0);
  // the rest of the macro file is read, and reading returns to the source
  EXPECT_EQ(count(r.console, "unknown command in macrofile m.mac  line 2\n  -> MORE\n"), 2);
  EXPECT_EQ(count(r.console, "unknown command in line 4\n  -> END\n"), 8);
}

TEST(Conditional, BranchesInTheAreaPasses) {
  struct Case {
    const char* condition;
    int first_branch;   // times the first branch is dispatched over the 8 passes
    int second_branch;
  } cases[] = {
      {"MIF( 0 )", 6, 8}, {"MIF( 1 )", 8, 6}, {"MIF( 0.00005 )", 6, 8}, {"MIF( -1 )", 8, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    AsmResult r = assemble(kHeader + c.condition + "\nBRANCH1\nMELSE\nBRANCH2\nMIFEND\nAFTER\nMIFEND\n");
    EXPECT_EQ(count(r.console, "-> BRANCH1\n"), c.first_branch);
    EXPECT_EQ(count(r.console, "-> BRANCH2\n"), c.second_branch);
    EXPECT_EQ(count(r.console, "-> AFTER\n"), 8);
    // depth is back where it was: the final MIFEND has no open block
    EXPECT_EQ(count(r.console, "mifend without mif"), 2);
  }
}

TEST(Conditional, ErrorsAndSkipRules) {
  AsmResult r = assemble(kHeader + "MIF( 1)\nMELSE\nMIF( 0 )\nMIF( 1 )\nINNER\nMIFENDX\nOUT\n");
  // "1)" holds the number, so the end-follows check fails; the condition is still true
  EXPECT_EQ(count(r.console, "Parameter error in line 3\n  -> MIF( 1)\n"), 2);
  // MELSE after the true branch skips to the first statement beginning with "mifend"
  EXPECT_EQ(count(r.console, "-> INNER\n"), 6);
  EXPECT_EQ(count(r.console, "-> OUT\n"), 8);
  // a false MIF( reads on while it skips; its report still shows its own text
  AsmResult skipped = assemble(kHeader + "MIF( 0)\nSKIPPED\nMIFEND\n");
  EXPECT_EQ(count(skipped.console, "Parameter error in line 5\n  -> MIF( 0)\n"), 2) << skipped.console;
  AsmResult lone = assemble(kHeader + "MELSE\n");
  EXPECT_EQ(count(lone.console, "  ->   -> melse without mif ..\n"), 2);
  // the depth is not reset between passes: pass 6 closes the block pass 4 left open
  AsmResult carried = assemble(kHeader + "MIFEND\nMIF( 1 )\n");
  EXPECT_EQ(count(carried.console, "Parameter error in line 3\n  -> MIFEND\n  ->   -> mifend without mif ...\n"), 1);
  // a skip ends at the end of the file being read, so the source's MIFEND has no block
  AsmResult in_include = assemble(kHeader + "INCLUDE( inc.scn )\nAFTER\nMIFEND\n", {{"inc.scn", "MIF( 0 )\nSKIPPED\n"}});
  EXPECT_EQ(count(in_include.console, "-> SKIPPED\n"), 6);
  EXPECT_EQ(count(in_include.console, "unknown command in line 4\n  -> AFTER\n"), 8);
  EXPECT_EQ(count(in_include.console, "mifend without mif"), 2);
}

}  // namespace
