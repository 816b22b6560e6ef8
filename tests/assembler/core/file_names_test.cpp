// Names of files the assembler reads or writes are used whole, and special
// files are refused before they are opened: no shortened name ever reads or
// overwrites another file, and nothing blocks or reads forever.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "support/assemble.h"

namespace fs = std::filesystem;

namespace {

const std::string kHeader = "HEADER( 1 N48 N47 E9 E8 )\n";

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(FileNames, LongNamesAreUsedWhole) {
  // The names a classic run would have cut hold files of their own that must
  // stay untouched.
  const std::string stem(70, 'n');
  const std::string include = stem + "_include_file.inc";  // past 59 characters
  const std::string macro = stem + "_macro_file.mac";      // past 58
  const std::string side = stem + "_side_file.bgl";        // past 59
  const std::string output = stem + "_output_file_name.bgl";  // past 78
  AsmResult r = run_in_dir({"src.scn", output},
                           {{"src.scn", kHeader + "INCLUDE( " + include + " )\nMACRO( " + macro +
                                            " )\nGENINCL( " + side + " 1 N48 N47 E9 E8 N48 N47 E9 E8 )\n"},
                            {include, "VOR( 113.50 1 1F 0 TVX Field N47:30 E8:33 400 2 )\n"},
                            {macro, "; macro\n"},
                            {include.substr(0, 59), "decoy"},
                            {macro.substr(0, 58), "decoy"},
                            {side.substr(0, 59), "decoy"},
                            {output.substr(0, 78), "decoy"}},
                           output);
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(count(r.console, "not found"), 0u) << r.console;
  EXPECT_FALSE(r.bgl.empty());
  EXPECT_TRUE(fs::exists(fs::path(r.dir) / side));
  for (const std::string& cut : {include.substr(0, 59), macro.substr(0, 58), side.substr(0, 59), output.substr(0, 78)})
    EXPECT_EQ(fs::file_size(fs::path(r.dir) / cut), 5u) << cut;

  // An absolute output path of any length lands where it is named.
  const fs::path deep = fs::path(r.dir) / std::string(60, 'd') / std::string(60, 'e');
  fs::create_directories(deep);
  AsmResult abs = run_in_dir({"src.scn", (deep / "out.bgl").string()}, {{"src.scn", kHeader}},
                             (deep / "out.bgl").string());
  EXPECT_EQ(abs.exit_code, 0) << abs.console;
  EXPECT_FALSE(abs.bgl.empty());
}

TEST(FileNames, SpecialFilesAreRefusedUnopened) {
  AsmResult r = run_in_dir({"src.scn", "out.bgl"}, {{"src.scn", ""}});
  const fs::path fifo = fs::path(r.dir) / "pipe.inc";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // opening it without a writer would block
  struct Case {
    std::string name;
    std::string kind;
  };
  const Case cases[] = {{fifo.string(), "a FIFO"}, {"/dev/zero", "a device"}, {r.dir, "a directory"}};
  for (const Case& c : cases) {
    AsmResult inc = assemble(kHeader + "INCLUDE( " + c.name + " )\nMACRO( " + c.name + " )\n");
    EXPECT_EQ(inc.exit_code, 1);
    EXPECT_EQ(count(inc.console, "Include file \"" + c.name + "\" is " + c.kind + ", not read\a\n"), 8u) << inc.console;
    EXPECT_EQ(count(inc.console, "  -> Macro file \"" + c.name + "\" is " + c.kind + ", not read\n"), 2u)
        << inc.console;
  }
  // /dev/null is an empty file like any other.
  AsmResult null = assemble(kHeader + "INCLUDE( /dev/null )\n");
  EXPECT_EQ(null.exit_code, 0) << null.console;
}

}  // namespace
