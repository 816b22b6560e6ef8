// Whole assemblies pinned byte for byte: each source in tests/golden is
// assembled and its console text and output file are compared with the
// golden files beside it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "golden/golden_files.h"
#include "support/assemble.h"

namespace {

struct GoldenSource {
  std::string name;                 // <name>.scn, <name>.stdout, <name>.bgl.hex
  std::vector<std::string> extras;  // include and macro files the source reads
};

const GoldenSource kSources[] = {
    // The bundled example: radio aids, NDB, markers, ATIS, synthetic scenery,
    // a menu, one visual and one dynamic area, a copyright trailer.
    {"airfield", {}},
    // Two ILS sharing one index slot, all three markers and a landing aid
    // sorted ahead of an area-16 block, two synth groups, a two-entry menu,
    // an include file and a macro called twice with local labels.
    {"approach", {"approach_nav.inc", "approach_lights.mac"}},
};

void PrintTo(const GoldenSource& g, std::ostream* os) { *os << g.name; }

class GoldenAssembly : public ::testing::TestWithParam<GoldenSource> {};

TEST_P(GoldenAssembly, ConsoleAndFileMatch) {
  const GoldenSource& g = GetParam();
  std::map<std::string, std::string> files{{g.name + ".scn", golden::read_text(g.name + ".scn")}};
  for (const std::string& extra : g.extras) files[extra] = golden::read_text(extra);
  for (const auto& [file, text] : files) ASSERT_FALSE(text.empty()) << file << " missing in " << golden::dir();

  AsmResult r = run_in_dir({g.name + ".scn", g.name + ".bgl"}, files, g.name + ".bgl");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  ASSERT_FALSE(r.bgl.empty()) << r.console;
  golden::expect_matches(g.name + ".stdout", r.console);
  golden::expect_bytes_match(g.name + ".bgl.hex", r.bgl);
}

INSTANTIATE_TEST_SUITE_P(Sources, GoldenAssembly, ::testing::ValuesIn(kSources),
                         [](const auto& info) { return info.param.name; });

// The golden copy of the example must follow the example users are pointed to.
TEST(GoldenExample, CopyMatchesBundledExample) {
  std::ifstream f(golden::dir().parent_path().parent_path() / "examples" / "airfield.scn", std::ios::binary);
  const std::string example((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(example.empty());
  EXPECT_TRUE(example == golden::read_text("airfield.scn"))
      << "examples/airfield.scn changed; check the new output and run tools/regen_golden.sh";
}

}  // namespace
