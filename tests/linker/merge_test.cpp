// Merging: header, section 0 with its frequency index, sections 1 to 21.
#include <algorithm>

#include "linker/binary_file.h"
#include "linker/linker_test_support.h"

namespace torbind_test {
namespace {

// The banner is the first console text of a run, while kOwnIdent goes into the output file right
// after the 128-byte header.
const std::string kBanner = "TORBIND vers. 1.0      \n";
const std::string kOwnIdent = " TORBIND   Vers. 1.0           \n";  // 32 bytes

std::int32_t field(const Bytes& f, std::size_t at) { return bgl::get_i32(f.data() + at); }
std::int16_t field16(const Bytes& f, std::size_t at) { return bgl::get_i16(f.data() + at); }
bool contains(const Bytes& hay, const Bytes& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}
// There is no range check: at + n must lie inside the file, so tests establish the size or offset
// first.
Bytes slice(const Bytes& f, std::int64_t at, std::size_t n) { return Bytes(f.begin() + at, f.begin() + at + static_cast<std::int64_t>(n)); }
Bytes with_zero(Bytes b) { b.push_back(0); return b; }

// An input with a section 0 index from `first` to `last` and no stations.
Bgl freq_range_file(int first, int last) {
  Bgl g;
  g.begin_section(0);
  g.set_i16(bgl::kFirstFreqIndex, first);
  g.set_i16(bgl::kLastFreqIndex, last);
  // Each index costs 5 bytes, and the offset 0 says that it has no band list.
  for (int i = first; i <= last; ++i) g.u8(1).i32(0);
  return g;
}

using MergeTest = LinkerTest;

// The layout of this output is the base for the offsets in the later tests. Both inputs carry the
// assembler's ident, and the output holds it once.
TEST_F(MergeTest, TwoVorsOnOneFrequencyGolden) {
  write("a.bgl", vor_file(118, 10, 11, 0x20));
  write("b.bgl", vor_file(118, 20, 21, 0x40));
  ASSERT_EQ(run({"out.bgl", "a.bgl", "b.bgl"}), 0);

  Bgl want;  // the expected output, byte by byte
  want.set_i16(bgl::kTypeCode, 1);
  // The section follows the header, the linker's 32-byte ident and the 21-byte assembler ident,
  // which puts it at 181.
  want.set_i32(bgl::kVorIlsOffset, 128 + 32 + 21);
  want.set_i16(bgl::kFirstFreqIndex, 118);
  want.set_i16(bgl::kLastFreqIndex, 118);
  want.text(kOwnIdent).text(kAsmIdent);
  want.u8(1).i32(5);                                         // index 118 -> band list at 5
  // Index entry, two band entries and a closing 0 take 5 + 18 + 1 = 24 bytes, so the first list
  // starts at 24. Its 44-byte record and closing 0 put the second at 69. In the inputs both lists
  // stood at 15, so both offsets have to be rewritten.
  want.band(10, 11, 24).band(20, 21, 24 + 45).u8(0);          // one band per input
  want.raw(record(4, 44, 0x20)).u8(0);                        // a's list at 24
  want.raw(record(4, 44, 0x40)).u8(0);                        // b's list at 69
  EXPECT_EQ(read("out.bgl"), want.bytes);
  // Index 118 prints as 113.90 because indexes count steps of 0.05 MHz from 108.00.
  EXPECT_EQ(console, kBanner + kAsmIdent + "\n" + "linking -> VOR and ILS\n" + "  113.90  ->  2\n" +
                         "max entry count = 2\n");
}

TEST_F(MergeTest, SingleInputSectionsAreReproduced) {
  // One input: every merged section has the same layout as the input's, so
  // every copier must reproduce its lists byte for byte.
  const Bgl rich = rich_file();
  write("a.bgl", rich);
  ASSERT_EQ(run({"out.bgl", "a.bgl"}), 0);
  const Bytes out = read("out.bgl");
  ASSERT_EQ(check_well_formed(out), "");
  EXPECT_EQ(console.find("fatal error"), std::string::npos) << console;
  // These are the sections of rich_file in the order in which they lie in the file. Each one ends
  // where the next begins and the last at the end of the file, so the order here must match the
  // layout.
  const int order[] = {0, 1, 9, 11, 13, 14, 15, 16};
  for (std::size_t j = 0; j < std::size(order); ++j) {
    const std::size_t at = bgl::kSections[order[j]].header_offset;
    const std::int32_t in_start = field(rich.bytes, at), out_start = field(out, at);
    const std::int32_t out_end = j + 1 < std::size(order) ? field(out, bgl::kSections[order[j + 1]].header_offset)
                                                          : static_cast<std::int32_t>(out.size());
    const std::int32_t in_end = j + 1 < std::size(order) ? field(rich.bytes, bgl::kSections[order[j + 1]].header_offset)
                                                         : rich.size();
    // section 15 of the input ends with a second 0 that a list walk never reaches
    EXPECT_EQ(out_end - out_start, in_end - in_start - (order[j] == 15 ? 1 : 0)) << "section " << order[j];
    // The output's length is used for both slices, which leaves the second 0 of section 15 out of
    // the comparison.
    EXPECT_EQ(slice(out, out_start, static_cast<std::size_t>(out_end - out_start)),
              slice(rich.bytes, in_start, static_cast<std::size_t>(out_end - out_start)))
        << "section " << order[j];
  }
  // Indexes 3 and 4 lie inside the range but hold no station, so they print no line between these
  // two.
  EXPECT_NE(console.find("  108.10  ->  1\n  108.25  ->  1\n"), std::string::npos) << console;
  for (const char* name : {"Synth 1 blocks", "Sect. 9 static visual", "Airport menu", "ATIS", "NDB",
                           "Dynamic scenery", "Markers, LandMe, etc."})
    EXPECT_NE(console.find(std::string("linking -> ") + name + "\n"), std::string::npos) << name;
}

struct HeaderCase {
  const char* what;
  // Written to disk as in0.bgl, in1.bgl and so on, and named to the linker in this order.
  std::vector<Bgl> inputs;
  std::vector<std::string> options;  // before the file names
  std::vector<std::string> after;    // after the last file name
  int type;
  // North and east are expected to be the largest of the inputs' values, south and west the
  // smallest.
  std::int32_t north, south, east, west;
  int first, last;
  bool has_vor;
};

Bgl with_header(Bgl g, int type, std::int32_t n, std::int32_t s, std::int32_t e, std::int32_t w) {
  g.set_i16(bgl::kTypeCode, type);
  g.bounds(n, s, e, w);
  return g;
}

TEST_F(MergeTest, HeaderMerge) {
  // This input has a frequency range in its header but no section 0. If the range counted, the
  // last case would give -100 to 300 instead of -3 to 20.
  Bgl no_vor_garbage_range = with_header(Bgl{}, 3, 1, 1, 1, 1);
  no_vor_garbage_range.set_i16(bgl::kFirstFreqIndex, -100);
  no_vor_garbage_range.set_i16(bgl::kLastFreqIndex, 300);
  // The values after the two argument lists are type, north, south, east, west, first index, last
  // index and whether section 0 exists. In the first case north is the larger of 500 and 400, and
  // south the smaller of 100 and -200.
  const HeaderCase cases[] = {
      {"smallest type, widest bounds", {with_header(Bgl{}, 3, 500, 100, 900, -50), with_header(Bgl{}, 2, 400, -200, 1000, 10)},
       {}, {}, 2, 500, -200, 1000, -50, 0, 0, false},
      {"type never above 4", {with_header(Bgl{}, 5, 0, 0, 0, 0), with_header(Bgl{}, 6, 0, 0, 0, 0)}, {}, {}, 4, 0, 0, 0, 0, 0, 0, false},
      {"type option wins", {with_header(Bgl{}, 1, 0, 0, 0, 0)}, {"-T9"}, {}, 9, 0, 0, 0, 0, 0, 0, false},
      // read as a decimal number once the whole job is known, whatever the inputs hold
      {"type option after the files", {with_header(Bgl{}, 3, 0, 0, 0, 0), with_header(Bgl{}, 1, 0, 0, 0, 0)}, {}, {"-t10"},
       10, 0, 0, 0, 0, 0, 0, false},
      {"frequency range only from inputs with section 0",
       {with_header(freq_range_file(-3, 10), 1, 0, 0, 0, 0), no_vor_garbage_range, with_header(freq_range_file(5, 20), 1, 0, 0, 0, 0)},
       {}, {}, 1, 1, 0, 1, 0, -3, 20, true},
  };
  for (const HeaderCase& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back("out.bgl");
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
      const std::string name = "in" + std::to_string(i) + ".bgl";
      write(name, c.inputs[i]);
      args.push_back(name);
    }
    // The option after the files must count as much as one before them, so it goes behind the last
    // input name.
    args.insert(args.end(), c.after.begin(), c.after.end());
    ASSERT_EQ(run(args), 0) << c.what;
    const Bytes out = read("out.bgl");
    EXPECT_EQ(field16(out, bgl::kTypeCode), c.type) << c.what;
    EXPECT_EQ(field(out, bgl::kNorthBound), c.north) << c.what;
    EXPECT_EQ(field(out, bgl::kSouthBound), c.south) << c.what;
    EXPECT_EQ(field(out, bgl::kEastBound), c.east) << c.what;
    EXPECT_EQ(field(out, bgl::kWestBound), c.west) << c.what;
    EXPECT_EQ(field16(out, bgl::kFirstFreqIndex), c.first) << c.what;
    EXPECT_EQ(field16(out, bgl::kLastFreqIndex), c.last) << c.what;
    // An index range without stations still yields a section 0, so the offset depends on the
    // inputs having the section and not on any record.
    EXPECT_EQ(field(out, bgl::kVorIlsOffset) != 0, c.has_vor) << c.what;
    EXPECT_EQ(check_well_formed(out), "") << c.what;
  }
}

// Index -2 is two steps of 0.05 below 108.00, so the index range has to be read as signed numbers.
TEST_F(MergeTest, StationsBelow108MHzAreKept) {
  write("low.bgl", vor_file(-2, 1, 2, 0x31));  // 107.90 MHz
  write("high.bgl", vor_file(118, 3, 4, 0x32));
  ASSERT_EQ(run({"out.bgl", "low.bgl", "high.bgl"}), 0);
  const Bytes out = read("out.bgl");
  EXPECT_EQ(field16(out, bgl::kFirstFreqIndex), -2);
  EXPECT_EQ(field16(out, bgl::kLastFreqIndex), 118);
  // the index starts at -2 and its first entry points at the 107.90 band list
  const std::int32_t start = field(out, bgl::kVorIlsOffset);
  EXPECT_EQ(out[start], 1);
  // Indexes -2 to 118 make 121 entries, so the first band directory starts behind 605 bytes of
  // index.
  EXPECT_EQ(field(out, start + 1), 5 * 121);
  // Index 118 is entry 120 when counting from -2. The low station takes 55 bytes before it: a
  // 9-byte band, a 0, a 44-byte record and a 0.
  EXPECT_EQ(field(out, start + 5 * 120 + 1), 5 * 121 + 55);
  EXPECT_TRUE(contains(out, record(4, 44, 0x31)));
  EXPECT_TRUE(contains(out, record(4, 44, 0x32)));
  EXPECT_EQ(static_cast<std::int64_t>(out.size()), start + 5 * 121 + 55 + 55);
  EXPECT_EQ(console.substr(console.find("linking")),
            "linking -> VOR and ILS\n  107.90  ->  1\n  113.90  ->  1\nmax entry count = 1\n");
  EXPECT_EQ(check_well_formed(out), "");
}

// Three lists from a and one from b share one directory. Alone, a's first list stood at 28 and b's
// at 10; merged they move to 37 and 79, while bands and list bytes stay as they were.
TEST_F(MergeTest, BandSectionItemsInInputOrder) {
  Bgl a, b;
  const std::vector<Bytes> a_lists = {record_with_u16(5, 14, 10, 14, 1), record_with_u16(8, 12, 10, 12, 2),
                                      record_with_u16(11, 13, 10, 13, 3)};
  add_band_section(a, 9, a_lists, 100);
  const std::vector<Bytes> b_lists = {record_with_u16(5, 20, 10, 20, 4)};
  add_band_section(b, 9, b_lists, 200);
  write("a.bgl", a);
  write("b.bgl", b);
  ASSERT_EQ(run({"out.bgl", "a.bgl", "b.bgl"}), 0);
  const Bytes out = read("out.bgl");
  const std::int32_t start = field(out, bgl::kVisualOffset);
  ASSERT_NE(start, 0);
  const std::int16_t want_lo[] = {100, 101, 102, 200};
  const Bytes* want_list[] = {&a_lists[0], &a_lists[1], &a_lists[2], &b_lists[0]};
  // The four entries and the closing 0 take 37 bytes. With lists of 14, 12, 13 and 20 bytes the
  // offsets are 37, 52, 65 and 79, and the section ends at 100.
  std::int32_t next = 4 * 9 + 1;
  for (int j = 0; j < 4; ++j) {
    const std::int64_t e = start + 9 * j;
    EXPECT_EQ(out[e], 0x15);
    EXPECT_EQ(field16(out, e + 1), want_lo[j]);
    EXPECT_EQ(field16(out, e + 3), want_lo[j] + 1);
    EXPECT_EQ(field(out, e + 5), next) << j;
    EXPECT_EQ(slice(out, start + next, want_list[j]->size() + 1), with_zero(*want_list[j])) << j;
    next += static_cast<std::int32_t>(want_list[j]->size() + 1);
  }
  // The directory's closing 0 comes once, after the entries of both inputs, and not after each
  // input's share.
  EXPECT_EQ(out[start + 36], 0);
  EXPECT_EQ(static_cast<std::int64_t>(out.size()), start + next);
  EXPECT_NE(console.find("max entry count = 4\n"), std::string::npos);
}

TEST_F(MergeTest, OutputLargerThanItsBufferGetsItsDirectoriesAndHeader) {
  // Section 9 lists of 100 records of 1000 bytes, two per input: the output
  // passes its buffer several times before the directory and the header are
  // rewritten with their offsets.
  const std::size_t buffer = torbind::BinaryFile::kOutputBufferSize;
  std::vector<Bytes> lists;
  for (int k = 0; k < 3; ++k) {
    Bgl g;
    std::vector<Bytes> mine;
    for (int l = 0; l < 2; ++l) {
      Bytes list;
      for (int r = 0; r < 100; ++r) {
        // The seed differs by input and by list and wraps at 256, so lists that were swapped or
        // written to the wrong place would not compare equal.
        const Bytes rec = record_with_u16(5, 1000, 10, 1000, static_cast<std::uint8_t>(k * 100 + l * 60 + r));
        list.insert(list.end(), rec.begin(), rec.end());
      }
      mine.push_back(list);
    }
    add_band_section(g, 9, mine, static_cast<std::int16_t>(100 * k));
    // A later section shows that offsets remain right after the large one has gone through the
    // buffer.
    add_band_section(g, 14, {record(4, bgl::kNdbRecordSize, static_cast<std::uint8_t>(k))}, 7);
    lists.insert(lists.end(), mine.begin(), mine.end());
    write("in" + std::to_string(k) + ".bgl", g);
  }
  ASSERT_EQ(run({"out.bgl", "in0.bgl", "in1.bgl", "in2.bgl"}), 0) << console;
  const Bytes out = read("out.bgl");
  // Keeps the test meaningful if the buffer size changes: an output that fits the buffer would not
  // exercise the late rewrite at all.
  ASSERT_GT(out.size(), 2 * buffer);
  EXPECT_EQ(check_well_formed(out), "");
  const std::int32_t start = field(out, bgl::kVisualOffset);
  ASSERT_GT(start, 0);
  // Six entries and a closing 0 put the first list at 55, and each list of 100000 bytes and its 0
  // moves the next on by 100001.
  std::int32_t next = static_cast<std::int32_t>(lists.size() * 9 + 1);
  for (std::size_t j = 0; j < lists.size(); ++j) {
    EXPECT_EQ(field(out, start + 9 * static_cast<std::int64_t>(j) + 5), next) << j;
    EXPECT_EQ(slice(out, start + next, lists[j].size() + 1), with_zero(lists[j])) << j;
    next += static_cast<std::int32_t>(lists[j].size() + 1);
  }
  // Section 14 must begin directly after the last list of section 9.
  EXPECT_EQ(field(out, bgl::kSections[14].header_offset), start + next);
}

// Merges the two directory forms that are not band lists: synth entries of fixed size, and menu
// groups whose size depends on their name.
TEST_F(MergeTest, SynthAndMenuDirectoriesGolden) {
  Bgl a, b;
  a.begin_section(2);
  a.u8(0x16).u16(7).i32(8).u8(0).raw(record(4, 10, 1)).u8(0);
  a.begin_section(11);
  a.u8(1).u16(9).i32(10).text("AB").u8(0).raw(record_with_u16(3, 4, 1, 4, 2)).u8(0);
  b.begin_section(2);
  b.u8(0x16).u16(9).i32(8).u8(0).raw(record(4, 10, 3)).raw(record(4, 10, 4)).u8(0);
  b.begin_section(11);
  b.u8(1).u16(8).i32(9).text("C").u8(0).raw(record_with_u16(3, 5, 1, 5, 5)).u8(0);
  write("a.bgl", a);
  write("b.bgl", b);
  ASSERT_EQ(run({"-A0", "out.bgl", "a.bgl", "b.bgl"}), 0);

  Bgl want;
  want.text(kOwnIdent);
  want.begin_section(2);
  // Two 7-byte entries and a 0 put a's list at 15; its block and closing 0 take 11 bytes, so b's
  // list moves from 8 to 26.
  want.u8(0x16).u16(7).i32(15).u8(0x16).u16(9).i32(26).u8(0);
  want.raw(record(4, 10, 1)).u8(0).raw(record(4, 10, 3)).raw(record(4, 10, 4)).u8(0);
  want.begin_section(11);
  // The groups are 9 and 8 bytes long, so the lists start after 18 bytes, and a's list of 5 bytes
  // puts b's at 23. The group length stays as it was; only the offset changes.
  want.u8(1).u16(9).i32(18).text("AB").u8(1).u16(8).i32(23).text("C").u8(0);
  want.raw(record_with_u16(3, 4, 1, 4, 2)).u8(0).raw(record_with_u16(3, 5, 1, 5, 5)).u8(0);
  const Bytes out = read("out.bgl");
  ASSERT_EQ(out.size(), want.bytes.size());
  // The expected file has no header fields beyond the offsets, so the bytes are compared from 128
  // on and the header values one by one.
  EXPECT_EQ(slice(out, 128, out.size() - 128), slice(want.bytes, 128, out.size() - 128));
  EXPECT_EQ(field(out, bgl::synth_offset_field(2)), field(want.bytes, bgl::synth_offset_field(2)));
  EXPECT_EQ(field(out, bgl::kMenuOffset), field(want.bytes, bgl::kMenuOffset));
  EXPECT_EQ(field16(out, bgl::kTypeCode), 0);
}

TEST_F(MergeTest, SectionSelection) {
  write("a.bgl", rich_file());
  struct Case { const char* mask; std::vector<int> present; bool after_files; };
  // The masks are hexadecimal with one bit for each section number: 200 is bit 9, 14002 is bits
  // 16, 14 and 1, and 4800 is bits 14 and 11. The last case also uses the small letter and puts
  // the option behind the files.
  const Case cases[] = {{"-S1", {0}, false}, {"-S0", {}, false}, {"-S200", {9}, false}, {"-S14002", {1, 14, 16}, false},
                        {"-s4800", {11, 14}, true}};
  for (const Case& c : cases) {
    ASSERT_EQ(run(c.after_files ? std::vector<std::string>{"out.bgl", "a.bgl", c.mask}
                                : std::vector<std::string>{c.mask, "out.bgl", "a.bgl"}),
              0);
    const Bytes out = read("out.bgl");
    for (const bgl::SectionInfo& info : bgl::kSections) {
      const bool want = std::find(c.present.begin(), c.present.end(), info.number) != c.present.end();
      EXPECT_EQ(field(out, info.header_offset) != 0, want) << c.mask << " section " << info.number;
    }
    if (c.present.empty()) {
      // With no section selected the header and both idents are still written, 181 bytes in all.
      EXPECT_EQ(out.size(), 128u + 32 + kAsmIdent.size());
    }
    EXPECT_EQ(check_well_formed(out), "") << c.mask;
  }
}

TEST_F(MergeTest, SectionWithoutCopierIsReported) {
  Bgl a = vor_file(118, 1, 1, 1);
  // The offset is taken before the record is appended, so it points at the record's first byte.
  // Sections 7 and 20 name the same place, which is enough because their content is not read into
  // the output.
  a.set_i32(bgl::kSections[7].header_offset, a.size());
  a.set_i32(bgl::kSections[20].header_offset, a.size());
  a.raw(record(4, 10, 1));
  write("a.bgl", a);
  write("b.bgl", vor_file(118, 2, 2, 2));
  ASSERT_EQ(run({"out.bgl", "a.bgl", "b.bgl"}), 0);
  EXPECT_NE(console.find("Input file \"a.bgl\"  Section 7 not supported\n"), std::string::npos) << console;
  EXPECT_NE(console.find("Input file \"a.bgl\"  Section 20 not supported\n"), std::string::npos) << console;
  EXPECT_EQ(console.find("linking -> Section"), std::string::npos);
  const Bytes out = read("out.bgl");
  // The section is dropped with its offset set to 0; the message does not make the run fail.
  EXPECT_EQ(field(out, bgl::kSections[7].header_offset), 0);
  EXPECT_EQ(check_well_formed(out), "");
  // A section that the mask excludes is not reported either.
  ASSERT_EQ(run({"-S1", "out.bgl", "a.bgl"}), 0);
  EXPECT_EQ(console.find("not supported"), std::string::npos);
}

TEST_F(MergeTest, UnknownRecordKindsAreCopiedByteByByte) {
  Bgl a;
  // Two bytes that are no NDB kind stand before a valid record. The copier has to move on one byte
  // at a time to find the record again behind them.
  const Bytes list = [] {
    Bytes l = {9, 0x21};
    Bytes ndb = record(4, 42, 7);
    l.insert(l.end(), ndb.begin(), ndb.end());
    return l;
  }();
  add_band_section(a, 14, {list});
  write("a.bgl", a);
  // Copied as they stand, but the run has failed.
  ASSERT_EQ(run({"out.bgl", "a.bgl"}), 1);
  const Bytes out = read("out.bgl");
  // The section has one band, so its list starts after a 9-byte entry and a 0.
  EXPECT_EQ(slice(out, field(out, bgl::kNdbOffset) + 10, list.size() + 1), with_zero(list));
  // There is one message for each unknown byte. This input holds no ident, so no ident text stands
  // between the banner and the linking line.
  EXPECT_EQ(console, kBanner + "linking -> NDB\nfatal error s14\nfatal error s14\nmax entry count = 1\n");
}

struct CopierCase {
  int section;
  std::vector<Bytes> records;  // one record list, without its closing 0
  std::string messages;
};

// For the section 16 kinds with a one-byte length after the kind, so the length must stay below
// 256.
Bytes marker(std::uint8_t kind, std::size_t length, std::uint8_t seed) {
  Bytes r = record(kind, length, seed);
  r[1] = static_cast<std::uint8_t>(length);
  return r;
}

TEST_F(MergeTest, EveryCopierTakesItsOwnKinds) {
  // Each list holds every kind its copier accepts, framed by that copier's
  // length rule, and a first byte it must not accept: that one byte is
  // reported and copied, and the list arrives unchanged.
  const CopierCase cases[] = {
      {1, {record(4, 10, 1), {5}, record(4, 10, 2)}, "fatal error sy\n"},
      {9, {record_with_u16(5, 14, 10, 14, 1), record_with_u16(8, 20, 10, 20, 2), record_with_u16(11, 12, 10, 12, 3), {4}},
       "fatal error s9\n"},
      {11, {record_with_u16(3, 6, 1, 6, 1), {1}, record_with_u16(3, 4, 1, 4, 2)}, "fatal error s11\n"},
      {13, {record_with_u16(4, 16, 10, 16, 1), {5}, {6}}, "fatal error s13\nfatal error s13\n"},
      {15, {record_with_u16(4, 13, 9, 2, 1), record_with_u16(4, 11, 9, 0, 2), {5}}, "fatal error s15\n"},
      {16, {marker(4, 20, 1), marker(5, 8, 2), marker(6, 9, 3), marker(7, 30, 4), marker(62, 5, 5), marker(100, 6, 6),
            record_with_u16(101, 7, 1, 7, 7), {8}},
       "fatal error s16\n"},
  };
  for (const CopierCase& c : cases) {
    Bytes list;
    for (const Bytes& r : c.records) list.insert(list.end(), r.begin(), r.end());
    Bgl a;
    // Synth and menu sections need their own one-entry directories. The list starts at 8 after a
    // 7-byte synth entry and a 0, and at 9 after the 8-byte group named M and a 0.
    if (c.section == 1) {
      a.begin_section(1);
      a.u8(0x16).u16(77).i32(8).u8(0).raw(list).u8(0);
    } else if (c.section == 11) {
      a.begin_section(11);
      a.u8(1).u16(8).i32(9).text("M").u8(0).raw(list).u8(0);
    } else {
      add_band_section(a, c.section, {list});
    }
    write("a.bgl", a);
    // With -A8000 the output has no ident of the linker's own, so the section starts right after
    // the header as in the input and whole files can be compared. The result is 1 because the
    // foreign byte was reported.
    ASSERT_EQ(run({"-A8000", "out.bgl", "a.bgl"}), 1) << c.section;
    EXPECT_EQ(read("out.bgl"), a.bytes) << c.section;
    EXPECT_EQ(console, kBanner + "linking -> " + bgl::kSections[c.section].name + "\n" + c.messages +
                           "max entry count = 1\n")
        << c.section;
  }
}

TEST_F(MergeTest, FrequencyIndexWalkGolden) {
  // a: indexes 0 to 2; index 0 holds two bands, index 1 an entry whose tag is
  // not 1, index 2 no list. b: no section 0, its indexes are ignored.
  // c: indexes 2 to 3, a station on 3, read at its own entry 1.
  Bgl a;
  // The inputs of this test share type 3, so the merged header keeps it and can be compared with
  // the rest.
  a.set_i16(bgl::kTypeCode, 3);
  a.begin_section(0);
  a.set_i16(bgl::kFirstFreqIndex, 0);
  a.set_i16(bgl::kLastFreqIndex, 2);
  // The middle entry names a valid offset under the tag 0. If it were followed, the two bands of
  // index 0 would appear again on index 1.
  a.u8(1).i32(15).u8(0).i32(15).u8(1).i32(0);
  // Three index entries take 15 bytes and the two bands with their 0 another 19, so the lists
  // start at 34 and 79.
  a.band(1, 2, 34).band(3, 4, 79).u8(0);
  a.raw(record(4, 44, 1)).u8(0).raw(record(5, 54, 2)).raw(record(4, 44, 3)).u8(0);
  Bgl b;
  b.set_i16(bgl::kTypeCode, 3);
  b.set_i16(bgl::kFirstFreqIndex, -50);
  b.set_i16(bgl::kLastFreqIndex, 500);
  Bgl c;
  c.set_i16(bgl::kTypeCode, 3);
  c.begin_section(0);
  c.set_i16(bgl::kFirstFreqIndex, 2);
  c.set_i16(bgl::kLastFreqIndex, 3);
  // Index 3 is the second entry of c, since c's own range starts at 2. Looking it up by its place
  // in the merged range would read past c's index.
  c.u8(1).i32(0).u8(1).i32(10).band(5, 6, 20).u8(0).raw(record(4, 44, 4)).u8(0);
  write("a.bgl", a);
  write("b.bgl", b);
  write("c.bgl", c);
  ASSERT_EQ(run({"-A8000", "out.bgl", "a.bgl", "b.bgl", "c.bgl"}), 0);

  Bgl want;
  want.set_i16(bgl::kTypeCode, 3);
  want.begin_section(0);
  want.set_i16(bgl::kFirstFreqIndex, 0);
  want.set_i16(bgl::kLastFreqIndex, 3);
  // The merged range 0 to 3 takes 20 bytes. Index 0 then uses 19 for its bands, 45 for the first
  // list and 99 for the second, so c's directory lands at 183. Index 1 comes out with the tag 1
  // and no list.
  want.u8(1).i32(20).u8(1).i32(0).u8(1).i32(0).u8(1).i32(20 + 19 + 45 + 99);
  want.band(1, 2, 39).band(3, 4, 84).u8(0);
  want.raw(record(4, 44, 1)).u8(0).raw(record(5, 54, 2)).raw(record(4, 44, 3)).u8(0);
  // The list follows c's 9-byte band and its 0, hence 183 + 10.
  want.band(5, 6, 193).u8(0).raw(record(4, 44, 4)).u8(0);
  EXPECT_EQ(read("out.bgl"), want.bytes);
  // The count is the number of bands on a frequency, not of records: index 0 has three records in
  // two bands.
  EXPECT_EQ(console, kBanner + "linking -> VOR and ILS\n  108.00  ->  2\n  108.15  ->  1\nmax entry count = 2\n");
}

// Section 0 treats an unknown kind differently from the other sections: the byte is not copied,
// the list ends there and the run still succeeds.
TEST_F(MergeTest, BadVorRecordEndsTheList) {
  Bgl a;
  a.begin_section(0);
  a.set_i16(bgl::kFirstFreqIndex, 10);
  a.set_i16(bgl::kLastFreqIndex, 10);
  // The ILS record before the bad byte 7 is kept; the VOR record behind it is lost.
  a.u8(1).i32(5).band(1, 2, 15).u8(0).raw(record(5, 54, 1)).u8(7).raw(record(4, 44, 2)).u8(0);
  write("a.bgl", a);
  ASSERT_EQ(run({"out.bgl", "a.bgl"}), 0);
  EXPECT_NE(console.find("  108.50  ->  1\nerror in freq tab of input file 1\n"), std::string::npos) << console;
  const Bytes out = read("out.bgl");
  const std::int32_t start = field(out, bgl::kVorIlsOffset);
  // What remains is 5 bytes of index, a band and its 0, the 54-byte ILS record and the closing 0.
  EXPECT_EQ(static_cast<std::int64_t>(out.size()), start + 15 + 54 + 1);
  EXPECT_EQ(check_well_formed(out), "");
}

// Kind 101 carries a 16-bit length, and the directory offsets have to be right for a list of this
// size as well.
TEST_F(MergeTest, LongAreaSixteenBlockStaysWhole) {
  Bytes marker = record(4, 20, 1);
  marker[1] = 20;
  const Bytes block = record_with_u16(101, 700, 1, 700, 2);  // low byte of the length alone would be 188
  Bgl a;
  add_band_section(a, 16, {marker, block});
  write("a.bgl", a);
  ASSERT_EQ(run({"out.bgl", "a.bgl"}), 0);
  const Bytes out = read("out.bgl");
  const std::int32_t start = field(out, bgl::kMarkersOffset);
  // The directory takes 19 bytes and the marker's list 21, so the block starts at 40.
  EXPECT_EQ(slice(out, start + 19 + 21, block.size() + 1), with_zero(block));
  EXPECT_EQ(console.find("fatal error"), std::string::npos) << console;
  EXPECT_EQ(check_well_formed(out), "");
}

TEST_F(MergeTest, EntryTableLimit) {
  // One directory with `count` bands, all naming the same record list: in an
  // NDB section, and for one frequency of section 0.
  for (int section : {14, 0}) {
    // 2000 entries are the most that one directory can hold. At 2001 the surplus entry is dropped
    // with a message, and the run still returns 0.
    for (int count : {2000, 2001}) {
      Bgl a;
      a.begin_section(section);
      std::int32_t bands = 0;
      if (section == 0) {
        a.set_i16(bgl::kFirstFreqIndex, 118);
        a.set_i16(bgl::kLastFreqIndex, 118);
        a.u8(1).i32(5);
        bands = 5;
      }
      // One shared list keeps the input small: with 2000 bands it starts at 18001 in section 14,
      // and at 18006 in section 0, where the index entry comes first.
      const std::int32_t list = bands + 9 * count + 1;
      for (int i = 0; i < count; ++i) a.band(static_cast<std::int16_t>(i), 0, list);
      a.u8(0).raw(record(4, section == 0 ? 44 : 42, 1)).u8(0);
      write("a.bgl", a);
      ASSERT_EQ(run({"out.bgl", "a.bgl"}), 0);
      EXPECT_EQ(console.find("Entry table overflow 2000\n") != std::string::npos, count > 2000) << section << " " << count;
      EXPECT_NE(console.find("max entry count = 2000\n"), std::string::npos) << section << " " << count;
      if (section == 0) {
        // The count fills two columns at least, so 2000 follows a single space where one-digit
        // counts follow two.
        EXPECT_NE(console.find("  113.90  -> 2000\n"), std::string::npos) << count;
      }
      const Bytes out = read("out.bgl");
      const std::int32_t start = field(out, bgl::kSections[section].header_offset);
      ASSERT_NE(start, 0) << section << " " << count;
      // In section 0 the band directory is found through the index entry; in section 14 it starts
      // with the section itself.
      const std::int32_t directory = section == 0 ? field(out, start + 1) : 0;
      // The closing 0 must stand right behind entry 2000, where the dropped entry would have been.
      EXPECT_EQ(out[start + directory + 9 * 2000], 0) << section << " " << count;
      EXPECT_EQ(check_well_formed(out), "") << section << " " << count;
    }
  }
}

TEST_F(MergeTest, WorkingBufferLimit) {
  // The buffer is written out only when it holds more than 10000 bytes after
  // a record; a record that does not fit what is left of it ends its list,
  // and the next list still lands at the offset its directory entry names.
  const Bytes big = record_with_u16(5, 20000, 10, 20000, 1);
  const Bytes small = record_with_u16(8, 100, 10, 100, 2);
  const Bytes huge = record_with_u16(5, 40000, 10, 40000, 3);
  const Bytes held = record_with_u16(5, 9000, 10, 9000, 4);     // stays in the buffer
  const Bytes too_big = record_with_u16(8, 25000, 10, 25000, 5);  // fits an empty buffer only
  Bytes fits, overflows, no_room;
  // Each big record takes the buffer past 10000 bytes, so it is written out before the next one
  // and the list arrives whole although it is 40100 bytes long.
  for (const Bytes* r : {&big, &big, &small}) fits.insert(fits.end(), r->begin(), r->end());
  // The first small record survives; huge ends the list, and the small record behind it is dropped
  // too.
  for (const Bytes* r : {&small, &huge, &small}) overflows.insert(overflows.end(), r->begin(), r->end());
  // held stays below the limit for writing out, so too_big finds 9000 bytes already in the buffer
  // and does not fit beside them.
  for (const Bytes* r : {&held, &too_big}) no_room.insert(no_room.end(), r->begin(), r->end());
  Bgl a;
  add_band_section(a, 9, {fits, overflows, no_room, small});
  write("a.bgl", a);
  ASSERT_EQ(run({"out.bgl", "a.bgl"}), 0);
  // The two shortened lists give one message each and keep their directory entries, so the count
  // is still 4. Unlike an unknown kind, an overflow leaves the result at 0.
  EXPECT_EQ(console, kBanner + "linking -> Sect. 9 static visual\nbuffer overflow s9\nbuffer overflow s9\n"
                               "max entry count = 4\n");
  const Bytes out = read("out.bgl");
  const std::int32_t start = field(out, bgl::kVisualOffset);
  const Bytes* kept[] = {&fits, &small, &held, &small};  // what each list holds before its closing 0
  // Offsets follow what was really written: 37, 40138, 40239 and 49240. Taking the input's list
  // lengths instead would put the third and fourth too far on.
  std::int32_t next = 4 * 9 + 1;
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(field(out, start + 9 * j + 5), next) << j;
    EXPECT_EQ(slice(out, start + next, kept[j]->size() + 1), with_zero(*kept[j])) << j;
    next += static_cast<std::int32_t>(kept[j]->size() + 1);
  }
  EXPECT_EQ(static_cast<std::int64_t>(out.size()), start + next);
  EXPECT_EQ(check_well_formed(out), "");
}

TEST_F(MergeTest, SynthBlockListsAreHeldWhole) {
  // "sy" never writes its buffer out early: 2999 blocks and the closing 0
  // fit its 30000 bytes, after 3000 the next block cannot.
  for (int blocks : {2999, 3000, 3001}) {
    Bytes list;
    for (int i = 0; i < blocks; ++i) {
      // The seed wraps every 256 blocks, and record() replaces zero bytes, so nothing inside a
      // block looks like the end of the list.
      const Bytes b = record(4, 10, static_cast<std::uint8_t>(i));
      list.insert(list.end(), b.begin(), b.end());
    }
    Bgl a;
    a.begin_section(1);
    a.u8(0x16).u16(1).i32(8).u8(0).raw(list).u8(0);
    write("a.bgl", a);
    ASSERT_EQ(run({"out.bgl", "a.bgl"}), 0);
    // At 3000 the blocks fill the buffer exactly and leave no room for the closing 0, so the
    // message appears although no block is lost. At 3001 the last block is dropped.
    const bool overflow = blocks >= 3000;
    EXPECT_EQ(console, kBanner + "linking -> Synth 1 blocks\n" + (overflow ? "buffer overflow sy\n" : "") +
                           "max entry count = 1\n")
        << blocks;
    const Bytes out = read("out.bgl");
    const std::int32_t start = field(out, bgl::synth_offset_field(1));
    const std::size_t kept = overflow ? 30000 : list.size();
    EXPECT_EQ(slice(out, start + 8, kept), slice(list, 0, kept)) << blocks;
    // The closing 0 is written in the overflow cases as well, one byte after the kept blocks. The
    // 8 is the 7-byte entry and its closing 0.
    EXPECT_EQ(static_cast<std::int64_t>(out.size()), start + 8 + static_cast<std::int64_t>(kept) + 1) << blocks;
    EXPECT_EQ(out.back(), 0) << blocks;
  }
}

}  // namespace
}  // namespace torbind_test
