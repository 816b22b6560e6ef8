// The table of statement keywords: the passes in which each acts and the
// handler that encodes it.
#pragma once

#include <cstdint>

#include "assembler/core/keywords.h"
#include "assembler/core/passes.h"

struct AssemblerState;

// Runs one statement: `ops` is the text after the keyword, `arg` the row's
// handler argument (an opcode, a kind, a group number; unused by some).
using CommandHandler = void (*)(AssemblerState& s, const char* ops, int arg);

// What a row's statement does beyond its passes, for the readers that step
// over statements without running them (see skip_index.h).
enum class RowReach : std::uint8_t {
  Passes,        // acts in the passes of its bits
  Nowhere,       // does nothing in any pass: comments and the empty statement
  InBlockOnly,   // does nothing at all, in any of its passes, while no area block is open
};

struct CommandEntry {
  const char* keyword;  // upper case; '*' stands for any rest of the word; nullptr ends the table
  std::uint16_t mask_a;  // pass bits, first word (see passes.h)
  std::uint16_t mask_b;  // pass bits, second word
  std::int16_t command_id;  // the statement's number: rows that share it are spellings of one statement
  CommandHandler handler;   // every row with a pass bit has one; nullptr only in the end row
  int arg = 0;
  // The Dyn sec pass's encoding where it differs from `handler`'s, else nullptr.
  CommandHandler dynamic_handler = nullptr;
  int dynamic_arg = 0;
  RowReach reach = RowReach::Passes;
};

inline constexpr int kCommandRows = 156;
// kCommandRows rows followed by the end row.
extern const CommandEntry kCommandTable[kCommandRows + 1];

// True when the row acts in the pass with these masks.
inline bool row_active(const CommandEntry& e, std::uint16_t pass_mask_a, std::uint16_t pass_mask_b) {
  return ((e.mask_a & pass_mask_a) | (e.mask_b & pass_mask_b)) != 0;
}

// Index of the first matching row, or -1.
int find_command_row(const char* text);
// The command_id of the comment rows, which do nothing, and the id of no row.
inline constexpr int kIdleCommandId = 7;
inline constexpr int kUnknownCommandId = 0;
// command_id of the statement for the given pass masks: the id of the first
// matching row if it is active, kIdleCommandId if it is not,
// kUnknownCommandId if no row matches.
int lookup_command(const char* text, std::uint16_t pass_mask_a, std::uint16_t pass_mask_b);

// True for the rows whose handler reads further statements into the line
// buffer (the skipping conditionals), so the statement's text must be kept
// before it runs.
bool reads_further_statements(const CommandEntry& e);
