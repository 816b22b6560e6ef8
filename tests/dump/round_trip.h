// Round trip through the source form: a file is decoded, written as source,
// and the source assembled again in-process.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/console.h"
#include "dump/decoded_file.h"
#include "dump/writers.h"
#include "golden/golden_files.h"
#include "support/assemble.h"

namespace dump_test {

struct SourceForm {
  std::string text;   // the written source
  std::string notes;  // what tordump said on standard error
  int inexpressible = 0;
};

inline std::string read_text_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline SourceForm source_of(const std::vector<std::uint8_t>& bgl, const tordump::WriteOptions& o = {}) {
  Console out, notes;
  SourceForm s;
  s.inexpressible = tordump::write_source(tordump::decode_bgl(bgl, "in.bgl"), o, out, notes);
  s.text = out.text();
  s.notes = notes.text();
  // The program keeps only the bytes and decodes each block as it writes it:
  // the same source.
  Console lazy_out, lazy_notes;
  tordump::DecodeOptions lazy;
  lazy.keep_decoded = false;
  tordump::write_source(tordump::decode_bgl(bgl, "in.bgl", lazy), o, lazy_out, lazy_notes);
  EXPECT_EQ(lazy_out.text(), s.text);
  return s;
}

// Assembles the file's source form again; the bytes must be the same.
inline void expect_round_trip(const std::vector<std::uint8_t>& bgl, const std::string& what) {
  ASSERT_FALSE(bgl.empty()) << what;
  const SourceForm s = source_of(bgl);
  EXPECT_EQ(s.inexpressible, 0) << what << "\n" << s.notes;
  const AsmResult again = assemble(s.text);
  EXPECT_EQ(hex(again.bgl), hex(bgl)) << what << ": the source form does not reassemble:\n" << s.text;
}

// Compares `actual` with tests/dump/golden/<name>, or rewrites that file when
// TORVEX_REGEN_GOLDEN is set.
inline void expect_golden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(TORVEX_SOURCE_DIR) + "/tests/dump/golden/" + name;
  if (golden::regenerating()) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  const std::string expected = read_text_file(path);
  ASSERT_FALSE(expected.empty()) << path << " is missing; run with TORVEX_REGEN_GOLDEN=1";
  EXPECT_TRUE(expected == actual) << name << " differs (- golden, + this build):\n" << golden::line_diff(expected, actual);
}

}  // namespace dump_test
