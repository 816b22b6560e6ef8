/*
 * Builds small BGL inputs in memory, runs the linker on them inside the test process, and walks
 * the resulting file to prove that its offsets and lists hold together. The builders compute
 * directory offsets by hand, counted from the start of the section, and the walker follows the
 * same rules back from the header to the records. SetUp moves the process into a new directory,
 * which is why write, read and run can use bare file names; they must not be used before it. Each
 * run replaces the console and error text kept in the fixture, so a test must check them before it
 * runs the linker again.
 */
#include "linker/linker_test_support.h"

#include <fstream>
#include <iterator>
#include <random>

#include "common/console.h"
#include "linker/driver.h"

namespace torbind_test {

// The pattern wraps at 256 and the kind replaces its first byte: record(4, 10, 1) gives 4, 2, 3
// and so on up to 10. A length of 0 gives an empty record.
Bytes record(std::uint8_t kind, std::size_t length, std::uint8_t seed) {
  Bytes r(length);
  for (std::size_t i = 0; i < length; ++i) r[i] = static_cast<std::uint8_t>(seed + i);
  if (length) r[0] = kind;
  // keep the pattern free of zero bytes so a stray walk cannot end early by luck
  for (std::size_t i = 1; i < length; ++i)
    if (r[i] == 0) r[i] = 0x55;
  return r;
}

// The field is written after the pattern, so it can bring a zero byte back in: 14 has a zero high
// byte. Both bytes must lie inside the record, so at + 2 may not exceed length.
Bytes record_with_u16(std::uint8_t kind, std::size_t length, std::size_t at, std::uint32_t value, std::uint8_t seed) {
  Bytes r = record(kind, length, seed);
  bgl::put_u16(r.data() + at, value);
  return r;
}

// The ident goes in before begin_section, which stores the current size as the section's offset.
// Index entry, band entry, closing 0, record and closing 0 make 5 + 9 + 1 + 44 + 1 = 60 bytes of
// section 0.
Bgl vor_file(int index, std::int16_t lo, std::int16_t hi, std::uint8_t seed, std::int16_t type) {
  Bgl g;
  g.set_i16(bgl::kTypeCode, type);
  g.text(kAsmIdent);
  g.begin_section(0);
  g.set_i16(bgl::kFirstFreqIndex, index);
  g.set_i16(bgl::kLastFreqIndex, index);
  g.u8(1).i32(5);           // the one FreqIndexEntry: band list at 5
  g.band(lo, hi, 15).u8(0); // records at 15
  g.raw(record(4, bgl::kVorRecordSize, seed)).u8(0);
  return g;
}

void add_band_section(Bgl& g, int number, const std::vector<Bytes>& lists, std::int16_t lo0) {
  g.begin_section(number);
  // The lists follow the whole directory, so the first one starts after the 9-byte entries and
  // their closing 0. Two lists of 14 and 12 bytes start at 19 and 34.
  std::int32_t off = static_cast<std::int32_t>(bgl::kLatBandEntrySize * lists.size() + 1);
  for (std::size_t i = 0; i < lists.size(); ++i) {
    g.band(static_cast<std::int16_t>(lo0 + i), static_cast<std::int16_t>(lo0 + i + 1), off);
    // The extra byte is the 0 that closes each list.
    off += static_cast<std::int32_t>(lists[i].size() + 1);
  }
  g.u8(0);
  for (const Bytes& l : lists) g.raw(l).u8(0);
}

// The sections are laid down in ascending number without gaps, so a test can take the start of the
// next one as the end of the one before.
Bgl rich_file() {
  Bgl g;
  g.set_i16(bgl::kTypeCode, 2);
  g.bounds(5000, 4000, 3000, 2000);
  g.text(kAsmIdent);

  // section 0: indexes 2 .. 5, stations on 2 (108.10 MHz) and 5 (108.25 MHz)
  g.begin_section(0);
  g.set_i16(bgl::kFirstFreqIndex, 2);
  g.set_i16(bgl::kLastFreqIndex, 5);
  // Offset 0 marks indexes 3 and 4 as having no stations. The four entries take 20 bytes, and
  // index 2 uses 10 for its band directory and 45 for its list, so index 5 starts at 75.
  g.u8(1).i32(20).u8(1).i32(0).u8(1).i32(0).u8(1).i32(20 + 10 + 45);
  g.band(7, 8, 30).u8(0).raw(record(4, bgl::kVorRecordSize, 1)).u8(0);    // at 20, list at 30
  g.band(9, 10, 85).u8(0).raw(record(5, bgl::kIlsRecordSize, 2)).u8(0);   // at 75, list at 85

  // section 1: two synth keys, two blocks and one block
  g.begin_section(1);
  // Two 7-byte entries and a closing 0 put the first list at 15; its two 10-byte blocks and
  // closing 0 put the second at 36.
  g.u8(0x16).u16(11).i32(15).u8(0x16).u16(12).i32(15 + 21).u8(0);
  g.raw(record(4, 10, 3)).raw(record(4, 10, 4)).u8(0);
  g.raw(record(4, 10, 5)).u8(0);

  add_band_section(g, 9, {record_with_u16(5, 14, 10, 14, 6), record_with_u16(11, 12, 10, 12, 7)});

  // section 11: two groups, each with one menu entry
  g.begin_section(11);
  // A group is 7 fixed bytes plus its name, and its length field counts both: 10 for ABC, 9 for
  // DE. With the closing 0 the first list starts at 20, and its 6 bytes put the second at 26.
  g.u8(1).u16(10).i32(10 + 9 + 1).text("ABC");
  g.u8(1).u16(9).i32(10 + 9 + 1 + 6).text("DE");
  g.u8(0);
  g.raw(record_with_u16(3, 5, 1, 5, 8)).u8(0);
  g.raw(record_with_u16(3, 6, 1, 6, 9)).u8(0);

  add_band_section(g, 13, {record_with_u16(4, 16, 10, 16, 10)});
  add_band_section(g, 14, {record(4, bgl::kNdbRecordSize, 11)});
  // Here the length field counts only what follows the first 11 bytes, so 2 describes a record of
  // 13.
  add_band_section(g, 15, {record_with_u16(4, 13, 9, 2, 12)});
  g.u8(0);  // the assembler ends section 15 with a second 0
  Bytes marker = record(4, 20, 13);
  // Kind 4 in section 16 keeps its length in the single byte after the kind; kind 101 needs 16
  // bits for its 300.
  marker[1] = 20;
  add_band_section(g, 16, {marker, record_with_u16(101, 300, 1, 300, 14)});
  return g;
}

namespace {

// Positions are 64-bit so that a section start plus a bad 32-bit offset cannot overflow before
// has() rejects it. u16 and i32 check nothing themselves and need has() first. The walker refers
// to the file's bytes, which must outlive it.
struct Walker {
  const Bytes& f;
  std::int64_t size() const { return static_cast<std::int64_t>(f.size()); }
  bool has(std::int64_t pos, std::int64_t n) const { return pos >= 0 && n >= 0 && pos + n <= size(); }
  std::uint32_t u16(std::int64_t p) const { return bgl::get_u16(f.data() + p); }
  std::int32_t i32(std::int64_t p) const { return bgl::get_i32(f.data() + p); }

  // Bytes needed to see the length, and the length, of a record of section s.
  std::string list(std::int64_t pos, int s) const {
    // Steps from record to record until the closing 0. A first byte that the section does not know
    // counts as a record of one byte, except in section 0, where it is an error.
    for (;;) {
      if (!has(pos, 1)) return "record list runs past the end at " + std::to_string(pos);
      const std::uint8_t k = f[pos];
      if (k == 0) return "";
      std::int64_t head = 1, len = 1;
      if (s == 0) {
        if (k != 4 && k != 5) return "bad VOR/ILS kind at " + std::to_string(pos);
        len = k == 4 ? 44 : 54;
      } else if (s <= 6) {
        len = k == 4 ? 10 : 1;
      } else if (s == 9 || s == 13) {
        if ((s == 9 && (k == 5 || k == 8 || k == 11)) || (s == 13 && k == 4)) {
          head = 12;
          if (!has(pos, head)) return "record head past the end";
          len = u16(pos + 10);
        }
      } else if (s == 11) {
        if (k == 3) {
          head = 3;
          if (!has(pos, head)) return "record head past the end";
          len = u16(pos + 1);
        }
      } else if (s == 14) {
        len = k == 4 ? 42 : 1;
      } else if (s == 15) {
        if (k == 4) {
          head = 11;
          if (!has(pos, head)) return "record head past the end";
          len = 11 + u16(pos + 9);
        }
      } else if (s == 16) {
        if (k == 101) {
          head = 3;
          if (!has(pos, head)) return "record head past the end";
          len = u16(pos + 1);
        } else if (k == 4 || k == 5 || k == 6 || k == 7 || k == 62 || k == 100) {
          head = 2;
          if (!has(pos, head)) return "record head past the end";
          len = f[pos + 1];
        }
      }
      // This also guarantees progress: a stored length of 0 would otherwise keep the loop on the
      // same record for good.
      if (len < head) return "record shorter than its head at " + std::to_string(pos);
      if (!has(pos, len)) return "record past the end at " + std::to_string(pos);
      pos += len;
    }
  }

  // Directory entries at `pos`; their list offsets count from `start`.
  std::string directory(std::int64_t start, std::int64_t pos, int s, std::uint8_t tag, std::int64_t entry) const {
    for (;;) {
      if (!has(pos, 1)) return "directory of section " + std::to_string(s) + " runs past the end";
      if (f[pos] == 0) return "";
      if (f[pos] != tag || !has(pos, entry)) return "bad directory entry in section " + std::to_string(s);
      // The offset is the last four bytes of an entry: at 5 in a 9-byte band entry, at 3 in a
      // 7-byte synth entry. In section 0 the directory lies inside the section, yet its offsets
      // still count from the section start, hence the two positions.
      std::string e = list(start + i32(pos + entry - 4), s);
      if (!e.empty()) return "section " + std::to_string(s) + ": " + e;
      pos += entry;
    }
  }

  std::string menu(std::int64_t start) const {
    std::int64_t pos = start;
    for (;;) {
      if (!has(pos, 1)) return "menu directory runs past the end";
      if (f[pos] == 0) return "";
      if (f[pos] != 1 || !has(pos, 7)) return "bad menu group";
      const std::int64_t len = u16(pos + 1);
      // The length must cover the 7 fixed bytes, or the walk could stand still or land inside the
      // group.
      if (len < 7 || !has(pos, len)) return "bad menu group length";
      std::string e = list(start + i32(pos + 3), 11);
      if (!e.empty()) return "section 11: " + e;
      pos += len;
    }
  }
};

}  // namespace

std::string check_well_formed(const Bytes& file) {
  Walker w{file};
  if (!w.has(0, 128)) return "file shorter than its header";
  for (const bgl::SectionInfo& info : bgl::kSections) {
    const std::int64_t start = w.i32(info.header_offset);
    if (start == 0) continue;
    if (start < 128 || !w.has(start, 1)) return std::string(info.name) + " starts outside the file";
    std::string e;
    switch (info.directory) {
      case bgl::DirectoryKind::FreqIndex: {
        const int first = bgl::get_i16(file.data() + bgl::kFirstFreqIndex);
        const int last = bgl::get_i16(file.data() + bgl::kLastFreqIndex);
        if (first > last || !w.has(start, 5 * (last - first + 1))) return "bad frequency index";
        for (int i = 0; i <= last - first && e.empty(); ++i) {
          const std::int64_t p = start + 5 * i;
          if (file[p] != 1) return "bad FreqIndexEntry tag";
          // An offset of 0 means no station on this frequency, so there is no directory to walk.
          if (w.i32(p + 1) != 0) e = w.directory(start, start + w.i32(p + 1), 0, 0x15, 9);
        }
        break;
      }
      case bgl::DirectoryKind::SynthIndex: e = w.directory(start, start, info.number, 0x16, 7); break;
      case bgl::DirectoryKind::BandList: e = w.directory(start, start, info.number, 0x15, 9); break;
      case bgl::DirectoryKind::MenuGroups: e = w.menu(start); break;
      // A section without a directory form must not appear in an output at all.
      case bgl::DirectoryKind::None: return std::string(info.name) + " present";
    }
    if (!e.empty()) return e;
  }
  return "";
}

void LinkerTest::SetUp() {
  old_cwd_ = std::filesystem::current_path();
  std::random_device rd;
  dir_ = std::filesystem::temp_directory_path() / ("tb" + std::to_string(rd() % 1000000000u));
  std::filesystem::create_directories(dir_);
  // The current directory belongs to the whole process, so tests of this fixture cannot run in
  // parallel threads.
  std::filesystem::current_path(dir_);
}

void LinkerTest::TearDown() {
  // Leaves the directory before deleting it, since some systems refuse to remove the current one.
  // The error_code form keeps a failed cleanup from throwing.
  std::filesystem::current_path(old_cwd_);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void LinkerTest::write(const std::string& name, const Bytes& b) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

void LinkerTest::write_text(const std::string& name, const std::string& text) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f << text;
}

// A file that cannot be opened reads as empty, so tests check for emptiness before they index into
// the result.
Bytes LinkerTest::read(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

int LinkerTest::run(std::vector<std::string> args) {
  // The program name goes in before any pointer is taken, because an insertion moves the strings
  // that argv would point to. The closing null pointer is not part of the count passed on.
  args.insert(args.begin(), "torbind");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  Console c;
  Console e;
  const int rc = torbind::run_torbind(static_cast<int>(args.size()), argv.data(), c, e);
  console = c.text();
  errors = e.text();
  return rc;
}

}  // namespace torbind_test
