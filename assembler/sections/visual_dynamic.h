// Writers of section 9 (static visual, written in chunks) and section 15.
#pragma once

#include <cstdint>

struct AssemblerState;

void begin_visual_pass(AssemblerState& s);
// After each statement of the visual pass.
void visual_after_statement(AssemblerState& s);
void finish_visual_pass(AssemblerState& s);
std::int32_t write_visual_chunk(AssemblerState& s);
void write_dynamic_section(AssemblerState& s);
