// A link pinned byte for byte: the two golden sources are assembled and
// merged, and the linker's console text and output are compared with the
// golden files.
#include <gtest/gtest.h>

#include <string>

#include "assembler/driver/driver.h"
#include "common/console.h"
#include "golden/golden_files.h"
#include "linker_test_support.h"

namespace torbind_test {
namespace {

class GoldenLink : public LinkerTest {
 protected:
  void assemble(const std::string& name) {
    const std::string src = name + ".scn", out = name + ".bgl";
    const char* argv[] = {"torvex", src.c_str(), out.c_str()};
    Console c;
    ASSERT_EQ(run_torvex(3, argv, c), 0) << c.text();
  }
};

// Both inputs carry every band-list section but one, both have section 0 and
// two menu groups meet; the second input's shared index slot keeps only the
// frequency its index entry points at.
TEST_F(GoldenLink, AirfieldWithApproach) {
  for (const char* file : {"airfield.scn", "approach.scn", "approach_nav.inc", "approach_lights.mac"}) {
    const std::string text = golden::read_text(file);
    ASSERT_FALSE(text.empty()) << file << " missing in " << golden::dir();
    write_text(file, text);
  }
  ASSERT_NO_FATAL_FAILURE(assemble("airfield"));
  ASSERT_NO_FATAL_FAILURE(assemble("approach"));

  ASSERT_EQ(run({"linked.bgl", "airfield.bgl", "approach.bgl"}), 0) << console;
  const Bytes out = read("linked.bgl");
  ASSERT_FALSE(out.empty()) << console;
  golden::expect_matches("linked.stdout", console);
  golden::expect_bytes_match("linked.bgl.hex", out);
}

}  // namespace
}  // namespace torbind_test
