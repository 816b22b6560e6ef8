#include "assembler/core/output.h"

#include "assembler/core/state.h"

std::int32_t output_position(AssemblerState& s) {
  if (!s.output_file) return 0;
  long pos = std::ftell(s.output_file);
  return pos < 0 ? 0 : static_cast<std::int32_t>(pos);
}

void output_append(AssemblerState& s, const void* data, std::size_t n) {
  if (s.output_file && n) std::fwrite(data, 1, n, s.output_file);
}

void output_append_zeros(AssemblerState& s, std::size_t n) {
  static const std::uint8_t zeros[64] = {};
  while (n > 0) {
    std::size_t k = n < sizeof zeros ? n : sizeof zeros;
    output_append(s, zeros, k);
    n -= k;
  }
}

void output_rewrite(AssemblerState& s, std::int32_t position, const void* data, std::size_t n) {
  if (!s.output_file) return;
  std::fseek(s.output_file, position, SEEK_SET);
  std::fwrite(data, 1, n, s.output_file);
  std::fseek(s.output_file, 0, SEEK_END);
}

void output_band_head(AssemblerState& s) {
  std::uint8_t head[bgl::kLatBandEntrySize + 1] = {};
  bgl::put_lat_band_entry(head, s.lat_range_low, s.lat_range_high, 10);
  output_append(s, head, sizeof head);
}

void header_put_i32(AssemblerState& s, std::size_t offset, std::int32_t v) { bgl::put_i32(s.header + offset, v); }
void header_put_i16(AssemblerState& s, std::size_t offset, std::int32_t v) { bgl::put_i16(s.header + offset, v); }

void print_section_stats(AssemblerState& s, const char* label, int entries, std::int32_t bytes) {
  s.out.printf("%s-> entrys:%4d  mem:%6ld\n", label, entries, static_cast<long>(bytes));
}
