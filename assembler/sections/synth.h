// Synthetic scenery blocks (sections 1 to 6).
#pragma once

struct AssemblerState;

inline constexpr const char kSynthOverflow[] = "Synth -> Table overflow";
inline constexpr const char kSynthBadGroup[] = "Synth group must be 1 to 6";
inline constexpr const char kSynthGroupFull[] = "Synth -> group index overflow";

inline constexpr int kSynthGroups = 6;
// Index entries of one group that fit synth_buffer: 7 x 292 + 1 <= 2048.
inline constexpr int kMaxSynthPerGroup = 292;

const char* handle_synth(AssemblerState& s, const char* ops);
const char* handle_block(AssemblerState& s, const char* ops);
void write_synth_sections(AssemblerState& s);
