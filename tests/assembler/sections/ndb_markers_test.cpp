/*
 * Checks what NDB(, IM(, MM(, OM( and LANDME( statements turn into, from source text down to
 * single bytes of the assembled file. The upper tests assemble a short source, find a section
 * through its header field and compare it with hand-built hex, along with the console text. The
 * fixtures at the end call the handlers directly on an AssemblerState, where the current pass and
 * the store counters can be set at will. NDB records and markers end up in separate sections but
 * use the same pass store, one pass after the other, so order and table limits are checked for
 * both.
 */
#include "assembler/sections/ndb_markers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/core/pass_store.h"
#include "assembler/core/state.h"
#include "common/bgl.h"
#include "common/console.h"
#include "support/assemble.h"
#include "support/case_names.h"
#include "support/record_bytes.h"

namespace {

using namespace record_bytes;

// Opens both sections while no LATRANGE( is given: tag 0x15, two 16-bit latitude bounds, a 32-bit
// offset and a zero. The offset counts from the section start and is 10 because the records follow
// this head directly.
const Bytes kBandHead = unhex("15 0000 0000 0a000000 00");

// The bytes of a band-list section from its header field up to `n` bytes.
std::string section_hex(const AsmResult& r, std::size_t field, std::size_t n) {
  return hex(section_bytes(r.bgl, field, n));
}

// ---- records ---------------------------------------------------------------

struct RecordCase {
  const char* statement;
  Bytes expected;         // the one record of its section
  const char* message;    // a reported message, or "" for a clean statement
};

class NdbMarkerRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(NdbMarkerRecords, EncodesEveryField) {
  const RecordCase& c = GetParam();
  AsmResult r = assemble(std::string(c.statement) + "\n");
  // Tag 4 alone does not identify an NDB record, since IM( records start with 4 too. The size
  // settles it: 13 + 5 + 24 = 42 bytes against 11. A record of another size is looked up in the
  // markers section.
  const bool ndb = c.expected.at(0) == 4 && c.expected.size() == 42;
  Bytes sec = section_bytes(r.bgl, ndb ? bgl::kNdbOffset : bgl::kMarkersOffset, 10 + c.expected.size() + 1);
  EXPECT_EQ(hex(sec), hex(kBandHead + c.expected + unhex("00")));
  if (*c.message) {
    EXPECT_NE(r.console.find("Parameter error in line"), std::string::npos) << r.console;
    EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
  } else {
    EXPECT_TRUE(clean(r)) << r.console;
  }
}

// Tag 7, length 0x37 = 55, six 24-bit values and two zero bytes, low byte first. E10 is 10 / 360 x
// 2^24 = 466033.8, stored as 466034 = 0x071c72. Operands 3 and 7 are scaled by 256: 1500.5 gives
// 384128 = 0x05dc80, and -2.7 gives -691.2, cut toward zero to -691 = 0xfffd4d.
const Bytes kLandMeHead = unhex("07 37 f74528 721c07 80dc05 09bad7 8ee3a8 4dfdff 0000");

std::string record_name(const ::testing::TestParamInfo<RecordCase>& info) {
  return case_names::keyword(info.param.statement, info.index);
}

// The frequency is stored as decimal digits with the tenths in a byte of their own: 385.5 becomes
// 0x0385 and 05. Operand 2 goes into the byte before the texts and keeps its low 8 bits, so 300 =
// 0x12c leaves 2c. In texts, underscores turn into blanks and braces into parentheses.
INSTANTIATE_TEST_SUITE_P(
    Ndb, NdbMarkerRecords,
    ::testing::Values(
        RecordCase{"NDB( 385.5 12 ABC MY_NDB N47:30 E10 500 )",
                   unhex("04 8503 05 f74528 721c07 f401 0c") + text("ABC", 5) + text("MY NDB", 24), ""},
        RecordCase{"NDB( 200 300 ABCDEFG {X}_ S47:30 W122:30 -1 )",
                   unhex("04 0002 00 09bad7 8ee3a8 ffff 2c") + text("ABCDE", 5) + text("(X) ", 24), ""},
        RecordCase{"NDB( 1750 0 A B 0 0 0 )", unhex("04 5017 00 000000 000000 0000 00") + text("A", 5) + text("B", 24),
                   ""},
        // no ")" after the last operand: reported, still stored
        RecordCase{"NDB( 385.5 12 ABC MY_NDB N47:30 E10 500)",
                   unhex("04 8503 05 f74528 721c07 f401 0c") + text("ABC", 5) + text("MY NDB", 24), "  -> missing ')'"},
        RecordCase{"NDB( 385.5 12 ABC MY_NDB N47:30 E10 500 1 )",
                   unhex("04 8503 05 f74528 721c07 f401 0c") + text("ABC", 5) + text("MY NDB", 24), "  -> missing ')'"},
        // operand 7 missing: read as 0; both the flag and the message
        RecordCase{"NDB( 385.5 12 ABC MY_NDB N47:30 E10 )",
                   unhex("04 8503 05 f74528 721c07 0000 0c") + text("ABC", 5) + text("MY NDB", 24), "  -> missing ')'"}),
                   record_name);

// A marker record has tag 4, 5 or 6 for IM(, MM( and OM(, its length 11, two coordinates, a 16-bit
// value and a zero. The value keeps its low bits, so 70000 = 0x11170 is stored as 0x1170. Glued to
// the parenthesis, as in "5)", it is still read as 5 besides the error.
INSTANTIATE_TEST_SUITE_P(
    Markers, NdbMarkerRecords,
    ::testing::Values(RecordCase{"IM( N47:30 E10 500 )", unhex("04 0b f74528 721c07 f401 00"), ""},
                      RecordCase{"MM( S47:30 W122:30 70000 )", unhex("05 0b 09bad7 8ee3a8 7011 00"), ""},
                      RecordCase{"OM( N47:30 E10 -1 )", unhex("06 0b f74528 721c07 ffff 00"), ""},
                      RecordCase{"OM( N47:30 E10 -1 2 )", unhex("06 0b f74528 721c07 ffff 00"), "Parameter error"},
                      RecordCase{"IM( N47:30 E10 )", unhex("04 0b f74528 721c07 0000 00"), "Parameter error"},
                      RecordCase{"IM( N47:30 E10 5)", unhex("04 0b f74528 721c07 0500 00"), "Parameter error"}),
                      record_name);

// The last two bytes are the runways, with 0x40 added for L, 0x80 for R and 0xc0 for C: 27L is
// 0x40 + 27 = 0x5b, 36R is 0xa4 and 18C is 0xd2. A faulty runway is reported but keeps its number:
// 37 is stored as 0x25, and 27X as plain 27 = 0x1b.
INSTANTIATE_TEST_SUITE_P(
    MarkerLandMe, NdbMarkerRecords,
    ::testing::Values(
        RecordCase{"LANDME( N47:30 E10 1500.5 27L S47:30 W122:30 -2.7 9 Runway_{27L} )",
                   kLandMeHead + text("Runway (27L)", 30) + unhex("00 5b 09"), ""},
        // blanks inside the text are kept; a long text is cut at 30
        RecordCase{"LANDME( N47:30 E10 1500.5 36R S47:30 W122:30 -2.7 0 Main strip west of the field, towards the river )",
                   kLandMeHead + text("Main strip west of the field, ", 30) + unhex("00 a4 24"), ""},
        // the text needs a blank before ")" and must start with a letter
        RecordCase{"LANDME( N47:30 E10 1500.5 27L S47:30 W122:30 -2.7 18C Main)",
                   kLandMeHead + text("Main", 30) + unhex("00 5b d2"), "Parameter error"},
        RecordCase{"LANDME( N47:30 E10 1500.5 27L S47:30 W122:30 -2.7 9 1st_strip )",
                   kLandMeHead + text("1st strip", 30) + unhex("00 5b 09"), "Parameter error"},
        RecordCase{"LANDME( N47:30 E10 1500.5 37 S47:30 W122:30 -2.7 9 Main )",
                   kLandMeHead + text("Main", 30) + unhex("00 25 09"), "  -> runway number out of range"},
        RecordCase{"LANDME( N47:30 E10 1500.5 27X S47:30 W122:30 -2.7 9 Main )",
                   kLandMeHead + text("Main", 30) + unhex("00 1b 09"), "  -> Illegal runway identifier"},
        // operands missing: they read as 0, and a runway 0 is 36
        RecordCase{"LANDME( N47:30 E10 )",
                   unhex("07 37 f74528 721c07 000000 000000 000000 000000 0000") + text("", 30) + unhex("00 24 24"),
                   "Parameter error"}), record_name);

// ---- sections --------------------------------------------------------------

TEST(NdbSection, SourceOrderAndStatistics) {
  AsmResult r = assemble("NDB( 385 1 AAA A 0 0 0 )\nNDB( 200 2 BBB B 0 0 0 )\n");
  ASSERT_TRUE(clean(r)) << r.console;
  EXPECT_EQ(file_i32(r.bgl, bgl::kNdbOffset), static_cast<std::int32_t>(first_section_offset()));
  EXPECT_EQ(file_i32(r.bgl, bgl::kMarkersOffset), 0);
  Bytes a = unhex("04 8503 00 000000 000000 0000 01") + text("AAA", 5) + text("A", 24);
  Bytes b = unhex("04 0002 00 000000 000000 0000 02") + text("BBB", 5) + text("B", 24);
  EXPECT_EQ(section_hex(r, bgl::kNdbOffset, 10 + 84 + 2), hex(kBandHead + a + b + unhex("00 00")))
      << "one final zero, then the trailer's";
  // The byte count covers the records only, 2 x 42 = 84, without the head and the final zero.
  EXPECT_NE(r.console.find("NDB     -> entrys:   2  mem:    84\n"), std::string::npos) << r.console;
  EXPECT_EQ(r.console.find("Sect.16"), std::string::npos);
}

TEST(MarkerSection, OrderedByKindWithSourceOrderWithinAKind) {
  // OM(, IM( and MM( count as one kind although their tags differ, so they come out as 6, 4, 5,
  // just as written. Only the landing aids move behind them. The byte total is 3 x 11 + 2 x 55 =
  // 143.
  AsmResult r = assemble("LANDME( 0 0 0 1 0 0 0 2 First )\n"
                         "OM( 0 0 6 )\nIM( 0 0 4 )\n"
                         "LANDME( 0 0 0 3 0 0 0 4 Second )\n"
                         "MM( 0 0 5 )\n");
  ASSERT_TRUE(clean(r)) << r.console;
  EXPECT_EQ(file_i32(r.bgl, bgl::kNdbOffset), 0) << "markers alone leave section 14 absent";
  EXPECT_EQ(file_i32(r.bgl, bgl::kMarkersOffset), static_cast<std::int32_t>(first_section_offset()));
  auto landme = [](const char* name, const char* runways) {
    return unhex("07 37") + Bytes(20, 0) + text(name, 30) + unhex(runways);
  };
  Bytes expected = kBandHead + unhex("06 0b 000000 000000 0600 00") + unhex("04 0b 000000 000000 0400 00") +
                   unhex("05 0b 000000 000000 0500 00") + landme("First", "00 01 02") +
                   landme("Second", "00 03 04") + unhex("00");
  EXPECT_EQ(section_hex(r, bgl::kMarkersOffset, expected.size()), hex(expected));
  EXPECT_NE(r.console.find("Sect.16 -> entrys:   5  mem:   143\n"), std::string::npos) << r.console;
}

// Enough records of each kind that an unstable sort would mix them: the
// operand 3 of each marker and the runway of each landing aid number them.
TEST(MarkerSection, ManyRecordsKeepSourceOrderWithinAKind) {
  std::string src;
  // Every third statement is a LANDME(, which gives 10 landing aids and 20 markers. The counter is
  // also the runway number, so going past 36 would raise a range error.
  for (int i = 1; i <= 30; ++i) {
    src += (i % 3 == 0 ? "LANDME( 0 0 0 " + std::to_string(i) + " 0 0 0 1 Aid )\n"
                       : std::string(i % 3 == 1 ? "OM( 0 0 " : "IM( 0 0 ") + std::to_string(i) + " )\n");
  }
  AsmResult r = assemble(src);
  Bytes sec = section_bytes(r.bgl, bgl::kMarkersOffset, 10 + 20 * 11 + 10 * 55);
  ASSERT_EQ(sec.size(), 10u + 20 * 11 + 10 * 55);
  std::vector<int> markers, aids;
  // Byte 8 is the low byte of the marker's value, after tag, length and two 3-byte coordinates. In
  // a landing aid, byte 53 is the first runway, after 2 + 20 + 30 + 1 bytes.
  for (std::size_t i = 0; i < 20; ++i) markers.push_back(sec[10 + 11 * i + 8]);
  for (std::size_t i = 0; i < 10; ++i) aids.push_back(sec[10 + 20 * 11 + 55 * i + 53]);
  EXPECT_EQ(markers, (std::vector<int>{1, 2, 4, 5, 7, 8, 10, 11, 13, 14, 16, 17, 19, 20, 22, 23, 25, 26, 28, 29}));
  EXPECT_EQ(aids, (std::vector<int>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30}));
}

// Area-16 blocks (kind 101) come after the landing aids whatever the source order.
TEST(MarkerSection, AreaBlocksSortLast) {
  // The expected order is the exact reverse of the source. Only the first byte of the area block
  // is read, 0x65 = 101.
  AsmResult r = assemble("AREA16( N47 N46 E9 E8 )\nEND16\nLANDME( 0 0 0 1 0 0 0 2 Aid )\nIM( 0 0 4 )\n");
  ASSERT_TRUE(clean(r)) << r.console;
  Bytes sec = section_bytes(r.bgl, bgl::kMarkersOffset, 10 + 11 + 55 + 1);
  ASSERT_EQ(sec.size(), 10u + 11 + 55 + 1);
  EXPECT_EQ(sec[10], 4);
  EXPECT_EQ(sec[10 + 11], 7);
  EXPECT_EQ(sec[10 + 11 + 55], 0x65);
}

// Both band heads carry the last LATRANGE( of the source, read before the
// writers run, not the one in force when the records were read.
TEST(NdbSection, BandHeadsCarryTheLastLatitudeRange) {
  AsmResult r = assemble("LATRANGE( N10 N20 )\nNDB( 385 0 A B 0 0 0 )\nOM( 0 0 0 )\nLATRANGE( N1 S1 )\n");
  ASSERT_TRUE(clean(r)) << r.console;
  // The lower bound comes first although the source names N1 first: 0xff26 = -218, then 0x00d9 =
  // 217.
  const std::string head = "15 26 ff d9 00 0a 00 00 00 00";
  EXPECT_EQ(section_hex(r, bgl::kNdbOffset, 10), head);
  EXPECT_EQ(section_hex(r, bgl::kMarkersOffset, 10), head);
}

// Each section starts where the previous one ended, in pass order.
TEST(NdbSection, SectionsFollowEachOther) {
  // The source runs opposite to the file. The VOR section takes 61 bytes and the NDB section 10 +
  // 42 + 1 = 53, so the marker head begins 114 bytes after the first section's start.
  AsmResult r = assemble("IM( 0 0 0 )\nNDB( 385 0 A B 0 0 0 )\nVOR( 113.50 0 0 0 A B 0 0 0 0 )\n");
  ASSERT_TRUE(clean(r)) << r.console;
  const std::int32_t s = static_cast<std::int32_t>(first_section_offset());
  EXPECT_EQ(file_i32(r.bgl, bgl::kVorIlsOffset), s);
  EXPECT_EQ(file_i32(r.bgl, bgl::kNdbOffset), s + 61);
  EXPECT_EQ(file_i32(r.bgl, bgl::kMarkersOffset), s + 61 + 10 + 42 + 1);
  EXPECT_EQ(hex(r.bgl, static_cast<std::size_t>(s + 61 + 53), 22), hex(kBandHead + unhex("04 0b 000000 000000 0000 00 00")));
}

// ---- limits ----------------------------------------------------------------

struct LimitCase {
  std::string source;
  std::size_t header_field;
  const char* stats;
  std::size_t section_length;
  Bytes last_record;
};

class NdbMarkerLimit : public ::testing::TestWithParam<LimitCase> {};

// A full table drops further statements without a word.
TEST_P(NdbMarkerLimit, DropsSilentlyWhenFull) {
  const LimitCase& c = GetParam();
  AsmResult r = assemble(c.source);
  EXPECT_TRUE(clean(r)) << r.console;
  EXPECT_EQ(r.console.find("overflow"), std::string::npos);
  EXPECT_NE(r.console.find(c.stats), std::string::npos) << r.console;
  Bytes sec = section_bytes(r.bgl, c.header_field, c.section_length + 1);
  ASSERT_EQ(sec.size(), c.section_length + 1);
  EXPECT_EQ(sec[c.section_length - 1], 0) << "the section's final zero";
  EXPECT_EQ(sec[c.section_length], 0) << "the trailer's zero";
  // Two zeros end the buffer, so the last record stops two bytes before the end. Comparing it
  // shows that a statement past the limit has not replaced a stored record.
  Bytes last(sec.end() - 1 - static_cast<std::ptrdiff_t>(c.last_record.size()) - 1, sec.end() - 2);
  EXPECT_EQ(hex(last), hex(c.last_record));
}

const std::string kIm = "IM( 0 0 1 )\n";
const Bytes kImRecord = unhex("04 0b 000000 000000 0100 00");
const std::string kNdb = "NDB( 385 0 A B 0 0 0 )\n";
const Bytes kNdbRecord = unhex("04 8503 00 000000 000000 0000 00") + text("A", 5) + text("B", 24);

std::string limit_name(const ::testing::TestParamInfo<LimitCase>& info) {
  // Names are paired with the cases by position, so a case inserted below needs its name at the
  // same place here.
  static const char* const names[] = {"Markers799", "Markers800", "MarkerAfterFullNotRead", "LandMeAfterFullNotRead",
                                      "NdbAfterFullNotRead"};
  return case_names::listed(names, info.index);
}

// Statement 800 is kept and statement 801 dropped, so the byte counts stop at 800 x 11 = 8800 and
// 800 x 42 = 33600. The extra statements are faulty, for instance by the glued "2)", yet the run
// has to stay clean.
INSTANTIATE_TEST_SUITE_P(
    Ndb, NdbMarkerLimit,
    ::testing::Values(
        LimitCase{repeat(kIm, 799), bgl::kMarkersOffset, "Sect.16 -> entrys: 799  mem:  8789\n", 10 + 799 * 11 + 1, kImRecord},
        LimitCase{repeat(kIm, 800), bgl::kMarkersOffset, "Sect.16 -> entrys: 800  mem:  8800\n", 10 + 800 * 11 + 1, kImRecord},
        // a dropped statement is not even read: its faults are not reported
        LimitCase{repeat(kIm, 800) + "OM( 0 0 2)\n", bgl::kMarkersOffset, "Sect.16 -> entrys: 800  mem:  8800\n",
                  10 + 800 * 11 + 1, kImRecord},
        // the landing aid would sort last; it is not there
        LimitCase{repeat(kIm, 800) + "LANDME( 0 0 0 99 0 0 0 2X 1ate)\n", bgl::kMarkersOffset,
                  "Sect.16 -> entrys: 800  mem:  8800\n", 10 + 800 * 11 + 1, kImRecord},
        LimitCase{repeat(kNdb, 800) + "NDB( 200 0 A B 0 0 0)\n", bgl::kNdbOffset, "NDB     -> entrys: 800  mem: 33600\n",
                  10 + 800 * 42 + 1, kNdbRecord}), limit_name);

// ---- handlers on their own state --------------------------------------------

struct NdbMarkerState : ::testing::Test {
  // Has to be declared before the state, which is built from it, because members are initialised
  // in declaration order.
  Console console;
  AssemblerState s{console};
  void SetUp() override { ASSERT_TRUE(allocate_pass_store(s.store)); }

  void all_statements() {
    handle_ndb(s, "385 0 A B 0 0 0 )");
    handle_marker(s, "0 0 0 )", 5);
    handle_landme(s, "0 0 0 1 0 0 0 2 Main )");
  }
};

TEST_F(NdbMarkerState, EachStatementActsInItsOwnPassOnly) {
  for (PassId pass : {PassId::VorIls, PassId::Visual, PassId::Synth, PassId::Atis, PassId::Dynamic, PassId::Menu}) {
    s.pass_id = pass;
    all_statements();
  }
  EXPECT_EQ(s.store.entry_count, 0);
  s.pass_id = PassId::Ndb;
  all_statements();
  ASSERT_EQ(s.store.entry_count, 1);
  EXPECT_EQ(s.store.entries[0].kind, 1);
  // Clears the entry left by the NDB pass; otherwise it would still be entry 0 and the count would
  // be 3.
  reset_pass_store(s);
  s.pass_id = PassId::Section16;
  all_statements();
  ASSERT_EQ(s.store.entry_count, 2);
  // A marker is entered as kind 4 even though the handler was called with 5.
  EXPECT_EQ(s.store.entries[0].kind, 4);
  EXPECT_EQ(s.store.entries[0].length, 11);
  EXPECT_EQ(s.store.entries[1].kind, 7);
  EXPECT_EQ(s.store.entries[1].length, 55);
  EXPECT_EQ(s.store.record_bytes, 66);
}

// `record_bytes` may not reach 60,000, and no record may pass the store's end;
// other statements of the pass (area blocks) fill the same store.
struct ByteLimitCase {
  std::int32_t record_bytes;
  std::size_t record_pos;
  bool kept;
};

class NdbMarkerByteLimit : public NdbMarkerState, public ::testing::WithParamInterface<ByteLimitCase> {};

TEST_P(NdbMarkerByteLimit, LandMe) {
  const ByteLimitCase& c = GetParam();
  s.pass_id = PassId::Section16;
  s.store.record_bytes = c.record_bytes;
  s.store.record_pos = c.record_pos;
  handle_landme(s, "0 0 0 1 0 0 0 2 Main )");
  EXPECT_EQ(s.store.entry_count, c.kept ? 1 : 0);
  EXPECT_EQ(s.store.record_bytes, c.record_bytes + (c.kept ? 55 : 0));
  EXPECT_EQ(s.store.record_pos, c.record_pos + (c.kept ? 55 : 0));
  EXPECT_EQ(console.text(), "");
  EXPECT_FALSE(s.param_error);
}

std::string byte_limit_name(const ::testing::TestParamInfo<ByteLimitCase>& info) {
  static const char* const names[] = {"RecordBytesLeaveRoom", "RecordBytesFull", "StorePositionLeavesRoom",
                                      "StorePositionFull"};
  return case_names::listed(names, info.index);
}

// A LANDME( record adds 55 bytes. From 59,944 the sum is 59,999 and the record is kept; from
// 59,945 it is exactly 60,000 and the record is dropped. The store position is less strict: a
// record may end exactly at kRecordStoreSize, and only one byte more makes it fail.
INSTANTIATE_TEST_SUITE_P(Ndb, NdbMarkerByteLimit,
                         ::testing::Values(ByteLimitCase{60000 - 56, 0, true}, ByteLimitCase{60000 - 55, 0, false},
                                           ByteLimitCase{0, kRecordStoreSize - 55, true},
                                           ByteLimitCase{0, kRecordStoreSize - 54, false}), byte_limit_name);

}  // namespace
