// Variable range tests, dotted lines, texture movement, file-name fields.
#pragma once

struct AssemblerState;

// IFVARRANGE( :label var low high ), with `variant` 1, 2 or 3 tests.
const char* handle_ifvarrange(AssemblerState& s, const char* ops, int variant);
const char* handle_dotline(AssemblerState& s, const char* ops);
const char* handle_movetexture(AssemblerState& s, const char* ops);

inline constexpr int kDosNameLength = 12;
// Writes the 12-character file-name field (8 name characters, '.', 3
// extension characters, blank-padded, no terminator) of the name at `p`;
// returns the position after the characters used.
const char* format_dos_name(char* dest, const char* p);
