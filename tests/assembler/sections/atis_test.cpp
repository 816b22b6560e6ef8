#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "assembler/core/pass_store.h"
#include "assembler/core/state.h"
#include "assembler/sections/atis.h"
#include "common/bgl.h"
#include "common/console.h"
#include "support/assemble.h"

namespace {

const std::string kHeader = "HEADER( 1 N48 N47 E12 E11 )\n";

// An ATIS( whose message has `n` characters, `c` repeated.
std::string atis_with_message(std::size_t n, char c = 'x') {
  // Such a record takes 17 + n bytes: 16 of fixed fields, the n characters and a NUL. The length
  // and store tests count on this, so `c` must encode to one byte and must not be a blank, which
  // would be dropped at the end.
  return "ATIS( 7 N47 E8 118.30 9 27 18 36 " + std::string(n, c) + " )\n";
}

// Record length of the i-th record of section 13 (records follow the band head).
std::size_t record_length_at(const std::vector<std::uint8_t>& section, std::size_t offset) {
  // The 16-bit length at byte 10 of a record covers the whole record with its NUL, so adding it to
  // a record's start gives the next start. `offset` counts from the start of the section, which
  // puts the first record at 10.
  return bgl::get_u16(section.data() + offset + 10);
}

struct EncodeCase {
  const char* name;
  const char* text;
  const char* bytes;
};

class AtisEncode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(AtisEncode, EncodesMessageText) {
  std::uint8_t buffer[64];
  // With this fill a NUL that was never written shows up as ee instead of matching by chance.
  std::memset(buffer, 0xEE, sizeof buffer);
  AtisEncoding r = encode_atis_message(GetParam().text, buffer, sizeof buffer);
  EXPECT_EQ(hex(buffer, r.stored), GetParam().bytes);
  // Both counts include the NUL, so they agree as long as nothing is cut; "{x}" gives 4 for both.
  EXPECT_EQ(r.length, r.stored);
}

INSTANTIATE_TEST_SUITE_P(
    AtisCases, AtisEncode,
    ::testing::Values(EncodeCase{"Plain", "RUNWAY_27_IN_USE   )", "52 55 4e 57 41 59 20 32 37 20 49 4e 20 55 53 45 00"},
                      EncodeCase{"Specials", "%A%b%Z", "80 81 99 00"},
                      EncodeCase{"Braces", "{x}", "28 78 29 00"},
                      // a ')' behind '%' is encoded and does not end the text
                      EncodeCase{"ParenAfterPercent", "a%) b ) c", "61 e8 20 62 00"},
                      EncodeCase{"Percents", "%%%1", "e4 f0 00"},
                      // an underscore becomes a blank and is dropped as one at the end
                      EncodeCase{"TrailingUnderscore", "ab_ )", "61 62 00"},
                      // only blanks are dropped at the end, a tab stays
                      EncodeCase{"TrailingTab", "x\t )", "78 09 00"},
                      // a '%' at the very end of the text stands for itself
                      EncodeCase{"FinalPercent", "100%", "31 30 30 25 00"},
                      EncodeCase{"BlanksOnly", "   )", "00"}, EncodeCase{"Empty", "", "00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AtisEncodeCut, MessageLongerThanTheBufferIsCutAndReportsItsFullLength) {
  std::uint8_t buffer[6];
  std::memset(buffer, 0xEE, sizeof buffer);
  // A capacity of 5 in a 6-byte buffer leaves one guard byte, and the ee expected there shows that
  // the encoder kept to its limit. Four characters and the NUL fit, while `length` counts all ten
  // and the NUL, 11.
  AtisEncoding r = encode_atis_message("abcdefghij", buffer, 5);
  EXPECT_EQ(r.length, 11u);
  EXPECT_EQ(r.stored, 5u);
  EXPECT_EQ(hex(buffer, 6), "61 62 63 64 00 ee");

  // a cut inside blanks leaves no trailing blank either
  r = encode_atis_message("ab  cdef", buffer, 5);
  // The cut leaves "ab" and two blanks; trimming after it stores "ab" and the NUL. `length` is
  // still the 8 + 1 of the uncut text.
  EXPECT_EQ(r.length, 9u);
  EXPECT_EQ(hex(buffer, r.stored), "61 62 00");
}

struct RecordCase {
  const char* name;
  const char* statement;
  const char* record;
  bool param_error;
};

class AtisRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(AtisRecord, StoresRecordByteForByte) {
  const RecordCase& c = GetParam();
  AsmResult r = assemble(kHeader + c.statement + "\n");
  std::vector<std::uint8_t> want = unhex(c.record);
  // One byte more than head and record is read, so that the zero ending the list is checked as
  // well.
  std::vector<std::uint8_t> section = section_bytes(r.bgl, bgl::kAtisOffset, 10 + want.size() + 1);
  ASSERT_EQ(section.size(), 10 + want.size() + 1);
  EXPECT_EQ(hex(section, 10, want.size()), hex(want));
  EXPECT_EQ(section.back(), 0);
  EXPECT_EQ(r.console.find("Parameter error") != std::string::npos, c.param_error) << r.console;
  EXPECT_EQ(r.exit_code, c.param_error ? 1 : 0);
}

// The fixed part of "Full" holds the frequency as BCD (118.30 is 30 18), operand 1 halved (7 gives
// 03), the length 0x21 = 16 + 17 and the runways. L, R and C add 0x40, 0x80 and 0xC0 to the
// number: 27L is 0x1b + 0x40 = 5b.
INSTANTIATE_TEST_SUITE_P(
    AtisCases, AtisRecord,
    ::testing::Values(
        RecordCase{"Full", "ATIS( 7 N47:30 E8:30 118.30 9 27L 36R 18C RUNWAY_27_IN_USE   )",
                   "04 30 18 f7 45 28 61 0b 06 03 21 00 09 5b a4 d2"
                   " 52 55 4e 57 41 59 20 32 37 20 49 4e 20 55 53 45 00",
                   false},
        // negative operand 1 halves toward zero; 0 is runway 36
        RecordCase{"EmptyMessage", "ATIS( -7 S47:30 W8:30 121.9 0 1 2 3 )",
                   "04 90 21 09 ba d7 9f f4 f9 fd 11 00 24 01 02 03 00", true},
        RecordCase{"MissingRunways", "ATIS( 300 N0 E0 118 )", "04 00 18 00 00 00 00 00 00 96 11 00 24 24 24 24 00",
                   true},
        // the message runs to the end of the statement when ')' is missing
        RecordCase{"NoClosingParen", "ATIS( 2 0 0 120.05 1 1 1 1 Hi%z", "04 05 20 00 00 00 00 00 00 01 14 00 01 01 01 01"
                                                                        " 48 69 99 00",
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AtisRecord, BadRunwayIsReportedAndTheRecordKept) {
  AsmResult r = assemble(kHeader + "ATIS( 2 0 0 118 9X 40 1 1 msg )\n");
  EXPECT_NE(r.console.find("  -> Illegal runway identifier\n"), std::string::npos) << r.console;
  std::vector<std::uint8_t> section = section_bytes(r.bgl, bgl::kAtisOffset, 24);
  ASSERT_EQ(section.size(), 24u);
  // These are the length, 16 + 4 = 20, and the first two runways. 9X keeps its 9 without side bits
  // and 40 is stored as it is, so a bad runway does not shift the fields behind it.
  EXPECT_EQ(hex(section, 10 + 10, 4), "14 00 09 28");
}

TEST(AtisSection, RecordsInSourceOrderInOneBandList) {
  AsmResult r = assemble(kHeader +
                         "LATRANGE( N40 N50 )\n"
                         "ATIS( 2 0 0 118 1 1 1 1 B )\n"
                         "ATIS( 4 0 0 119 2 2 2 2 A )\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  std::vector<std::uint8_t> section = section_bytes(r.bgl, bgl::kAtisOffset, 10 + 18 + 18 + 1 + 1);
  // The head holds the two latitudes, the lower one first, and 0a, equal to its own 10 bytes.
  EXPECT_EQ(hex(section), "15 ea 21 64 2a 0a 00 00 00 00 "
                          "04 00 18 00 00 00 00 00 00 01 12 00 01 01 01 01 42 00 "
                          "04 00 19 00 00 00 00 00 00 02 12 00 02 02 02 02 41 00 "
                          "00 "
                          // the trailer follows at once
                          "00");
  // 36 is the two 18-byte records alone, without the band head and the final zero.
  EXPECT_NE(r.console.find("ATIS,COM-> entrys:   2  mem:    36\n"), std::string::npos) << r.console;
}

TEST(AtisSection, AbsentWithoutAtisStatements) {
  AsmResult r = assemble(kHeader + "SYNTH 1 1\n");
  // A header field of 0 marks the section as absent.
  EXPECT_EQ(file_i32(r.bgl, bgl::kAtisOffset), 0);
  EXPECT_EQ(r.console.find("ATIS,COM"), std::string::npos);
}

struct LengthCase {
  std::size_t chars;
  std::size_t record_length;
  bool too_long;
};

class AtisMessageLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(AtisMessageLength, LimitOfTheMessageBuffer) {
  const LengthCase& c = GetParam();
  // The short second statement makes a wrong length visible: its record would not be found where
  // the first one claims to end.
  AsmResult r = assemble(kHeader + atis_with_message(c.chars) + atis_with_message(3, 'y'));
  std::vector<std::uint8_t> section = section_bytes(r.bgl, bgl::kAtisOffset);
  ASSERT_GE(section.size(), 10 + c.record_length + 20);
  EXPECT_EQ(record_length_at(section, 10), c.record_length);
  EXPECT_EQ(section[10 + c.record_length - 1], 0);
  // the next record follows the cut one
  EXPECT_EQ(hex(section, 10 + c.record_length, 1), "04");
  EXPECT_EQ(record_length_at(section, 10 + c.record_length), 20u);
  EXPECT_EQ(r.console.find("  -> message too long !\n") != std::string::npos, c.too_long) << r.console;
  EXPECT_EQ(r.exit_code, c.too_long ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(AtisBoundaries, AtisMessageLength,
                         ::testing::Values(LengthCase{4094, 16 + 4095, false}, LengthCase{4095, 16 + 4096, true},
                                           // longer messages are cut to what the buffer holds
                                           LengthCase{6000, 16 + 4096, true}),
                         [](const auto& info) { return "Chars" + std::to_string(info.param.chars); });

TEST(AtisLimits, EntryTableHoldsEightHundredStatements) {
  std::string src = kHeader;
  // The loop counter is the message, so the last stored record names its own index. All the
  // records together stay near 16,000 bytes, so it is the entry count that stops the 801st and not
  // the space.
  for (int i = 0; i < 801; ++i) src += "ATIS( 2 0 0 118 1 1 1 1 " + std::to_string(i) + " )\n";
  AsmResult r = assemble(src);
  EXPECT_EQ(r.exit_code, 0);
  // the 801st is dropped with an uncounted message line
  std::string line = "ATIS -> Table overflow\n";
  std::size_t at = r.console.find(line);
  ASSERT_NE(at, std::string::npos) << r.console;
  EXPECT_EQ(r.console.find(line, at + 1), std::string::npos);
  EXPECT_NE(r.console.find("ATIS,COM-> entrys: 800  mem: "), std::string::npos);
  std::vector<std::uint8_t> section = section_bytes(r.bgl, bgl::kAtisOffset);
  std::size_t pos = 10;
  for (int i = 0; i < 800; ++i) pos += record_length_at(section, pos);
  ASSERT_LT(pos + 1, section.size());
  EXPECT_EQ(hex(section, pos - 4, 5), "37 39 39 00 00");  // "799", its NUL, the end of the list
}

// The store takes an ATIS( while more than 256 bytes are free, and only a
// record that fits the room left.
struct StoreCase {
  const char* name;
  std::size_t filled;      // record bytes before the probe
  std::size_t probe_chars;
  bool kept;
};

class AtisStore : public ::testing::TestWithParam<StoreCase> {};

TEST_P(AtisStore, RecordStoreLimit) {
  const StoreCase& c = GetParam();
  std::string src = kHeader;
  std::size_t remaining = c.filled;
  // 4111 is 17 + 4094, the longest record that raises no length error. Taking at most remaining -
  // 18 keeps room for one more record: with 4112 left, 4094 is taken and 18 remain, where 4111
  // would leave one byte that no record can fill. 59743 needs 15 statements, far below the entry
  // limit.
  while (remaining > 0) {
    // 17 + chars per record; every message keeps at least one character
    std::size_t rec = remaining <= 4111 ? remaining : std::min<std::size_t>(4111, remaining - 18);
    src += atis_with_message(rec - 17);
    remaining -= rec;
  }
  src += atis_with_message(c.probe_chars, 'p');
  AsmResult r = assemble(src);
  std::size_t probe = 17 + c.probe_chars;
  std::string mem = std::to_string(c.filled + (c.kept ? probe : 0));
  EXPECT_NE(r.console.find("mem:" + std::string(6 - mem.size(), ' ') + mem + "\n"), std::string::npos) << r.console;
  EXPECT_EQ(r.console.find("ATIS -> Table overflow\n") == std::string::npos, c.kept) << r.console;
  // A dropped record prints its line but leaves the exit code at 0.
  EXPECT_EQ(r.exit_code, 0);
  std::vector<std::uint8_t> section = section_bytes(r.bgl, bgl::kAtisOffset);
  ASSERT_GE(section.size(), 10 + c.filled + 1);
  // The list ends behind the last kept record. If that is the probe, its NUL is at end - 1 and its
  // last 'p' at end - 2.
  std::size_t end = 10 + c.filled + (c.kept ? probe : 0);
  EXPECT_EQ(section[end], 0);
  if (c.kept) {
    EXPECT_EQ(section[end - 2], 'p');
  }
}

// Out of 60000 bytes, 59743 leaves 257, so the statement is taken: 17 + 240 fills the room exactly
// and 17 + 241 is refused. 59744 leaves 256, and even a 20-byte record is turned away.
INSTANTIATE_TEST_SUITE_P(AtisBoundaries, AtisStore,
                         ::testing::Values(StoreCase{"MoreThan256Free", 59743, 3, true},
                                           StoreCase{"Only256Free", 59744, 3, false},
                                           StoreCase{"RecordFillsTheStore", 59743, 240, true},
                                           StoreCase{"RecordOneByteTooLong", 59743, 241, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ATIS( acts only in the ATIS pass and only while its message buffer
// exists: from the start of that pass until its section is written.
TEST(AtisState, ActsOnlyWhileTheAtisPassHasItsBuffer) {
  Console console;
  AssemblerState s{console};
  ASSERT_TRUE(allocate_pass_store(s.store));
  s.output_file = std::tmpfile();
  ASSERT_NE(s.output_file, nullptr);
  const char* ops = "7 N47 E8 118.30 9 27 18 36 HI )";

  s.pass_id = PassId::Atis;
  handle_atis(s, ops);
  EXPECT_EQ(s.store.entry_count, 0) << "no buffer before the pass begins";

  begin_atis_pass(s);
  for (PassId pass : {PassId::VorIls, PassId::Visual, PassId::Synth, PassId::Ndb, PassId::Section16, PassId::Dynamic, PassId::Menu}) {
    s.pass_id = pass;
    handle_atis(s, ops);
  }
  EXPECT_EQ(s.store.entry_count, 0);
  EXPECT_EQ(s.store.record_bytes, 0);

  s.pass_id = PassId::Atis;
  handle_atis(s, ops);
  ASSERT_EQ(s.store.entry_count, 1);
  EXPECT_EQ(s.store.record_bytes, 19);
  write_atis_section(s);
  handle_atis(s, ops);
  EXPECT_EQ(s.store.entry_count, 1) << "the buffer ends with the pass";
  EXPECT_EQ(console.text(), "ATIS,COM-> entrys:   1  mem:    19\n");
}

}  // namespace
