/*
 * Writes section 9 in chunks while its pass is still running, so the record store need not hold
 * the whole section. begin_visual_pass zeroes the totals, visual_after_statement flushes a store
 * that is full enough once an area has closed, and finish_visual_pass flushes the rest and adds a
 * byte 0 if anything was written.
 */
#include "assembler/sections/visual_dynamic.h"

#include "assembler/core/messages.h"
#include "assembler/core/output.h"
#include "assembler/core/state.h"
#include "common/bgl.h"

namespace {

// A chunk of section 9 is written after an ENDA once the store holds this much.
constexpr std::int32_t kVisualChunkBytes = 30000;
constexpr std::int32_t kBandHeadBytes = static_cast<std::int32_t>(bgl::kLatBandEntrySize) + 1;

}  // namespace

void begin_visual_pass(AssemblerState& s) {
  s.area.visual_blocks = 0;
  s.area.visual_bytes = 0;
}

void visual_after_statement(AssemblerState& s) {
  if (s.area_closed && s.store.record_bytes >= kVisualChunkBytes) {
    // Counted first, because write_visual_chunk resets the store.
    s.area.visual_blocks += s.store.entry_count;
    s.area.visual_bytes += write_visual_chunk(s);
  }
  s.area_closed = false;
}

void finish_visual_pass(AssemblerState& s) {
  s.area.visual_blocks += s.store.entry_count;
  s.area.visual_bytes += write_visual_chunk(s);
  if (s.area.visual_bytes != 0) {
    print_section_stats(s, kVisualStatsLabel, s.area.visual_blocks, s.area.visual_bytes);
    output_append_zeros(s, 1);
  }
}

std::int32_t write_visual_chunk(AssemblerState& s) {
  PassStore& st = s.store;
  if (st.entry_count == 0) return 0;
  std::int32_t count = 0;
  // Only the first chunk with entries sets the header offset and writes the band head; a pass
  // without entries leaves both alone.
  if (s.area.visual_band_pending) {
    header_put_i32(s, bgl::kVisualOffset, output_position(s));
    output_band_head(s);
    count += kBandHeadBytes;
    s.area.visual_band_pending = false;
  }
  for (int i = 0; i < st.entry_count; ++i) {
    const PassEntry& e = st.entries[i];
    output_append(s, st.record_at(e.record), e.length);
    count += e.length;
  }
  reset_pass_store(s);
  return count;
}

void write_dynamic_section(AssemblerState& s) {
  write_band_section(s, kDynamicStatsLabel, bgl::kDynamicOffset, BandOrder::Source, 0, 2);
}
