// The command line: options, section choice, the output file that must not
// be an input, and the exit codes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "dump/cli.h"
#include "dump/round_trip.h"

namespace {

namespace fs = std::filesystem;

// Fixture that gives each test a directory holding one small BGL file and keeps the same bytes in
// bgl_, so a test can compare a file or a reassembly with them. Tests call run() in process and
// then read out and err.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart. Tests of one process
    // share the name, which works because TearDown removes the directory before the next SetUp.
    dir_ = fs::temp_directory_path() / ("tordump_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // The statements fill sections 0 (VOR), 14 (NDB) and 9 (AREA), so that choosing one section
    // leaves others to be missed.
    bgl_ = assemble("HEADER( 1 N48 N47 E9 E8 )\nVOR( 113.50 1 1F 0 TVX VOR N47:30 E8:30 400 2 )\n"
                    "NDB( 385 1 TV NDB N47:31 E8:30 150 )\nAREA( 5 N47:30 E8:33 40 )\nRETURN\nENDA\n").bgl;
    input_ = (dir_ / "in.bgl").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a run reads it.
    std::ofstream(input_, std::ios::binary).write(reinterpret_cast<const char*>(bgl_.data()), static_cast<std::streamsize>(bgl_.size()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Takes fresh consoles for each call, so out and err hold the last run only and must be checked
  // before the next one.
  int run(std::vector<std::string> args) {
    Console o, e;
    const int rc = tordump::run(args, o, e);
    out = o.text();
    err = e.text();
    return rc;
  }

  fs::path dir_;
  std::vector<std::uint8_t> bgl_;
  std::string input_, out, err;
};

TEST_F(CommandLine, HelpVersionAndWrongCommandLines) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(out.find("Usage: tordump [options] FILE.bgl"), std::string::npos);
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(out, std::string("tordump ") + tordump::kVersion + "\n");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } wrong[] = {
      {{}, "no input file"},
      {{"--frobnicate", "x.bgl"}, "unknown option '--frobnicate'"},
      {{"--section", "22", "x.bgl"}, "not a section number (0 to 21): '22'"},
      {{"--section"}, "option '--section' needs a number"},
      {{"a.bgl", "b.bgl"}, "one input file only"},
      {{"-o"}, "option '-o' needs a file name"},
  };
  for (const auto& w : wrong) {
    // Exit code 2 stands for a wrong command line; a run that fails on its files gives 1, as the
    // tests below expect.
    EXPECT_EQ(run(w.args), 2) << w.message;
    EXPECT_NE(err.find(w.message), std::string::npos) << err;
    EXPECT_TRUE(out.empty());
  }
}

TEST_F(CommandLine, SectionsAndHeaders) {
  // An assertion, because the searches for absent text below would also pass on the empty output
  // of a failed run.
  ASSERT_EQ(run({"--section", "14", input_}), 0) << err;
  EXPECT_NE(out.find("NDB, 42 bytes"), std::string::npos);
  EXPECT_EQ(out.find("VOR, 44 bytes"), std::string::npos);
  EXPECT_EQ(out.find("visual area"), std::string::npos);
  ASSERT_EQ(run({"--headers", input_}), 0);
  EXPECT_NE(out.find("Section 0: VOR and ILS"), std::string::npos);
  // The band entry is printed while the record behind it is not, which is the difference --headers
  // makes.
  EXPECT_NE(out.find("FREQ tag=1"), std::string::npos);
  EXPECT_EQ(out.find("VOR, 44 bytes"), std::string::npos);
  ASSERT_EQ(run({"-S", "--section=9", input_}), 0);
  EXPECT_NE(out.find("AREA( 5"), std::string::npos) << out;
  EXPECT_EQ(out.find("NDB("), std::string::npos) << out;
}

TEST_F(CommandLine, OutputFileButNeverOverAnInput) {
  const std::string json = (dir_ / "out.json").string();
  ASSERT_EQ(run({"--json", "-o", json, input_}), 0) << err;
  EXPECT_TRUE(out.empty());
  // rfind from position 0 can match only at the start, so the file must begin with this text.
  EXPECT_EQ(dump_test::read_text_file(json).rfind("{\"format\":\"tordump\"", 0), 0u);
  // the input named another way
  const std::string same = (dir_ / "." / "in.bgl").string();
  // The path with "/./" differs as a string from input_ but names the same file, so comparing the
  // two spellings would not find the clash.
  EXPECT_EQ(run({"--json", "--output=" + same, input_}), 1);
  EXPECT_NE(err.find("would overwrite the input; nothing written"), std::string::npos) << err;
  // Reads the input back, because the exit code and message alone would not show that it had
  // already been truncated.
  EXPECT_EQ(read_file(input_), bgl_);
}

TEST_F(CommandLine, SourceToAFileReassembles) {
  const std::string scn = (dir_ / "out.scn").string();
  ASSERT_EQ(run({"--source", "--output", scn, input_}), 0) << err;
  EXPECT_EQ(assemble(dump_test::read_text_file(scn)).bgl, bgl_);
}

// The installed program behaves as the library does.
TEST_F(CommandLine, TheProgram) {
  // Standard error goes into the same file, so a diagnostic would reach the assembler along with
  // the source.
  const std::string cmd = std::string(TORDUMP_EXE) + " -S " + input_ + " > " + (dir_ / "p.scn").string() + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(assemble(dump_test::read_text_file((dir_ / "p.scn").string())).bgl, bgl_);
  const std::string bad = std::string(TORDUMP_EXE) + " " + (dir_ / "missing.bgl").string() + " 2>/dev/null >/dev/null";
  // std::system returns a wait status, in which exit code 1 is 256 on Linux, hence the macro; a
  // status of 0 above needs no decoding.
  EXPECT_EQ(WEXITSTATUS(std::system(bad.c_str())), 1);
}

}  // namespace
