/*
 * Drives the area block statements directly on an assembler state and compares the records they
 * leave in the pass store. An opening handler puts a head into the scenery buffer, the emit
 * functions append at area_offset, and the closing handler either moves the block to the store as
 * one entry or drops it with a message. Tables run the same checks over the three families, AREA,
 * AREA16 and AREA15, whose heads take 12, 14 and 43 bytes. Tests that go through several rows on
 * one state reset the store between them, because entries and byte counts add up.
 */
#include "assembler/area/area_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/area/labels.h"
#include "assembler/core/state.h"
#include "common/console.h"
#include "support/assemble.h"

namespace {

using Handler = const char* (*)(AssemblerState&, const char*);

// A fresh assembler state with its record store, as a pass finds it; the
// handlers are called as the dispatcher calls them.
class AreaTest : public ::testing::Test {
 protected:
  // The store must be allocated before the first close, which copies its block there.
  AreaTest() : s(console) {
    allocate_pass_store(s.store);
    s.pass_id = PassId::Visual;
  }

  // Runs one statement handler on its operand text; returns the message kept
  // for the statement ("" when none).
  std::string run(Handler h, const std::string& operands) {
    // Cleared for each statement, so a test sees only what this one reported. error_count is not
    // cleared and adds up over the whole test.
    s.param_error = false;
    s.error_message = nullptr;
    // Kept in a member, so the characters the handler was given stay valid until the next call of
    // run.
    text = operands;
    h(s, text.c_str());
    return s.error_message ? s.error_message : "";
  }

  // One block of `total` bytes: the opening statement, filler bytes, the close.
  std::string block(Handler open, const char* operands, Handler close, std::int32_t total,
                    std::int32_t header_length) {
    run(open, operands);
    // `total` must not be below `header_length`, or the cast makes a huge size. With both equal
    // the filler is empty and the block is a bare head; a total of 20000 for AREA gives 19988
    // filler bytes.
    std::vector<std::uint8_t> fill(static_cast<std::size_t>(total - header_length), 0xAB);
    EXPECT_TRUE(emit_bytes(s, fill.data(), static_cast<std::int32_t>(fill.size())));
    // The message of the opening statement is lost here; only the close's message is returned.
    return run(close, "");
  }
  std::string visual_block(std::int32_t total) { return block(handle_area, "5 N0 E0 1 )", handle_enda, total, 12); }

  // `i` is not checked, so a test has to make sure of entry_count first.
  std::string record(int i) {
    const PassEntry& e = s.store.entries[i];
    return hex(s.store.record_at(e.record), e.length);
  }

  // Must stay ahead of `s`: members are constructed in the order of declaration, and the state is
  // built on the console.
  Console console;
  AssemblerState s;
  std::string text;
};

// `message` and `param_error` belong to the opening statement. A faulty one still opens its block,
// so those rows carry the expected bytes as well.
struct HeaderCase {
  Handler open;
  const char* operands;
  Handler close;
  const char* block;  // the whole (empty) block as copied into the store
  std::uint8_t kind;  // its PassEntry kind
  const char* message;
  bool param_error;
};

// Numbers are stored low byte first. AREA16's E1 is 65536/360 = 182 units, 0xB6, written b600;
// swapped edges give the same bytes. In AREA15 a leading * keeps the longitudes in the order
// given. Without a second boundary the first is repeated, while & widens it by 1.5 degrees on each
// side: N46 is 0x2700 = 9984, plus 325 makes 10309 = 0x2845, written 4528. A second boundary that
// does not enclose the first is reported but written all the same.
const HeaderCase kHeaderCases[] = {
    // AREA( type latitude longitude range ): type hex, latitude >> 7, length at 10
    {handle_area, "5 N0 E0 1 )", handle_enda, "05 00000000 00000000 01 0c00", 0x00, "", false},
    {handle_area, "B N0 E0 1 )", handle_enda, "0b 00000000 00000000 01 0c00", 0x00, "", false},
    {handle_area, "8 N47:30 E008:33:20 40 )", handle_enda, "08 ed8b5000 c97d1506 28 0c00", 0x00, "", false},
    {handle_area, "5 S47:30 W90 255 )", handle_enda, "05 1374afff 010000c0 ff 0c00", 0x00, "", false},
    {handle_area, "11 N0 E0 1 )", handle_enda, "11 00000000 00000000 01 0c00", 0x00, "invalid type parameter", true},
    {handle_area, "5 N0 E0 256 )", handle_enda, "05 00000000 00000000 00 0c00", 0x00, "invalid range parameter", true},
    {handle_area, "5 N0 E0 )", handle_enda, "05 00000000 00000000 00 0c00", 0x00, "invalid range parameter", true},
    {handle_area, "5 N0 E0 1 2 )", handle_enda, "05 00000000 00000000 01 0c00", 0x00, "", true},
    // AREA16( two latitudes, two longitudes ): edges rounded, in 512 m and 360/65536 degree units
    {handle_area16, "N0.0179969 N0.00899846 E1 E0 )", handle_end16, "65 0e00 0400 00 0100 00 b600 00 0000", 0x65, "",
     false},
    {handle_area16, "N0.00899846 N0.0179969 E0 E1 )", handle_end16, "65 0e00 0400 00 0100 00 b600 00 0000", 0x65, "",
     false},
    {handle_area16, "S0.0179969 S0.00899846 W0 W1 )", handle_end16, "65 0e00 feff 00 fcff 00 0000 00 49ff", 0x65, "",
     false},
    // The edges at their rounding boundaries: north and east to the nearest
    // unit with halves upward, south and west downward, on both sides of 0.
    {handle_area16, "N0.006910825762 N0.006901827336 E0.002746623942 E0.002746540123 )", handle_end16,
     "65 0e00 0200 00 0100 00 0100 00 0000", 0x65, "", false},
    {handle_area16, "N0.006901827336 S0.000009033575 E0.002746540123 W0.000000125729 )", handle_end16,
     "65 0e00 0100 00 ffff 00 0000 00 ffff", 0x65, "", false},
    {handle_area16, "S0.002303632021 S0.002312630446 W0.002746623942 W0.002746707761 )", handle_end16,
     "65 0e00 0000 00 ffff 00 0000 00 ffff", 0x65, "", false},
    {handle_area16, "S0.002312630446 S0.004616227316 W0.002746707761 W0.005493289794 )", handle_end16,
     "65 0e00 ffff 00 feff 00 ffff 00 feff", 0x65, "", false},
    {handle_area16, "N0 N0 E0 )", handle_end16, "65 0e00 0000 00 0000 00 0000 00 0000", 0x65, "", true},
    {handle_area16, "N0 N0 E0 E0 E0 )", handle_end16, "65 0e00 0000 00 0000 00 0000 00 0000", 0x65, "", true},
    // AREA15( boundary [second | &] ): length minus 11 at 9, second boundary at 11 (24 zero bytes follow)
    {handle_area15, "N46 N45 E9 E8 & )", handle_end15, "04 0027 2726 6606 b005 2000 4528 e224 7707 9f04", 0x04, "", false},
    {handle_area15, "N46 N45 E9 E8 )", handle_end15, "04 0027 2726 6606 b005 2000 0027 2726 6606 b005", 0x04, "", false},
    {handle_area15, "N45 N46 E8 E9 )", handle_end15, "04 0027 2726 6606 b005 2000 0027 2726 6606 b005", 0x04, "", false},
    {handle_area15, "* N46 N45 E8 E9 )", handle_end15, "04 0027 2726 b005 6606 2000 0027 2726 b005 6606", 0x04, "", false},
    {handle_area15, "N46 N45 E9 E8 N47 N44 E10 E7 )", handle_end15, "04 0027 2726 6606 b005 2000 d927 4e25 1c07 fa04",
     0x04, "", false},
    {handle_area15, "N46 N45 E9 E8 N46 N45 E9 E8 )", handle_end15, "04 0027 2726 6606 b005 2000 0027 2726 6606 b005",
     0x04, "", false},
    {handle_area15, "N46 N45 E9 E8 N45.9 N44 E10 E7 )", handle_end15,
     "04 0027 2726 6606 b005 2000 ea26 4e25 1c07 fa04", 0x04, "Error in second boundary", true},
    {handle_area15, "N46 N45 E9 E8 N47 N45.1 E10 E7 )", handle_end15,
     "04 0027 2726 6606 b005 2000 d927 3d26 1c07 fa04", 0x04, "Error in second boundary", true},
    {handle_area15, "N46 N45 E9 E8 N47 N44 E8.9 E7 )", handle_end15,
     "04 0027 2726 6606 b005 2000 d927 4e25 5406 fa04", 0x04, "Error in second boundary", true},
    {handle_area15, "N46 N45 E9 E8 N47 N44 E10 E8.1 )", handle_end15,
     "04 0027 2726 6606 b005 2000 d927 4e25 1c07 c205", 0x04, "Error in second boundary", true},
    {handle_area15, "N46 N45 E9 E8 N47 N44 E10 E7 X )", handle_end15, "04 0027 2726 6606 b005 2000 d927 4e25 1c07 fa04",
     0x04, "", true},
    {handle_area15, "N46 N45 E9 E8 & X )", handle_end15, "04 0027 2726 6606 b005 2000 4528 e224 7707 9f04", 0x04, "",
     true},
};

TEST_F(AreaTest, HeadersByteForByte) {
  for (const HeaderCase& c : kHeaderCases) {
    SCOPED_TRACE(c.operands);
    // Empties the store, so that each case finds its record at index 0.
    reset_pass_store(s);
    EXPECT_EQ(run(c.open, c.operands), c.message);
    EXPECT_EQ(s.param_error, c.param_error);
    EXPECT_TRUE(s.area.in_area);
    EXPECT_EQ(run(c.close, ""), "");
    EXPECT_FALSE(s.area.in_area);
    ASSERT_EQ(s.store.entry_count, 1);
    // Going through unhex and hex brings the table's free spacing into the form record() returns.
    std::string expected = hex(unhex(c.block));
    // The table spells out 19 bytes of an AREA15 head; these 24 zeros complete its 43.
    if (c.kind == 0x04) expected += " " + hex(std::vector<std::uint8_t>(24, 0));
    EXPECT_EQ(record(0), expected);
    EXPECT_EQ(s.store.entries[0].kind, c.kind);
    EXPECT_EQ(s.store.entries[0].key, 0);
    EXPECT_EQ(s.store.record_bytes, s.store.entries[0].length);
  }
}

// Two words behind a 12-byte head make 16 bytes, length field 1000. The second record therefore
// starts at 16, and its 12 bytes bring the store to 28.
TEST_F(AreaTest, BlocksKeepTheirInstructionsAndLength) {
  run(handle_area, "5 N0 E0 1 )");
  emit_word(s, "", 0x0022);
  emit_word(s, "", 0x0038);
  run(handle_enda, "");
  run(handle_area, "8 N0 E0 2 )");
  run(handle_enda, "");
  ASSERT_EQ(s.store.entry_count, 2);
  EXPECT_EQ(record(0), hex(unhex("05 00000000 00000000 01 1000 2200 3800")));
  EXPECT_EQ(record(1), hex(unhex("08 00000000 00000000 02 0c00")));
  EXPECT_EQ(s.store.entries[1].record, 16u);
  EXPECT_EQ(s.store.record_bytes, 28);

  // A dynamic block counts its length without the 11 bytes of its head.
  run(handle_area15, "N46 N45 E9 E8 )");
  emit_byte(s, "", 0x26);
  run(handle_end15, "");
  // The block is 43 + 1 = 44 bytes long, and 44 - 11 = 33 is 0x21.
  EXPECT_EQ(hex(s.store.record_at(s.store.entries[2].record) + 9, 2), "21 00");
  EXPECT_EQ(s.store.entries[2].length, 44);
}

// Without an open block the emit functions hand back the operand pointer, write nothing and count
// no error.
TEST_F(AreaTest, OneWordAndOneByteInstructionsNeedAnOpenBlock) {
  const char* ops = "rest";
  EXPECT_EQ(emit_word(s, ops, 0x0022), ops);
  EXPECT_EQ(emit_byte(s, ops, 0x26), ops);
  EXPECT_EQ(s.area.area_offset, 0);
  EXPECT_EQ(s.error_count, 0);
  EXPECT_FALSE(s.area.scbuf_overflow);

  run(handle_area15, "N46 N45 E9 E8 )");
  emit_byte(s, "", 0x26);
  emit_word(s, "", 0x1234);
  // 43 bytes of head, one byte and one word: 46. The first instruction byte is at offset 43.
  EXPECT_EQ(s.area.area_offset, 46);
  EXPECT_EQ(hex(s.area.scenery_buffer.get() + 43, 3), "26 34 12");
}

// Latitude bounds are kept in metres, already rounded to 512 m units: 4 * 512 = 2048. Longitude
// bounds hold the unit in the upper 16 bits, so 182 becomes 0xB60000.
TEST_F(AreaTest, Area16BoundsLastUntilTheBlockCloses) {
  run(handle_area16, "N0.0179969 N0.00899846 E1 E0 )");
  EXPECT_EQ(s.area.bounds16[kBoundNorth], 2048);
  EXPECT_EQ(s.area.bounds16[kBoundSouth], 512);
  EXPECT_EQ(s.area.bounds16[kBoundEast], 0xB60000);
  EXPECT_EQ(s.area.bounds16[kBoundWest], 0);
  run(handle_end16, "");
  for (std::int32_t b : s.area.bounds16) EXPECT_EQ(b, 0);
}

TEST_F(AreaTest, Area16EastEdgeAt180DegreesDoesNotWrap) {
  // E180 rounds up past the largest longitude; the edge stays at 0x7FFF0000.
  run(handle_area16, "N1 N0 E180 E179.99 )");
  // 180 degrees would be 0x80000000, which is negative as a 32-bit value and would put the east
  // edge below the west one. 0x7FFF0000 is the largest whole unit that stays positive.
  EXPECT_EQ(s.area.bounds16[kBoundEast], 0x7FFF0000);
  EXPECT_EQ(hex(s.area.scenery_buffer.get() + 9, 2), "ff 7f");
  EXPECT_GE(s.area.bounds16[kBoundEast], s.area.bounds16[kBoundWest]);
  // ... while the west edge at W180 rounds down to the smallest value.
  run(handle_end16, "");
  run(handle_area16, "N1 N0 W179.99 W180 )");
  EXPECT_EQ(s.area.bounds16[kBoundWest], INT32_MIN);
  EXPECT_EQ(hex(s.area.scenery_buffer.get() + 12, 2), "00 80");
}

struct CloseCase {
  Handler close;
  const char* message;
};

// All three closes reset next_point_index, but handle_enda leaves the AREA16 bounds alone;
// `bounds_cleared` records the difference. It makes no odds whether a block was open.
TEST_F(AreaTest, EveryCloseClearsPointIndexAndArea16Bounds) {
  struct Case {
    Handler open;  // nullptr: the close finds no block open
    const char* operands;
    Handler close;
    bool bounds_cleared;
  };
  const Case cases[] = {
      {handle_area16, "N1 N0 E1 E0 )", handle_end16, true},
      {handle_area15, "N46 N45 E9 E8 )", handle_end15, true},
      {handle_area, "5 N0 E0 1 )", handle_enda, false},
      {nullptr, "", handle_end16, true},
      {nullptr, "", handle_end15, true},
      {nullptr, "", handle_enda, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operands);
    if (c.open) run(c.open, c.operands);
    // Set after the opening statement, so that the zeros found later can only come from the close.
    s.area.next_point_index = 5;  // as a point statement of the block leaves it
    for (std::int32_t& b : s.area.bounds16) b = 0x10000;
    run(c.close, "");
    EXPECT_EQ(s.area.next_point_index, 0);
    for (std::int32_t b : s.area.bounds16) EXPECT_EQ(b, c.bounds_cleared ? 0 : 0x10000);
    EXPECT_FALSE(s.area.in_area);
    EXPECT_EQ(s.area.area_offset, 0);
  }
}

// Each close without a block counts one error and leaves the store untouched, hence 3 at the end.
TEST_F(AreaTest, ClosingWithoutOpenBlockReportsAndAppendsNothing) {
  const CloseCase cases[] = {{handle_enda, "EndA without Area() ..."},
                             {handle_end16, "End16 without Area16()..."},
                             {handle_end15, "End15 without Area15()..."}};
  for (const CloseCase& c : cases) {
    EXPECT_EQ(run(c.close, ""), c.message);
    EXPECT_TRUE(s.param_error);
    EXPECT_EQ(s.store.entry_count, 0);
    EXPECT_EQ(s.store.record_bytes, 0);
  }
  EXPECT_EQ(s.error_count, 3);
}

// `header_length` is also the size of an empty block. `prints_statistics` is true for AREA alone:
// the other two refuse a block with a message but leave the console empty.
struct KindCase {
  Handler open;
  const char* operands;
  Handler close;
  std::int32_t header_length;
  const char* overflow;
  bool prints_statistics;
};

const KindCase kKinds[] = {
    {handle_area, "5 N0 E0 1 )", handle_enda, 12, " SCN -> Table overflow", true},
    {handle_area16, "N1 N0 E1 E0 )", handle_end16, 14, " S16 -> Table overflow", false},
    {handle_area15, "N46 N45 E9 E8 )", handle_end15, 43, " S15 -> Table overflow", false},
};

TEST_F(AreaTest, The800thBlockIsKeptAndThe801stRefused) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.overflow);
    reset_pass_store(s);
    console.clear();
    // Bare heads keep the byte total low, 800 * 43 = 34400 at most, so it is the entry count that
    // stops the 801st block and not the 60000-byte limit.
    for (int i = 0; i < 800; ++i) ASSERT_EQ(block(k.open, k.operands, k.close, k.header_length, k.header_length), "");
    EXPECT_EQ(s.store.entry_count, 800);
    const std::int32_t bytes = s.store.record_bytes;
    EXPECT_EQ(block(k.open, k.operands, k.close, k.header_length, k.header_length), k.overflow);
    EXPECT_EQ(s.store.entry_count, 800);
    EXPECT_EQ(s.store.record_bytes, bytes);
    EXPECT_FALSE(s.area.in_area);
    if (k.prints_statistics) {
      // The figures include the refused block: 800 * 12 = 9600 bytes stored and 12 more make 9612.
      EXPECT_EQ(console.text(),
                " -> Buffer overflow\n\tentry_cnt 800 maxentry 800\n\tscbuf_cnt 12 max_scbuf 20480\n"
                "\trec_buf 9612 max_recbuf 60000\n\a\n");
    } else {
      EXPECT_EQ(console.text(), "");
    }
  }
}

// A block must stay below the 20480 bytes of the scenery buffer. One of exactly 20480 can still be
// written, as block() checks, and is refused only by its close, with the store left at 20479
// bytes.
TEST_F(AreaTest, BlockSizeLimitIs20479Bytes) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.overflow);
    reset_pass_store(s);
    EXPECT_EQ(block(k.open, k.operands, k.close, 20479, k.header_length), "");
    EXPECT_EQ(s.store.entry_count, 1);
    EXPECT_EQ(s.store.entries[0].length, 20479);
    EXPECT_EQ(block(k.open, k.operands, k.close, 20480, k.header_length), k.overflow);
    EXPECT_EQ(s.store.entry_count, 1);
    EXPECT_EQ(s.store.record_bytes, 20479);
  }
}

TEST_F(AreaTest, WritesPastTheSceneryBufferAreRefusedAndTheBlockDropped) {
  run(handle_area, "5 N0 E0 1 )");
  std::vector<std::uint8_t> fill(20470 - 12, 0xAB);
  ASSERT_TRUE(emit_bytes(s, fill.data(), static_cast<std::int32_t>(fill.size())));
  std::uint8_t twenty[20] = {};
  // 20470 + 20 would pass 20480. Nothing of the 20 bytes is written, and from here on the block
  // counts as lost, even for writes that would fit.
  EXPECT_FALSE(emit_bytes(s, twenty, 20));
  EXPECT_EQ(area_reserve(s, 8), nullptr);  // the rest would fit, but the block is already lost
  emit_word(s, "", 0x0022);
  EXPECT_EQ(s.area.area_offset, 20470);
  EXPECT_TRUE(s.area.scbuf_overflow);
  EXPECT_EQ(s.error_count, 0);  // refused at the close only

  EXPECT_EQ(run(handle_enda, ""), " SCN -> Table overflow");
  EXPECT_EQ(s.store.entry_count, 0);
  // Refused writes are counted too: 20470 + 20 + 8 + 2 = 20500. With an empty store the record
  // total comes to the same figure.
  EXPECT_NE(console.text().find("\tscbuf_cnt 20500 max_scbuf 20480\n\trec_buf 20500 max_recbuf 60000"),
            std::string::npos)
      << console.text();

  // The next block starts afresh.
  EXPECT_EQ(visual_block(20), "");
  EXPECT_EQ(s.store.entry_count, 1);
  // The overflow mark must not outlive its block, or every later block would be dropped as well.
  EXPECT_FALSE(s.area.scbuf_overflow);
}

TEST_F(AreaTest, FillingTheBufferExactlyIsAllowedButTheBlockIsRefused) {
  run(handle_area, "5 N0 E0 1 )");
  EXPECT_TRUE(area_room(s, 20480 - 12));
  // Takes the offset to exactly 20480. That is no overflow of the buffer, but the close accepts at
  // most 20479 bytes.
  EXPECT_NE(area_reserve(s, 20480 - 12), nullptr);
  EXPECT_FALSE(area_room(s, 1));
  EXPECT_EQ(run(handle_enda, ""), " SCN -> Table overflow");
}

TEST_F(AreaTest, SectionStaysBelow60000Bytes) {
  EXPECT_EQ(visual_block(20000), "");
  EXPECT_EQ(visual_block(20000), "");
  // The total must stay below 60000, so 3 * 20000 is one byte too many. The refused block leaves
  // the record position at 40000, and a block of 19999 bytes still fits afterwards.
  EXPECT_EQ(visual_block(20000), " SCN -> Table overflow");  // would reach exactly 60000
  EXPECT_EQ(s.store.entry_count, 2);
  EXPECT_EQ(s.store.record_bytes, 40000);
  EXPECT_EQ(s.store.record_pos, 40000u);
  EXPECT_NE(console.text().find("\trec_buf 60000 max_recbuf 60000\n"), std::string::npos);
  EXPECT_EQ(visual_block(19999), "");  // 59999
  EXPECT_EQ(s.store.entry_count, 3);
  EXPECT_EQ(s.store.record_bytes, 59999);
}

TEST_F(AreaTest, LabelsAreResolvedBeforeTheLimitsAreTested) {
  // The unresolved name is the close's first message; the refusal is counted too.
  run(handle_area, "5 N0 E0 1 )");
  text = ":Gone )";
  emit_jump(s, text.c_str(), 0x000D);
  // The 12-byte head and the 4-byte jump make 16, so the filler takes the block to 20480 bytes and
  // the close has to refuse it as well.
  std::vector<std::uint8_t> fill(20480 - 16, 0);
  ASSERT_TRUE(emit_bytes(s, fill.data(), static_cast<std::int32_t>(fill.size())));
  const int errors = s.error_count;
  EXPECT_EQ(run(handle_enda, ""), "unresolved label :Gone");
  // One error for the unresolved label and one for the refused block, although only the first
  // message is kept.
  EXPECT_EQ(s.error_count, errors + 2);
  EXPECT_EQ(s.store.entry_count, 0);
  EXPECT_NE(console.text().find(" -> Buffer overflow\n"), std::string::npos);
}

// The rejected statement leaves the open block as it was: type 05 stays, no second head is
// written, and the words on both sides of it end up in one record of 16 bytes.
TEST_F(AreaTest, OpeningInsideAnOpenBlockIsRejected) {
  run(handle_area, "5 N0 E0 1 )");
  emit_word(s, "", 0x0022);
  EXPECT_EQ(run(handle_area, "8 N1 E1 2 )"), "area block already open, statement ignored");
  emit_word(s, "", 0x0038);
  run(handle_enda, "");
  ASSERT_EQ(s.store.entry_count, 1);
  EXPECT_EQ(record(0), hex(unhex("05 00000000 00000000 01 1000 2200 3800")));
}

// With no block open the call changes nothing. Otherwise the block is dropped, the exit code
// becomes 1 and the bounds are cleared as END16 would do.
TEST_F(AreaTest, BlockOpenAtPassEndIsReportedAndDiscarded) {
  close_area_at_pass_end(s);  // nothing open: nothing happens
  EXPECT_EQ(console.text(), "");
  EXPECT_EQ(s.exit_code, 0);

  // Set before the opening statement, because the report names the line in which the block was
  // opened.
  s.line_number = 7;
  run(handle_area16, "N1 N0 E1 E0 )");
  emit_word(s, "", 0x0022);
  close_area_at_pass_end(s);
  EXPECT_EQ(console.text(), " -> AREA16( in line 7 not closed by END16, block discarded\a\n");
  EXPECT_EQ(s.exit_code, 1);
  EXPECT_FALSE(s.area.in_area);
  EXPECT_EQ(s.area.area_offset, 0);
  EXPECT_EQ(s.area.bounds16[kBoundNorth], 0);
  EXPECT_EQ(s.store.entry_count, 0);

  // Encoders of the next pass find no block to append to.
  emit_word(s, "", 0x0022);
  EXPECT_EQ(s.area.area_offset, 0);
}

}  // namespace
