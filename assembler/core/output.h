// The output BGL file as the section writers see it: the current write
// position, appending at the end, and rewriting an earlier range.
#pragma once

#include <cstddef>
#include <cstdint>

struct AssemblerState;

std::int32_t output_position(AssemblerState& s);
void output_append(AssemblerState& s, const void* data, std::size_t n);
void output_append_zeros(AssemblerState& s, std::size_t n);
// Writes n bytes at an earlier position and moves back to the end.
void output_rewrite(AssemblerState& s, std::int32_t position, const void* data, std::size_t n);
// Appends the band head of a single-band list: the LatBandEntry with
// lat_range_low/high and data offset 10, and its terminating zero byte.
void output_band_head(AssemblerState& s);

// Header field helpers on the in-memory BglHeader.
void header_put_i32(AssemblerState& s, std::size_t offset, std::int32_t v);
void header_put_i16(AssemblerState& s, std::size_t offset, std::int32_t v);

// "%s-> entrys:%4d  mem:%6ld" for one section.
void print_section_stats(AssemblerState& s, const char* label, int entries, std::int32_t bytes);
