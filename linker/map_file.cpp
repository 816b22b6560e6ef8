/*
 * Collects what was copied into the output and writes it as a text map. list_copied stores a row
 * for a record list before its section is known; section_written then gives the waiting rows their
 * section number, so it has to follow the lists it covers. part_left_out gathers the texts of
 * dropped parts. write() combines these stores with the file table, and map_path_allowed keeps the
 * map from landing on a file of the job.
 */
#include "linker/map_file.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "common/file_kind.h"
#include "common/text_format.h"
#include "linker/linker_state.h"
#include "linker/merge.h"
#include "linker/messages.h"

namespace torbind {

namespace {

// Why an input, or one of its sections, is not part of the output.
void write_left_out(std::FILE* f, LinkerState& s, const std::vector<std::string>& parts) {
  std::fprintf(f, "\nLeft out\n");
  int count = 0;
  // Rows go through here so that they are counted; "none" is printed only when the count is still
  // 0 at the end.
  auto row = [&](const FileSlot& in, const char* what, const char* reason) {
    std::fprintf(f, "  %-20s %-12s %s\n", in.name.c_str(), what, reason);
    ++count;
  };
  for (int k = 1; k < s.file_count; ++k) {
    const FileSlot& in = s.input(k);
    if (!in.header_ok) {
      row(in, "whole file", "shorter than its 128-byte header");
      // A header that could not be read was filled with zeros, so it has no section offsets to
      // look at.
      continue;
    }
    for (const bgl::SectionInfo& info : bgl::kSections) {
      const std::int64_t start = bgl::get_i32(in.header + info.header_offset);
      // Offset 0 means that the input does not have this section, so nothing was left out.
      if (start == 0) continue;
      // Bit n of the mask selects section n: section 3 is tested with 0x08.
      if (!(s.section_mask & (1u << info.number))) {
        row(in, info.name, "not selected by -S");
      } else if (info.number == 0) {
        // Section 0 is judged by the flag kept in the file slot, not by its offset or a copier as
        // the others are.
        if (!in.vor_ils_ok) row(in, info.name, "frequency index reversed or outside the file");
      } else if (!kSectionDescriptors[info.number].copier) {
        row(in, info.name, "section kind not supported");
      } else if (start < static_cast<std::int64_t>(bgl::kHeaderSize) || !in.file.contains(start)) {
        row(in, info.name, "starts outside the file");
      }
    }
  }
  for (const std::string& report : parts) {
    std::fprintf(f, "  %s\n", report.c_str());
    ++count;
  }
  if (count == 0) std::fprintf(f, "  none\n");
}

}  // namespace

void MapRecorder::part_left_out(const std::string& report) {
  // Line ends go first, so that texts differing only in them count as one, and each entry fills a
  // single row of the map.
  std::string text = report;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  if (std::find(parts_left_out_.begin(), parts_left_out_.end(), text) == parts_left_out_.end())
    parts_left_out_.push_back(text);
}

// Formats the text once for both the report and the map. Because the check is DamagedInput, the
// warning becomes an error under the strict checks.
void report_part_left_out(LinkerState& s, const Place& where, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::string text = vformat(format, args);
  va_end(args);
  // The finished text is passed as an argument, since a percent sign in a file name would be taken
  // for a conversion if it were the format.
  report(s, LinkSeverity::Warning, LinkCheck::DamagedInput, where, "%s", text.c_str());
  if (s.map) s.map->part_left_out(text);
}

void MapRecorder::list_copied(const LinkEntry& entry, std::int64_t output_offset, std::int64_t bytes, int records) {
  // The -1 marks a row whose section is still open; the current frequency is stored with it for
  // the frequency table.
  lists_.push_back({-1, entry.input_number, entry.list_position, output_offset, bytes, records, frequency_});
}

void MapRecorder::section_written(int number, std::int64_t start, std::int64_t end, std::int64_t directory_bytes) {
  // Rows still at -1 were added since the previous section ended. Rows already numbered keep their
  // section.
  for (ListRow& row : lists_)
    if (row.section < 0) row.section = number;
  sections_.push_back({number, start, end, directory_bytes});
  // Rows added from here on carry no frequency, and the frequency table skips them, until
  // frequency_ is set again.
  frequency_ = -1;
}

bool MapRecorder::write(LinkerState& s, const std::string& path) const {
  // Opening for writing empties an existing file, so map_path_allowed has to have accepted the
  // path before.
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    s.out.printf(msg::kCannotWriteMap, path.c_str());
    return false;
  }
  FileSlot& o = s.output();
  const std::int64_t file_size = o.file.size();
  std::fprintf(f, "Map of %s: %" PRId64 " bytes\n", o.name.c_str(), file_size);
  std::fprintf(f, "Offsets and sizes are in bytes; offsets in hexadecimal, sizes in decimal.\n");

  std::fprintf(f, "\nInputs\n");
  for (int k = 1; k < s.file_count; ++k)
    std::fprintf(f, "  %2d %-20s %10" PRId64 " bytes\n", k, s.input(k).name.c_str(), s.input(k).file.size());

  // The identification texts fill the gap between header and first section: with a first section
  // at 400 they take 400 - 128 = 272 bytes. Without sections they run to the end of the file.
  const std::int64_t first_section = sections_.empty() ? file_size : sections_.front().start;
  std::fprintf(f, "\nLayout\n  %-10s %10s  %s\n", "offset", "size", "part");
  std::fprintf(f, "  0x%08" PRIx64 " %10zu  header\n", std::uint64_t{0}, bgl::kHeaderSize);
  std::fprintf(f, "  0x%08zx %10" PRId64 "  identification texts\n", bgl::kHeaderSize,
               first_section - static_cast<std::int64_t>(bgl::kHeaderSize));
  for (const SectionRow& sec : sections_)
    std::fprintf(f, "  0x%08" PRIx64 " %10" PRId64 "  section %d %s\n", static_cast<std::uint64_t>(sec.start),
                 sec.end - sec.start, sec.number, bgl::kSections[sec.number].name);

  for (const SectionRow& sec : sections_) {
    std::fprintf(f, "\nSection %d %s: offset 0x%08" PRIx64 " size %" PRId64 "\n", sec.number,
                 bgl::kSections[sec.number].name, static_cast<std::uint64_t>(sec.start), sec.end - sec.start);
    std::fprintf(f, "  %-20s %10" PRId64 "\n", sec.number == 0 ? "index and bands" : "directory",
                 sec.directory_bytes);
    std::fprintf(f, "  %-20s %-10s %-10s %10s %8s\n", "input", "in-offset", "out-offset", "size", "records");
    // The rows are gone through once for each input, which groups them by input and keeps the
    // recorded order within a group. An input without lists in this section gets no total line.
    for (int k = 1; k < s.file_count; ++k) {
      std::int64_t bytes = 0;
      int records = 0;
      int lists = 0;
      for (const ListRow& row : lists_) {
        if (row.section != sec.number || row.input != k) continue;
        std::fprintf(f, "  %-20s 0x%08" PRIx64 " 0x%08" PRIx64 " %10" PRId64 " %8d\n", s.input(k).name.c_str(),
                     static_cast<std::uint64_t>(row.input_offset), static_cast<std::uint64_t>(row.output_offset),
                     row.bytes, row.records);
        bytes += row.bytes;
        records += row.records;
        ++lists;
      }
      if (lists > 0)
        std::fprintf(f, "  %-20s %d lists, %" PRId64 " bytes, %d records\n", ("total " + s.input(k).name).c_str(),
                     lists, bytes, records);
    }
  }

  std::fprintf(f, "\nFrequency index\n  %-9s %8s  %s\n", "frequency", "stations", "inputs");
  // Frequencies are listed in the order in which they first appear, not sorted.
  std::vector<int> frequencies;
  for (const ListRow& row : lists_)
    if (row.section == 0 && row.frequency >= 0 &&
        std::find(frequencies.begin(), frequencies.end(), row.frequency) == frequencies.end())
      frequencies.push_back(row.frequency);
  for (int freq : frequencies) {
    int stations = 0;
    std::string inputs;
    std::vector<int> seen;
    for (const ListRow& row : lists_) {
      if (row.section != 0 || row.frequency != freq) continue;
      // Added before the test for a repeated input, so a second list of the same input still
      // counts while its name is printed once. Lists of 3 and 2 records give 5 stations.
      stations += row.records;
      if (std::find(seen.begin(), seen.end(), row.input) != seen.end()) continue;
      seen.push_back(row.input);
      if (!inputs.empty()) inputs += ", ";
      inputs += s.input(row.input).name;
    }
    // Frequencies are held in hundredths: 11030 prints as 110.30, and 11005 as 110.05 thanks to
    // the zero padding.
    std::fprintf(f, "  %6d.%02d %8d  %s\n", freq / 100, freq % 100, stations, inputs.c_str());
  }
  if (frequencies.empty()) std::fprintf(f, "  none\n");

  write_left_out(f, s, parts_left_out_);
  const bool ok = !std::ferror(f) & (std::fclose(f) == 0);
  if (!ok) s.out.printf(msg::kCannotWriteMap, path.c_str());
  return ok;
}

// Needs the job to be read first, since it compares the path with the file slots filled so far.
// The first clash decides the message: slot 0 is the output, a later slot an input, and the
// control file comes last, skipped when its name is empty as in a command-line job.
bool map_path_allowed(LinkerState& s, const std::string& path, const std::string& control_file) {
  const char* clash = nullptr;
  std::string name;
  for (int k = 0; k < s.file_count && !clash; ++k) {
    if (names_same_file(path, s.files[k].name)) {
      clash = k == 0 ? msg::kIsTheOutput : msg::kIsAnInput;
      name = s.files[k].name;
    }
  }
  if (!clash && !control_file.empty() && names_same_file(path, control_file)) clash = msg::kIsTheControlFile;
  if (!clash) return true;
  s.out.printf(msg::kMapClash, path.c_str(), clash);
  return false;
}

}  // namespace torbind
