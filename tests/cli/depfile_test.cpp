// The dependency file: its text for awkward names, and real make driven by
// it (touching an included file rebuilds, touching nothing does not, a
// removed include file does not stop the build).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "assembler/driver/depfile.h"
#include "support/assemble.h"

namespace fs = std::filesystem;

namespace {

TEST(Depfile, NamesAreEscapedAsMakeReadsThem) {
  const struct {
    const char* name;
    const char* escaped;
  } cases[] = {
      {"plain.inc", "plain.inc"},   {"my lib/a.inc", "my\\ lib/a.inc"}, {"a\tb", "a\\\tb"},
      {"cost$1.mac", "cost$$1.mac"}, {"no#1.inc", "no\\#1.inc"},         {"dir\\ x", "dir\\\\\\ x"},
  };
  for (const auto& c : cases) EXPECT_EQ(make_escape(c.name), c.escaped) << c.name;

  EXPECT_EQ(dependency_rule("out.bgl", {"src.scn", "a.inc"}, true), "out.bgl: src.scn a.inc\n\na.inc:\n");
  EXPECT_EQ(dependency_rule("out.bgl", {"a.inc"}, false), "out.bgl: a.inc\n\na.inc:\n");
  // a long rule runs on over lines ending in a backslash
  const std::string name(40, 'x');
  EXPECT_EQ(dependency_rule("o", {name, name}, true), "o: " + name + " \\\n " + name + "\n\n" + name + ":\n");
}

TEST(Depfile, RunNamesEveryFileReadOnceAndLeavesOutStandardInput) {
  AsmResult r = run_in_dir({"-I", "my lib", "--depfile", "out.d", "src.scn", "out.bgl"},
                           {{"src.scn", "HEADER( 1 N47:35 N47:25 E8:40 E8:25 )\nINCLUDE( a.inc )\n"
                                        "MACRO( m.mac )\nMACRO( m.mac )\nINCLUDE( nowhere.inc )\n"},
                            {"my lib/a.inc", "; nothing\n"},
                            {"m.mac", "; nothing\n"}});
  EXPECT_EQ(r.exit_code, 1);  // the missing include
  const std::vector<std::uint8_t> d = read_file(r.dir + "/out.d");
  EXPECT_EQ(std::string(d.begin(), d.end()),
            "out.bgl: src.scn my\\ lib/a.inc m.mac\n\nmy\\ lib/a.inc:\n\nm.mac:\n");

  // an include named as the dependency file is not overwritten
  AsmResult clash = run_in_dir({"--depfile", "a.inc", "src.scn", "out.bgl"},
                               {{"src.scn", "INCLUDE( a.inc )\n"}, {"a.inc", "; kept\n"}});
  EXPECT_EQ(clash.exit_code, 1);
  EXPECT_NE(clash.console.find("dependency file \"a.inc\" is an input file, not overwritten"), std::string::npos);
  EXPECT_EQ(read_file(clash.dir + "/a.inc").size(), 7u);
}

int make_in(const std::string& dir, const std::string& args) {
  const std::string line = "make -C '" + dir + "' " + args + " >/dev/null 2>&1";
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

void set_age(const fs::path& path, int seconds_ago) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
}

TEST(Depfile, MakeRebuildsWhenAnIncludedFileChanges) {
  if (std::system("command -v make >/dev/null 2>&1") != 0) GTEST_SKIP() << "make not installed";
  AsmResult base = run_in_dir({"--version"}, {});
  const fs::path dir = base.dir;
  write(dir / "Makefile", std::string("out.bgl: src.scn\n\t'") + TORVEX_BIN +
                              "' -q -I 'my lib' --depfile out.d src.scn out.bgl\n-include out.d\n");
  write(dir / "src.scn", "HEADER( 1 N47:35 N47:25 E8:40 E8:25 )\nINCLUDE( a.inc )\nMACRO( m.mac )\n");
  write(dir / "my lib/a.inc", "; an include file\n");
  write(dir / "m.mac", "; a macro file\n");
  // Times are set in the past, so that no step depends on the clock's grain:
  // inputs 100 s old, outputs 50 s, a touched file 20 s.
  auto settle = [&] {
    for (const char* f : {"src.scn", "my lib/a.inc", "m.mac"})
      if (fs::exists(dir / f)) set_age(dir / f, 100);
    for (const char* f : {"out.bgl", "out.d"}) set_age(dir / f, 50);
  };
  for (const char* f : {"src.scn", "my lib/a.inc", "m.mac"}) set_age(dir / f, 100);

  ASSERT_EQ(make_in(dir, ""), 0);
  ASSERT_TRUE(fs::exists(dir / "out.d"));
  settle();
  EXPECT_EQ(make_in(dir, "-q"), 0) << "touching nothing must not rebuild";

  for (const char* touched : {"my lib/a.inc", "m.mac", "src.scn"}) {
    SCOPED_TRACE(touched);
    set_age(dir / touched, 20);
    EXPECT_EQ(make_in(dir, "-q"), 1) << "a touched prerequisite must rebuild";
    ASSERT_EQ(make_in(dir, ""), 0);
    EXPECT_EQ(make_in(dir, "-q"), 0);
    settle();
  }

  // The include is dropped from the source and removed: the empty rule
  // keeps make from stopping at the vanished prerequisite.
  write(dir / "src.scn", "HEADER( 1 N47:35 N47:25 E8:40 E8:25 )\nMACRO( m.mac )\n");
  fs::remove(dir / "my lib/a.inc");
  EXPECT_EQ(make_in(dir, ""), 0);
  settle();
  EXPECT_EQ(make_in(dir, "-q"), 0);
}

}  // namespace
