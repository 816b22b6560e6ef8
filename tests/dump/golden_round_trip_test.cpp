// Every bundled and golden source: assembled, written back as source and
// assembled again, byte for byte; the text dumps of the golden files pinned as
// golden text; and the linked golden file, whose source form must hold the
// same records and blocks in each section.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "dump/round_trip.h"
#include "golden/golden_files.h"

namespace {

std::map<std::string, std::string> golden_files(std::initializer_list<const char*> names) {
  std::map<std::string, std::string> files;
  for (const char* n : names) files[n] = golden::read_text(n);
  return files;
}

std::vector<std::uint8_t> assemble_golden(const std::string& main, const std::map<std::string, std::string>& files) {
  return run_in_dir({main, "out.bgl"}, files).bgl;
}

// The bytes of a golden hex dump ("00000000  01 00 ...  |..|" lines).
std::vector<std::uint8_t> from_hex_dump(const std::string& dump) {
  std::vector<std::uint8_t> out;
  std::istringstream in(dump);
  std::string line;
  while (std::getline(in, line)) {
    const auto bar = line.find("  |");
    if (bar == std::string::npos || line.size() < 9) continue;
    const auto bytes = unhex(line.substr(9, bar - 9));
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

const std::map<std::string, std::string> kApproach =
    golden_files({"approach.scn", "approach_nav.inc", "approach_lights.mac"});

// Every source of the golden tests and of the examples, each assembled in a
// folder holding the files beside it (include and macro files).
TEST(GoldenRoundTrip, EveryBundledSourceReassemblesToTheSameFile) {
  namespace fs = std::filesystem;
  int sources = 0;
  for (const char* folder : {"tests/golden", "examples", "examples/tutorial"}) {
    const fs::path dir = fs::path(TORVEX_SOURCE_DIR) / folder;
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) files[e.path().filename().string()] = dump_test::read_text_file(e.path().string());
    for (const auto& [name, text] : files) {
      if (fs::path(name).extension() != ".scn") continue;
      ++sources;
      const auto bgl = assemble_golden(name, files);
      dump_test::expect_round_trip(bgl, std::string(folder) + "/" + name);
    }
  }
  EXPECT_GE(sources, 4);
}

// The structure dump of both golden files, compared as text
// (TORVEX_REGEN_GOLDEN=1 rewrites tests/dump/golden/*.dump).
TEST(GoldenDump, TextDumpsOfTheGoldenFiles) {
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"airfield", assemble_golden("airfield.scn", golden_files({"airfield.scn"}))},
      {"approach", assemble_golden("approach.scn", kApproach)},
      {"linked", from_hex_dump(golden::read_text("linked.bgl.hex"))},
  };
  for (const auto& [name, bgl] : cases) {
    Console out;
    tordump::write_text(tordump::decode_bgl(bgl, std::string(name) + ".bgl"), {}, out);
    dump_test::expect_golden(std::string(name) + ".dump", out.text());
  }
}

// A linked file is not one that the assembler writes (several band entries,
// merged indexes), so its source form is checked record by record: each
// section of the reassembled file holds the same records and blocks.
TEST(GoldenRoundTrip, LinkedFileKeepsEveryRecordOfEverySection) {
  const auto linked = from_hex_dump(golden::read_text("linked.bgl.hex"));
  ASSERT_GT(linked.size(), 1000u);
  const auto s = dump_test::source_of(linked);
  const auto again = assemble(s.text).bgl;
  const auto before = tordump::decode_bgl(linked, "linked.bgl"), after = tordump::decode_bgl(again, "again.bgl");
  EXPECT_TRUE(before.problems.empty());
  EXPECT_TRUE(after.problems.empty());
  auto contents = [](const tordump::DecodedFile& f) {
    std::map<int, std::vector<std::string>> by_section;
    for (const auto& r : f.records)
      if (r.kind != "SYNTH" && r.kind != "MENU") by_section[r.section].push_back(r.kind + " " + hex(r.bytes));
    for (const auto& b : f.blocks) by_section[b.section].push_back("block " + hex(b.bytes));
    for (auto& [n, v] : by_section) std::sort(v.begin(), v.end());
    return by_section;
  };
  const auto want = contents(before), got = contents(after);
  EXPECT_EQ(want.size(), 9u);
  for (const auto& [section, records] : want) {
    ASSERT_TRUE(got.count(section)) << "section " << section << " missing:\n" << s.text;
    EXPECT_EQ(got.at(section), records) << "section " << section << "\n" << s.text;
  }
  // What the assembler cannot write of a linked file is named on standard
  // error: its identification text and missing trailer, the band entries of
  // each input, and a second menu group.
  for (const char* note : {"identification text", "no trailer", "one LATRANGE( serves them all", "one menu"})
    EXPECT_NE(s.notes.find(note), std::string::npos) << note << "\n" << s.notes;
}

}  // namespace
