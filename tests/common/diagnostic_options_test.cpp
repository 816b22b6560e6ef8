/*
 * Checks how diagnostic options are parsed and when colour is used. take_diagnostic_options edits
 * the vector it is given, so the first test looks at both the returned options and the arguments
 * that remain. The colour test asks about real descriptors and changes NO_COLOR for the whole
 * process, so it puts a set value back.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/diagnostic_options.h"

namespace {

// The options leave the positional arguments in their order, wherever they stand.
TEST(DiagnosticOptions, TakenOutOfTheArguments) {
  std::vector<const char*> args{"torvex", "--strict", "a.scn", "--diagnostics=json", "b.bgl"};
  DiagnosticOptions o = take_diagnostic_options(args);
  EXPECT_TRUE(o.strict);
  EXPECT_EQ(o.form, DiagnosticsForm::Json);
  EXPECT_TRUE(o.error.empty());
  ASSERT_EQ(args.size(), 3u);
  EXPECT_STREQ(args[1], "a.scn");
  EXPECT_STREQ(args[2], "b.bgl");

  std::vector<const char*> plain{"torvex", "a.scn", "-x"};
  o = take_diagnostic_options(plain);
  EXPECT_EQ(o.form, DiagnosticsForm::Classic);
  EXPECT_FALSE(o.strict);
  EXPECT_EQ(plain.size(), 3u);

  // An empty form is an error, not a request for the default.
  std::vector<const char*> bad{"torvex", "--diagnostics=", "a.scn"};
  EXPECT_FALSE(take_diagnostic_options(bad).error.empty());
}

TEST(DiagnosticOptions, ColourNeverWithNoColorOrWithoutATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(colour_wanted(fds[1]));
  close(fds[0]);
  close(fds[1]);
  // A pseudo-terminal stands for the terminal.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminal";
  const int tty = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(tty, 0);
  const char* saved = std::getenv("NO_COLOR");
  // The setenv calls below may invalidate the pointer from getenv, so the text is copied first.
  const std::string kept = saved ? saved : "";
  // Being set is what counts: an empty NO_COLOR turns colour off as well.
  for (const char* value : {"1", ""}) {
    setenv("NO_COLOR", value, 1);
    EXPECT_FALSE(colour_wanted(tty)) << "NO_COLOR=\"" << value << "\"";
  }
  unsetenv("NO_COLOR");
  EXPECT_TRUE(colour_wanted(tty));
  if (saved) setenv("NO_COLOR", kept.c_str(), 1);
  close(tty);
  close(master);
}

}  // namespace
