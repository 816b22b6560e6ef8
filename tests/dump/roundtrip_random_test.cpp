// Random blocks built from the command table's statements, with random
// operands and faulty statements among them: every block that the
// assembler writes comes back from its disassembly byte for byte, and a
// block written without raw-data statements comes back without raw data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dump/block_disassembler.h"
#include "dump/block_roundtrip.h"
#include "dump/round_trip.h"
#include "dump/source_generator.h"

namespace {

constexpr int kBlocksPerRun = 300;
constexpr int kFilesPerRun = 200;
constexpr std::uint32_t kDefaultSeed = 20270102;

// TORDUMP_SEED=n replays another run.
std::uint32_t seed() {
  const char* text = std::getenv("TORDUMP_SEED");
  return text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : kDefaultSeed;
}

bool aborted(const AsmResult& r) { return r.console.find("too many errors") != std::string::npos; }

bool has_raw_statements(const std::string& source) {
  for (const char* keyword : {"DBX(", "DBD(", "DWX(", "DWD(", "DLX(", "DLD(", "DBA("}) {
    if (source.find(keyword) != std::string::npos) return true;
  }
  return false;
}

TEST(RandomRoundTrip, GeneratedBlocksReassembleToTheSameBytes) {
  const std::uint32_t s = seed();
  SCOPED_TRACE("TORDUMP_SEED=" + std::to_string(s));
  source_generator::Generator generator(s);
  constexpr AreaKind kKinds[] = {AreaKind::Visual, AreaKind::Area16, AreaKind::Dynamic};
  int compared = 0;
  for (int i = 0; i < kBlocksPerRun && !HasFailure(); ++i) {
    const AreaKind kind = kKinds[i % 3];
    const std::string source = std::string(block_roundtrip::kHeader) + generator.block(kind);
    const AsmResult r = assemble(source);
    if (aborted(r)) continue;
    const std::vector<std::uint8_t> block = block_roundtrip::first_block(r, kind);
    if (block.empty()) continue;  // refused by its size limits
    const BlockDisassembly d = disassemble_block(block, kind);
    const std::vector<std::uint8_t> again = block_roundtrip::reassemble(kind, d);
    EXPECT_EQ(hex(again), hex(block)) << source << "--- disassembled:\n" << block_source(d);
    if (!has_raw_statements(source)) {
      EXPECT_EQ(block_roundtrip::raw_lines(d), 0) << source << "--- disassembled:\n" << block_source(d);
    }
    ++compared;
  }
  EXPECT_GT(compared, kBlocksPerRun / 2);
}

// Whole files: their source form assembles to the identical file.
TEST(RandomRoundTrip, GeneratedFilesReassembleFromTheirSourceForm) {
  const std::uint32_t s = seed();
  SCOPED_TRACE("TORDUMP_SEED=" + std::to_string(s));
  source_generator::Generator generator(s + 1);
  int compared = 0;
  for (int i = 0; i < kFilesPerRun && !HasFailure(); ++i) {
    const std::string source = generator.file();
    const AsmResult r = assemble(source);
    if (aborted(r) || r.bgl.empty()) continue;
    const dump_test::SourceForm form = dump_test::source_of(r.bgl);
    EXPECT_EQ(form.inexpressible, 0) << form.notes << source;
    const AsmResult again = assemble(form.text);
    EXPECT_EQ(hex(again.bgl), hex(r.bgl)) << source << "--- source form:\n" << form.text;
    if (!has_raw_statements(source)) {
      EXPECT_EQ(form.text.find("DBX("), std::string::npos) << source << "--- source form:\n" << form.text;
    }
    ++compared;
  }
  EXPECT_GT(compared, kFilesPerRun / 2);
}

}  // namespace
