// The program run: command line, control file, options, file table, failures.
#include <filesystem>
#include <functional>

#include "linker/linker_test_support.h"

namespace torbind_test {
namespace {

const std::string kBanner = "TORBIND vers. 1.0      \n";
// Written into the output after the header unless -A says otherwise. It is 32 bytes long with its
// line feed, a length FirstInputTextEdges relies on.
const std::string kOwnIdent = " TORBIND   Vers. 1.0           \n";

// Reads a 32-bit header field without a length check, so the file must have been read successfully
// and reach past `at`.
std::int32_t field(const Bytes& f, std::size_t at) { return bgl::get_i32(f.data() + at); }
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using DriverTest = LinkerTest;

TEST_F(DriverTest, NoArgumentPrintsUsage) {
  EXPECT_EQ(run({}), 0);
  EXPECT_EQ(console, kBanner +
                         "\nusage: TORBIND [-options] output.bgl input1.bgl ... inputx.bgl\n\n"
                         "  or   TORBIND  controlfile.ext\n\n");
}

TEST_F(DriverTest, ControlFileJob) {
  write("a.bgl", rich_file());
  write("b.bgl", vor_file(118, 1, 2, 3));
  // -S1 keeps section 0 alone: the loop below expects a nonzero offset for that section and 0 for
  // the others, although rich_file() brings more than one input section into the job.
  write_text("job.ctl", "-S1\nout.bgl\na.bgl\nb.bgl\n");
  ASSERT_EQ(run({"job.ctl"}), 0);
  const Bytes out = read("out.bgl");
  for (const bgl::SectionInfo& info : bgl::kSections)
    EXPECT_EQ(field(out, info.header_offset) != 0, info.number == 0) << info.number;
  EXPECT_TRUE(has(console, "  108.10  ->  1\n  108.25  ->  1\n  113.90  ->  1\nmax entry count = 1\n")) << console;
  EXPECT_EQ(check_well_formed(out), "");
}

struct LineCase {
  const char* what;
  std::string control;
  int rc;
  std::string expect;  // part of the console
  // Not the same as success: with -S0 the run returns 0, yet no VOR section is written.
  bool merged;         // a.bgl's VOR reached out.bgl
};

TEST_F(DriverTest, ControlFileLines) {
  write("a.bgl", vor_file(118, 1, 2, 3));
  const LineCase cases[] = {
      {"comments, empty lines, leading blanks", "; job\n\n   \t out.bgl\n  ;a.bgl\n\t a.bgl\n", 0, "->  1\n", true},
      {"carriage returns end lines too", "out.bgl\r\na.bgl\r\n", 0, "->  1\n", true},
      {"last line without line feed", "out.bgl\na.bgl", 0, "->  1\n", true},
      {"a tab ends a line", "out.bgl\ta.bgl\n", 0, "->  1\n", true},
      {"a blank after a name is part of it", "out.bgl\na.bgl \n", 1, "cannot open input file: a.bgl \n", false},
      {"unknown options name their line", "-x\nout.bgl\n\n-Q5\n-\na.bgl\n", 0,
       "Error in control file line 1\nError in control file line 4\nError in control file line 5\n", true},
      {"blanks before an option", "out.bgl\n   -S0\na.bgl\n", 0, "max entry count = 0\n", false},
  };
  for (const LineCase& c : cases) {
    // Removes the result of the previous case, which could otherwise pass for this one's.
    std::filesystem::remove("out.bgl");
    write_text("job.ctl", c.control);
    EXPECT_EQ(run({"job.ctl"}), c.rc) << c.what;
    EXPECT_TRUE(has(console, c.expect)) << c.what << "\n" << console;
    EXPECT_EQ(read("out.bgl").empty(), c.rc != 0) << c.what;  // a failed run leaves the named output empty
    if (c.merged) {
      // Only looked at where a merge is expected, since field() must not read the empty file of a
      // failed case.
      EXPECT_NE(field(read("out.bgl"), bgl::kVorIlsOffset), 0) << c.what;
    }
  }
}

TEST_F(DriverTest, LongNamesAreUsedWholeOrRefused) {
  write("a.bgl", vor_file(118, 1, 2, 3));
  // 75 letters and ".bgl" make exactly 79 characters, the longest name accepted; too_long has 83.
  const std::string name79 = std::string(75, 'o') + ".bgl";
  const std::string too_long = name79 + "tail";
  const std::string refused = "file name longer than 79 characters, not used: ";
  // An input line of a control file keeps its 79 characters, the 80th is
  // dropped and the rest is the next line.
  write("b.bgl", vor_file(118, 1, 2, 3));
  std::filesystem::copy_file("a.bgl", name79);
  // The X is the 80th character and is lost, and "b.bgl" becomes a line of its own. Both inputs
  // hold the same VOR, so a count of 2 proves that both names were read.
  write_text("job.ctl", "out.bgl\n" + name79 + "X" + "b.bgl\n");
  ASSERT_EQ(run({"job.ctl"}), 0) << console;
  EXPECT_TRUE(has(console, "  113.90  ->  2\n")) << console;
  // Removed so that the cases below can tell whether a run created a file under the shortened
  // name.
  std::filesystem::remove(name79);

  // A shortened output name, or any name of an argument that would be cut,
  // is refused before anything is written.
  struct Case {
    std::vector<std::string> args;
    std::string control;
    std::string shown;  // the name as the message gives it
  };
  // A name from the control file is shown as cut to 79 characters, one from the command line in
  // full.
  const Case cases[] = {
      {{"job.ctl"}, too_long + "\na.bgl\n", name79},
      {{too_long, "a.bgl"}, "", too_long},
      {{"out.bgl", too_long}, "", too_long},
  };
  for (const Case& c : cases) {
    if (!c.control.empty()) write_text("job.ctl", c.control);
    std::filesystem::remove("out.bgl");
    ASSERT_EQ(run(c.args), 1) << console;
    EXPECT_EQ(console, kBanner + refused + c.shown + "\n") << c.args[0];
    EXPECT_FALSE(std::filesystem::exists(name79));
    EXPECT_FALSE(std::filesystem::exists("out.bgl"));
  }
  // A name of exactly 79 characters is within the limit.
  ASSERT_EQ(run({name79, "a.bgl"}), 0);
  EXPECT_TRUE(std::filesystem::exists(name79));
}

TEST_F(DriverTest, TooManyFiles) {
  write("a.bgl", vor_file(118, 1, 2, 3));
  std::vector<std::string> args = {"out.bgl"};
  // 29 inputs fill the table together with the output name. Equal entries are not merged into one,
  // hence the count of 29.
  for (int i = 0; i < 29; ++i) args.push_back("a.bgl");
  args.push_back("missing.bgl");  // the 31st name: reported, never opened
  ASSERT_EQ(run(args), 0);
  EXPECT_TRUE(has(console, "Too many files, \"missing.bgl\" ignored\n")) << console;
  EXPECT_TRUE(has(console, "  113.90  -> 29\nmax entry count = 29\n")) << console;
}

struct IdentCase {
  std::vector<std::string> args;
  bool printed;        // a.bgl's text appears on the console
  std::string between; // bytes between header and the first section
};

TEST_F(DriverTest, IdentificationTexts) {
  write("a.bgl", vor_file(118, 1, 2, 3));
  // The -A value is hexadecimal: bit 1 keeps the text of the first input, bit 2 adds the -C text,
  // and 8000 drops the linker's own text. Printing depends on the value in force when a.bgl is
  // reached, writing on the final one, so "-A0" after a.bgl still prints its text but does not
  // write it.
  const IdentCase cases[] = {
      {{"out.bgl", "a.bgl"}, true, kOwnIdent + kAsmIdent},
      {{"out.bgl", "a.bgl", "-A0"}, true, kOwnIdent},   // read when a.bgl was added, not written
      {{"-A0", "out.bgl", "a.bgl"}, false, kOwnIdent},
      {{"-A8000", "out.bgl", "a.bgl"}, false, ""},
      {{"-A8003", "-CTEXT", "out.bgl", "a.bgl"}, true, kAsmIdent + "TEXT"},
      {{"out.bgl", "-CTEXT", "a.bgl", "-A3"}, true, kOwnIdent + kAsmIdent + "TEXT"},
      {{"-CTEXT", "-A2", "out.bgl", "a.bgl"}, false, kOwnIdent + "TEXT"},
      // option letters in either case; a comment keeps its blanks
      {{"out.bgl", "-cTWO WORDS", "a.bgl", "-a2"}, true, kOwnIdent + "TWO WORDS"},
  };
  for (const IdentCase& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    ASSERT_EQ(run(c.args), 0) << label;
    EXPECT_EQ(console.rfind(kBanner + kAsmIdent + "\n", 0) == 0, c.printed) << label << "\n" << console;
    const Bytes out = read("out.bgl");
    const std::int32_t first = field(out, bgl::kVorIlsOffset);
    // A smaller offset would turn the range below backwards, so the test stops here.
    ASSERT_GE(first, 128) << label;
    EXPECT_EQ(std::string(out.begin() + 128, out.begin() + first), c.between) << label;
  }
}

TEST_F(DriverTest, CommentIsCutAt127) {
  write("a.bgl", vor_file(118, 1, 2, 3));
  // -A8002 leaves the comment as the only text between header and section, so the section offset
  // shows its length: 128 + 127 = 255, with three of the 130 letters cut.
  ASSERT_EQ(run({"-A8002", "-C" + std::string(130, 'c'), "out.bgl", "a.bgl"}), 0);
  EXPECT_EQ(field(read("out.bgl"), bgl::kVorIlsOffset), 128 + 127);
}

struct FailCase {
  const char* what;
  std::vector<std::string> args;
  std::string console;  // everything after the banner
  bool output_emptied;  // else out.bgl keeps what it held
};

TEST_F(DriverTest, FailuresEndWithExitCode1) {
  write("a.bgl", vor_file(118, 1, 2, 3));
  write_text("options.ctl", "-S1\n; nothing else\n");
  const FailCase cases[] = {
      {"control file missing", {"none.ctl"}, "cannot open control file: none.ctl\n", false},
      // the output is opened when it is named, before any input is read
      {"input missing", {"out.bgl", "a.bgl", "none.bgl", "a.bgl"},
       kAsmIdent + "\ncannot open input file: none.bgl\n", true},
      {"destination cannot be created", {"nodir/out.bgl", "a.bgl"}, "cannot open destination file: nodir/out.bgl\n",
       false},
      {"no file named", {"options.ctl"}, "no destination file named\n", false},
      {"output named as input", {"a.bgl", "a.bgl"}, "input file a.bgl is the destination file\n", false},
      {"output named as input another way", {"./a.bgl", "a.bgl"}, "input file a.bgl is the destination file\n", false},
  };
  const Bytes a_before = read("a.bgl");
  for (const FailCase& c : cases) {
    // Known content set before each case tells an output that was opened and emptied from one that
    // was left alone.
    write_text("out.bgl", "old");
    EXPECT_EQ(run(c.args), 1) << c.what;
    EXPECT_EQ(console, kBanner + c.console) << c.what;
    const Bytes want = c.output_emptied ? Bytes{} : Bytes{'o', 'l', 'd'};
    EXPECT_EQ(read("out.bgl"), want) << c.what;
    // Guards the cases that name a.bgl as output too: the clash must be found before the output is
    // opened.
    EXPECT_EQ(read("a.bgl"), a_before) << c.what;
  }
}

struct FirstTextCase {
  const char* what;
  std::function<void(Bgl&)> build;
  std::string printed;  // console between the banner and "max entry count"
  std::string written;  // bytes after the linker's own text and before the first section
};

TEST_F(DriverTest, FirstInputTextEdges) {
  // The text runs from byte 128 to the lowest section offset. With "ab" the section starts at 130
  // and two bytes are taken; with a section at 128 there is no text, and so no line on the
  // console. A text that starts with NUL still prints an empty line.
  const FirstTextCase cases[] = {
      {"text up to the lowest section offset", [](Bgl& g) { g.text("ab"); g.begin_section(14); g.text("x"); },
       "ab\n", "ab"},
      {"cut at its NUL", [](Bgl& g) { g.text("ab").u8(0).text("cd"); g.begin_section(14); }, "ab\n", "ab"},
      {"nothing before its NUL is still a line", [](Bgl& g) { g.u8(0).text("cd"); g.begin_section(14); }, "\n", ""},
      {"at most 255 bytes", [](Bgl& g) { g.text(std::string(300, 't')); g.begin_section(14); },
       std::string(255, 't') + "\n", std::string(255, 't')},
      {"section at 128", [](Bgl& g) { g.begin_section(14); g.text("zz"); }, "", ""},
      {"no section", [](Bgl& g) { g.text("zz"); }, "", ""},
  };
  for (const FirstTextCase& c : cases) {
    Bgl g;
    c.build(g);
    write("a.bgl", g);
    // -S0 writes no sections, so whatever follows the linker's own text up to the end of the file
    // is the text of the input.
    ASSERT_EQ(run({"-S0", "out.bgl", "a.bgl"}), 0) << c.what;
    EXPECT_EQ(console, kBanner + c.printed + "max entry count = 0\n") << c.what;
    const Bytes out = read("out.bgl");
    // Skips the 128 bytes of the header and the 32 of kOwnIdent.
    EXPECT_EQ(std::string(out.begin() + 128 + 32, out.end()), c.written) << c.what;
  }
}

// A job without inputs still succeeds and gives a header with the widest possible bounds, followed
// by the linker's own text, which -A0 does not suppress.
TEST_F(DriverTest, OutputWithoutInputs) {
  ASSERT_EQ(run({"out.bgl", "-A0"}), 0);
  Bgl want;
  want.set_i16(bgl::kTypeCode, 4);
  want.bounds(INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX);
  want.text(kOwnIdent);
  EXPECT_EQ(read("out.bgl"), want.bytes);
  EXPECT_EQ(console, kBanner + "max entry count = 0\n");
}

}  // namespace
}  // namespace torbind_test
