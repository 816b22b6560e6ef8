// Where the source and its include and macro files come from: standard
// input and pipes (copied once, so every pass reads the same text), and the
// search beside the naming file and in the -I directories.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/assemble.h"

namespace fs = std::filesystem;

namespace {

const char kSource[] =
    "HEADER( 1 N47:35 N47:25 E8:40 E8:25 )\n"
    "LATRANGE( N47:25 N47:35 )\n"
    "VOR( 113.50 1 1F 0 TVX Field_VOR N47:30:15 E8:33:20 400 2 )\n"
    "NDB( 1 N47:31 E8:34 400 2 335.0 TVN Field_NDB )\n"
    "AREA( 5 N47:30 E8:33 40 )\n"
    "  DBX( 01 02 03 04 )\n"
    "ENDA\n";

std::string shell_quote(const std::string& s) { return "'" + s + "'"; }

// Runs `command` with sh inside `dir`; returns its exit status.
int shell_in(const std::string& dir, const std::string& command) {
  const std::string line = "cd " + shell_quote(dir) + " && " + command + " >/dev/null 2>&1";
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SourceInput, PipesAndStandardInputGiveTheBytesOfTheFile) {
  std::string binary(kSource);
  binary += std::string("\0\x01\xff\x80 junk\n", 11) + "DBX( 05 )\n";
  for (const std::string& text : {std::string(kSource), binary}) {
    AsmResult ref = run_in_dir({"src.scn", "ref.bgl"}, {{"src.scn", text}}, "ref.bgl");
    ASSERT_FALSE(ref.bgl.empty());
    const std::string bin = shell_quote(TORVEX_BIN);
    struct Form {
      const char* name;
      std::string command;
    } forms[] = {
        {"dash from a pipe", "cat src.scn | " + bin + " - out.bgl"},
        {"/dev/stdin from a pipe", "cat src.scn | " + bin + " /dev/stdin out.bgl"},
        {"dash from a file", bin + " -q - out.bgl < src.scn"},
        {"a named pipe", "mkfifo fifo && (cat src.scn > fifo &) && " + bin + " fifo out.bgl"},
    };
    for (const Form& f : forms) {
      SCOPED_TRACE(f.name);
      fs::remove(fs::path(ref.dir) / "out.bgl");
      fs::remove(fs::path(ref.dir) / "fifo");
      EXPECT_EQ(shell_in(ref.dir, f.command), ref.exit_code);
      EXPECT_EQ(read_file(ref.dir + "/out.bgl"), ref.bgl);
    }
  }
}

// A FIFO that no writer opens holds no program for ever: as the source, the
// control file or tordump's input it is refused with the reason.
TEST(SourceInput, FifoWithoutWriterIsRefused) {
  AsmResult ref = run_in_dir({"src.scn", "ref.bgl"}, {{"src.scn", kSource}}, "ref.bgl");
  ASSERT_EQ(mkfifo((ref.dir + "/fifo").c_str(), 0600), 0);
  const std::string torvex = shell_quote(TORVEX_BIN);
  struct Case {
    std::string command;
    const char* message;
  } cases[] = {
      {torvex + " fifo out.bgl", " -> fifo is a FIFO with no writer, not read\n"},
      {torvex + " --diagnostics=gnu fifo out.bgl", "fifo: error: cannot open the source file \"fifo\": a FIFO with no writer\n"},
      {shell_quote(TORBIND_BIN) + " fifo", "control file fifo is a FIFO with no writer, not read\n"},
      {shell_quote(TORDUMP_BIN) + " fifo", "tordump: fifo: is a FIFO, not read\n"},
      {shell_quote(TORDUMP_BIN) + " --html page.html fifo", "tordump: fifo: is a FIFO, not read\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string line = "cd " + shell_quote(ref.dir) + " && timeout 30 " + c.command + " 2>&1";
    std::FILE* p = popen(line.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, p)) > 0;) text.append(chunk, n);
    const int status = pclose(p);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
  EXPECT_FALSE(fs::exists(ref.dir + "/out.bgl"));
}

TEST(IncludeSearch, AsNamedThenBesideTheNamingFileThenEachDirectory) {
  const std::string head = "HEADER( 1 N47:35 N47:25 E8:40 E8:25 )\nAREA( 5 N47:30 E8:33 40 )\n";
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    std::vector<std::string> args;
    std::string expected_bytes;  // the DBX( bytes found in the block, in order
  } cases[] = {
      {"as named wins over beside and -I",
       {{"sub/src.scn", head + "INCLUDE( p.inc )\nENDA\n"}, {"p.inc", "DBX( 01 )\n"}, {"sub/p.inc", "DBX( 02 )\n"},
        {"i1/p.inc", "DBX( 03 )\n"}},
       {"-I", "i1", "sub/src.scn", "out.bgl"},
       "01"},
      {"beside the source",
       {{"sub/src.scn", head + "INCLUDE( p.inc )\nENDA\n"}, {"sub/p.inc", "DBX( 02 )\n"}, {"i1/p.inc", "DBX( 03 )\n"}},
       {"-I", "i1", "sub/src.scn", "out.bgl"},
       "02"},
      {"-I directories in order",
       {{"src.scn", head + "INCLUDE( p.inc )\nENDA\n"}, {"i2/p.inc", "DBX( 04 )\n"}, {"i3/p.inc", "DBX( 05 )\n"}},
       {"-I", "i1", "-Ii2", "-I", "i3", "src.scn", "out.bgl"},
       "04"},
      {"a macro beside the include file that calls it",
       {{"src.scn", head + "INCLUDE( inc/p.inc )\nENDA\n"}, {"inc/p.inc", "MACRO( m.mac 06 )\n"},
        {"inc/m.mac", "DBX( %1 )\n"}},
       {"src.scn", "out.bgl"},
       "06"},
      {"a macro of the source in a -I directory",
       {{"src.scn", head + "MACRO( m.mac 07 )\nENDA\n"}, {"lib/m.mac", "DBX( %1 )\n"}},
       {"-Ilib", "src.scn", "out.bgl"},
       "07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AsmResult r = run_in_dir(c.args, c.files);
    EXPECT_EQ(r.exit_code, 0) << r.console;
    const std::string all = hex(r.bgl);
    // the block's last byte before its end mark, the trailer's zero and "TORV"
    EXPECT_NE(all.find(c.expected_bytes + " 00 00 54 4f 52 56"), std::string::npos) << all;
  }
}

TEST(IncludeSearch, MessagesNameTheFoundPathAndMissingDirectoriesOnce) {
  AsmResult r = run_in_dir({"-I", "nowhere", "-I", "lib", "-I", "nowhere", "src.scn", "out.bgl"},
                           {{"src.scn", "HEADER( 1 N47:35 N47:25 E8:40 E8:25 )\nINCLUDE( p.inc )\n"
                                        "INCLUDE( gone.inc )\n"},
                            {"lib/p.inc", "VOR( nonsense )\n"}});
  EXPECT_EQ(r.exit_code, 1);
  const std::string missing = " -> include directory \"nowhere\" not found\n";
  ASSERT_NE(r.console.find(missing), std::string::npos) << r.console;
  EXPECT_EQ(r.console.find(missing), r.console.rfind(missing));
  // a report inside the found file names it by the path that opened it
  EXPECT_NE(r.console.find("lib/p.inc"), std::string::npos) << r.console;
  // a file found nowhere is reported by its name as before
  EXPECT_NE(r.console.find("Include file \"gone.inc\" not found"), std::string::npos);
}

}  // namespace
