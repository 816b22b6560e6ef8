/*
 * Checks how VOR( and ILS( statements become section 0 of the assembled file: a frequency index,
 * then band lists holding the station records. Tests on whole sources compare hex bytes, or let
 * read_stations follow the offsets from index to band list to record and collect the idents. They
 * also compare the console lines on frequency range, entry count and dropped stations. The last
 * fixture runs handlers and writer on its own AssemblerState, where order matters: the handlers
 * fill the store during the VorIls pass, and the writer then turns it into bytes.
 */
#include "assembler/sections/radio_aids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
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

std::string vor(const std::string& freq, const std::string& ident) {
  return "VOR( " + freq + " 0 0 0 " + ident + " NAME 0 0 0 0 )\n";
}

std::string ils(const std::string& freq, const std::string& ident) {
  return "ILS( " + freq + " 0 0 0 " + ident + " NAME 0 0 0 0 0 0 0 3 )\n";
}

int count_of(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (auto pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1)) ++n;
  return n;
}

// Length of section 0 when it is the only section: it ends where the
// trailer's zero byte and banner begin.
std::size_t only_section_length(const AsmResult& r) {
  std::size_t start = static_cast<std::size_t>(file_i32(r.bgl, bgl::kVorIlsOffset));
  // The file is copied into a string so that the banner can be searched for across zero bytes. The
  // result leaves out the trailer's zero just before the banner; without a banner it is 0, which
  // no expected length matches.
  std::string file(r.bgl.begin(), r.bgl.end());
  std::size_t banner = file.find(kBanner, start);
  return banner == std::string::npos ? 0 : banner - 1 - start;
}

// Reads section 0 the way a consumer does: frequency index -> band list ->
// records. Returns the 5-character idents per frequency index and checks the
// framing on the way (band entry, data offset, list order).
std::map<int, std::vector<std::string>> read_stations(const AsmResult& r) {
  std::map<int, std::vector<std::string>> out;
  const std::size_t s = static_cast<std::size_t>(file_i32(r.bgl, bgl::kVorIlsOffset));
  const int first = file_i16(r.bgl, bgl::kFirstFreqIndex);
  const int last = file_i16(r.bgl, bgl::kLastFreqIndex);
  std::int32_t previous = 0;
  for (int i = first; i <= last; ++i) {
    // An index entry takes 5 bytes: the tag and a 32-bit offset counted from the section start.
    // The first entry belongs to the header's first index, hence the subtraction, which also copes
    // with negative indexes.
    const std::size_t entry = s + 5 * static_cast<std::size_t>(i - first);
    EXPECT_EQ(r.bgl.at(entry), 1) << "tag of index " << i;
    const std::int32_t list = file_i32(r.bgl, entry + 1);
    // Offset 0 means that the slot has no station. It gets no key in the result, so expected maps
    // name only the occupied slots.
    if (list == 0) continue;
    EXPECT_GT(list, previous) << "band lists in ascending frequency order";
    previous = list;
    const std::size_t band = s + static_cast<std::size_t>(list);
    EXPECT_EQ(r.bgl.at(band - 1), 0);
    EXPECT_EQ(r.bgl.at(band), 0x15);
    EXPECT_EQ(file_i32(r.bgl, band + 5), list + 10);
    EXPECT_EQ(r.bgl.at(band + 9), 0);
    std::size_t rec = band + 10;
    // The zero that stands before the next band entry also ends this list; for the last list, the
    // section's final zero does so.
    while (r.bgl.at(rec) != 0) {
      const std::uint8_t tag = r.bgl.at(rec);
      EXPECT_TRUE(tag == 4 || tag == 5);
      // The ident starts at byte 15, after the tag, two single-byte operands, a 2-byte angle, two
      // 3-byte coordinates and two 2-byte values. It is padded with blanks to 5 characters. An ILS
      // record carries 10 bytes more than a VOR record, hence the two step sizes.
      out[i].emplace_back(reinterpret_cast<const char*>(&r.bgl[rec + 15]), 5);
      rec += tag == 5 ? 54 : 44;
    }
  }
  return out;
}

// ---- records ---------------------------------------------------------------

struct RecordCase {
  const char* statement;
  Bytes expected;
};

class RadioRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RadioRecords, EncodesEveryField) {
  const RecordCase& c = GetParam();
  AsmResult r = assemble(std::string(c.statement) + "\n");
  ASSERT_TRUE(clean(r)) << r.console;
  // one station: its record follows the index entry, a 0, the band entry and a 0
  Bytes sec = section_bytes(r.bgl, bgl::kVorIlsOffset, 16 + c.expected.size());
  ASSERT_EQ(sec.size(), 16 + c.expected.size());
  EXPECT_EQ(hex(sec, 16), hex(c.expected));
}

std::string record_name(const ::testing::TestParamInfo<RecordCase>& info) {
  return case_names::keyword(info.param.statement, info.index);
}

// The frequency is not part of the record; it only selects the band list. Operand 4 is written
// before operand 3, which is read as hex, so "1F 90" gives 0040 1f. Angles are scaled to 65536 per
// full turn: 90 is 0x4000, and 45.5 gives 8283.02, stored as 0x205b. For a glide slope of 3
// degrees, 6859.6 is cut to 6859 = 0x1acb, and -3 gives its negative, 0xe535.
INSTANTIATE_TEST_SUITE_P(
    Radio, RadioRecords,
    ::testing::Values(
        RecordCase{"VOR( 113.50 7 1F 90 ABC MY_VOR N47:30 E10 500 -90 )",
                   unhex("04 07 0040 1f f74528 721c07 f401 00c0") + text("ABC", 5) + text("MY VOR", 24)},
        // low bits of out-of-range integers, negative coordinates and angles
        RecordCase{"VOR( 113.5 300 1FF 270 X Y S47:30 W122:30 70000 45.5 )",
                   unhex("04 2c ffbf ff 09bad7 8ee3a8 7011 5b20") + text("X", 5) + text("Y", 24)},
        // texts are cut at their width and translated
        RecordCase{"VOR( 113.5 0 0 0 ABCDEFG {A}_B_ABCDEFGHIJKLMNOPQRSTUVWXYZ 0 0 0 0 )",
                   unhex("04 00 0000 00 000000 000000 0000 0000") + text("ABCDE", 5) +
                       text("(A) B ABCDEFGHIJKLMNOPQR", 24)},
        RecordCase{"ILS( 110.30 7 1F 90 IABC LOC N47:30 E10 500 -90 S47:30 W122:30 -1 3 )",
                   unhex("05 07 0040 1f f74528 721c07 f401 00c0") + text("IABC", 5) + text("LOC", 24) +
                       unhex("09bad7 8ee3a8 ffff cb1a")},
        // glide slope: sin(a) x 131068 truncated, low 16 bits
        RecordCase{"ILS( 110.30 0 0 0 A B 0 0 0 0 N51 E7 2 90 )",
                   unhex("05 00 0000 00 000000 000000 0000 0000") + text("A", 5) + text("B", 24) +
                       unhex("a53d2b 50fa04 0200 fcff")},
        RecordCase{"ILS( 110.30 0 0 0 A B 0 0 0 0 0 0 0 -3 )",
                   unhex("05 00 0000 00 000000 000000 0000 0000") + text("A", 5) + text("B", 24) +
                       unhex("000000 000000 0000 35e5")}), record_name);

struct OperandErrorCase {
  const char* statement;
  Bytes expected;
};

class RadioOperandErrors : public ::testing::TestWithParam<OperandErrorCase> {};

// A faulty operand list is reported, and the record is stored all the same.
TEST_P(RadioOperandErrors, ReportsAndStillStores) {
  const OperandErrorCase& c = GetParam();
  AsmResult r = assemble(std::string(c.statement) + "\n");
  EXPECT_NE(r.console.find("Parameter error in line"), std::string::npos) << r.console;
  EXPECT_NE(r.console.find("VOR/ILS -> entrys:   1"), std::string::npos) << r.console;
  Bytes sec = section_bytes(r.bgl, bgl::kVorIlsOffset, 16 + c.expected.size());
  EXPECT_EQ(hex(sec, 16), hex(c.expected));
}

std::string operand_error_name(const ::testing::TestParamInfo<OperandErrorCase>& info) {
  static const char* const names[] = {"VorLastOperandMissing", "VorOperandSurplus", "VorParenthesisNotApart",
                                      "IlsLastOperandMissing"};
  return case_names::listed(names, info.index);
}

// The surplus 1 leaves the ten operands before it unchanged, and the parenthesis glued to "-90)"
// does not spoil the value 0xc000. In both cases the record equals that of a correct statement.
INSTANTIATE_TEST_SUITE_P(
    Radio, RadioOperandErrors,
    ::testing::Values(
        // operand 10 missing: read as 0
        OperandErrorCase{"VOR( 113.50 7 1F 90 ABC MY_VOR N47:30 E10 500 )",
                         unhex("04 07 0040 1f f74528 721c07 f401 0000") + text("ABC", 5) + text("MY VOR", 24)},
        // one operand too many
        OperandErrorCase{"VOR( 113.50 7 1F 90 ABC MY_VOR N47:30 E10 500 -90 1 )",
                         unhex("04 07 0040 1f f74528 721c07 f401 00c0") + text("ABC", 5) + text("MY VOR", 24)},
        // the closing parenthesis must stand apart
        OperandErrorCase{"VOR( 113.50 7 1F 90 ABC MY_VOR N47:30 E10 500 -90)",
                         unhex("04 07 0040 1f f74528 721c07 f401 00c0") + text("ABC", 5) + text("MY VOR", 24)},
        OperandErrorCase{"ILS( 110.30 0 0 0 A B 0 0 0 0 N51 E7 2 )",
                         unhex("05 00 0000 00 000000 000000 0000 0000") + text("A", 5) + text("B", 24) +
                             unhex("a53d2b 50fa04 0200 0000")}), operand_error_name);

// ---- section 0 -------------------------------------------------------------

TEST(RadioSection, OneVorIsTheSmallestSection) {
  AsmResult r = assemble("VOR( 113.50 7 1F 90 ABC MY_VOR N47:30 E10 500 -90 )\n");
  ASSERT_TRUE(clean(r)) << r.console;
  EXPECT_EQ(file_i32(r.bgl, bgl::kVorIlsOffset), static_cast<std::int32_t>(first_section_offset()));
  EXPECT_EQ(file_i16(r.bgl, bgl::kFirstFreqIndex), 110);
  EXPECT_EQ(file_i16(r.bgl, bgl::kLastFreqIndex), 110);
  // Index entry 5, zero 1, band entry 9, zero 1, record 44 and final zero 1 make 61 bytes. The
  // stored offsets follow from this: the band entry is at 6 and its records begin at 0x10 = 16.
  EXPECT_EQ(only_section_length(r), 61u);
  Bytes expected = unhex("01 06000000  00  15 0000 0000 10000000  00") +
                   unhex("04 07 0040 1f f74528 721c07 f401 00c0") + text("ABC", 5) + text("MY VOR", 24) +
                   unhex("00");
  EXPECT_EQ(hex(section_bytes(r.bgl, bgl::kVorIlsOffset, 61)), hex(expected));
  // the frequency line, then the statistics line after the bytes
  EXPECT_NE(r.console.find("frq: 11350 ... 11350  first 06E  last 06E\n"
                           "VOR/ILS -> entrys:   1  mem:    44\n"),
            std::string::npos)
      << r.console;
}

TEST(RadioSection, AbsentWithoutStations) {
  AsmResult r = assemble("");
  // The zero offset is what marks the section as absent. A first index of 0 would not be enough,
  // because 108.00 has index 0 too.
  EXPECT_EQ(file_i32(r.bgl, bgl::kVorIlsOffset), 0);
  EXPECT_EQ(file_i16(r.bgl, bgl::kFirstFreqIndex), 0);
  EXPECT_EQ(file_i16(r.bgl, bgl::kLastFreqIndex), 0);
  EXPECT_EQ(r.console.find("frq:"), std::string::npos);
  EXPECT_EQ(r.console.find("VOR/ILS"), std::string::npos);
}

// Forty stations alternating between two frequencies, idents S00 to S39.
std::string alternating_stations() {
  std::string src;
  for (int i = 0; i < 40; ++i) {
    char ident[16];
    std::snprintf(ident, sizeof ident, "S%02d", i);
    src += i % 2 ? vor("110.00", ident) : ils("113.50", ident);
  }
  return src;
}

std::vector<std::string> alternating_idents(int from) {
  std::vector<std::string> out;
  // Starting at 0 gives the ILS stations on 113.50, starting at 1 the VOR stations on 110.00. Two
  // blanks pad each ident to the 5 characters that read_stations returns.
  for (int i = from; i < 40; i += 2) {
    char ident[16];
    std::snprintf(ident, sizeof ident, "S%02d  ", i);
    out.push_back(ident);
  }
  return out;
}

struct LayoutCase {
  const char* name;
  std::string stations;
  const char* frq_line;
  // The index is (frequency x 100 - 10800) / 5: 117.95 gives 995 / 5 = 199, 107.00 gives -20, and
  // 107.98 gives -2 / 5, which is cut to 0. Where two frequencies share a slot, only the list its
  // entry points to shows up here.
  std::map<int, std::vector<std::string>> expected;  // frequency index -> idents in list order
  // Unused slots between first and last take space too: 110.00 to 113.50 covers 40 to 110, which
  // is 71 entries of 5 bytes. A list hidden by a shared slot still adds its bytes, so the length
  // catches what the map cannot show.
  std::size_t section_length;
};

class RadioLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RadioLayout, IndexAndBandLists) {
  const LayoutCase& c = GetParam();
  AsmResult r = assemble(c.stations);
  ASSERT_TRUE(clean(r)) << r.console;
  EXPECT_NE(r.console.find(c.frq_line), std::string::npos) << r.console;
  EXPECT_EQ(read_stations(r), c.expected);
  EXPECT_EQ(only_section_length(r), c.section_length);
}

// A band list costs 1 + 9 + 1 bytes before its records; a VOR 44, an ILS 54.
INSTANTIATE_TEST_SUITE_P(
    Radio, RadioLayout,
    ::testing::Values(
        LayoutCase{"WideIndex", vor("117.95", "HIGH") + vor("108.00", "LOW"),
                   "frq: 10800 ... 11795  first 000  last 0C7\n",
                   {{0, {"LOW  "}}, {199, {"HIGH "}}},
                   200 * 5 + 2 * (11 + 44) + 1},
        // one band list per frequency, stations of one frequency in source order
        LayoutCase{"SharedFrequency", vor("113.50", "V1") + vor("110.00", "X") + ils("113.50", "I1") + vor("113.5", "V2"),
                   "frq: 11000 ... 11350  first 028  last 06E\n",
                   {{40, {"X    "}}, {110, {"V1   ", "I1   ", "V2   "}}},
                   71 * 5 + 2 * 11 + 3 * 44 + 54 + 1},
        // enough stations that an unstable sort would mix them
        LayoutCase{"ManyPerFrequency", alternating_stations(),
                   "frq: 11000 ... 11350  first 028  last 06E\n",
                   {{40, alternating_idents(1)}, {110, alternating_idents(0)}},
                   71 * 5 + 2 * 11 + 20 * 44 + 20 * 54 + 1},
        // 110.00 and 110.02 share a slot: both lists are written, the later wins
        LayoutCase{"SharedSlot", vor("110.02", "Q") + vor("110.00", "P"),
                   "frq: 11000 ... 11002  first 028  last 028\n",
                   {{40, {"Q    "}}},
                   5 + 2 * (11 + 44) + 1},
        LayoutCase{"NegativeIndex", vor("108.00", "Z") + vor("107.00", "N"),
                   "frq: 10700 ... 10800  first FFFFFFEC  last 000\n",
                   {{-20, {"N    "}}, {0, {"Z    "}}},
                   21 * 5 + 2 * (11 + 44) + 1},
        // the index division truncates toward zero: 107.98 lands in slot 0
        LayoutCase{"TruncatingIndex", vor("107.98", "M") + vor("108.04", "Z"),
                   "frq: 10798 ... 10804  first 000  last 000\n",
                   {{0, {"Z    "}}},
                   5 + 2 * (11 + 44) + 1},
        // keys are unsigned frequencies: 400.00 sorts after 113.50
        LayoutCase{"HighFrequency", vor("400.00", "H") + vor("113.50", "L"),
                   "frq: 11350 ... 40000  first 06E  last 16D0\n",
                   {{110, {"L    "}}, {5840, {"H    "}}},
                   5731 * 5 + 2 * (11 + 44) + 1}),
    [](const ::testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

TEST(RadioSection, SameSourceSameBytes) {
  std::string src = vor("113.50", "A") + ils("113.50", "B") + vor("113.50", "C") + vor("110.0", "D");
  // Comparing two separate runs can reveal bytes left unset or an order that changes from run to
  // run.
  EXPECT_EQ(assemble(src).bgl, assemble(src).bgl);
}

// ---- limits ----------------------------------------------------------------

struct LimitCase {
  int vors;
  std::string after;  // statements after the VORs
  int entries;
  const char* overflow_line;
  int overflow_lines;
  // Dropped stations are counted as well: one late VOR gives 801 x 44 = 35244, and two late ILS
  // give 35200 + 108 = 35308. The section length depends on the kept entries alone.
  long mem;
};

class RadioLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(RadioLimit, TableHoldsEightHundred) {
  const LimitCase& c = GetParam();
  AsmResult r = assemble(repeat(vor("113.50", "A"), c.vors) + c.after);
  EXPECT_TRUE(clean(r)) << "an overflow is no error";
  EXPECT_EQ(count_of(r.console, c.overflow_line), c.overflow_lines);
  char stats[64];
  std::snprintf(stats, sizeof stats, "VOR/ILS -> entrys:%4d  mem:%6ld\n", c.entries, c.mem);
  EXPECT_NE(r.console.find(stats), std::string::npos) << r.console;
  // dropped stations neither widen the index nor reach the file
  EXPECT_NE(r.console.find("frq: 11350 ... 11350  first 06E  last 06E\n"), std::string::npos);
  EXPECT_EQ(file_i16(r.bgl, bgl::kLastFreqIndex), 110);
  EXPECT_EQ(only_section_length(r), 5 + 11 + 44 * static_cast<std::size_t>(c.entries) + 1);
}

std::string limit_name(const ::testing::TestParamInfo<LimitCase>& info) {
  static const char* const names[] = {"Vors799", "Vors800", "VorAfterFull", "IlsAfterFull"};
  return case_names::listed(names, info.index);
}

INSTANTIATE_TEST_SUITE_P(
    Radio, RadioLimit,
    ::testing::Values(LimitCase{799, "", 799, "Table overflow", 0, 799 * 44},
                      LimitCase{800, "", 800, "Table overflow", 0, 800 * 44},
                      LimitCase{800, vor("117.95", "LATE"), 800, "VOR -> Table overflow\a\n", 1, 801 * 44},
                      LimitCase{800, ils("117.95", "LATE") + ils("117.90", "LATE"), 800,
                                "ILS -> Table overflow\a\n", 2, 800 * 44 + 2 * 54}), limit_name);

// ---- handlers on their own state --------------------------------------------

struct RadioState : ::testing::Test {
  // The state is built from this console, so it has to be declared first.
  Console console;
  AssemblerState s{console};
  void SetUp() override {
    ASSERT_TRUE(allocate_pass_store(s.store));
    s.pass_id = PassId::VorIls;
  }
};

TEST_F(RadioState, OtherPassesIgnoreTheStatements) {
  for (PassId pass : {PassId::Visual, PassId::Synth, PassId::Ndb, PassId::Section16, PassId::Atis, PassId::Dynamic, PassId::Menu}) {
    s.pass_id = pass;
    handle_vor(s, "113.50 0 0 0 A B 0 0 0 0 )");
    handle_ils(s, "113.50 0 0 0 A B 0 0 0 0 0 0 0 3 )");
  }
  EXPECT_EQ(s.store.entry_count, 0);
  // Checked besides the entry count because a station dropped for lack of room still raises it.
  // Zero therefore shows that these passes skip the statements altogether.
  EXPECT_EQ(s.store.record_bytes, 0);
}

// A record that would pass the end of the record store is dropped like one
// that finds the table full.
TEST_F(RadioState, FullStoreDropsTheRecord) {
  // Leaves 53 bytes for a 54-byte ILS record. The position is set before the fill because
  // next_record() depends on it. Byte 52 is then the last byte of the store, and its 0xAA would be
  // lost if the record were written regardless.
  s.store.record_pos = kRecordStoreSize - 53;
  std::memset(s.store.next_record(), 0xAA, 53);
  handle_ils(s, "113.50 0 0 0 A B 0 0 0 0 0 0 0 3 )");
  EXPECT_EQ(console.text(), "ILS -> Table overflow\a\n");
  EXPECT_EQ(s.store.entry_count, 0);
  EXPECT_EQ(s.store.record_bytes, 54);
  EXPECT_EQ(s.store.record_pos, kRecordStoreSize - 53);
  EXPECT_EQ(s.store.next_record()[52], 0xAA);

  // With 54 bytes left the record fits exactly, so the position may end on the store size itself.
  s.store.record_pos = kRecordStoreSize - 54;
  handle_ils(s, "113.50 0 0 0 A B 0 0 0 0 0 0 0 3 )");
  EXPECT_EQ(s.store.entry_count, 1);
  EXPECT_EQ(s.store.record_pos, kRecordStoreSize);
  EXPECT_EQ(s.store.entries[0].key, 11350);
  // An ILS is entered as kind 4 although its record starts with tag 5. VOR and ILS stations of one
  // frequency can thus stay in source order.
  EXPECT_EQ(s.store.entries[0].kind, 4);
  EXPECT_EQ(s.store.entries[0].length, 0);
}

// A station that finds the table full is still read in full: its operand
// faults are flagged and its bytes counted, only the record is dropped.
TEST_F(RadioState, FullTableStillReadsTheStatement) {
  s.store.entry_count = kMaxPassEntries;
  // The parenthesis glued to the last 0 is the fault that sets param_error. NDB and marker
  // statements differ here: once their table is full, they are skipped unread.
  handle_vor(s, "113.50 0 0 0 A B 0 0 0 0)");
  EXPECT_TRUE(s.param_error);
  EXPECT_EQ(console.text(), "VOR -> Table overflow\a\n");
  EXPECT_EQ(s.store.entry_count, kMaxPassEntries);
  EXPECT_EQ(s.store.record_bytes, 44);
  EXPECT_EQ(s.store.record_pos, 0u);
}

// Every band entry carries the latitude band in force when the writer runs.
TEST_F(RadioState, BandEntriesCarryTheLatitudeRange) {
  s.output_file = std::tmpfile();
  ASSERT_NE(s.output_file, nullptr);
  handle_vor(s, "113.50 0 0 0 A B 0 0 0 0 )");
  handle_vor(s, "110.00 0 0 0 A B 0 0 0 0 )");
  s.lat_range_low = 8682;
  s.lat_range_high = -2;
  write_vor_ils_section(s, 0);
  // A stream that has just been written must be repositioned before it is read.
  std::rewind(s.output_file);
  Bytes file(5 * 71 + 2 * (11 + 44) + 1);
  ASSERT_EQ(std::fread(file.data(), 1, file.size(), s.output_file), file.size());
  // The index runs from 40 for 110.00 to 110 for 113.50, so the two stations occupy slots 0 and
  // 70. Their offsets serve directly as file positions because the section starts at the beginning
  // of this file. After the tag come 8682 = 0x21ea and -2 = 0xfffe, low byte first.
  for (int slot : {0, 70}) {
    std::size_t band = bgl::get_u32(&file[5 * static_cast<std::size_t>(slot) + 1]);
    EXPECT_EQ(hex(file, band, 5), "15 ea 21 fe ff") << "slot " << slot;
  }
}

}  // namespace
