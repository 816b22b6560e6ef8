#include "assembler/sections/synth.h"

#include <algorithm>
#include <cstring>

#include "assembler/core/messages.h"
#include "assembler/core/operands.h"
#include "assembler/core/output.h"
#include "assembler/core/state.h"
#include "common/bgl.h"

namespace {

constexpr std::uint8_t kBlockTag = 4;
constexpr std::int32_t kStoreSize = static_cast<std::int32_t>(kRecordStoreSize);

// Ends the block list in the store with a byte 0, counted in record_bytes.
// The limits of SYNTH and BLOCK leave room for it after every kept record;
// only list ends of refused SYNTH statements can fill the store, so a full
// store already ends with a 0 and the byte is counted without being stored.
void end_block_list(PassStore& st) {
  ++st.record_bytes;
  if (st.free_bytes() == 0) return;
  *st.next_record() = 0;
  ++st.record_pos;
}

int entries_of_group(const PassStore& st, std::uint8_t group) {
  int n = 0;
  for (int i = 0; i < st.entry_count; ++i) n += st.entries[i].kind == group;
  return n;
}

}  // namespace

const char* handle_synth(AssemblerState& s, const char* ops) {
  if (s.pass_id != PassId::Synth) return ops;
  PassStore& st = s.store;
  const char* p = ops;
  // the group is the low 8 bits of the operand
  const auto group = static_cast<std::uint8_t>(parse_long(p));
  p = next_operand(s, p, Follows::More, '\0');
  const auto key = static_cast<std::int16_t>(parse_long(p));
  p = next_operand(s, p, Follows::End, '\0');

  if (st.record_bytes != 0) end_block_list(st);
  if (st.entry_count >= kMaxPassEntries || st.record_bytes + static_cast<std::int32_t>(bgl::kSynthIndexEntrySize) >= kStoreSize) {
    report_error(s, kSynthOverflow);
    return p;
  }
  if (group < 1 || group > kSynthGroups) {
    report_error(s, kSynthBadGroup);
    return p;
  }
  if (entries_of_group(st, group) >= kMaxSynthPerGroup) {
    report_error(s, kSynthGroupFull);
    return p;
  }
  std::uint8_t* record = st.next_record();
  record[0] = bgl::kSynthIndexTag;
  bgl::put_i16(record + 1, key);
  bgl::put_i32(record + 3, 0);
  keep_record(s, bgl::kSynthIndexEntrySize, group, key);
  st.record_bytes += static_cast<std::int32_t>(bgl::kSynthIndexEntrySize);
  return p;
}

const char* handle_block(AssemblerState& s, const char* ops) {
  if (s.pass_id != PassId::Synth) return ops;
  PassStore& st = s.store;
  // a full store drops the block, in the classic face without a message
  if (st.record_bytes + static_cast<std::int32_t>(bgl::kSynthBlockSize) >= kStoreSize) {
    report_dropped(s, kSynthBlockStoreFull, false);
    return ops;
  }
  std::uint8_t* record = st.next_record();
  const char* p = ops;
  record[0] = kBlockTag;
  bgl::put_i16(record + 1, static_cast<std::int32_t>(parse_long(p)));
  p = next_operand(s, p, Follows::More, '\0');
  record[3] = static_cast<std::uint8_t>(parse_hex(p));
  p = next_operand(s, p, Follows::More, '\0');
  record[4] = static_cast<std::uint8_t>(parse_hex(p));
  p = next_operand(s, p, Follows::More, '\0');
  bgl::put_i16(record + 5, parse_hex(p));
  p = next_operand(s, p, Follows::More, '\0');
  bgl::put_int24(record + 7, real_to_i32(parse_real(p) * 256.0));
  st.record_pos += bgl::kSynthBlockSize;
  st.record_bytes += static_cast<std::int32_t>(bgl::kSynthBlockSize);
  return p;
}

void write_synth_sections(AssemblerState& s) {
  PassStore& st = s.store;
  end_block_list(st);

  PassEntry* begin = st.entries.get();
  PassEntry* end = begin + st.entry_count;
  // group ascending, key descending; equal keys keep their source order
  std::stable_sort(begin, end, [](const PassEntry& a, const PassEntry& b) {
    const auto ga = static_cast<std::int8_t>(a.kind), gb = static_cast<std::int8_t>(b.kind);
    if (ga != gb) return ga < gb;
    return static_cast<std::int16_t>(a.key) > static_cast<std::int16_t>(b.key);
  });
  if (st.entry_count > 0) print_section_stats(s, kSynthStatsLabel, st.entry_count, st.record_bytes);

  std::uint8_t* index = s.synth_buffer.get();
  if (!index) return;
  for (PassEntry* first = begin; first != end;) {
    const std::uint8_t group = first->kind;
    PassEntry* last = std::find_if(first, end, [group](const PassEntry& e) { return e.kind != group; });
    const auto v = static_cast<std::size_t>(last - first);
    const std::size_t index_size = bgl::kSynthIndexEntrySize * v + 1;
    if (group < 1 || group > kSynthGroups || index_size > static_cast<std::size_t>(kSynthBufferSize)) {
      first = last;  // refused by SYNTH already; never reaches the file
      continue;
    }

    const std::int32_t section_start = output_position(s);
    header_put_i32(s, bgl::synth_offset_field(group), section_start);
    std::memset(index, 0, index_size);
    output_append(s, index, index_size);

    auto list_offset = static_cast<std::int32_t>(index_size);
    std::size_t block_bytes = 0;
    std::uint8_t* slot = index;
    for (PassEntry* e = first; e != last; ++e, slot += bgl::kSynthIndexEntrySize) {
      std::memcpy(slot, st.record_at(e->record), bgl::kSynthIndexEntrySize);
      bgl::put_i32(slot + 3, list_offset);
      // the block records behind the SynthRecord, up to the byte 0 that ends the list
      std::size_t pos = e->record + bgl::kSynthIndexEntrySize;
      const std::size_t list_start = pos;
      while (pos + bgl::kSynthBlockSize <= st.record_pos && st.records[pos] != 0) pos += bgl::kSynthBlockSize;
      const std::size_t n = pos - list_start;
      output_append(s, st.record_at(static_cast<std::uint32_t>(list_start)), n);
      output_append_zeros(s, 1);
      list_offset += static_cast<std::int32_t>(n + 1);
      block_bytes += n;
    }
    // a group without any block keeps its all-zero index
    if (block_bytes != 0) output_rewrite(s, section_start, index, index_size);
    first = last;
  }
}
