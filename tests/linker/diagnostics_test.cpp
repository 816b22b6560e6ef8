/*
 * Checks how the linker reports problems, first on single records and then on whole runs. The
 * record test renders LinkReport values straight into a Console. The other tests write input
 * files, call run() with a command line, and look at the exit code, the classic text in console,
 * the other forms in errors, and the output file. Several runs in one test share the same files,
 * so later checks build on what earlier runs left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/console.h"
#include "linker/diagnostics.h"
#include "linker_test_support.h"

namespace torbind_test {
namespace {

using torbind::LinkReport;
using torbind::LinkSeverity;

TEST(LinkDiagnosticRecords, GnuAndJsonForms) {
  struct Case {
    LinkReport r;
    const char* gnu;
    const char* json;
  } cases[] = {
      {{LinkSeverity::Error, {"a.bgl", 0x1a2, 0}, "fatal error s9"},
       "a.bgl: offset 0x01A2: error: fatal error s9\n",
       R"({"file":"a.bgl","line":0,"column":0,"offset":418,"severity":"error","message":"fatal error s9","keyword":""})"
       "\n"},
      {{LinkSeverity::Warning, {"job.ctl", -1, 3}, "Error in control file line 3"},
       "job.ctl:3: warning: Error in control file line 3\n",
       R"({"file":"job.ctl","line":3,"column":0,"offset":-1,"severity":"warning","message":"Error in control file line 3","keyword":""})"
       "\n"},
      {{LinkSeverity::Error, {"", -1, 0}, "no destination file named \x01\xE9"},
       "torbind: error: no destination file named \x01\xE9\n",
       R"({"file":"","line":0,"column":0,"offset":-1,"severity":"error","message":"no destination file named \u0001\u00E9","keyword":""})"
       "\n"},
  };
  for (const Case& c : cases) {
    Console gnu, json;
    torbind::render_link_gnu(gnu, c.r, false);
    torbind::render_link_json(json, c.r);
    EXPECT_EQ(gnu.text(), c.gnu);
    EXPECT_EQ(json.text(), c.json);
  }
}

class LinkDiagnosticsTest : public LinkerTest {};

// An unknown record kind: the classic line on the console, the input and
// its offset in the other forms, each message once.
TEST_F(LinkDiagnosticsTest, DamagedInputNamesFileAndOffset) {
  Bgl a;
  add_band_section(a, 14, {{9, 0x21}});
  write("a.bgl", a);
  ASSERT_EQ(run({"out.bgl", "a.bgl", "--diagnostics=gnu"}), 1);
  EXPECT_EQ(console.find("fatal error"), std::string::npos);
  // The expected offset is computed from the input itself, the section start stored in its header
  // plus 10, so the test still holds if the helper places the section elsewhere.
  const std::size_t list = static_cast<std::size_t>(bgl::get_i32(a.bytes.data() + bgl::kNdbOffset)) + 10;
  char expected[96];
  std::snprintf(expected, sizeof expected, "a.bgl: offset 0x%04zX: error: fatal error s14\n", list);
  EXPECT_NE(errors.find(expected), std::string::npos) << errors;
  // The summary is 21 characters long with its line feed, so this compares the very end of the
  // text.
  EXPECT_EQ(errors.substr(errors.size() - 21), "2 errors, 0 warnings\n");

  ASSERT_EQ(run({"out.bgl", "a.bgl", "--diagnostics=json"}), 1);
  EXPECT_NE(errors.find(R"("file":"a.bgl","line":0,"column":0,"offset":)" + std::to_string(list)), std::string::npos) << errors;
  EXPECT_NE(errors.find(R"({"summary":{"errors":2,"warnings":0}})"), std::string::npos);
}

// --strict makes the warnings of the job errors: an unknown option (at its
// control-file line), more than 29 inputs, a damaged input.
TEST_F(LinkDiagnosticsTest, StrictChecksFailTheRun) {
  write("a.bgl", vor_file(10, 1, 2, 1));
  write_text("job.ctl", "out.bgl\n-Q\na.bgl\n");
  // An unknown option alone is a warning, and the link still succeeds; only --strict turns the
  // same job into exit code 1.
  ASSERT_EQ(run({"job.ctl"}), 0);
  EXPECT_NE(console.find("Error in control file line 2\n"), std::string::npos);
  ASSERT_EQ(run({"job.ctl", "--diagnostics=gnu"}), 0);
  EXPECT_NE(errors.find("job.ctl:2: warning: Error in control file line 2\n"), std::string::npos) << errors;
  ASSERT_EQ(run({"job.ctl", "--strict"}), 1);
  EXPECT_NE(console.find("Error in control file line 2\n"), std::string::npos);
  ASSERT_EQ(run({"--strict", "--diagnostics=gnu", "job.ctl"}), 1);
  EXPECT_NE(errors.find("job.ctl:2: error: Error in control file line 2\n"), std::string::npos);

  std::vector<std::string> many{"out.bgl"};
  // 30 inputs are one more than the 29 that are taken, so the last is ignored. All have the same
  // name, which is why the message names a.bgl.
  for (int i = 0; i < 30; ++i) many.push_back("a.bgl");
  ASSERT_EQ(run(many), 0);
  EXPECT_NE(console.find("Too many files, \"a.bgl\" ignored\n"), std::string::npos);
  many.push_back("--strict");
  ASSERT_EQ(run(many), 1);

  // 40 bytes are fewer than the 128 of a file header.
  Bytes short_file(40, 0);
  write("short.bgl", short_file);
  ASSERT_EQ(run({"out.bgl", "a.bgl", "short.bgl"}), 0);
  ASSERT_EQ(run({"out.bgl", "a.bgl", "short.bgl", "--strict"}), 1);
}

// Under --strict a failed link (a damaged input, an input not found, which
// the classic job ends on with the output emptied) leaves the earlier output
// as it was and makes none where there was none; a link that succeeds
// replaces it.
TEST_F(LinkDiagnosticsTest, StrictFailureKeepsTheEarlierOutput) {
  write("a.bgl", vor_file(10, 1, 2, 1));
  write("b.bgl", vor_file(20, 1, 2, 1));
  write("short.bgl", Bytes(40, 0));
  ASSERT_EQ(run({"out.bgl", "a.bgl"}), 0);
  const Bytes good = read("out.bgl");
  for (const char* bad : {"short.bgl", "missing.bgl"}) {
    // Links b.bgl, not a.bgl, next to the bad input, so that an output replaced by mistake would
    // differ from the earlier one.
    ASSERT_EQ(run({"out.bgl", "b.bgl", bad, "--strict"}), 1) << bad;
    EXPECT_EQ(read("out.bgl"), good) << bad;
  }
  ASSERT_EQ(run({"new.bgl", "b.bgl", "short.bgl", "--strict"}), 1);
  EXPECT_FALSE(std::filesystem::exists("new.bgl"));
  ASSERT_EQ(run({"out.bgl", "b.bgl", "--strict"}), 0);
  // Also shows that b.bgl links to other bytes than a.bgl, without which the comparisons in the
  // loop would prove nothing.
  EXPECT_NE(read("out.bgl"), good);
}

TEST_F(LinkDiagnosticsTest, UnknownFormIsRefused) {
  ASSERT_EQ(run({"out.bgl", "a.bgl", "--diagnostics=xml"}), 1);
  // The whole text is compared: the run ends on this one message, and not even the banner reaches
  // the console.
  EXPECT_EQ(errors, "torbind: unknown diagnostics form \"xml\" (classic, gnu or json)\n");
  EXPECT_EQ(console, "");
}

}  // namespace
}  // namespace torbind_test
