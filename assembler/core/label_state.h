// Labels and patches of the open area block.
#pragma once

#include <cstdint>

inline constexpr int kMaxLabels = 99;          // symbol_table entries per block
inline constexpr int kMaxPatches = 100;        // patch_table entries per block, length field included
inline constexpr int kLabelNameLimit = 16;     // characters copied from the source
inline constexpr int kLabelNameMax = 18;       // a stored name with macro numbers expanded
inline constexpr std::int32_t kNoField = -1;   // PatchEntry::field once written, or never set

struct LabelEntry {
  std::int16_t offset = 0;  // area_offset at the definition
  char name[kLabelNameMax + 1] = {};
};

struct PatchEntry {
  std::int32_t field = kNoField;  // offset of the 16-bit field in scenery_buffer
  std::int16_t base = 0;          // offset the distance is counted from
  char name[kLabelNameMax + 1] = {};  // empty: the end of the block
  int origin = -1;  // the statement occurrence that uses the label, when reports follow positions
};

struct LabelState {
  LabelEntry symbol_table[kMaxLabels];
  int label_count = 0;
  PatchEntry patch_table[kMaxPatches];
  int patch_count = 0;
  // "unresolved label :" and a name; kept until the next resolution so that
  // the closing statement's report can still print it.
  char unresolved_message[sizeof("unresolved label :") + kLabelNameMax] = {};
};
