// Synthetic scenery blocks (sections 1 to 6).
#pragma once

#include "assembler/core/messages.h"

struct AssemblerState;

inline constexpr int kSynthGroups = 6;
// Index entries of one group that fit synth_buffer: 7 x 292 + 1 <= 2048.
inline constexpr int kMaxSynthPerGroup = 292;

const char* handle_synth(AssemblerState& s, const char* ops);
const char* handle_block(AssemblerState& s, const char* ops);
void write_synth_sections(AssemblerState& s);
