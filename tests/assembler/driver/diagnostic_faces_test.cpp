#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/assemble.h"

namespace {

constexpr char kHeader[] = "HEADER( 1 N50 N40 E10 W10 )\n";

AsmResult run(const std::string& source, const std::vector<std::string>& options,
              const std::map<std::string, std::string>& files = {}) {
  auto all = files;
  all["src.scn"] = source;
  std::vector<std::string> args{"src.scn", "out.bgl"};
  args.insert(args.end(), options.begin(), options.end());
  return run_in_dir(args, all);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  return out;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The physical position of the operand, a continuation line, once per run,
// the main file named, no bell, and the classic console without the reports.
TEST(DiagnosticFaces, GnuPlacesEachFindingOnceAtItsOperand) {
  const std::string source = std::string(kHeader) +
                             "VOR( 114.30 1 0 0 ABC Name N45 E5\n"
                             "  100 )\n"
                             "VRO( 1 )\n"
                             "VOR(114.30 )\n";
  AsmResult r = run(source, {"--diagnostics=gnu"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.errors,
            "src.scn:3:7: error: VOR( takes 10 operands; operand 10, an angle in degrees, is missing\n"
            "  100 )\n"
            "      ^\n"
            "src.scn:4:1: warning: unknown statement \"VRO(\"; did you mean VOR(?\n"
            "VRO( 1 )\n"
            "^\n"
            "src.scn:5:1: warning: unknown statement \"VOR(\"; a keyword must be followed by a blank\n"
            "VOR(114.30 )\n"
            "^\n"
            "1 errors, 2 warnings\n");
  EXPECT_EQ(r.console.find("unknown command"), std::string::npos);
  EXPECT_EQ(r.console.find("Parameter error"), std::string::npos);
  EXPECT_NE(r.console.find("maxused input buffer"), std::string::npos);
  EXPECT_EQ(r.errors.find('\a'), std::string::npos);

  // The same source in the classic face: the bytes of the output agree.
  AsmResult classic = run(source, {});
  EXPECT_EQ(classic.bgl, r.bgl);
  EXPECT_EQ(classic.exit_code, r.exit_code);
  EXPECT_EQ(count(classic.console, "unknown command"), 16u);  // two statements, eight passes
}

// A macro file called twice reports its fault twice, each with the calling
// line, at its physical line although a reference at the end of a line has
// joined two lines; the fault of an include file names the including line.
TEST(DiagnosticFaces, NotesNameTheCallingStatement) {
  const std::string source = std::string(kHeader) +
                             "MACRO( m.mac 7 )\n"
                             "MACRO( m.mac 8 )\n"
                             "INCLUDE( i.inc )\n";
  AsmResult r = run(source, {"--diagnostics=gnu"},
                    {{"m.mac", "; comment %1\n; more\n  VRO( %1 )\n"}, {"i.inc", "\n\nNDB( 385 1 ID Nm N45 E5 9 7 )\n"}});
  EXPECT_EQ(count(r.errors, "m.mac:3:3: warning: unknown statement \"VRO(\""), 2u);
  EXPECT_EQ(count(r.errors, "src.scn:2:1: note: in the macro file called here"), 1u);
  EXPECT_EQ(count(r.errors, "src.scn:3:1: note: in the macro file called here"), 1u);
  EXPECT_NE(r.errors.find("i.inc:3:27: error: missing ')'\nNDB( 385 1 ID Nm N45 E5 9 7 )\n"
                                 "                          ^\n"
                                 "i.inc:3:27: note: NDB( takes 7 operands; operand 8 is surplus"), std::string::npos)
      << r.errors;
  EXPECT_NE(r.errors.find("src.scn:4:1: note: in the file included here"), std::string::npos);
}

TEST(DiagnosticFaces, RunOnStatementUnresolvedLabelAndMissingFile) {
  const std::string source = std::string(kHeader) +
                             "VOR( 114.30 1 0 0 ABC Name N45 E5 100\n"
                             "NDB( 385 1 ID Nm N45 E5 9 )\n"
                             "AREA( 5 N45 E5 20 )\n"
                             "  JUMP( :nowhere )\n"
                             "ENDA\n"
                             "INCLUDE( missing.inc )\n";
  AsmResult r = run(source, {"--diagnostics=gnu"});
  // The warning and the fault of a file not found are one error.
  EXPECT_NE(r.errors.find("src.scn:7:1: error: Include file \"missing.inc\" not found\n"), std::string::npos);
  EXPECT_EQ(r.errors.find("parameter error"), std::string::npos);
  EXPECT_NE(r.errors.find("src.scn:3:1: note: the ')' of this statement seems missing: it runs on over NDB( on line 3"),
            std::string::npos)
      << r.errors;
  EXPECT_NE(r.errors.find("src.scn:5:3: error: unresolved label :nowhere\n  JUMP( :nowhere )\n  ^\n"
                          "src.scn:6:1: note: reported for this statement"),
            std::string::npos)
      << r.errors;
}

// The reader's error for a '(' inside an open list stands at that '(', past
// a comment that holds one, on its continuation line; a tab is one column.
TEST(DiagnosticFaces, NestedParenthesisIsShownWhereItOpens) {
  const std::string source = std::string(kHeader) + "AREA( 5 N45 E5 20 )\n  DOT( 1 ; c(x\n\t (2 3 )\nENDA\n";
  AsmResult r = run(source, {"--diagnostics=gnu"});
  EXPECT_NE(r.errors.find("src.scn:4:3: error: ')' expected !!!\n\t (2 3 )\n\t ^\n"), std::string::npos) << r.errors;
}

// MIF( reads the statements it skips into the line buffer: its own operands
// are still explained, from the text kept before it ran.
TEST(DiagnosticFaces, ConditionalsAreExplainedToo) {
  AsmResult r = run(std::string(kHeader) + "MIF( 1 7 )\nMIFEND\n", {"--diagnostics=gnu"});
  EXPECT_NE(r.errors.find("src.scn:2:1: error: MIF( takes 1 operand; operand 2 is surplus\n"), std::string::npos)
      << r.errors;
}

// JSON lines: the keys, escaped source bytes, the summary last.
TEST(DiagnosticFaces, JsonLinesAreAsciiWithASummary) {
  const std::string source = std::string(kHeader) + "V\xD6R( 1 \x01 )\n";
  AsmResult r = run(source, {"--diagnostics=json"});
  const auto lines = lines_of(r.errors);
  ASSERT_EQ(lines.size(), 2u) << r.errors;
  EXPECT_EQ(lines[0],
            R"({"file":"src.scn","line":2,"column":1,"severity":"warning","message":"unknown statement \"V\u00D6R(\"; did you mean VOR(?","keyword":"V\u00D6R("})");
  EXPECT_EQ(lines[1], R"({"summary":{"errors":0,"warnings":1}})");
}

// Thousands of faulty statements: each printed once, and the run ends after
// the same statement as the classic run.
TEST(DiagnosticFaces, ErrorLimitEndsTheRunAsInClassicMode) {
  std::string source = kHeader;
  for (int i = 0; i < 3000; ++i) source += "NDB( 385 1 ID Nm N45 E5 )\n";
  AsmResult gnu = run(source, {"--diagnostics=gnu"});
  AsmResult classic = run(source, {});
  EXPECT_EQ(gnu.exit_code, 1);
  EXPECT_EQ(gnu.bgl, classic.bgl);
  EXPECT_EQ(count(classic.console, "Parameter error"), 31u);
  EXPECT_EQ(count(gnu.errors, ": error: missing ')'"), 31u);
  EXPECT_NE(gnu.errors.find("error: too many errors, run aborted"), std::string::npos);
}

// Initialisation refused: the reason is given and the missing-header warning,
// misleading since nothing was read, is left out. The classic lines stay.
TEST(DiagnosticFaces, RefusedOutputSaysWhy) {
  AsmResult gnu = run_in_dir({"src.scn", "sub", "--diagnostics=gnu"}, {{"src.scn", kHeader}, {"sub/x", ""}});
  EXPECT_EQ(gnu.exit_code, 1);
  EXPECT_EQ(gnu.errors, "src.scn: error: cannot create the output file \"sub\": Is a directory\n1 errors, 0 warnings\n");
  AsmResult classic = run_in_dir({"src.scn", "sub"}, {{"src.scn", kHeader}, {"sub/x", ""}});
  EXPECT_NE(classic.console.find("Initialisation ERROR\n"), std::string::npos);
  EXPECT_NE(classic.console.find("Warning! No Header command in source file!"), std::string::npos);

  AsmResult same = run_in_dir({"src.scn", "src.scn", "--diagnostics=gnu"}, {{"src.scn", kHeader}});
  EXPECT_EQ(same.errors, "src.scn: error: the output file \"src.scn\" is the source file: not overwritten\n"
                         "1 errors, 0 warnings\n");
}

// Lines that end in carriage returns alone: the classic reader still reads
// one line; the other faces warn once per file, --strict makes it an error.
TEST(DiagnosticFaces, CarriageReturnOnlyFiles) {
  const std::string source = std::string("HEADER( 1 N50 N40 E10 W10 )\r") + "NDB( 385 1 ID Nm N45 E5 9 )\r";
  AsmResult classic = run(source, {});
  AsmResult gnu = run(source, {"--diagnostics=gnu"});
  AsmResult strict = run(source, {"--diagnostics=gnu", "--strict"});
  EXPECT_EQ(classic.exit_code, 0);
  EXPECT_EQ(gnu.exit_code, 0);
  EXPECT_EQ(classic.bgl, gnu.bgl);
  EXPECT_EQ(count(gnu.errors, "src.scn:1:1: warning: line ends are carriage returns only: the file reads as one line"),
            1u);
  EXPECT_EQ(strict.exit_code, 1);
  EXPECT_NE(strict.errors.find("src.scn:1:1: error: line ends are carriage returns only"), std::string::npos);
}

// A line without line feeds may run to gigabytes: its report shows the
// start of it, not all of it.
TEST(DiagnosticFaces, OverlongLineIsShownInPart) {
  AsmResult gnu = run(std::string(kHeader) + "DBX( " + std::string(100000, '1') + " )\n", {"--diagnostics=gnu"});
  EXPECT_NE(gnu.errors.find("src.scn:2:1: error: the statement is longer than"), std::string::npos) << gnu.errors;
  EXPECT_NE(gnu.errors.find("\nDBX( 111"), std::string::npos);
  EXPECT_LT(gnu.errors.size(), 30000u);
}

TEST(DiagnosticFaces, UnknownFormIsRefused) {
  AsmResult r = run(kHeader, {"--diagnostics=xml"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.errors, "torvex: unknown diagnostics form \"xml\" (classic, gnu or json)\n");
  EXPECT_TRUE(r.bgl.empty());
}

}  // namespace
