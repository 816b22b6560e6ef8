// Damaged and foreign input: every prefix of a small file, every byte of it
// flipped, and a table of broken headers and offsets. The dump reports each
// damage with the file name and an offset inside the file, exits 1, and still
// dumps what can be read; nothing is read outside the file (the sanitizers
// watch the loops).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/bgl.h"
#include "dump/cli.h"
#include "dump/round_trip.h"

namespace {

namespace fs = std::filesystem;

// Assembles the file on the first call and hands out the same object afterwards. Tests that change
// bytes work on a copy, otherwise one damage would leak into the next test.
const std::vector<std::uint8_t>& small_file() {
  // The JUMP( stands first in the visual block, directly behind its 12-byte header; the row below
  // that cuts an instruction after 3 bytes depends on this.
  static const auto bgl = assemble(
      "HEADER( 1 N48 N47 E9 E8 )\nLATRANGE( N47 N48 )\nVOR( 113.50 1 1F 0 TVX VOR N47:30 E8:30 400 2 )\n"
      "NDB( 385 1 TV NDB N47:31 E8:30 150 )\nOM( N47:30 E8:42 1400 )\n"
      "AREA( 5 N47:30 E8:33 40 )\nJUMP( :x )\nRETURN\n:x\nRETURN\nENDA\n"
      "ATIS( 7 N47:30 E8:33 118.30 9 27L 36R 18C Info )\nMENU( Menu )\n"
      "MENUENTRY( N47:30 E8:33 1400 270 118.30 121.9 0 110.30 0 Entry )\n").bgl;
  return bgl;
}

// Result of one run, with the texts copied out of the consoles that die with run().
struct DumpRun {
  int exit_code;
  std::string out, err;
};

// The process id and the counter give every call its own name. The prefix is also what
// BrokenHeadersAndOffsets looks for in the messages, so both must change together. The caller
// removes the file.
std::string write_temp(const std::vector<std::uint8_t>& bytes) {
  static int n = 0;
  const fs::path p = fs::temp_directory_path() / ("tordump_damaged_" + std::to_string(::getpid()) + "_" + std::to_string(n++) + ".bgl");
  // An empty vector still creates a file of length zero, which the "empty" row needs.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return p.string();
}

DumpRun run(const std::vector<std::string>& args) {
  Console out, err;
  const int rc = tordump::run(args, out, err);
  return DumpRun{rc, out.text(), err.text()};
}

// Takes the whole way through a real file and the command line, so that the exit code and the file
// name in the messages can be checked as well. Options go ahead of the path.
DumpRun dump_bytes(const std::vector<std::uint8_t>& bytes, const std::vector<std::string>& options = {}) {
  const std::string path = write_temp(bytes);
  auto args = options;
  args.push_back(path);
  DumpRun r = run(args);
  fs::remove(path);
  return r;
}

// Every problem line names the file and an offset inside it.
void expect_problems_name_offsets(const DumpRun& r, std::size_t size, const std::string& what) {
  std::size_t at = 0;
  // Only "offset 0x" counts. In "section 9 (...) at 0x7FFFFFF0" and "record list offset
  // 1073741824" the number is the bad value itself, which may well lie outside the file.
  while ((at = r.err.find("offset 0x", at)) != std::string::npos) {
    // The marker is 9 characters long and 8 hex digits follow: "offset 0x0000003A" gives 58.
    const unsigned long offset = std::stoul(r.err.substr(at + 9, 8), nullptr, 16);
    // An offset equal to the size is allowed, since data can be missing right at the end; for the
    // empty file that leaves 0 only.
    EXPECT_LE(offset, size) << what << "\n" << r.err;
    at += 9;
  }
}

// Decodes in memory, without files, to try each length from 0 to one byte short of the whole.
TEST(DamagedInput, EveryTruncationIsReportedWithItsOffset) {
  const auto& full = small_file();
  const auto decoded = tordump::decode_bgl(full, "full.bgl");
  // The whole file must decode without problems first, or a problem found in a cut would prove
  // nothing about the cut. The trailer offset used below needs has_trailer.
  ASSERT_TRUE(decoded.problems.empty());
  ASSERT_TRUE(decoded.has_trailer);
  for (std::size_t n = 0; n < full.size(); ++n) {
    // A copy of exactly n bytes instead of a view into the full file: a read past the cut then
    // leaves the allocation, where a memory sanitizer can see it.
    const std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    const auto f = tordump::decode_bgl(cut, "cut.bgl");
    for (const auto& p : f.problems) EXPECT_LE(p.offset, n) << n << ": " << p.message;
    // Up to the end of the last section something is missing; a cut inside the
    // trailer leaves every section whole.
    if (n < decoded.trailer_offset) {
      EXPECT_FALSE(f.problems.empty()) << "cut at " << n;
    }
    // The text of the writers is not compared; they only have to get through a partly decoded
    // file.
    Console out, notes;
    tordump::write_text(f, {}, out);
    tordump::write_json(f, {}, out);
    tordump::write_source(f, {}, out, notes);
  }
}

// Expects no problem to be reported, because a flipped byte may still decode, as just another
// value. Only the offsets of reported problems are checked.
TEST(DamagedInput, EveryByteFlippedIsDumpedWithoutReadingOutside) {
  const auto& full = small_file();
  for (std::size_t i = 0; i < full.size(); ++i) {
    // A fresh copy for each round keeps the damage to a single byte.
    auto flipped = full;
    // Inverts all eight bits, so the byte is sure to change: 0x00 becomes 0xFF and 0x7F becomes
    // 0x80.
    flipped[i] ^= 0xFF;
    const auto f = tordump::decode_bgl(flipped, "flipped.bgl");
    for (const auto& p : f.problems) EXPECT_LE(p.offset, flipped.size()) << i << ": " << p.message;
    Console out, notes;
    tordump::write_text(f, {}, out);
    tordump::write_source(f, {}, out, notes);
  }
}

// Changes one field of the small file.
std::vector<std::uint8_t> with(std::function<void(std::vector<std::uint8_t>&)> change) {
  auto b = small_file();
  change(b);
  return b;
}

// File offset of a section, read from its header field, so the rows below need no fixed positions.
// They add 10 to step over the band entry and its 0 byte to the first block or record, then the
// place of the field inside it.
std::size_t section(const std::vector<std::uint8_t>& b, std::size_t header_field) {
  return static_cast<std::size_t>(bgl::get_i32(b.data() + header_field));
}

TEST(DamagedInput, BrokenHeadersAndOffsets) {
  // At 300 bytes the text is longer than the 128-byte header, so it is turned down for its
  // content; the "short" row covers the length.
  const std::string text(300, 'x');
  const struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;  // part of the message on standard error
    // False where there are no sections to read, and in the last row, which moves the NDB offset
    // itself.
    bool rest_dumped;     // the NDB section is still dumped
  } cases[] = {
      {"empty", {}, "not a BGL file: empty", false},
      {"text", std::vector<std::uint8_t>(text.begin(), text.end()), "not a BGL file", false},
      {"short", std::vector<std::uint8_t>(100, 0), "shorter than the 128-byte header", false},
      {"visual offset past the end", with([](auto& b) { bgl::put_i32(b.data() + bgl::kVisualOffset, 0x7FFFFFF0); }),
       "offset 0x0000003A: section 9 (Sect. 9 static visual) at 0x7FFFFFF0 lies outside the file", true},
      {"offset inside the header", with([](auto& b) { bgl::put_i32(b.data() + bgl::kAtisOffset, 5); }),
       "section 13 (ATIS) at 0x00000005 lies outside the file", true},
      {"two sections at one offset",
       with([](auto& b) { bgl::put_i32(b.data() + bgl::kAtisOffset, bgl::get_i32(b.data() + bgl::kMarkersOffset)); }),
       "begin at the same offset", true},
      {"frequency index range reversed", with([](auto& b) { bgl::put_i16(b.data() + bgl::kFirstFreqIndex, 200); }),
       "frequency index range 200..110 is not usable", true},
      {"band list pointing outside",
       with([](auto& b) { bgl::put_i32(b.data() + section(b, bgl::kAtisOffset) + 5, 0x40000000); }),
       "record list offset 1073741824 lies outside the file", true},
      {"record list without its end: marker length 0",
       with([](auto& b) { b[section(b, bgl::kMarkersOffset) + 10 + 1] = 0; }), "record of kind 6 cannot be framed", true},
      {"visual block longer than the file",
       with([](auto& b) { bgl::put_i16(b.data() + section(b, bgl::kVisualOffset) + 10 + 10, 0x7000); }),
       "runs past the end of the file", true},
      {"instruction cut by the block end",  // the block ends after 3 bytes of its 4-byte JUMP(
       with([](auto& b) { bgl::put_i16(b.data() + section(b, bgl::kVisualOffset) + 10 + 10, 12 + 3); }),
       "cut by the block end", true},
      {"sections overlapping: NDB starts inside section 0",
       with([](auto& b) { bgl::put_i32(b.data() + bgl::kNdbOffset, static_cast<std::int32_t>(section(b, bgl::kVorIlsOffset) + 3)); }),
       "section 0 runs into section 14", false},
  };
  for (const Case& c : cases) {
    const DumpRun r = dump_bytes(c.bytes);
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find("tordump_damaged_"), std::string::npos) << c.what << ": the file is named\n" << r.err;
    expect_problems_name_offsets(r, c.bytes.size(), c.what);
    if (c.rest_dumped) {
      // The same line a sound file gives for this record, so damage elsewhere must not stop the
      // NDB section from being decoded.
      EXPECT_NE(r.out.find("NDB, 42 bytes"), std::string::npos) << c.what << "\n" << r.out;
    }
  }
}

TEST(DamagedInput, DirectoriesAndMissingFiles) {
  // On Linux a directory can be opened like a file and fails only when it is read, so it has a
  // message of its own, apart from "cannot open".
  const DumpRun dir = run({fs::temp_directory_path().string()});
  EXPECT_EQ(dir.exit_code, 1);
  EXPECT_NE(dir.err.find("is a directory"), std::string::npos) << dir.err;
  const DumpRun missing = run({"/nonexistent/file.bgl"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("/nonexistent/file.bgl: cannot open"), std::string::npos) << missing.err;
}

}  // namespace
