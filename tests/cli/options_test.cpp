// Both command lines: the option tables, the classic forms that must not
// change, and what --help, --version, --quiet and a faulty option print.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assembler/driver/options.h"
#include "common/console.h"
#include "linker/driver.h"
#include "linker/options.h"
#include "support/assemble.h"

namespace {

// The pointers refer to the strings in args, so args must outlive the result. No closing null is
// added; callers pass size() as argc.
std::vector<const char*> argv_of(const char* program, const std::vector<std::string>& args) {
  std::vector<const char*> v{program};
  for (const std::string& a : args) v.push_back(a.c_str());
  return v;
}

// One command line and what the parser must make of it. A null source or output means that the
// name was not given, which is checked apart from its text. Rows with ok false are compared by
// error alone, so their other fields are fillers.
struct TorvexCase {
  std::vector<std::string> args;
  bool ok;
  const char* source;  // nullptr: none
  const char* output;  // nullptr: none
  bool quiet;
  std::vector<std::string> dirs;
  const char* listing;
  const char* depfile;
  const char* error;
};

// Options end at the first name, so in "a.scn -q" the -q is the output. A lone "-" is a name too.
// The first "--" ends the options and is dropped, and a second one is then the source. Values may
// follow as the next word, after "=" in a long option or joined on as in -Iy. A switch without a
// value refuses one, as -q7 and --quiet=1 show, and an empty value counts as a missing one.
const TorvexCase kTorvexCases[] = {
    // classic forms: two names, extra arguments ignored, options after the source are names
    {{"a.scn", "b.bgl"}, true, "a.scn", "b.bgl", false, {}, "", "", ""},
    {{"a.scn"}, true, "a.scn", nullptr, false, {}, "", "", ""},
    {{"a.scn", "b.bgl", "c", "--help"}, true, "a.scn", "b.bgl", false, {}, "", "", ""},
    {{"a.scn", "-q"}, true, "a.scn", "-q", false, {}, "", "", ""},
    {{}, true, nullptr, nullptr, false, {}, "", "", ""},
    // new forms
    {{"-", "b.bgl"}, true, "-", "b.bgl", false, {}, "", "", ""},
    {{"-q", "a.scn"}, true, "a.scn", nullptr, true, {}, "", "", ""},
    {{"--quiet", "-I", "x", "-Iy", "--include-dir=z", "a.scn", "b.bgl"}, true, "a.scn", "b.bgl", true,
     {"x", "y", "z"}, "", "", ""},
    {{"--listing", "l.lst", "-MD", "d.d", "a.scn"}, true, "a.scn", nullptr, false, {}, "l.lst", "d.d", ""},
    {{"-l", "l.lst", "--depfile=d.d", "a.scn"}, true, "a.scn", nullptr, false, {}, "l.lst", "d.d", ""},
    {{"--", "-odd.scn", "-q"}, true, "-odd.scn", "-q", false, {}, "", "", ""},
    {{"-q", "--", "--", "b.bgl"}, true, "--", "b.bgl", true, {}, "", "", ""},
    // faults
    {{"--bogus", "a.scn"}, false, nullptr, nullptr, false, {}, "", "", "unknown option '--bogus'"},
    {{"-q7", "a.scn"}, false, nullptr, nullptr, false, {}, "", "", "unknown option '-q7'"},
    {{"-I"}, false, nullptr, nullptr, false, {}, "", "", "option '-I' needs an argument DIR"},
    {{"--quiet=1", "a.scn"}, false, nullptr, nullptr, false, {}, "", "", "unknown option '--quiet=1'"},
    {{"--listing=", "a.scn"}, false, nullptr, nullptr, false, {}, "", "", "option '--listing=' needs an argument FILE"},
    {{"-MD", "", "a.scn"}, false, nullptr, nullptr, false, {}, "", "", "option '-MD' needs an argument FILE"},
};

TEST(TorvexOptions, TableOfCommandLines) {
  for (const TorvexCase& c : kTorvexCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<const char*> argv = argv_of("torvex", c.args);
    // Made new for each row, so that nothing set by an earlier command line can satisfy a later
    // one.
    TorvexOptions o;
    std::string error;
    // ASSERT, because the comparisons below mean nothing when the parser's verdict is already
    // wrong.
    ASSERT_EQ(parse_torvex_options(static_cast<int>(argv.size()), argv.data(), o, error), c.ok);
    if (!c.ok) {
      EXPECT_EQ(error, c.error);
      continue;
    }
    EXPECT_EQ(o.has_source, c.source != nullptr);
    // The null pointer is swapped for "" because a std::string must not be compared with a null
    // pointer; has_source above has already told the two cases apart.
    EXPECT_EQ(o.source, c.source ? c.source : "");
    EXPECT_EQ(o.has_output, c.output != nullptr);
    EXPECT_EQ(o.output, c.output ? c.output : "");
    EXPECT_EQ(o.quiet, c.quiet);
    EXPECT_EQ(o.include_dirs, c.dirs);
    EXPECT_EQ(o.listing_path, c.listing);
    EXPECT_EQ(o.depfile_path, c.depfile);
  }
}

// One run of this source gives a debug line, a report about the unknown BOGUS and statistics,
// which the quiet test needs side by side. It is an array and not a pointer, so sizeof gives the
// length of the text plus its closing zero.
const char kSmallSource[] =
    "HEADER( 1 N47:35 N47:25 E8:40 E8:25 )\n"
    "LATRANGE( N47:25 N47:35 )\n"
    "VOR( 113.50 1 1F 0 TVX Field_VOR N47:30:15 E8:33:20 400 2 )\n"
    "AREA( 5 N47:30 E8:33 40 )\n"
    "  DEBUG( here )\n"
    "  BOGUS( 1 )\n"
    "ENDA\n";

TEST(TorvexOptions, HelpVersionAndFaultsEndBeforeTheRun) {
  AsmResult help = run_in_dir({"--help"}, {});
  EXPECT_EQ(help.exit_code, 0);
  for (const char* word : {"-h, --help", "--version", "--quiet", "-I, --include-dir DIR", "--listing FILE",
                           "-MD, --depfile FILE", "--  "})
    EXPECT_NE(help.console.find(word), std::string::npos) << word;
  EXPECT_EQ(help.console.find("TORVEX"), std::string::npos);  // no banner

  AsmResult version = run_in_dir({"--version"}, {});
  EXPECT_EQ(version.exit_code, 0);
  // The literals around TORVEX_VERSION are joined at compile time, so the macro has to expand to a
  // string literal.
  EXPECT_EQ(version.console, "torvex " TORVEX_VERSION "\n");

  AsmResult bad = run_in_dir({"--bogus", "src.scn", "out.bgl"}, {{"src.scn", kSmallSource}});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.console, "torvex: unknown option '--bogus'\nTry 'torvex --help' for the options.\n");
  // The faulty option ended the run before an output file was made, although both names were
  // given.
  EXPECT_TRUE(bad.bgl.empty());
}

TEST(TorvexOptions, QuietKeepsDiagnosticsAndDebugLinesAndTheSameBytes) {
  AsmResult loud = run_in_dir({"src.scn", "out.bgl"}, {{"src.scn", kSmallSource}});
  AsmResult quiet = run_in_dir({"-q", "src.scn", "out.bgl"}, {{"src.scn", kSmallSource}});
  EXPECT_EQ(quiet.bgl, loud.bgl);
  EXPECT_EQ(quiet.exit_code, loud.exit_code);
  // Every line of the quiet run is a line of the loud one, in order; what
  // is left out is exactly the banner, the notice and the statistics.
  std::string rest = loud.console;
  std::string dropped;
  // The place in the quiet text up to which its lines have been found in the loud one.
  std::size_t q = 0;
  while (!rest.empty()) {
    std::string line = rest.substr(0, rest.find('\n') + 1);
    rest.erase(0, line.size());
    // A loud line that stands next in the quiet text moves q past it, and any other goes to
    // dropped. With loud "A, D, B" and quiet "D", A is dropped, D moves q to the end, and B is
    // dropped as well.
    if (quiet.console.compare(q, line.size(), line) == 0) q += line.size();
    else dropped += line;
  }
  // Reaching the end means that no quiet line was left unmatched, so the quiet run added nothing
  // and changed no order.
  EXPECT_EQ(q, quiet.console.size()) << quiet.console;
  EXPECT_NE(quiet.console.find("Debug Label: here"), std::string::npos);
  EXPECT_NE(quiet.console.find("BOGUS("), std::string::npos);
  // Looked for in both texts: missing from the quiet run, and present in what the loud run had
  // beyond it. Without the second check a word that is never printed would pass.
  for (const char* gone : {"TORVEX Vers.", "frq:", "entrys:", "maxused input buffer"}) {
    EXPECT_EQ(quiet.console.find(gone), std::string::npos) << gone;
    EXPECT_NE(dropped.find(gone), std::string::npos) << gone;
  }
}

TEST(TorvexOptions, SideFileNamingTheSourceOrOutputIsRefused) {
  // The first element spells out its type so that the type of the list can be deduced; the others
  // convert to it. The cases are the source, the output, the source under another spelling, and
  // two side files with one name.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--listing", "src.scn", "src.scn", "out.bgl"},
        {"--depfile", "out.bgl", "src.scn", "out.bgl"},
        {"--depfile", "./src.scn", "src.scn", "out.bgl"},
        {"--listing", "x.lst", "--depfile", "x.lst", "src.scn", "out.bgl"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    // out.bgl exists beforehand with known content, so opening it for writing would show in the
    // comparison with "old".
    AsmResult r = run_in_dir(args, {{"src.scn", kSmallSource}, {"out.bgl", "old"}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.console.find("not overwritten"), std::string::npos) << r.console;
    // The source was never read: its header is not reported missing.
    EXPECT_EQ(r.console.find("No Header"), std::string::npos) << r.console;
    EXPECT_EQ(std::string(r.bgl.begin(), r.bgl.end()), "old");
    // The closing zero of the array is not part of the file, hence the - 1.
    EXPECT_EQ(read_file(r.dir + "/src.scn").size(), sizeof kSmallSource - 1);
  }
  // Files not made yet, named two ways: the side file would become the
  // output or the other side file.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--listing", "./new.bgl", "src.scn", "new.bgl"},
        {"--depfile", "sub/../new.bgl", "src.scn", "new.bgl"},
        {"--listing", "x.lst", "--depfile", "./x.lst", "src.scn", "new.bgl"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    // new.bgl is absent here, so a check that needs both files to exist would miss the clash. The
    // file sub/keep brings the folder sub into being, which lets "sub/../new.bgl" resolve.
    AsmResult r = run_in_dir(args, {{"src.scn", kSmallSource}, {"sub/keep", ""}}, "new.bgl");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.console.find("not overwritten"), std::string::npos) << r.console;
    EXPECT_TRUE(r.bgl.empty());
    // In the last case neither side file may be left behind by the refused run.
    EXPECT_FALSE(std::filesystem::exists(r.dir + "/x.lst"));
  }
}

// Like the table above, but for the linker: what is not an option is handed on as the job, in its
// order. On a fault only the message is compared.
struct TorbindCase {
  std::vector<std::string> args;
  bool ok;
  std::vector<std::string> job;  // what remains after argv[0]
  bool quiet;
  const char* map;
  const char* error;
};

// Options may stand between the names here, as "out.bgl --map m.map a.bgl" shows. Words with a
// single dash go through to the job untouched, so -q7 does not make the run quiet. After "--" even
// a word such as --odd.bgl is a name.
const TorbindCase kTorbindCases[] = {
    {{"out.bgl", "a.bgl", "-S1", "-q7", "-X"}, true, {"out.bgl", "a.bgl", "-S1", "-q7", "-X"}, false, "", ""},
    {{"--quiet", "job.ctl"}, true, {"job.ctl"}, true, "", ""},
    {{"out.bgl", "--map", "m.map", "a.bgl"}, true, {"out.bgl", "a.bgl"}, false, "m.map", ""},
    {{"--map=m.map", "--", "--odd.bgl", "a.bgl"}, true, {"--odd.bgl", "a.bgl"}, false, "m.map", ""},
    {{"--quiet"}, true, {}, true, "", ""},
    {{"--bogus", "job.ctl"}, false, {}, false, "", "unknown option '--bogus'"},
    {{"--map"}, false, {}, false, "", "option '--map' needs an argument FILE"},
    {{"--map=", "job.ctl"}, false, {}, false, "", "option '--map=' needs an argument FILE"},
};

TEST(TorbindOptions, TableOfCommandLines) {
  for (const TorbindCase& c : kTorbindCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<const char*> argv = argv_of("torbind", c.args);
    torbind::TorbindOptions o;
    std::string error;
    ASSERT_EQ(torbind::parse_torbind_options(static_cast<int>(argv.size()), argv.data(), o, error), c.ok);
    if (!c.ok) {
      EXPECT_EQ(error, c.error);
      continue;
    }
    // job keeps the program name in front, so the comparison starts one further on; "--quiet"
    // alone leaves an empty rest.
    std::vector<std::string> job(o.job.begin() + 1, o.job.end());
    EXPECT_EQ(job, c.job);
    EXPECT_EQ(o.quiet, c.quiet);
    EXPECT_EQ(o.map_path, c.map);
  }
}

// Runs the linker in the current folder, which the caller has to set first. The text replaces what
// console held, so one string can serve several runs.
int run_torbind_here(const std::vector<std::string>& args, std::string& console) {
  std::vector<const char*> argv = argv_of("torbind", args);
  Console out;
  const int rc = torbind::run_torbind(static_cast<int>(argv.size()), argv.data(), out);
  console = out.text();
  return rc;
}

TEST(TorbindOptions, QuietControlFileRunAndEarlyAnswers) {
  AsmResult a = run_in_dir({"src.scn", "a.bgl"}, {{"src.scn", kSmallSource}}, "a.bgl");
  const std::filesystem::path old = std::filesystem::current_path();
  // Holds until the last line of the test. The checks in between are EXPECTs, which do not leave
  // the test, so the line that restores the folder is reached.
  std::filesystem::current_path(a.dir);
  {
    std::FILE* f = std::fopen("job.ctl", "w");
    std::fputs("-q7\nout.bgl\na.bgl\n", f);
    // Closing writes out the buffered text before the linker opens the file.
    std::fclose(f);
  }
  std::string loud, quiet, text;
  EXPECT_EQ(run_torbind_here({"job.ctl"}, loud), 0);
  // The quiet run writes to the same name, so the loud result is kept here for comparison.
  const std::vector<std::uint8_t> loud_bytes = read_file("out.bgl");
  EXPECT_EQ(run_torbind_here({"--quiet", "job.ctl"}, quiet), 0);
  EXPECT_EQ(read_file("out.bgl"), loud_bytes);
  // Two missing outputs would also compare equal, so the bytes must not be empty.
  EXPECT_FALSE(loud_bytes.empty());
  // the unknown letter is still reported; banner and statistics are gone
  EXPECT_EQ(quiet, "Error in control file line 1\n");
  EXPECT_NE(loud.find("linking ->"), std::string::npos);
  EXPECT_NE(loud.find("max entry count"), std::string::npos);

  EXPECT_EQ(run_torbind_here({"--version"}, text), 0);
  EXPECT_EQ(text, "torbind " TORVEX_VERSION "\n");
  EXPECT_EQ(run_torbind_here({"--help"}, text), 0);
  EXPECT_NE(text.find("--map FILE"), std::string::npos);
  // The command names out.bgl as its output, which lets the comparison below show that the fault
  // was found before the file was touched.
  EXPECT_EQ(run_torbind_here({"--nope", "out.bgl", "a.bgl"}, text), 1);
  EXPECT_EQ(text, "torbind: unknown option '--nope'\nTry 'torbind --help' for the options.\n");
  EXPECT_EQ(read_file("out.bgl"), loud_bytes);  // nothing opened, nothing emptied
  std::filesystem::current_path(old);
}

}  // namespace
