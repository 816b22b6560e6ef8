/*
 * Holds one pass's records as raw bytes with a table of entries that point into them, then writes
 * them out as one section. keep_record copies nothing: the bytes must already lie at
 * next_record(), and the call only claims them. Sorting moves entries, never records.
 */
#include "assembler/core/pass_store.h"

#include <algorithm>
#include <new>

#include "assembler/core/output.h"
#include "assembler/core/state.h"

bool allocate_pass_store(PassStore& store) {
  // The nothrow form gives a null pointer instead of an exception, which the return value turns
  // into false.
  store.records.reset(new (std::nothrow) std::uint8_t[kRecordStoreSize]);
  store.entries.reset(new (std::nothrow) PassEntry[kMaxPassEntries]);
  store.record_pos = 0;
  store.entry_count = 0;
  store.record_bytes = 0;
  return store.records && store.entries;
}

void reset_pass_store(AssemblerState& s) {
  s.store.record_pos = 0;
  s.store.entry_count = 0;
  s.store.record_bytes = 0;
}

void keep_record(AssemblerState& s, std::size_t length, std::uint8_t kind, std::int32_t key) {
  PassStore& st = s.store;
  PassEntry& e = st.entries[st.entry_count++];
  e.kind = kind;
  e.record = static_cast<std::uint32_t>(st.record_pos);
  e.key = key;
  e.length = static_cast<std::uint16_t>(length);
  st.record_pos += length;
}

void write_band_section(AssemblerState& s, const char* label, std::size_t header_field, BandOrder order,
                        std::size_t record_length, int final_zero_bytes) {
  PassStore& st = s.store;
  // An empty pass writes no band head and leaves its header field as it was.
  if (st.entry_count == 0) return;
  print_section_stats(s, label, st.entry_count, st.record_bytes);
  PassEntry* begin = st.entries.get();
  PassEntry* end = begin + st.entry_count;
  if (order == BandOrder::ByKind) {
    // Equal kinds keep their source order, so a source always gives the same bytes.
    std::stable_sort(begin, end, [](const PassEntry& a, const PassEntry& b) {
      // Kinds compare as signed bytes, so 0xFF counts as -1 and sorts before 0.
      return static_cast<std::int8_t>(a.kind) < static_cast<std::int8_t>(b.kind);
    });
  }
  // Taken before the band head is appended, so that the header points at the head itself.
  header_put_i32(s, header_field, output_position(s));
  output_band_head(s);
  for (PassEntry* e = begin; e != end; ++e) {
    std::size_t n = record_length ? record_length : e->length;
    output_append(s, st.record_at(e->record), n);
  }
  output_append_zeros(s, static_cast<std::size_t>(final_zero_bytes));
}
