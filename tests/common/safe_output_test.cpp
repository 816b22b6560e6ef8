// The assembler's output and side files replace a good earlier file only
// when a run ends by itself: a process killed midway, or a run that fails its
// strict checks, leaves the previous file as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Starts a program in `dir`; its standard output goes to `console` when that
// is given (a pipe end), else to /dev/null.
pid_t start(const fs::path& dir, const std::vector<std::string>& args, int console = -1) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_WRONLY);
    dup2(console >= 0 ? console : null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

int finish(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Names in the folder that begin with a dot: temporary files left behind.
int hidden_files(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string()[0] == '.';
  return n;
}

class SafeOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "safe-output-XXXXXX").string();
    dir_ = mkdtemp(templ.data());
    std::ofstream(dir_ / "good.scn") << "HEADER( 1 N48 N47 E9 E8 )\nGENINCL( side.bgl 1 N48 N47 E9 E8 N48 N47 E9 E8 )\n";
    EXPECT_EQ(finish(start(dir_, {TORVEX_EXE, "good.scn", "out.bgl"})), 0);
    good_ = slurp(dir_ / "out.bgl");
    side_ = slurp(dir_ / "side.bgl");
    ASSERT_FALSE(good_.empty());
    ASSERT_EQ(side_.size(), 180u);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::string good_, side_;
};

// The process is killed midway: it writes more console text than a pipe
// holds into a pipe nobody reads, so it stops inside its first pass with its
// output begun. The good file stays whole.
TEST_F(SafeOutputTest, KilledRunLeavesTheGoodFile) {
  {
    std::ofstream src(dir_ / "noisy.scn");
    src << "HEADER( 1 N40 N30 E9 E8 )\n";
    for (int i = 0; i < 20000; ++i) src << "UNKNOWN" << i << "( 1 )\n";
  }
  int console[2];
  ASSERT_EQ(pipe(console), 0);
  const pid_t pid = start(dir_, {TORVEX_EXE, "noisy.scn", "out.bgl"}, console[1]);
  close(console[1]);
  // The output is being written once its temporary file exists.
  for (int i = 0; i < 1000 && hidden_files(dir_) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(hidden_files(dir_), 0);
  kill(pid, SIGKILL);
  finish(pid);
  close(console[0]);
  EXPECT_EQ(slurp(dir_ / "out.bgl"), good_);
}

// A broken pipe (the console piped into `head`), an interrupt or a
// termination request ends the process as before, and its temporary file
// goes with it.
TEST_F(SafeOutputTest, SignalledRunLeavesNoTemporaryFile) {
  {
    std::ofstream src(dir_ / "noisy.scn");
    src << "HEADER( 1 N40 N30 E9 E8 )\n";
    for (int i = 0; i < 20000; ++i) src << "UNKNOWN" << i << "( 1 )\n";
  }
  for (int sig : {SIGPIPE, SIGINT, SIGTERM}) {
    int console[2];
    ASSERT_EQ(pipe2(console, O_CLOEXEC), 0);  // the reading end is not the program's
    const pid_t pid = start(dir_, {TORVEX_EXE, "noisy.scn", "out.bgl"}, console[1]);
    close(console[1]);
    for (int i = 0; i < 1000 && hidden_files(dir_) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(hidden_files(dir_), 0);
    if (sig == SIGPIPE) close(console[0]);  // the reader goes away, the next write breaks the pipe
    else kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    if (sig != SIGPIPE) close(console[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig << " " << status;
    EXPECT_EQ(slurp(dir_ / "out.bgl"), good_) << sig;
    EXPECT_EQ(hidden_files(dir_), 0) << sig;
  }
}

// A run that fails its strict checks writes nothing; the same run without
// them replaces the files as it always has.
TEST_F(SafeOutputTest, StrictFailureKeepsTheGoodFiles) {
  std::ofstream(dir_ / "bad.scn") << "HEADER( 1 N40 N30 E9 E8 )\nGENINCL( side.bgl 2 N40 N30 E9 E8 N40 N30 E9 E8 )\n"
                                  << "OM( N96 E5 100 )\n";
  EXPECT_EQ(finish(start(dir_, {TORVEX_EXE, "bad.scn", "out.bgl", "--strict"})), 1);
  EXPECT_EQ(slurp(dir_ / "out.bgl"), good_);
  EXPECT_EQ(slurp(dir_ / "side.bgl"), side_);
  EXPECT_EQ(hidden_files(dir_), 0);
  EXPECT_EQ(finish(start(dir_, {TORVEX_EXE, "bad.scn", "new.bgl", "--strict"})), 1);
  EXPECT_FALSE(fs::exists(dir_ / "new.bgl"));

  EXPECT_EQ(finish(start(dir_, {TORVEX_EXE, "bad.scn", "out.bgl"})), 0);
  EXPECT_NE(slurp(dir_ / "out.bgl"), good_);
  EXPECT_NE(slurp(dir_ / "side.bgl"), side_);
}

// A file the user may not write is refused as before, though its folder
// would allow a rename over it; its permissions survive a replacement.
TEST_F(SafeOutputTest, ReadOnlyTargetIsRefusedAndModesAreKept) {
  chmod((dir_ / "out.bgl").c_str(), 0640);
  EXPECT_EQ(finish(start(dir_, {TORVEX_EXE, "good.scn", "out.bgl"})), 0);
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "out.bgl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  if (geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
  chmod((dir_ / "out.bgl").c_str(), 0444);
  EXPECT_EQ(finish(start(dir_, {TORVEX_EXE, "good.scn", "out.bgl"})), 1);
  EXPECT_EQ(slurp(dir_ / "out.bgl"), good_);
}

}  // namespace
