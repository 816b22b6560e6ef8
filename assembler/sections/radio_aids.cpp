#include "assembler/sections/radio_aids.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "assembler/core/messages.h"
#include "assembler/core/operands.h"
#include "assembler/core/output.h"
#include "assembler/core/state.h"
#include "assembler/sections/record_fields.h"
#include "common/bgl.h"

namespace {


constexpr std::uint8_t kRadioAidKind = 4;
constexpr std::uint8_t kVorTag = 4;
constexpr std::uint8_t kIlsTag = 5;

// Counts the record, then keeps it with its entry unless the table or the
// store is full; a full one prints the overflow line and drops the record.
void keep_radio_aid(AssemblerState& s, const std::uint8_t* rec, std::size_t length, std::uint16_t freq,
                    const char* overflow) {
  PassStore& st = s.store;
  st.record_bytes += static_cast<std::int32_t>(length);
  if (st.entry_count >= kMaxPassEntries || st.free_bytes() < length) {
    report_dropped(s, overflow, true);
    return;
  }
  std::memcpy(st.next_record(), rec, length);
  keep_record(s, length, kRadioAidKind, freq);
  // The writer frames radio aids by their first byte; the entry holds no length.
  st.entries[st.entry_count - 1].length = 0;
}

const char* handle_radio_aid(AssemblerState& s, const char* ops, bool ils) {
  if (s.pass_id != PassId::VorIls) return ops;
  std::uint8_t rec[bgl::kIlsRecordSize] = {};
  rec[kRecordTag] = ils ? kIlsTag : kVorTag;
  std::uint16_t freq = parse_freq_hundredths(ops);
  const char* p = read_fields(s, next_operand(s, ops, Follows::More), rec, kStationFields);
  if (ils) p = read_fields(s, next_operand(s, p, Follows::More), rec, kIlsExtraFields);
  p = next_operand(s, p, Follows::End);
  keep_radio_aid(s, rec, ils ? bgl::kIlsRecordSize : bgl::kVorRecordSize, freq, ils ? kIlsOverflow : kVorOverflow);
  return p;
}

std::size_t radio_record_length(const std::uint8_t* rec) {
  return rec[kRecordTag] == kIlsTag ? bgl::kIlsRecordSize : bgl::kVorRecordSize;
}

}  // namespace

const char* handle_vor(AssemblerState& s, const char* ops) { return handle_radio_aid(s, ops, false); }
const char* handle_ils(AssemblerState& s, const char* ops) { return handle_radio_aid(s, ops, true); }

void write_vor_ils_section(AssemblerState& s, std::int32_t section_start) {
  PassStore& st = s.store;
  if (st.entry_count <= 0) return;
  PassEntry* begin = st.entries.get();
  PassEntry* end = begin + st.entry_count;

  auto [low, high] = std::minmax_element(begin, end, [](const PassEntry& a, const PassEntry& b) { return a.key < b.key; });
  const std::int32_t smallest = low->key;
  const std::int32_t largest = high->key;
  // Keys are 0..65535, so both indexes fit 16 bits.
  const std::int32_t first = bgl::freq_index(smallest);
  const std::int32_t last = bgl::freq_index(largest);

  header_put_i32(s, bgl::kVorIlsOffset, section_start);
  header_put_i16(s, bgl::kFirstFreqIndex, first);
  header_put_i16(s, bgl::kLastFreqIndex, last);
  // The indexes print as signed ints, so a negative first index shows as
  // FFFFFFxx rather than as the 16-bit word the header holds.
  if (!s.quiet) s.out.printf(kFrequencyRangeFormat, static_cast<long>(smallest),
               static_cast<long>(largest), static_cast<unsigned>(static_cast<int>(first)),
               static_cast<unsigned>(static_cast<int>(last)));

  // Ascending frequency; stations on one frequency keep their source order.
  std::stable_sort(begin, end, [](const PassEntry& a, const PassEntry& b) { return a.key < b.key; });

  const std::size_t n = static_cast<std::size_t>(last - first + 1);
  const std::size_t index_size = n * bgl::kFreqIndexEntrySize;
  std::unique_ptr<std::uint8_t[]> index(new (std::nothrow) std::uint8_t[index_size]());
  if (!index) {
    // Counted and shown here, so that no later statement is reported with it.
    report_run_error(s, "%s", kNoFrequencyTable);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) index[i * bgl::kFreqIndexEntrySize] = bgl::kFreqIndexTag;

  const std::int32_t index_pos = output_position(s);
  output_append(s, index.get(), index_size);
  std::int32_t offset = static_cast<std::int32_t>(index_size);
  std::uint8_t band[bgl::kLatBandEntrySize];
  for (PassEntry* e = begin; e != end; ++e) {
    if (e == begin || e->key != e[-1].key) {
      output_append_zeros(s, 1);
      offset += 1;
      std::size_t slot = static_cast<std::size_t>(bgl::freq_index(e->key) - first);
      bgl::put_i32(&index[slot * bgl::kFreqIndexEntrySize + 1], offset);
      bgl::put_lat_band_entry(band, s.lat_range_low, s.lat_range_high, offset + 10);
      output_append(s, band, sizeof band);
      offset += static_cast<std::int32_t>(sizeof band);
      output_append_zeros(s, 1);
      offset += 1;
    }
    const std::uint8_t* rec = st.record_at(e->record);
    std::size_t length = radio_record_length(rec);
    output_append(s, rec, length);
    offset += static_cast<std::int32_t>(length);
  }
  output_append_zeros(s, 1);
  output_rewrite(s, index_pos, index.get(), index_size);
  print_section_stats(s, kVorIlsStatsLabel, st.entry_count, st.record_bytes);
}
