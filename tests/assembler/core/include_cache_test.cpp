// The include cache hands out a file's text from memory only while the file
// is unchanged; anything else is opened as usual.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "assembler/core/include_cache.h"
#include "assembler/core/text_input.h"

namespace {

namespace fs = std::filesystem;

std::string read_whole(TextInput* in) {
  std::string text;
  for (;;) {
    text.append(in->pos, in->end);
    in->pos = in->end;
    if (!refill_text_input(*in)) break;
  }
  close_text_input(in);
  return text;
}

class IncludeCacheTest : public ::testing::Test {
 protected:
  // one directory for each test and process: ctest runs tests side by side
  fs::path dir = fs::temp_directory_path() /
                 ("torvex_include_cache_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "_" + std::to_string(getpid()));
  IncludeCache cache;
  int pass = 0;
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
};

TEST_F(IncludeCacheTest, KeepsATextWhileTheFileIsUnchanged) {
  const std::string path = write("a.inc", "DBX( 01 )\n");
  EXPECT_EQ(read_whole(cache.open(path.c_str(), 4, ++pass, nullptr)), "DBX( 01 )\n");
  EXPECT_EQ(cache.files(), 1u);
  EXPECT_EQ(read_whole(cache.open(path.c_str(), 4, ++pass, nullptr)), "DBX( 01 )\n");

  write("a.inc", "DBX( 01 02 )\n");  // another size
  EXPECT_EQ(read_whole(cache.open(path.c_str(), 4, ++pass, nullptr)), "DBX( 01 02 )\n");
  write("a.inc", "DBX( 03 04 )\n");  // the same size, another time
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
  EXPECT_EQ(read_whole(cache.open(path.c_str(), 4, ++pass, nullptr)), "DBX( 03 04 )\n");
  EXPECT_EQ(cache.files(), 1u);

  // Rewritten by the run itself within the same tick of the clock (the
  // times put back): nothing on disk tells, the count of written files does.
  const auto time = fs::last_write_time(path);
  write("a.inc", "DBX( 05 06 )\n");
  fs::last_write_time(path, time);
  EXPECT_EQ(read_whole(cache.open(path.c_str(), 4, pass, nullptr, 0)), "DBX( 03 04 )\n");
  EXPECT_EQ(read_whole(cache.open(path.c_str(), 4, pass, nullptr, 1)), "DBX( 05 06 )\n");
}

TEST_F(IncludeCacheTest, OtherFilesAreOpenedAsUsual) {
  EXPECT_EQ(cache.open((dir / "missing.inc").string().c_str(), 64, 1, nullptr), nullptr);
  EXPECT_EQ(cache.open(dir.string().c_str(), 64, 1, nullptr), nullptr);  // a directory counts as not found
  const std::string big(300 * 1024, 'x');
  const std::string path = write("big.inc", big);
  EXPECT_EQ(read_whole(cache.open(path.c_str(), 4096, 1, nullptr)), big);
  const std::string empty = write("empty.inc", "");
  EXPECT_EQ(read_whole(cache.open(empty.c_str(), 64, 1, nullptr)), "");
  EXPECT_EQ(cache.files(), 1u);  // only the empty file is small enough to keep
  // the file being written is read from disk every time
  std::FILE* out = std::fopen(write("out.bgl", "A\n").c_str(), "r+b");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(read_whole(cache.open((dir / "out.bgl").string().c_str(), 64, 1, out)), "A\n");
  std::fputs("B\n", out);
  std::fflush(out);
  EXPECT_EQ(read_whole(cache.open((dir / "out.bgl").string().c_str(), 64, 1, out)), "B\n");
  std::fclose(out);
  EXPECT_EQ(cache.files(), 1u);
}

}  // namespace
