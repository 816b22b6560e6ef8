// Reference point and point lists: REFPOINT(, POINTS(, VECPOINTS( and
// AUTOPOINTS(, the point table behind the polygon planes, and the option
// and scale helpers that other statements share.
#pragma once

#include <cstdint>

#include "assembler/core/messages.h"

struct AssemblerState;

const char* handle_refpoint(AssemblerState& s, const char* ops);
const char* handle_points(AssemblerState& s, const char* ops);
const char* handle_vecpoints(AssemblerState& s, const char* ops);
const char* handle_autopoints(AssemblerState& s, const char* ops);

// One row of an option-keyword table; a table ends with an empty (or null)
// keyword.
struct OptionKeyword {
  const char* keyword;  // upper case, e.g. "E=" or "ALTITUDE"
  int id;
};
// The id of the first keyword that the word at `word` matches (without
// regard to case, the word ending where the keyword ends), or 0.
int lookup_option_keyword(const char* word, const OptionKeyword* table);
// 65536 / s for the decimal real s at `p`, rounded, as 32 bits; a scale of 0
// reports "scalefactor cannot be 0" and counts as 1.
std::int32_t parse_scale_factor(AssemblerState& s, const char* p);

// True when the operand at `p` begins with a letter (a vector-flag word).
bool starts_with_letter(const char* p);
// True when the word at `p` is empty or begins with ')': the end of a list.
bool at_list_end(const char* p);
