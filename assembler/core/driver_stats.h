#pragma once

#include <cstdint>

struct AssemblerState;

// "%s-> entrys:%4d  mem:%6ld" for one section.
void print_section_stats(AssemblerState& s, const char* label, int entries, std::int32_t bytes);
