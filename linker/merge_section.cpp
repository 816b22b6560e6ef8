// Sections 1 to 21: gathering the directories of all inputs, writing the new
// directory, the record lists, and the directory again with its offsets.
#include <algorithm>
#include <vector>

#include "linker/map_file.h"
#include "linker/merge.h"
#include "linker/diagnostics.h"
#include "linker/messages.h"

namespace torbind {

namespace {

// Synthetic index entries (tag 0x16) and band entries (tag 0x15) share a
// shape: tag, value 1, [value 2,] a 32-bit list offset.
void gather_entries(LinkerState& s, int k, const SectionDescriptor& d, std::int64_t start) {
  FileSlot& in = s.input(k);
  const bool band = d.info->directory == bgl::DirectoryKind::BandList;
  // A band entry is 9 bytes and an index entry, which has no value 2, is 7. In both the list
  // offset fills the last four bytes, so it is read at size - 4: byte 5 or byte 3.
  const std::size_t size = band ? bgl::kLatBandEntrySize : bgl::kSynthIndexEntrySize;
  if (!in.file.seek(start)) return;  // inside the file, checked by the caller
  for (;;) {
    std::uint8_t buf[bgl::kLatBandEntrySize];
    // The tag is read on its own because the closing byte may be the last byte of the file, where
    // a read of a whole entry would fail.
    if (!in.file.read(buf, 1)) {
      report_part_left_out(s, {in.name}, msg::kDirectoryTruncated, in.name.c_str(), d.info->name);
      return;
    }
    // Any other tag ends the directory, normally the closing 0. What follows belongs to the record
    // lists.
    if (buf[0] != d.entry_tag) return;
    if (!in.file.read(buf + 1, size - 1)) {
      report_part_left_out(s, {in.name}, msg::kDirectoryTruncated, in.name.c_str(), d.info->name);
      return;
    }
    LinkEntry e;
    e.tag = buf[0];
    e.value1 = bgl::get_i16(buf + 1);
    e.value2 = band ? bgl::get_i16(buf + 3) : 0;
    e.input_number = static_cast<std::int16_t>(k);
    // List offsets count from the start of the section, not from the entry: a section at 1000 with
    // offset 50 has its list at 1050.
    e.list_position = start + bgl::get_i32(buf + size - 4);
    if (!in.file.contains(e.list_position)) {
      report_part_left_out(s, {in.name, e.list_position}, msg::kListOutside, in.name.c_str(), d.info->name,
             static_cast<long long>(e.list_position));
      // Only this entry is dropped. The whole entry has been read, so the file already stands at
      // the next one.
      continue;
    }
    add_link_entry(s, e);
  }
}

// Menu group records: a 7-byte head (tag 1, length, entry list offset) and a
// title; the walk moves on by each record's length.
void gather_menu_groups(LinkerState& s, int k, const SectionDescriptor& d, std::int64_t start) {
  FileSlot& in = s.input(k);
  std::int64_t pos = start;
  for (;;) {
    std::uint8_t head[bgl::kMenuGroupHeadSize];
    if (!in.file.read_at(pos, head, 1)) {
      report_part_left_out(s, {in.name}, msg::kDirectoryTruncated, in.name.c_str(), d.info->name);
      return;
    }
    if (head[0] != d.entry_tag) return;
    if (!in.file.read(head + 1, sizeof head - 1)) {
      report_part_left_out(s, {in.name}, msg::kDirectoryTruncated, in.name.c_str(), d.info->name);
      return;
    }
    // The length counts the head and the title together, so it is also the distance to the next
    // record.
    const std::uint16_t length = bgl::get_u16(head + 1);
    // A record shorter than its head would never move the walk on.
    if (length < bgl::kMenuGroupHeadSize) {
      report_part_left_out(s, {in.name, pos}, msg::kBadGroupLength, in.name.c_str(), d.info->name,
             static_cast<long long>(pos), static_cast<unsigned>(length));
      return;
    }
    if (!in.file.contains(pos, length)) {
      report_part_left_out(s, {in.name}, msg::kDirectoryTruncated, in.name.c_str(), d.info->name);
      return;
    }
    LinkEntry e;
    e.tag = head[0];
    // The 16-bit length is kept in a signed field, so 40000 is stored as -25536. Read it back
    // through group_length, never straight from value1.
    e.value1 = static_cast<std::int16_t>(length);
    e.input_number = static_cast<std::int16_t>(k);
    e.list_position = start + bgl::get_i32(head + 3);
    // The title is not held in memory. write_directory uses this position to read the whole record
    // from the input again.
    e.group_position = pos;
    // The walk moves on before the list is checked, so that the continue below goes to the next
    // record instead of reading this one forever.
    pos += length;
    if (!in.file.contains(e.list_position)) {
      report_part_left_out(s, {in.name, e.list_position}, msg::kListOutside, in.name.c_str(), d.info->name,
             static_cast<long long>(e.list_position));
      continue;
    }
    add_link_entry(s, e);
  }
}

std::size_t group_length(const LinkEntry& e) { return static_cast<std::uint16_t>(e.value1); }

// The directory with the current output offsets of the items, rewritten in
// runs of about 64 KiB (the directory may lie before what the output still
// holds in its buffer).
void write_directory(LinkerState& s, const SectionDescriptor& d, std::int64_t section_start) {
  // A run is written once it reaches this size, so it may exceed it by part of the last record. No
  // record is split between two runs.
  constexpr std::size_t kRun = 64 * 1024;
  BinaryFile& out = s.output().file;
  std::int64_t pos = section_start;
  std::vector<std::uint8_t> run;
  auto write_run = [&] {
    out.write_at(pos, run.data(), run.size());
    pos += static_cast<std::int64_t>(run.size());
    run.clear();
  };
  for (int j = 0; j < s.link_entry_count; ++j) {
    const LinkEntry& e = s.link_entries[j];
    // Offsets into the run are kept instead of pointers, because resize may move the storage.
    // run.data() is therefore taken again after each resize.
    const std::size_t at = run.size();
    switch (d.info->directory) {
      case bgl::DirectoryKind::BandList:
        run.resize(at + bgl::kLatBandEntrySize);
        bgl::put_lat_band_entry(run.data() + at, e.value1, e.value2, e.output_offset);
        break;
      case bgl::DirectoryKind::SynthIndex:
        run.resize(at + bgl::kSynthIndexEntrySize);
        bgl::put_u8(run.data() + at, e.tag);
        bgl::put_i16(run.data() + at + 1, e.value1);
        bgl::put_i32(run.data() + at + 3, e.output_offset);
        break;
      default: {  // menu groups: the record as read, with its list offset replaced
        const std::size_t length = group_length(e);
        run.resize(at + length);
        std::uint8_t* rec = run.data() + at;
        if (!s.input(e.input_number).file.read_at(e.group_position, rec, length)) {
          // If the input can't be read again, a blank record of the same length takes its place.
          // With its tag and length set, the directory keeps the size reserved for it and a reader
          // can still step over the record.
          std::fill(rec, rec + length, std::uint8_t{0});
          bgl::put_u8(rec, e.tag);
          bgl::put_u16(rec + 1, static_cast<std::uint32_t>(length));
        }
        bgl::put_i32(rec + 3, e.output_offset);
        break;
      }
    }
    if (run.size() >= kRun) write_run();
  }
  if (!run.empty()) write_run();
}

// Gives the bytes that write_directory will produce, without the closing 0. The two must agree for
// each directory kind, since the record lists start right behind the reserved space and a longer
// directory would overwrite them.
std::int64_t directory_size(const LinkerState& s, const SectionDescriptor& d) {
  std::int64_t bytes = 0;
  for (int j = 0; j < s.link_entry_count; ++j) {
    switch (d.info->directory) {
      case bgl::DirectoryKind::BandList: bytes += bgl::kLatBandEntrySize; break;
      case bgl::DirectoryKind::SynthIndex: bytes += bgl::kSynthIndexEntrySize; break;
      default: bytes += static_cast<std::int64_t>(group_length(s.link_entries[j])); break;
    }
  }
  return bytes;
}

}  // namespace

// Works in two passes: the first gathers the entries of all inputs into the shared link table, the
// second reserves the directory, copies the lists and fills the directory in. The table is emptied
// first, so nothing from the previous section leaks in. It expects merge_header to have run, which
// sets the output position and clears the output header.
void merge_section(LinkerState& s, int number) {
  const SectionDescriptor& d = kSectionDescriptors[number];
  const bgl::SectionInfo& info = *d.info;
  s.link_entry_count = 0;
  bool announced = false;
  for (int k = 1; k < s.file_count; ++k) {
    FileSlot& in = s.input(k);
    if (!in.header_ok) continue;
    const std::int64_t start = bgl::get_i32(in.header + info.header_offset);
    // A section offset of 0 in the header means that the input doesn't have this section.
    if (start == 0) continue;
    // Each input that has the section gets its own warning. As nothing is gathered, the output
    // header keeps 0 for it.
    if (!d.copier) {
      report(s, LinkSeverity::Warning, LinkCheck::None, {in.name}, msg::kNotSupported, in.name.c_str(), info.name);
      continue;
    }
    if (!announced && !s.quiet) s.out.printf(msg::kLinking, info.name);
    announced = true;
    if (start < static_cast<std::int64_t>(bgl::kHeaderSize) || !in.file.contains(start)) {
      report(s, LinkSeverity::Warning, LinkCheck::DamagedInput, {in.name, start}, msg::kSectionOutside, in.name.c_str(), info.name);
      continue;
    }
    if (info.directory == bgl::DirectoryKind::MenuGroups)
      gather_menu_groups(s, k, d, start);
    else
      gather_entries(s, k, d, start);
  }
  // With no entries the section is not written at all, and its header offset stays 0 as
  // merge_header left it.
  if (s.link_entry_count == 0) return;

  FileSlot& o = s.output();
  BinaryFile& out = o.file;
  const std::int64_t section_start = o.output_position;
  bgl::put_i32(o.header + info.header_offset, static_cast<std::int32_t>(section_start));
  for (int j = 0; j < s.link_entry_count; ++j) s.link_entries[j].output_offset = 0;
  const std::int64_t dir_bytes = directory_size(s, d);
  // The list offsets aren't known until the lists are copied, so zeros hold the place of the
  // directory for now.
  out.append_zeros(static_cast<std::size_t>(dir_bytes));
  // This closing 0 is final: write_directory rewrites only the entries before it.
  out.append_byte(0);
  // r is the offset of the next list from the section start. Three band entries take 27 bytes and
  // the closing 0 one more, so the first list lies at 28; if it is 100 bytes long, the second lies
  // at 128.
  std::int64_t r = dir_bytes + 1;
  for (int j = 0; j < s.link_entry_count; ++j) {
    LinkEntry& e = s.link_entries[j];
    e.output_offset = static_cast<std::int32_t>(r);
    // The returned count includes the closing 0 of the list. It must match what was really
    // appended, or each later offset would be wrong.
    r += copy_record_list(s, *d.copier, info.name, e);
  }
  write_directory(s, d, section_start);
  o.output_position = out.size();
  if (s.map) s.map->section_written(number, section_start, o.output_position, dir_bytes + 1);
}

}  // namespace torbind
