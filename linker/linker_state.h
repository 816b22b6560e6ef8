// The linker's one state: the file table, the options of the job, the link
// entry table and the working buffer. Everything lives for one run; a fresh
// LinkerState is a fresh run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/bgl.h"
#include "common/console.h"
#include "linker/binary_file.h"
#include "linker/diagnostics.h"

namespace torbind {

class MapRecorder;

inline constexpr int kMaxFiles = 30;                // slot 0 output, 1..29 inputs
inline constexpr std::size_t kMaxNameLength = 79;
inline constexpr std::size_t kMaxCommentLength = 127;
inline constexpr std::size_t kMaxFirstInputText = 255;
inline constexpr int kMaxLinkEntries = 2000;
inline constexpr std::size_t kWorkingBufferSize = 30000;
inline constexpr std::size_t kFlushThreshold = 10000;

inline constexpr std::uint16_t kIdentCopyFirstInput = 0x0001;
inline constexpr std::uint16_t kIdentWriteComment = 0x0002;
inline constexpr std::uint16_t kIdentSuppressOwn = 0x8000;

struct FileSlot {
  BinaryFile file;
  std::string name;                             // as given, at most 79 characters
  std::uint8_t header[bgl::kHeaderSize] = {};   // input: its header; output: the one being built
  std::int64_t output_position = 0;             // slot 0: where the next part of the output goes
  bool header_ok = false;                       // input: a whole header was read; else it is left out
  bool vor_ils_ok = false;                      // input: has a usable frequency index (set by merge_header)
};

struct LinkEntry {
  std::uint8_t tag = 0;
  std::int16_t value1 = 0;        // lat_low, synth key, or menu group length
  std::int16_t value2 = 0;        // lat_high, else 0
  std::int32_t output_offset = 0; // from the start of the output section
  std::int16_t input_number = 0;  // file slot of the input
  std::int64_t list_position = 0; // absolute offset of the record list in the input
  std::int64_t group_position = 0;// absolute offset of the menu group record in the input
};

struct LinkerState {
  explicit LinkerState(Console& console) : out(console) {}

  Console& out;
  std::unique_ptr<FileSlot[]> files;            // kMaxFiles slots
  std::int16_t file_count = 0;
  std::int16_t type_option = 0;
  std::uint16_t ident_flags = kIdentCopyFirstInput | kIdentWriteComment;
  std::uint32_t section_mask = 0x00FFFFFF;
  std::string comment_text;
  std::string first_input_text;
  std::int16_t control_line_number = 0;
  std::unique_ptr<LinkEntry[]> link_entries;    // kMaxLinkEntries items
  int link_entry_count = 0;
  std::unique_ptr<std::uint8_t[]> working_buffer; // kWorkingBufferSize bytes
  std::int16_t max_entry_count = 0;
  bool vor_ils_seen = false;                    // some input has a usable section 0
  std::string control_file;                     // the control file of the job, empty for a command-line job
  std::vector<std::string> job_names;           // every file name of the job, in order, as it is read
  int exit_code = 0;                            // 1 once a merge step has failed without ending the run
  bool quiet = false;                           // --quiet: no banner and no statistics lines
  MapRecorder* map = nullptr;                   // --map: told of every part written, else none
  int records_copied = 0;                       // records copied by the record-list copiers so far
  LinkDiagnostics diag;                         // the form of the reports and the strict checks

  FileSlot& output() { return files[0]; }
  FileSlot& input(int number) { return files[number]; }
};

}  // namespace torbind
