#include "assembler/sections/visual_dynamic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "assembler/area/area_blocks.h"
#include "assembler/core/state.h"
#include "common/bgl.h"
#include "common/console.h"
#include "support/assemble.h"

namespace {

constexpr std::size_t kLead = 5;  // bytes in the file before the pass starts

// The visual pass driven statement by statement into a scratch output file.
class VisualTest : public ::testing::Test {
 protected:
  VisualTest() : s(console) {
    allocate_pass_store(s.store);
    s.output_file = std::tmpfile();
    std::fwrite("lead!", 1, kLead, s.output_file);
    s.pass_id = PassId::Visual;
    begin_visual_pass(s);
  }

  // One AREA( ... ENDA of `total` bytes, its filler bytes all `fill`, with
  // the statement epilogue that the driver runs after the ENDA.
  void block(std::int32_t total, std::uint8_t fill = 0xAB) {
    const char* ops = "5 N0 E0 1 )";
    handle_area(s, ops);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(total - 12), fill);
    emit_bytes(s, bytes.data(), static_cast<std::int32_t>(bytes.size()));
    handle_enda(s, "");
    s.area_closed = true;
    visual_after_statement(s);
  }

  std::vector<std::uint8_t> file() {
    std::fflush(s.output_file);
    long n = std::ftell(s.output_file);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(n));
    std::rewind(s.output_file);
    EXPECT_EQ(std::fread(out.data(), 1, out.size(), s.output_file), out.size());
    std::fseek(s.output_file, 0, SEEK_END);
    return out;
  }
  std::size_t written() { return file().size() - kLead; }

  Console console;
  AssemblerState s;
};

TEST_F(VisualTest, ChunkIsWrittenOnceTheStoreHolds30000Bytes) {
  block(10000, 0x01);
  block(10000, 0x02);
  EXPECT_EQ(written(), 0u);
  block(10000, 0x03);  // 30000 bytes gathered
  EXPECT_EQ(written(), 10u + 30000u);
  EXPECT_EQ(s.store.entry_count, 0);
  EXPECT_EQ(s.store.record_bytes, 0);
  EXPECT_FALSE(s.area_closed);

  s.lat_range_low = 11;  // too late: the band head is already written
  block(10000, 0x04);
  block(5000, 0x05);
  finish_visual_pass(s);

  const std::vector<std::uint8_t> f = file();
  ASSERT_EQ(f.size(), kLead + 10 + 45000 + 1);
  EXPECT_EQ(bgl::get_i32(s.header + bgl::kVisualOffset), static_cast<std::int32_t>(kLead));
  EXPECT_EQ(hex(f, kLead, 10), "15 00 00 00 00 0a 00 00 00 00");
  // The blocks follow in source order, each whole.
  std::size_t at = kLead + 10;
  const std::int32_t sizes[] = {10000, 10000, 10000, 10000, 5000};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f[at], 5);
    EXPECT_EQ(bgl::get_u16(&f[at + 10]), sizes[i]);
    EXPECT_EQ(f[at + 12], i + 1);
    EXPECT_EQ(f[at + static_cast<std::size_t>(sizes[i]) - 1], i + 1);
    at += static_cast<std::size_t>(sizes[i]);
  }
  EXPECT_EQ(f.back(), 0);
  // All blocks and all bytes, the band head included, the final zero not.
  EXPECT_EQ(console.text(), "VIS SCN -> entrys:   5  mem: 45010\n");
}

TEST_F(VisualTest, NoChunkBelow30000Bytes) {
  block(14999);
  block(15000);  // 29999
  EXPECT_EQ(written(), 0u);
  block(12);  // 30011
  EXPECT_EQ(written(), 10u + 30011u);
}

TEST_F(VisualTest, ChunkFollowsTheEndaThatFillsTheStore) {
  block(20000);
  handle_area(s, "5 N0 E0 1 )");
  std::vector<std::uint8_t> bytes(10000 - 12, 0xAB);
  emit_bytes(s, bytes.data(), static_cast<std::int32_t>(bytes.size()));
  visual_after_statement(s);  // a statement inside the open block
  EXPECT_EQ(written(), 0u);
  handle_enda(s, "");  // 30000 bytes gathered
  visual_after_statement(s);
  EXPECT_EQ(written(), 10u + 30000u);
}

TEST_F(VisualTest, RefusedBlocksAreNeitherWrittenNorCounted) {
  block(20000);
  block(20480);  // too large: refused at its ENDA
  EXPECT_EQ(written(), 0u);
  block(10000);
  EXPECT_EQ(written(), 10u + 30000u);
  finish_visual_pass(s);
  EXPECT_EQ(file().size(), kLead + 10 + 30000 + 1);
  EXPECT_EQ(console.text().substr(console.text().rfind("VIS SCN")), "VIS SCN -> entrys:   2  mem: 30010\n");
}

TEST_F(VisualTest, EmptyPassWritesNothing) {
  EXPECT_EQ(write_visual_chunk(s), 0);
  finish_visual_pass(s);
  EXPECT_EQ(written(), 0u);
  EXPECT_EQ(console.text(), "");
  EXPECT_EQ(bgl::get_i32(s.header + bgl::kVisualOffset), 0);
  EXPECT_TRUE(s.area.visual_band_pending);
}

// ---- whole files ---------------------------------------------------------

std::string returns(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "RETURN\n";
  return out;
}

TEST(VisualSection, OneBlockWithOneWordInstructions) {
  AsmResult r = assemble(
      "HEADER( 1 N48 N47 E9 E8 )\n"
      "LATRANGE( N48 N47 )\n"
      "RETURN\n"  // outside a block: nothing
      "AREA( 5 N47:30 E008:33:20 40 )\n"
      "  RETURN\n"
      "  CONCAVEPOLY\n"
      "ENDA\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  std::vector<std::uint8_t> sec = section_bytes(r.bgl, bgl::kVisualOffset, 10 + 16 + 1);
  EXPECT_EQ(hex(sec),
            hex(unhex("15 d927 b228 0a000000 00"
                      "05 ed8b5000 c97d1506 28 1000 2200 3800"
                      "00")));
  EXPECT_NE(r.console.find("VIS SCN -> entrys:   1  mem:    26\n"), std::string::npos) << r.console;
}

TEST(VisualSection, LatRangeAfterTheFirstChunkDoesNotReachTheBandHead) {
  // Three blocks of 10000 bytes (12 header + 4994 RETURNs): the third ENDA
  // writes the first chunk, before the second LATRANGE( is read. The later
  // sections carry the last LATRANGE( of the source.
  std::string block = "AREA( 5 N0 E0 1 )\n" + returns(4994) + "ENDA\n";
  AsmResult r = assemble("HEADER( 1 N48 N47 E9 E8 )\nLATRANGE( N1 N0 )\n" + block + block + block +
                         "LATRANGE( N48 N47 )\n" + block + "AREA15( N46 N45 E9 E8 )\nEND15\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  std::vector<std::uint8_t> sec = section_bytes(r.bgl, bgl::kVisualOffset);
  ASSERT_GE(sec.size(), 10u + 40000u + 1u);
  EXPECT_EQ(hex(sec, 0, 10), hex(unhex("15 0000 d900 0a000000 00")));
  EXPECT_EQ(sec[10 + 40000], 0);
  EXPECT_EQ(bgl::get_u16(&sec[10 + 30000 + 10]), 10000);  // the fourth block follows the first chunk
  EXPECT_EQ(hex(section_bytes(r.bgl, bgl::kDynamicOffset, 10)), hex(unhex("15 d927 b228 0a000000 00")));
  EXPECT_NE(r.console.find("VIS SCN -> entrys:   4  mem: 40010\n"), std::string::npos) << r.console;
}

// The latitude range is not reset between passes: without an earlier
// LATRANGE( in the source, the first chunk carries what pass 1 left.
TEST(VisualSection, FirstChunkBeforeAnyLatRangeCarriesTheValuesOfThePreviousPass) {
  std::string block = "AREA( 5 N0 E0 1 )\n" + returns(4994) + "ENDA\n";
  AsmResult r = assemble("HEADER( 1 N48 N47 E9 E8 )\n" + block + block + block + "LATRANGE( N48 N47 )\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(hex(section_bytes(r.bgl, bgl::kVisualOffset, 10)), hex(unhex("15 d927 b228 0a000000 00")));
}

TEST(VisualSection, ClosingAndOpeningFaultsInAWholeFile) {
  AsmResult r = assemble(
      "HEADER( 1 N48 N47 E9 E8 )\n"
      "ENDA\n"
      "AREA( 5 N0 E0 1 )\n"
      "AREA( 8 N0 E0 1 )\n"
      "ENDA\n"
      "AREA( 5 N0 E0 1 )\n"
      "RETURN\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.console.find("EndA without Area() ..."), std::string::npos) << r.console;
  EXPECT_NE(r.console.find("area block already open, statement ignored"), std::string::npos) << r.console;
  // The line as the statement's own reports give it.
  EXPECT_NE(r.console.find(" -> AREA( in line 7 not closed by ENDA, block discarded\a\n"), std::string::npos)
      << r.console;
  // Only the one closed block reaches the section.
  EXPECT_EQ(hex(section_bytes(r.bgl, bgl::kVisualOffset, 10 + 12 + 1)),
            hex(unhex("15 0000 0000 0a000000 00 05 00000000 00000000 01 0c00 00")));
  EXPECT_NE(r.console.find("VIS SCN -> entrys:   1  mem:    22\n"), std::string::npos) << r.console;
}

TEST(DynamicSection, OneDynamicBlockEndsWithTwoZeroBytes) {
  AsmResult r = assemble(
      "HEADER( 1 N48 N47 E9 E8 )\n"
      "AREA15( N46 N45 E9 E8 & )\n"
      "  RETURN\n"
      "END15\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  std::vector<std::uint8_t> sec = section_bytes(r.bgl, bgl::kDynamicOffset, 10 + 44 + 2);
  EXPECT_EQ(hex(sec), hex(unhex("15 0000 0000 0a000000 00"
                                "04 0027 2726 6606 b005 2100 4528 e224 7707 9f04" +
                                std::string(48, '0') +
                                "26"
                                "00 00")));
  EXPECT_NE(r.console.find("Dyn sec -> entrys:   1  mem:    44\n"), std::string::npos) << r.console;
  EXPECT_EQ(file_i32(r.bgl, bgl::kVisualOffset), 0);
}

TEST(DynamicSection, Area16BlockJoinsSection16) {
  AsmResult r = assemble(
      "HEADER( 1 N48 N47 E9 E8 )\n"
      "AREA16( N0.0179969 N0.00899846 E1 E0 )\n"
      "  CONCAVEPOLY\n"
      "  RETURN\n"
      "END16\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  std::vector<std::uint8_t> sec = section_bytes(r.bgl, bgl::kMarkersOffset, 10 + 18 + 1);
  EXPECT_EQ(hex(sec), hex(unhex("15 0000 0000 0a000000 00"
                                "65 1200 0400 00 0100 00 b600 00 0000 3800 2200"
                                "00")));
}

}  // namespace
