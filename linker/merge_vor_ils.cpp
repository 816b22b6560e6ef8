// The header merge and section 0 with its frequency index.
#include <algorithm>
#include <climits>
#include <memory>
#include <new>

#include "linker/map_file.h"
#include "linker/merge.h"
#include "linker/diagnostics.h"
#include "linker/messages.h"

namespace torbind {

namespace {

constexpr char kOwnIdent[] = " TORBIND   Vers. 1.0";
// The ident line has a fixed size: 20 characters of text, 11 blanks and a line end.
constexpr std::size_t kOwnIdentSize = 32;

// An input's frequency index is usable when its range is in order and all of
// its entries lie inside the file.
bool check_vor_ils(LinkerState& s, FileSlot& in) {
  const std::int64_t start = bgl::get_i32(in.header + bgl::kVorIlsOffset);
  const int first = bgl::get_i16(in.header + bgl::kFirstFreqIndex);
  const int last = bgl::get_i16(in.header + bgl::kLastFreqIndex);
  // Equal indexes are accepted and mean an index of one entry.
  if (first > last) {
    report(s, LinkSeverity::Warning, LinkCheck::DamagedInput, {in.name}, msg::kBadFreqRange, in.name.c_str(), first, last);
    return false;
  }
  // Both ends belong to the range, so indexes -2 to 5 make 8 entries. The product is taken in 64
  // bits before it is compared with the file size.
  const std::int64_t bytes = static_cast<std::int64_t>(bgl::kFreqIndexEntrySize) * (last - first + 1);
  if (start < static_cast<std::int64_t>(bgl::kHeaderSize) || !in.file.contains(start, bytes)) {
    report(s, LinkSeverity::Warning, LinkCheck::DamagedInput, {in.name, start}, msg::kFreqIndexOutside, in.name.c_str());
    return false;
  }
  return true;
}

// Gathers the band entries of every input for frequency index i.
void gather_frequency(LinkerState& s, int i) {
  const char* name = bgl::kSections[0].name;
  // The table holds one frequency at a time, so its limit applies to the bands of a single
  // frequency, not to the whole section.
  s.link_entry_count = 0;
  for (int k = 1; k < s.file_count; ++k) {
    FileSlot& in = s.input(k);
    // merge_header sets this flag, so it must run before section 0 is merged.
    if (!in.vor_ils_ok) continue;
    const std::int64_t start = bgl::get_i32(in.header + bgl::kVorIlsOffset);
    const int first = bgl::get_i16(in.header + bgl::kFirstFreqIndex);
    const int last = bgl::get_i16(in.header + bgl::kLastFreqIndex);
    // Each input has its own index range, and one that doesn't reach this frequency simply adds
    // nothing.
    if (i < first || i > last) continue;
    std::uint8_t fe[bgl::kFreqIndexEntrySize];
    // i is common to all inputs, while the rows of an input count from its own first index. For an
    // input that starts at -4, index 3 is row 7.
    if (!in.file.read_at(start + bgl::kFreqIndexEntrySize * static_cast<std::int64_t>(i - first), fe, sizeof fe))
      continue;  // inside the file by check_vor_ils
    const std::int32_t list_offset = bgl::get_i32(fe + 1);
    // A list offset of 0 marks a frequency without stations. The merged index uses the same mark.
    if (fe[0] != bgl::kFreqIndexTag || list_offset == 0) continue;
    const std::int64_t band_pos = start + list_offset;
    if (!in.file.seek(band_pos)) {
      report_part_left_out(s, {in.name, band_pos}, msg::kListOutside, in.name.c_str(), name,
             static_cast<long long>(band_pos));
      continue;
    }
    for (;;) {
      std::uint8_t band[bgl::kLatBandEntrySize];
      if (!in.file.read(band, 1)) {
        report_part_left_out(s, {in.name}, msg::kDirectoryTruncated, in.name.c_str(), name);
        // This leaves only the band walk of the current input. Its entries gathered so far stay,
        // and the next input follows.
        break;
      }
      if (band[0] != bgl::kLatBandTag) break;
      if (!in.file.read(band + 1, sizeof band - 1)) {
        report_part_left_out(s, {in.name}, msg::kDirectoryTruncated, in.name.c_str(), name);
        break;
      }
      LinkEntry e;
      e.tag = band[0];
      e.value1 = bgl::get_i16(band + 1);
      e.value2 = bgl::get_i16(band + 3);
      e.input_number = static_cast<std::int16_t>(k);
      // This offset too counts from the section start, not from the band entry list.
      e.list_position = start + bgl::get_i32(band + 5);
      if (!in.file.contains(e.list_position)) {
        report_part_left_out(s, {in.name, e.list_position}, msg::kListOutside, in.name.c_str(), name,
               static_cast<long long>(e.list_position));
        continue;
      }
      // Equal latitude bands from different inputs are not joined: each keeps its own entry and
      // list, in the order of the inputs.
      add_link_entry(s, e);
    }
  }
}

// Writes the entries and the closing 0 to p, which needs room for both. It is called twice for
// each frequency, first with zero offsets to hold the place and then with the real ones.
void put_band_entries(const LinkerState& s, std::uint8_t* p) {
  for (int j = 0; j < s.link_entry_count; ++j) {
    const LinkEntry& e = s.link_entries[j];
    bgl::put_lat_band_entry(p + bgl::kLatBandEntrySize * j, e.value1, e.value2, e.output_offset);
  }
  p[bgl::kLatBandEntrySize * s.link_entry_count] = 0;
}

}  // namespace

void merge_header(LinkerState& s) {
  // The lowest type among the inputs wins, but never one above 4: types 3 and 6 give 3, while 6
  // alone gives 4. A type option overrides this.
  std::int32_t type = 4;
  // Each bound starts at the far end of its range, so the first input replaces it. The result is
  // the smallest rectangle that covers all inputs.
  std::int32_t north = INT32_MIN, east = INT32_MIN, south = INT32_MAX, west = INT32_MAX;
  // As last starts at 0, the merged index reaches at least index 0 even when all inputs end below
  // it. The added rows stay empty.
  std::int32_t first = 32767, last = 0;
  s.vor_ils_seen = false;
  for (int k = 1; k < s.file_count; ++k) {
    FileSlot& in = s.input(k);
    if (!in.header_ok) continue;
    const std::uint8_t* h = in.header;
    if (s.type_option != 0) {
      type = s.type_option;
    } else if (bgl::get_i16(h + bgl::kTypeCode) < type) {
      type = bgl::get_i16(h + bgl::kTypeCode);
    }
    north = std::max(north, bgl::get_i32(h + bgl::kNorthBound));
    east = std::max(east, bgl::get_i32(h + bgl::kEastBound));
    south = std::min(south, bgl::get_i32(h + bgl::kSouthBound));
    west = std::min(west, bgl::get_i32(h + bgl::kWestBound));
    // The offset is tested first, so an input without section 0 is passed over without a warning.
    in.vor_ils_ok = bgl::get_i32(h + bgl::kVorIlsOffset) != 0 && check_vor_ils(s, in);
    if (in.vor_ils_ok) {
      s.vor_ils_seen = true;
      first = std::min<std::int32_t>(first, bgl::get_i16(h + bgl::kFirstFreqIndex));
      last = std::max<std::int32_t>(last, bgl::get_i16(h + bgl::kLastFreqIndex));
    }
  }
  FileSlot& o = s.output();
  std::uint8_t* h = o.header;
  std::fill(h, h + bgl::kHeaderSize, std::uint8_t{0});
  bgl::put_i16(h + bgl::kTypeCode, type);
  bgl::put_i32(h + bgl::kNorthBound, north);
  bgl::put_i32(h + bgl::kSouthBound, south);
  bgl::put_i32(h + bgl::kEastBound, east);
  bgl::put_i32(h + bgl::kWestBound, west);
  if (s.vor_ils_seen) {
    bgl::put_i16(h + bgl::kFirstFreqIndex, first);
    bgl::put_i16(h + bgl::kLastFreqIndex, last);
  }
  // The header goes out now to take its place at the front. The section merges later put their
  // offsets into o.header, not into these bytes.
  o.file.append(h, bgl::kHeaderSize);
  if (!(s.ident_flags & kIdentSuppressOwn)) {
    char ident[kOwnIdentSize];
    std::fill(ident, ident + kOwnIdentSize - 1, ' ');
    std::copy(kOwnIdent, kOwnIdent + sizeof kOwnIdent - 1, ident);
    ident[kOwnIdentSize - 1] = '\n';
    o.file.append(ident, kOwnIdentSize);
  }
  if (!s.first_input_text.empty() && (s.ident_flags & kIdentCopyFirstInput))
    o.file.append(s.first_input_text.data(), s.first_input_text.size());
  if (!s.comment_text.empty() && (s.ident_flags & kIdentWriteComment))
    o.file.append(s.comment_text.data(), s.comment_text.size());
  // The first section starts here, behind the header and whichever texts were written.
  o.output_position = o.file.size();
}

bool merge_vor_ils_section(LinkerState& s) {
  // Nothing to merge counts as success. Bit 0 of the mask stands for section 0.
  if (!s.vor_ils_seen || !(s.section_mask & 1u)) return true;
  FileSlot& o = s.output();
  BinaryFile& out = o.file;
  const char* name = bgl::kSections[0].name;
  if (!s.quiet) s.out.printf(msg::kLinking, name);
  const std::int64_t section_start = o.output_position;
  bgl::put_i32(o.header + bgl::kVorIlsOffset, static_cast<std::int32_t>(section_start));

  const int first = bgl::get_i16(o.header + bgl::kFirstFreqIndex);
  const int last = bgl::get_i16(o.header + bgl::kLastFreqIndex);
  const std::size_t n = static_cast<std::size_t>(last - first + 1);
  const std::size_t index_bytes = bgl::kFreqIndexEntrySize * n;
  // The nothrow form turns a lack of memory into a message and a false return instead of an
  // exception.
  std::unique_ptr<std::uint8_t[]> index(new (std::nothrow) std::uint8_t[index_bytes]);
  if (!index) {
    report(s, LinkSeverity::Error, LinkCheck::None, {}, "%s", msg::kNoFrequencyTable);
    return false;
  }
  // Each row starts with offset 0, and rows of frequencies that no input covers keep it.
  for (std::size_t j = 0; j < n; ++j) {
    bgl::put_u8(index.get() + bgl::kFreqIndexEntrySize * j, bgl::kFreqIndexTag);
    bgl::put_i32(index.get() + bgl::kFreqIndexEntrySize * j + 1, 0);
  }
  out.append(index.get(), index_bytes);
  // r is the offset from the section start of whatever is appended next. With a 15-byte index and
  // two bands, the band entries lie at 15 and take 19 bytes, so the first record list lies at 34.
  std::int64_t r = static_cast<std::int64_t>(index_bytes);
  std::int64_t directory_bytes = r;  // the index and every band entry list

  // The walk covers the whole index, so stations below 108.00 MHz (negative
  // indexes) are carried over like all others.
  std::uint8_t bands[bgl::kLatBandEntrySize * kMaxLinkEntries + 1];
  for (int i = first; i <= last; ++i) {
    gather_frequency(s, i);
    if (s.link_entry_count == 0) continue;
    // The frequency in units of 10 kHz, where one index step is 50 kHz: index 46 gives 11030, or
    // 110.30 MHz, and index -4 gives 10780.
    const int f = 10800 + 5 * i;
    if (!s.quiet) s.out.printf(msg::kFrequencyLine, f / 100, f % 100, s.link_entry_count);
    bgl::put_i32(index.get() + bgl::kFreqIndexEntrySize * static_cast<std::size_t>(i - first) + 1,
                 static_cast<std::int32_t>(r));
    // An absolute file position, unlike r, because write_at needs it to come back to these
    // entries.
    const std::int64_t band_pos = out.size();
    const std::size_t band_bytes = bgl::kLatBandEntrySize * static_cast<std::size_t>(s.link_entry_count) + 1;
    for (int j = 0; j < s.link_entry_count; ++j) s.link_entries[j].output_offset = 0;
    put_band_entries(s, bands);
    out.append(bands, band_bytes);
    r += static_cast<std::int64_t>(band_bytes);
    directory_bytes += static_cast<std::int64_t>(band_bytes);
    // Set before the lists are copied, so that the map can give their rows this frequency.
    if (s.map) s.map->set_frequency(f);
    for (int j = 0; j < s.link_entry_count; ++j) {
      LinkEntry& e = s.link_entries[j];
      e.output_offset = static_cast<std::int32_t>(r);
      r += copy_record_list(s, kVorIlsCopier, name, e);
    }
    // The offsets are known now. The entry count hasn't changed, so the new bytes fit exactly over
    // the first version.
    put_band_entries(s, bands);
    out.write_at(band_pos, bands, band_bytes);
  }
  // The finished index replaces the empty one written at the start of the section.
  out.write_at(section_start, index.get(), index_bytes);
  o.output_position = out.size();
  if (s.map) s.map->section_written(0, section_start, o.output_position, directory_bytes);
  return true;
}

}  // namespace torbind
