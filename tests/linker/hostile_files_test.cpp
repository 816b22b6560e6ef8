// Files a job may name that must not be read, opened or overwritten: special
// files as inputs, the control file or an input under another name as the
// output.
#include <sys/stat.h>

#include "linker/linker_test_support.h"

namespace torbind_test {
namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class HostileFilesTest : public LinkerTest {};

TEST_F(HostileFilesTest, SpecialInputsAreRefusedUnopened) {
  write("a.bgl", vor_file(118, 1, 2, 3));
  std::filesystem::create_directory("folder.bgl");
  ASSERT_EQ(mkfifo("pipe.bgl", 0600), 0);  // opening it without a writer would block
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"folder.bgl", "input file folder.bgl is a directory, not read\n"},
      {"pipe.bgl", "input file pipe.bgl is a FIFO, not read\n"},
      {"/dev/zero", "input file /dev/zero is a device, not read\n"},
  };
  for (const Case& c : cases) {
    write("out.bgl", Bytes{1, 2, 3});
    ASSERT_EQ(run({"out.bgl", "a.bgl", c.name}), 1) << c.name;
    EXPECT_TRUE(has(console, c.message)) << console;
    EXPECT_EQ(read("out.bgl"), Bytes{}) << "left empty, as for an input that cannot be opened";
  }
  // /dev/null is an empty input like any other.
  ASSERT_EQ(run({"out.bgl", "a.bgl", "/dev/null"}), 0) << console;
  EXPECT_TRUE(has(console, "input file /dev/null: shorter than its 128-byte header, left out\n")) << console;
}

TEST_F(HostileFilesTest, OutputThatIsAnotherNameOfALaterInputIsNotEmptied) {
  const Bytes victim = vor_file(118, 1, 2, 3).bytes;
  write("victim.bgl", victim);
  std::filesystem::create_symlink("victim.bgl", "alias.bgl");
  ASSERT_EQ(run({"alias.bgl", "missing.bgl", "victim.bgl"}), 1);
  EXPECT_TRUE(has(console, "cannot open input file: missing.bgl\ninput file victim.bgl is the destination file\n"))
      << console;
  EXPECT_EQ(read("victim.bgl"), victim);

  // Without such an alias the classic rule holds: the output is left empty.
  write("out.bgl", victim);
  ASSERT_EQ(run({"out.bgl", "missing.bgl", "victim.bgl"}), 1);
  EXPECT_EQ(read("out.bgl"), Bytes{});
}

TEST_F(HostileFilesTest, ControlFileNamedAsOutputIsRefused) {
  write("a.bgl", vor_file(118, 1, 2, 3));
  const std::string job = "job.ctl\na.bgl\n";
  write_text("job.ctl", job);
  ASSERT_EQ(run({"job.ctl"}), 1);
  EXPECT_TRUE(has(console, "control file job.ctl is the destination file\n")) << console;
  const Bytes kept = read("job.ctl");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), job);
}

}  // namespace
}  // namespace torbind_test
