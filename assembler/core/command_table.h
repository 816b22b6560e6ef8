// The table of statement keywords and the passes in which each acts.
#pragma once

#include <cstdint>

struct CommandEntry {
  const char* keyword;  // upper case; '*' stands for any rest of the word; nullptr ends the table
  std::uint16_t mask_a;
  std::uint16_t mask_b;
  std::int16_t command_id;
};

inline constexpr int kCommandRows = 156;
// kCommandRows rows followed by the end row.
extern const CommandEntry kCommandTable[kCommandRows + 1];

// 0 when `keyword` matches the word at the start of `text`, otherwise non-zero.
int match_keyword(const char* text, const char* keyword);
// Index of the first matching row, or -1.
int find_command_row(const char* text);
// command_id of the statement for the given pass masks: the id of the first
// matching row if it is active, 7 if it is not, 0 if no row matches.
int lookup_command(const char* text, std::uint16_t pass_mask_a, std::uint16_t pass_mask_b);
