// VOR and ILS records and section 0 with its frequency index.
#pragma once

#include <cstdint>

struct AssemblerState;

const char* handle_vor(AssemblerState& s, const char* ops);
const char* handle_ils(AssemblerState& s, const char* ops);
// section_start: the output position noted at the start of the pass.
void write_vor_ils_section(AssemblerState& s, std::int32_t section_start);
