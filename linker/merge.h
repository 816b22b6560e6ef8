// Building the output: header merge, section 0 with its frequency index, and
// the sections 1 to 21 with their directories and record lists.
#pragma once

#include <cstdint>

#include "linker/linker_state.h"

namespace torbind {

// How a copier finds the length of a record of one accepted kind.
enum class LengthRule : std::uint8_t {
  Fixed,            // `value` bytes
  U8At,             // the uint8 at record offset `value`
  U16At,            // the uint16 at record offset `value`
  ElevenPlusU16At,  // 11 plus the uint16 at record offset `value`
};

struct AcceptedKind {
  std::uint8_t kind;
  LengthRule rule;
  std::uint8_t value;
};

// What a copier does with a first byte it does not accept.
enum class UnknownKind : std::uint8_t {
  CopyByte,  // "fatal error <suffix>", the byte is copied, the walk goes on
  EndList,   // "error in freq tab of input file %d", the list ends
};

struct RecordCopier {
  const char* suffix;  // names the copier in its messages
  AcceptedKind kinds[7];
  int kind_count;
  UnknownKind unknown;
  bool flushes;        // writes the working buffer out once it holds more than 10000 bytes
};

struct SectionDescriptor {
  const bgl::SectionInfo* info;  // number, header offset, name, directory kind
  std::uint8_t entry_tag;
  const RecordCopier* copier;    // nullptr: the section cannot be merged
};

extern const RecordCopier kVorIlsCopier;
extern const SectionDescriptor kSectionDescriptors[bgl::kSectionCount];

// Copies one record list of a LinkEntry to the end of the output and returns
// the bytes written, the closing 0 included. The written list always ends
// with a 0, whatever the input holds.
std::int64_t copy_record_list(LinkerState& s, const RecordCopier& copier, const char* section_name,
                              const LinkEntry& entry);

// Adds a LinkEntry to the table, or reports the overflow. False when dropped.
bool add_link_entry(LinkerState& s, const LinkEntry& entry);

void merge_header(LinkerState& s);
bool merge_vor_ils_section(LinkerState& s);  // false: exit code 1
void merge_section(LinkerState& s, int number);

}  // namespace torbind
