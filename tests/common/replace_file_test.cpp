/*
 * Runs ReplacingFile on real files: open, write through its stream, then commit, discard or just
 * let it go. Usually the text waits in a temporary file that takes the target's place at commit;
 * where that cannot work, in_place() is true and the target itself is written. The fixture gives
 * each test an empty folder of its own, so a count of its entries shows whether a temporary file
 * stayed behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/replace_file.h"

namespace fs = std::filesystem;

namespace {

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "replace-file-XXXXXX").string();
    // mkdtemp overwrites the X's in its argument, so it needs a writable buffer, and dir_ keeps a
    // copy of the finished name.
    dir_ = mkdtemp(templ.data());
  }
  void TearDown() override {
    std::error_code ec;
    // A test may have made the folder read-only, and its entries could not be removed then.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // The unnamed stream closes at the end of the statement, so the text is in the file when put
  // returns.
  static void put(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  static std::string get(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void write(ReplacingFile& f, const std::string& text) { std::fputs(text.c_str(), f.stream()); }
  // Names in the folder, the temporary files included.
  std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }

  std::string dir_;
};

TEST_F(ReplaceFileTest, TargetChangesOnlyAtCommit) {
  // The longest name a folder takes too: its temporary file needs a shorter one.
  for (const std::string& name : {std::string("out.bgl"), std::string(251, 'n') + ".bgl"}) {
    // The lengths are 7 and 255: 251 letters and the 4 of ".bgl" reach the usual limit for one
    // name.
    SCOPED_TRACE(name.size());
    put(path(name), "old");
    // With the common umask 022 a new file would get 0644, so finding 0640 after the commit shows
    // that the old mode was carried over.
    chmod(path(name).c_str(), 0640);
    {
      ReplacingFile f;
      ASSERT_TRUE(f.open(path(name)));
      EXPECT_FALSE(f.in_place());
      write(f, "new bytes");
      EXPECT_EQ(get(path(name)), "old");
      ASSERT_TRUE(f.commit()) << f.error();
    }
    EXPECT_EQ(get(path(name)), "new bytes");
    struct stat st;
    ASSERT_EQ(stat(path(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), 1u);
    fs::remove(path(name));
  }
}

TEST_F(ReplaceFileTest, UncommittedRunLeavesThePreviousFile) {
  put(path("out.bgl"), "good");
  {
    ReplacingFile f;
    ASSERT_TRUE(f.open(path("out.bgl")));
    write(f, "half");
  }  // dies before commit
  EXPECT_EQ(get(path("out.bgl")), "good");
  EXPECT_EQ(entries(), 1u);
  ReplacingFile g;
  ASSERT_TRUE(g.open(path("new.bgl")));
  g.discard();
  EXPECT_FALSE(fs::exists(path("new.bgl")));
  EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplaceFileTest, NewFileGetsTheUsualPermissions) {
  ReplacingFile f;
  ASSERT_TRUE(f.open(path("fresh.bgl")));
  write(f, "x");
  ASSERT_TRUE(f.commit());
  // umask can only be read by setting it, so the second call puts the old value back.
  const mode_t mask = umask(0);
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat(path("fresh.bgl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
}

TEST_F(ReplaceFileTest, SymbolicLinkIsFollowedToItsTarget) {
  fs::create_directory(path("real"));
  put(path("real/victim.bgl"), "old");
  // A relative link target is resolved from the link's own folder, not from the current directory.
  fs::create_symlink("real/victim.bgl", path("alias.bgl"));
  ReplacingFile f;
  ASSERT_TRUE(f.open(path("alias.bgl")));
  write(f, "through the link");
  ASSERT_TRUE(f.commit());
  EXPECT_TRUE(fs::is_symlink(path("alias.bgl")));
  EXPECT_EQ(get(path("real/victim.bgl")), "through the link");
}

TEST_F(ReplaceFileTest, FilesARenameWouldDetachAreWrittenInPlace) {
  put(path("a.bgl"), "old");
  // A rename over a.bgl would leave b.bgl on the old contents; both names see the new text only if
  // the shared file is written.
  fs::create_hard_link(path("a.bgl"), path("b.bgl"));
  ReplacingFile f;
  ASSERT_TRUE(f.open(path("a.bgl")));
  EXPECT_TRUE(f.in_place());
  write(f, "both names");
  ASSERT_TRUE(f.commit());
  EXPECT_EQ(get(path("b.bgl")), "both names");

  ReplacingFile null;
  ASSERT_TRUE(null.open("/dev/null"));
  EXPECT_TRUE(null.in_place());
  write(null, "gone");
  EXPECT_TRUE(null.commit());
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // A pipe through its descriptor's name, as /dev/stdout in a pipeline: the
  // link names no file to rename over.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ReplacingFile piped;
  ASSERT_TRUE(piped.open("/dev/fd/" + std::to_string(ends[1]))) << piped.error();
  EXPECT_TRUE(piped.in_place());
  write(piped, "through");
  EXPECT_TRUE(piped.commit());
  close(ends[1]);
  // Zeroed, so the 7 bytes read are followed by the terminator that EXPECT_STREQ needs.
  char got[16] = {};
  EXPECT_EQ(read(ends[0], got, sizeof got), 7);
  EXPECT_STREQ(got, "through");
  close(ends[0]);
}

TEST_F(ReplaceFileTest, ReadOnlyFolderWritesAWritableFileInPlace) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser may write in any folder";
  put(path("out.bgl"), "old");
  // Mode 0555 forbids creating a temporary file here, while out.bgl itself can still be opened for
  // writing.
  chmod(dir_.c_str(), 0555);
  ReplacingFile f;
  ASSERT_TRUE(f.open(path("out.bgl")));
  EXPECT_TRUE(f.in_place());
  write(f, "new");
  ASSERT_TRUE(f.commit());
  EXPECT_EQ(get(path("out.bgl")), "new");
}

TEST_F(ReplaceFileTest, UnopenableTargetsReportTheSystemReason) {
  fs::create_directory(path("folder"));
  ReplacingFile f;
  EXPECT_FALSE(f.open(path("folder")));
  EXPECT_FALSE(f.error().empty());
  EXPECT_FALSE(f.open(path("missing/out.bgl")));
  EXPECT_NE(f.error().find("No such file"), std::string::npos) << f.error();
}

}  // namespace
