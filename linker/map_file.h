// The map file of a link: where each part of the output lies, what each
// input gave to each section, the merged frequency index, and the inputs or
// sections that were left out and why. The merge steps report to a
// MapRecorder while they write; the map is written once the output is done.
#pragma once

#include "linker/diagnostics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace torbind {

struct LinkerState;
struct LinkEntry;

class MapRecorder {
 public:
  // One record list copied to the output.
  void list_copied(const LinkEntry& entry, std::int64_t output_offset, std::int64_t bytes, int records);
  // A section is complete: [start, end) of the output, of which
  // `directory_bytes` are its directory (or index and band entries).
  void section_written(int number, std::int64_t start, std::int64_t end, std::int64_t directory_bytes);
  // The frequency whose band lists are copied next; -1: none.
  void set_frequency(int frequency) { frequency_ = frequency; }
  // A report of a part of an input that the merge left out.
  void part_left_out(const std::string& report);

  // Writes the map. False, with a message, when it cannot be written.
  bool write(LinkerState& s, const std::string& path) const;

 private:
  struct ListRow {
    int section;
    int input;
    std::int64_t input_offset;
    std::int64_t output_offset;
    std::int64_t bytes;
    int records;
    int frequency;  // in 10 kHz, section 0 only; else -1
  };
  struct SectionRow {
    int number;
    std::int64_t start;
    std::int64_t end;
    std::int64_t directory_bytes;
  };

  std::vector<ListRow> lists_;
  std::vector<SectionRow> sections_;
  std::vector<std::string> parts_left_out_;  // the reports, each once, without their line ends
  int frequency_ = -1;
};

// Prints a report of a damaged part of an input that the merge leaves out
// and, when a map is written, keeps it for the map.
void report_part_left_out(LinkerState& s, const Place& where, const char* format, ...) __attribute__((format(printf, 3, 4)));

// False, with a message, when the map would overwrite the output, an input
// or the control file.
bool map_path_allowed(LinkerState& s, const std::string& path, const std::string& control_file);

}  // namespace torbind
