// Labels, jumps and the patch table of the open area block.
#pragma once

#include <cstdint>

struct AssemblerState;

// Handler of the statement ":name"; `ops` points at the colon.
const char* define_label(AssemblerState& s, const char* ops);
// Writes `opcode` and a label field (4 bytes) for JUMP(, CALL( and friends.
const char* emit_jump(AssemblerState& s, const char* ops, std::uint16_t opcode);
const char* handle_debug(AssemblerState& s, const char* ops);

// Records a 16-bit field of scenery_buffer (at `field_offset`) that is
// written when the block closes with lookup_label(name) - base; an empty
// or null name (a block's length field) receives the block length - base.
// Reports "Patch table overflow, too many Jumps" when the table is full.
void add_patch(AssemblerState& s, std::int32_t field_offset, std::int32_t base,
               const char* name);
// Checks and records the label operand at `p` (expected ":name") for the
// field at `field_offset`, counted from `base` (the offset of the first byte
// of the instruction). Returns the position of the word after the operand.
const char* add_label_reference(AssemblerState& s, std::int32_t field_offset,
                                std::int32_t base, const char* p);
// Offset of the label `name` in the open block, or 0 when undefined.
std::int32_t lookup_label(const AssemblerState& s, const char* name);
// Value of an offset expression such as ":A-$+10" as a 16-bit word; `word`
// is the offset of the word being written, `radix` 16 or 10. A colon always
// starts a label term, also right behind a name. `*end`, when given,
// receives the position where the expression stopped.
std::uint16_t evaluate_offset_expression(const AssemblerState& s, const char* p,
                                         std::int32_t word, int radix,
                                         const char** end = nullptr);

// Reads an integer as strtol in the C locale does with `radix` 0, 10 or 16
// (blanks, sign, a 0x prefix in radix 0 and 16, a leading 0 octal in radix
// 0), saturating at the range of long. `*end`, when given, receives the
// position after the number, or `p` when no number could be read.
long parse_int_radix(const char* p, int radix, const char** end = nullptr);

// Writes every recorded label field of the block; reports the first
// unresolved name. Called by the closing statements.
void resolve_labels(AssemblerState& s);
// Empties both tables (every close, and when a block is discarded).
void reset_labels(AssemblerState& s);
