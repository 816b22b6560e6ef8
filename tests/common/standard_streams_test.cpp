// Programs started with standard output (or all three standard descriptors)
// closed, as some daemons and CI wrappers start them: no console text may
// land in the output file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs `argv` in `dir` with the descriptors in `closed` closed; returns the exit code.
int run_closed(const fs::path& dir, const std::vector<std::string>& args, std::initializer_list<int> closed) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    for (int fd : closed) close(fd);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class StandardStreamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "std-streams-XXXXXX").string();
    dir_ = mkdtemp(templ.data());
    // Far more console text than one stdio buffer holds: thousands of
    // unknown statements, reported in every pass without ending the run.
    std::ofstream src(dir_ / "src.scn");
    src << "HEADER( 1 N48 N47 E9 E8 )\nVOR( 113.50 1 1F 0 TVX Field N47:30 E8:33 400 2 )\n";
    for (int i = 0; i < 500; ++i) src << "UNKNOWN" << i << "( 1 )\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(StandardStreamsTest, ConsoleTextNeverLandsInTheOutput) {
  ASSERT_EQ(run_closed(dir_, {TORVEX_EXE, "src.scn", "ref.bgl"}, {}), 0);
  const std::string reference = slurp(dir_ / "ref.bgl");
  ASSERT_FALSE(reference.empty());
  for (auto closed : {std::initializer_list<int>{1}, std::initializer_list<int>{0, 1, 2}}) {
    ASSERT_EQ(run_closed(dir_, {TORVEX_EXE, "src.scn", "out.bgl"}, closed), 0);
    EXPECT_EQ(slurp(dir_ / "out.bgl"), reference);
    ASSERT_EQ(run_closed(dir_, {TORBIND_EXE, "linked.bgl", "ref.bgl"}, closed), 0);
    ASSERT_EQ(run_closed(dir_, {TORBIND_EXE, "linked2.bgl", "ref.bgl"}, {}), 0);
    EXPECT_EQ(slurp(dir_ / "linked.bgl"), slurp(dir_ / "linked2.bgl"));
  }
}

}  // namespace
