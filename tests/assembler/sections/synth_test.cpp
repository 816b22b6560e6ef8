/*
 * Tests how SYNTH and BLOCK statements become the six group sections of the output file. Most
 * tests assemble a small source, find a group's section through its offset field in the header and
 * compare the bytes, and many also check the console's statistics line. A group's section is an
 * index of 7-byte records closed by a zero, then one list of 10-byte blocks per SYNTH, each closed
 * by a zero. Statements are first gathered in a store of 60000 bytes shared by all groups, so the
 * later tests work at the edges of that store, of the entry table and of one group's index. The
 * last test calls the handlers directly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "assembler/core/pass_store.h"
#include "assembler/core/state.h"
#include "assembler/sections/synth.h"
#include "common/bgl.h"
#include "common/console.h"
#include "support/assemble.h"
#include "support/case_names.h"
#include "support/record_bytes.h"

namespace {

using record_bytes::repeat;

const std::string kHeader = "HEADER( 1 N48 N47 E12 E11 )\n";

// Position in the file header of the group's 32-bit section offset; a zero stored there means that
// the group has no section.
std::size_t synth_field(int group) { return bgl::synth_offset_field(group); }

// Builds the exact statistics line, padding included. The memory figure counts 7 bytes per entry,
// 10 per block and 1 per list end, but not the zero that closes each group's index.
std::string stats(int entries, long mem) {
  char line[64];
  std::snprintf(line, sizeof line, "Synth   -> entrys:%4d  mem:%6ld\n", entries, mem);
  return line;
}

TEST(SynthSection, OneSynthWithTwoBlocks) {
  AsmResult r = assemble(kHeader +
                         "SYNTH 1 5\n"
                         "BLOCK 1 2 3 4 1.5\n"
                         "BLOCK -1 ff 10 abcd -2.5\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(file_i32(r.bgl, synth_field(1)), static_cast<std::int32_t>(first_section_offset()));
  // The list starts at 8, behind one 7-byte index record and the closing zero. In a block the
  // first operand is decimal and the next three are hexadecimal; the fifth is stored as 24 bits
  // times 256, so 1.5 gives 384, or 80 01 00, and -2.5 gives -640, or 80 fd ff.
  EXPECT_EQ(hex(section_bytes(r.bgl, synth_field(1), 30)),
            "16 05 00 08 00 00 00 00 "
            "04 01 00 02 03 04 00 80 01 00 "
            "04 ff ff ff 10 cd ab 80 fd ff "
            "00 "
            "00");  // the trailer follows at once
  // 7 for the entry, 2 x 10 for the blocks and 1 for the list end make 28.
  EXPECT_NE(r.console.find(stats(1, 28)), std::string::npos) << r.console;
  for (int g = 2; g <= 6; ++g) EXPECT_EQ(file_i32(r.bgl, synth_field(g)), 0);
}

// The source mixes groups and keys on purpose, so the output order can only come from sorting.
// Keys compare as signed numbers: -1 is stored as ff ff yet comes after 3. The two entries with
// key 7 stay apart, each with its own list.
TEST(SynthSection, GroupsAscendingKeysDescendingEqualKeysInSourceOrder) {
  AsmResult r = assemble(kHeader +
                         "SYNTH 3 1\n"
                         "BLOCK 31 0 0 0 0\n"
                         "SYNTH 2 3\n"
                         "BLOCK 23 0 0 0 0\n"
                         "SYNTH 2 7\n"
                         "BLOCK 27 0 0 0 0\n"
                         "BLOCK 127 0 0 0 0\n"
                         "SYNTH 2 -1\n"
                         "SYNTH 2 7\n"
                         "BLOCK 28 0 0 0 0\n"
                         "SYNTH 1 9\n"
                         "MBLOCK\n"
                         "BLOCK 19 0 0 0 0\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  const auto f = static_cast<std::int32_t>(first_section_offset());
  EXPECT_EQ(file_i32(r.bgl, synth_field(1)), f);
  // Group 1 takes 8 index bytes and an 11-byte list, 19 in all, and the next group follows without
  // a gap.
  EXPECT_EQ(file_i32(r.bgl, synth_field(2)), f + 19);
  EXPECT_EQ(file_i32(r.bgl, synth_field(3)), f + 19 + 73);
  for (int g = 4; g <= 6; ++g) EXPECT_EQ(file_i32(r.bgl, synth_field(g)), 0);

  EXPECT_EQ(hex(section_bytes(r.bgl, synth_field(1), 19)),
            "16 09 00 08 00 00 00 00 04 13 00 00 00 00 00 00 00 00 00");
  // Offsets count from the start of the group's section. Four records and the closing zero end at
  // 29 (1d); the first list has two blocks and its end, 21 bytes, so the next starts at 50 (32),
  // then 61 (3d) and 72 (48). The empty list adds one byte, which makes 73.
  EXPECT_EQ(hex(section_bytes(r.bgl, synth_field(2), 73)),
            // index
            "16 07 00 1d 00 00 00 "
            "16 07 00 32 00 00 00 "
            "16 03 00 3d 00 00 00 "
            "16 ff ff 48 00 00 00 "
            "00 "
            // key 7, first in the source
            "04 1b 00 00 00 00 00 00 00 00 04 7f 00 00 00 00 00 00 00 00 00 "
            // key 7, second
            "04 1c 00 00 00 00 00 00 00 00 00 "
            // key 3
            "04 17 00 00 00 00 00 00 00 00 00 "
            // key -1, no blocks
            "00");
  EXPECT_EQ(hex(section_bytes(r.bgl, synth_field(3), 19)),
            "16 01 00 08 00 00 00 00 04 1f 00 00 00 00 00 00 00 00 00");
  // 6 x 7 + 6 x 10 + one list end per SYNTH
  EXPECT_NE(r.console.find(stats(6, 108)), std::string::npos) << r.console;
}

// When no entry of the group has a block, the index records stay all zero, without even their
// keys, but their space is kept and the header still points at the section.
TEST(SynthSection, GroupWithoutBlocksKeepsZeroIndex) {
  AsmResult r = assemble(kHeader + "SYNTH 4 1\nSYNTH 4 2\n");
  EXPECT_EQ(file_i32(r.bgl, synth_field(4)), static_cast<std::int32_t>(first_section_offset()));
  // 7 x 2 + 1 index bytes, two empty lists, then the trailer
  EXPECT_EQ(hex(section_bytes(r.bgl, synth_field(4), 19)), hex(std::vector<std::uint8_t>(18, 0)) + " 54");
  EXPECT_NE(r.console.find(stats(2, 16)), std::string::npos) << r.console;
}

TEST(SynthSection, BlocksBeforeTheFirstSynthAreNotWritten) {
  AsmResult r = assemble(kHeader + "BLOCK 1 1 1 1 1\nSYNTH 1 5\nBLOCK 2 0 0 0 0\n");
  EXPECT_EQ(hex(section_bytes(r.bgl, synth_field(1), 19)),
            "16 05 00 08 00 00 00 00 04 02 00 00 00 00 00 00 00 00 00");
  // The stray block still takes room in the store: 10 for it, 1 for the list end that SYNTH puts
  // behind it, 7 for the entry, 10 for its block and 1 for the last list end make 29.
  EXPECT_NE(r.console.find(stats(1, 29)), std::string::npos) << r.console;
}

TEST(SynthSection, AbsentWithoutSynthStatements) {
  AsmResult r = assemble(kHeader + "BLOCK 1 1 1 1 1\nMBLOCK\n");
  for (int g = 1; g <= 6; ++g) EXPECT_EQ(file_i32(r.bgl, synth_field(g)), 0);
  EXPECT_EQ(r.console.find("Synth   ->"), std::string::npos);
  EXPECT_EQ(r.exit_code, 0);
}

struct OperandCase {
  const char* name;
  const char* source;
  const char* section1;  // section 1 up to its end
  bool param_error;
};

class SynthOperands : public ::testing::TestWithParam<OperandCase> {};

// A faulty operand does not suppress the record: a missing key or block operand is written as
// zero, and the parameter error is reported beside it.
TEST_P(SynthOperands, RecordsAndOperandChecks) {
  const OperandCase& c = GetParam();
  AsmResult r = assemble(kHeader + c.source);
  std::vector<std::uint8_t> want = unhex(c.section1);
  EXPECT_EQ(hex(section_bytes(r.bgl, synth_field(1), want.size())), hex(want));
  EXPECT_EQ(r.console.find("Parameter error") != std::string::npos, c.param_error) << r.console;
  // operand checks set the flag alone: no message line
  EXPECT_EQ(r.console.find("  -> Synth"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    SynthCases, SynthOperands,
    ::testing::Values(
        OperandCase{"MissingKey", "SYNTH 1\nBLOCK 1 0 0 0 0\n",
                    "16 00 00 08 00 00 00 00 04 01 00 00 00 00 00 00 00 00 00", true},
        OperandCase{"TextAfterKey", "SYNTH 1 5 6\nBLOCK 1 0 0 0 0\n",
                    "16 05 00 08 00 00 00 00 04 01 00 00 00 00 00 00 00 00 00", true},
        OperandCase{"MissingBlockOperand", "SYNTH 1 5\nBLOCK 1 2 3 4\n",
                    "16 05 00 08 00 00 00 00 04 01 00 02 03 04 00 00 00 00 00", true},
        OperandCase{"ExtraBlockOperandIgnored", "SYNTH 1 5\nBLOCK 1 2 3 4 5 6\n",
                    "16 05 00 08 00 00 00 00 04 01 00 02 03 04 00 00 05 00 00", false},
        // low 16 bits, low 8 bits, low 8 bits, low 16 bits, x 256 truncated toward zero
        OperandCase{"FieldWidths", "SYNTH 1 -2\nBLOCK 70000 1ff 2 12345 0.999\nBLOCK 0 0 0 0 -0.999\n",
                    "16 fe ff 08 00 00 00 00 04 70 11 ff 02 45 23 ff 00 00 04 00 00 00 00 00 00 01 ff ff 00",
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

class SynthBadGroup : public ::testing::TestWithParam<const char*> {};

// The group selects a header field, so a number outside 1 to 6 must not lead to a write there.
// Comparing the whole header with that of a source lacking the bad statement shows a change in any
// field, not just in the six offsets.
TEST_P(SynthBadGroup, RefusedWithoutTouchingTheHeader) {
  std::string bad = std::string("SYNTH ") + GetParam() + " 1\nBLOCK 9 0 0 0 0\n";
  AsmResult r = assemble(kHeader + bad + "SYNTH 1 2\nBLOCK 2 0 0 0 0\n");
  EXPECT_NE(r.console.find("  -> Synth group must be 1 to 6\n"), std::string::npos) << r.console;
  EXPECT_EQ(r.exit_code, 1);
  // the refused statement's block reaches no section
  EXPECT_EQ(hex(section_bytes(r.bgl, synth_field(1), 20)),
            "16 02 00 08 00 00 00 00 04 02 00 00 00 00 00 00 00 00 00 00");
  AsmResult base = assemble(kHeader + "SYNTH 1 2\nBLOCK 2 0 0 0 0\n");
  EXPECT_EQ(hex(r.bgl, 0, bgl::kHeaderSize), hex(base.bgl, 0, bgl::kHeaderSize));
}

std::string group_name(const ::testing::TestParamInfo<const char*>& info) { return "Group" + case_names::word(info.param); }

// 263 is refused because its low eight bits are 7; the range check applies to the reduced number.
INSTANTIATE_TEST_SUITE_P(SynthGroups, SynthBadGroup, ::testing::Values("0", "7", "-1", "263", "x"), group_name);

struct LowBitsCase {
  const char* operand;
  int group;
};

class SynthGroupLowBits : public ::testing::TestWithParam<LowBitsCase> {};

// The reduction comes before the range check, so 262 becomes 6 and -255 becomes 1, both valid. The
// loop makes sure that no other group received the entry.
TEST_P(SynthGroupLowBits, GroupIsTheLowEightBitsOfTheOperand) {
  AsmResult r = assemble(kHeader + "SYNTH " + GetParam().operand + " 3\nBLOCK 2 0 0 0 0\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  for (int g = 1; g <= 6; ++g) {
    if (g != GetParam().group) {
      EXPECT_EQ(file_i32(r.bgl, synth_field(g)), 0) << g;
    }
  }
  EXPECT_EQ(hex(section_bytes(r.bgl, synth_field(GetParam().group), 19)),
            "16 03 00 08 00 00 00 00 04 02 00 00 00 00 00 00 00 00 00");
}

std::string low_bits_name(const ::testing::TestParamInfo<LowBitsCase>& info) {
  return "Operand" + case_names::word(info.param.operand);
}

INSTANTIATE_TEST_SUITE_P(SynthGroups, SynthGroupLowBits,
                         ::testing::Values(LowBitsCase{"262", 6}, LowBitsCase{"-255", 1}), low_bits_name);

struct CountCase {
  int statements;
  bool overflow;
};

// The count and the outcome together keep the names distinct, such as 800Fit and 801Overflow.
std::string count_name(const ::testing::TestParamInfo<CountCase>& info) {
  return std::to_string(info.param.statements) + (info.param.overflow ? "Overflow" : "Fit");
}

class SynthEntryTable : public ::testing::TestWithParam<CountCase> {};

// The limit of 800 entries is shared by all groups. Spreading the statements over six groups gives
// each at most 134, well below the 292 that one group's index holds, so only the entry table can
// overflow here.
TEST_P(SynthEntryTable, HoldsEightHundredStatements) {
  std::string src = kHeader;
  for (int i = 0; i < GetParam().statements; ++i) src += "SYNTH " + std::to_string(i % 6 + 1) + " 1\n";
  AsmResult r = assemble(src);
  EXPECT_EQ(r.console.find("  -> Synth -> Table overflow\n") != std::string::npos, GetParam().overflow)
      << r.console;
  EXPECT_EQ(r.exit_code, GetParam().overflow ? 1 : 0);
  // 800 records, and one list end for every SYNTH read
  EXPECT_NE(r.console.find(stats(800, 800 * 7 + GetParam().statements)), std::string::npos) << r.console;
  for (int g = 1; g <= 6; ++g) EXPECT_NE(file_i32(r.bgl, synth_field(g)), 0);
}

INSTANTIATE_TEST_SUITE_P(SynthBoundaries, SynthEntryTable, ::testing::Values(CountCase{800, false}, CountCase{801, true}),
count_name);

class SynthGroupIndex : public ::testing::TestWithParam<CountCase> {};

// This limit is per group: 292 index records and the closing zero take 2045 bytes, and a 293rd
// entry is reported and left out. The section has the same size in both cases.
TEST_P(SynthGroupIndex, GroupHoldsWhatTheIndexBufferHolds) {
  std::string src = kHeader;
  // Keys rise with the source, so the first SYNTH, key 0, is written last.
  for (int i = 0; i < GetParam().statements; ++i) src += "SYNTH 1 " + std::to_string(i) + "\nBLOCK 1 0 0 0 0\n";
  AsmResult r = assemble(src);
  EXPECT_EQ(r.console.find("  -> Synth -> group index overflow\n") != std::string::npos, GetParam().overflow)
      << r.console;
  const std::size_t index = 7 * 292 + 1;
  std::vector<std::uint8_t> section = section_bytes(r.bgl, synth_field(1), index + 292 * 11 + 1);
  ASSERT_EQ(section.size(), index + 292 * 11 + 1);
  EXPECT_EQ(section[index - 1], 0);
  // lowest key last, pointing at the last list
  EXPECT_EQ(hex(section, index - 8, 7), "16 00 00 7e 14 00 00");
  EXPECT_EQ(hex(section, index + 291 * 11, 12), "04 01 00 00 00 00 00 00 00 00 00 00");
}

INSTANTIATE_TEST_SUITE_P(SynthBoundaries, SynthGroupIndex, ::testing::Values(CountCase{292, false}, CountCase{293, true}),
count_name);

TEST(SynthStore, BlockBeyondTheStoreIsDroppedSilently) {
  // the dropped block is not even read: its missing operands go unreported
  AsmResult r = assemble(kHeader + "SYNTH 1 1\n" + repeat("BLOCK 1 0 0 0 0\n", 5999) + "BLOCK 1\n");
  EXPECT_EQ(r.exit_code, 0) << r.console.substr(0, 2000);
  EXPECT_NE(r.console.find(stats(1, 7 + 5999 * 10 + 1)), std::string::npos);
  std::vector<std::uint8_t> section = section_bytes(r.bgl, synth_field(1), 8 + 59990 + 2);
  EXPECT_EQ(hex(section, 8 + 59980, 12), "04 01 00 00 00 00 00 00 00 00 00 00");
}

class SynthStoreLimit : public ::testing::TestWithParam<CountCase> {};

// With 5998 blocks the store holds 59987 bytes; the list end and the new entry bring it to 59995,
// which fits. One block more would need 60005, so the second SYNTH is refused and group 2 gets no
// section.
TEST_P(SynthStoreLimit, SynthNeedsSevenBytesAfterTheListEnd) {
  AsmResult r = assemble(kHeader + "SYNTH 1 1\n" + repeat("BLOCK 1 0 0 0 0\n", GetParam().statements) + "SYNTH 2 1\n");
  EXPECT_EQ(r.console.find("  -> Synth -> Table overflow\n") != std::string::npos, GetParam().overflow);
  EXPECT_EQ(file_i32(r.bgl, synth_field(2)) == 0, GetParam().overflow);
}

INSTANTIATE_TEST_SUITE_P(SynthBoundaries, SynthStoreLimit,
                         ::testing::Values(CountCase{5998, false}, CountCase{5999, true}), count_name);

TEST(SynthStore, FullStoreIsNeverOverrun) {
  // 4 empty entries and one with 5996 blocks fill 59999 bytes; the next
  // SYNTH ends that list with the last free byte. The list ends of the
  // SYNTH after it and of the writer find no room but are still counted.
  AsmResult r = assemble(kHeader + "SYNTH 1 1\nSYNTH 1 2\nSYNTH 1 3\nSYNTH 1 4\nSYNTH 1 5\n" +
                         repeat("BLOCK 1 0 0 0 0\n", 5996) + "SYNTH 2 1\nSYNTH 2 2\n");
  // 59999 bytes plus three list ends, one from each of the last two SYNTH statements and one from
  // the writer, give 60002. The count may therefore exceed the store's size and must not be used
  // as a position in it.
  EXPECT_NE(r.console.find(stats(5, 60002)), std::string::npos) << r.console;
  EXPECT_EQ(file_i32(r.bgl, synth_field(2)), 0);
  std::vector<std::uint8_t> section = section_bytes(r.bgl, synth_field(1), 36 + 59960 + 5);
  ASSERT_EQ(section.size(), 36u + 59960 + 5);
  EXPECT_EQ(hex(section, 0, 7), "16 05 00 24 00 00 00");
  // The list of key 5 starts at 36 and takes 59961 bytes, so the four empty lists follow at 59997
  // (ea5d) and the three bytes after it.
  EXPECT_EQ(hex(section, 7, 28), "16 04 00 5d ea 00 00 16 03 00 5e ea 00 00 16 02 00 5f ea 00 00 16 01 00 60 ea 00 00");
  EXPECT_EQ(hex(section, 36 + 59950, 15), "04 01 00 00 00 00 00 00 00 00 00 00 00 00 00");
}

// SYNTH and BLOCK act in the Synth pass only.
TEST(SynthState, OtherPassesIgnoreTheStatements) {
  Console console;
  AssemblerState s{console};
  // The handlers write into this store, so it must exist before the first call.
  ASSERT_TRUE(allocate_pass_store(s.store));
  for (PassId pass : {PassId::VorIls, PassId::Visual, PassId::Ndb, PassId::Section16, PassId::Atis, PassId::Dynamic, PassId::Menu}) {
    s.pass_id = pass;
    handle_synth(s, "1 5");
    handle_block(s, "1 2 3 4 1.5");
  }
  EXPECT_EQ(s.store.entry_count, 0);
  EXPECT_EQ(s.store.record_bytes, 0);
  EXPECT_EQ(s.store.record_pos, 0u);
  EXPECT_FALSE(s.param_error);

  s.pass_id = PassId::Synth;
  handle_synth(s, "1 5");
  handle_block(s, "1 2 3 4 1.5");
  EXPECT_EQ(s.store.entry_count, 1);
  // 7 for the entry and 10 for the block; the list end is missing because neither another SYNTH
  // nor the writer has run.
  EXPECT_EQ(s.store.record_bytes, 17);
}

}  // namespace
