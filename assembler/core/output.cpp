/*
 * Writes the output file through s.output_file and tells the observer in s.listing, if there is
 * one, of each write before it is made. The appending functions share append, which takes the
 * offset it reports from the current file position. That position must therefore be at the end
 * between calls, and output_rewrite restores it after its detour. The header helpers touch only
 * s.header in memory. Without an output file nothing is written and the position reads as 0.
 */
#include "assembler/core/output.h"

#include "assembler/core/messages.h"
#include "assembler/core/state.h"

std::int32_t output_position(AssemblerState& s) {
  if (!s.output_file) return 0;
  long pos = std::ftell(s.output_file);
  return pos < 0 ? 0 : static_cast<std::int32_t>(pos);
}

namespace {

void append(AssemblerState& s, const void* data, std::size_t n, WriteKind kind) {
  if (!s.output_file || !n) return;
  if (s.listing) s.listing->wrote(s, output_position(s), data, n, kind);
  std::fwrite(data, 1, n, s.output_file);
}

}  // namespace

void output_append(AssemblerState& s, const void* data, std::size_t n) { append(s, data, n, WriteKind::Append); }

void output_append_zeros(AssemblerState& s, std::size_t n) {
  static const std::uint8_t zeros[64] = {};
  while (n > 0) {
    // 150 zeros go out as pieces of 64, 64 and 22, and the observer hears of each piece.
    std::size_t k = n < sizeof zeros ? n : sizeof zeros;
    append(s, zeros, k, WriteKind::Zeros);
    n -= k;
  }
}

void output_rewrite(AssemblerState& s, std::int32_t position, const void* data, std::size_t n) {
  if (!s.output_file) return;
  if (s.listing) s.listing->wrote(s, position, data, n, WriteKind::Rewrite);
  std::fseek(s.output_file, position, SEEK_SET);
  std::fwrite(data, 1, n, s.output_file);
  std::fseek(s.output_file, 0, SEEK_END);
}

void output_band_head(AssemblerState& s) {
  std::uint8_t head[bgl::kLatBandEntrySize + 1] = {};
  bgl::put_lat_band_entry(head, s.lat_range_low, s.lat_range_high, 10);
  append(s, head, sizeof head, WriteKind::BandHead);
}

void header_put_i32(AssemblerState& s, std::size_t offset, std::int32_t v) { bgl::put_i32(s.header + offset, v); }
void header_put_i16(AssemblerState& s, std::size_t offset, std::int32_t v) { bgl::put_i16(s.header + offset, v); }

void print_section_stats(AssemblerState& s, const char* label, int entries, std::int32_t bytes) {
  if (s.quiet) return;
  s.out.printf(kSectionStatsFormat, label, entries, static_cast<long>(bytes));
}
