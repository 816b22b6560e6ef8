/*
 * Builds NDB, marker and landing aid records on the stack, keeps them in the pass store and writes
 * them out as two sections. Each handler acts only in its own pass and takes the same steps:
 * has_room, a zeroed record filled by read_fields, then store_record. Because the room test comes
 * before parsing, a statement that finds the store full is dropped unread.
 */
#include "assembler/sections/ndb_markers.h"

#include <cstring>

#include "assembler/core/messages.h"
#include "assembler/core/operands.h"
#include "assembler/core/pass_store.h"
#include "assembler/core/state.h"
#include "assembler/sections/record_fields.h"
#include "common/bgl.h"

namespace {


// These kinds go into the pass entry and are separate from the record's first byte: an NDB has
// entry kind 1 but tag 4.
constexpr std::uint8_t kNdbKind = 1;
constexpr std::uint8_t kMarkerKind = 4;  // entry kind of all three marker statements
constexpr std::uint8_t kLandMeKind = 7;


// The pass stops gathering records before `record_bytes` reaches this.
constexpr std::int32_t kRecordBytesLimit = 60000;

// Full table or store: the statement is ignored, in the classic face without a message.
bool has_room(AssemblerState& s, std::size_t length, const char* store_name) {
  const PassStore& st = s.store;
  // The byte limit is strict: an 11-byte marker is taken at 59988 bytes gathered but refused at
  // 59989.
  const bool room = st.entry_count < kMaxPassEntries &&
                    st.record_bytes + static_cast<std::int32_t>(length) < kRecordBytesLimit && st.free_bytes() >= length;
  if (!room) report_dropped(s, store_name, false);
  return room;
}

// Copies without a bounds check, so has_room must have accepted this length first.
void store_record(AssemblerState& s, const std::uint8_t* rec, std::size_t length, std::uint8_t kind) {
  std::memcpy(s.store.next_record(), rec, length);
  keep_record(s, length, kind, 0);
  s.store.record_bytes += static_cast<std::int32_t>(length);
}

char* text_at(std::uint8_t* rec, std::size_t offset) { return reinterpret_cast<char*>(rec + offset); }

}  // namespace

const char* handle_ndb(AssemblerState& s, const char* ops) {
  // The pass is tested first, so a full store is not reported from another pass.
  if (s.pass_id != PassId::Ndb || !has_room(s, bgl::kNdbRecordSize, kNdbStoreFull)) return ops;
  std::uint8_t rec[bgl::kNdbRecordSize] = {};
  rec[kRecordTag] = kNdbTag;
  // 385.5 -> 0x0385 and 5: the digits as hex, the tenth in its own byte
  bgl::put_i16(rec + kNdbFrequency, parse_hex(ops));
  const char* q = ops;
  while (is_digit(*q)) ++q;
  // The low four bits of an ASCII digit are its value: '5' is 0x35, giving 5.
  if (*q == '.') rec[kNdbFrequencyTenths] = static_cast<std::uint8_t>(q[1] & 0x0F);

  const char* p = read_fields(s, next_operand(s, ops, Follows::More), rec, kNdbFields);
  p = next_word(p);
  if (*p != ')') report_error_at(s, kMissingParen, p);

  store_record(s, rec, sizeof rec, kNdbKind);
  return p;
}

const char* handle_marker(AssemblerState& s, const char* ops, int marker_kind) {
  if (s.pass_id != PassId::Section16 || !has_room(s, kMarkerRecordSize, kMarkerStoreFull)) return ops;
  std::uint8_t rec[kMarkerRecordSize] = {};
  rec[kRecordTag] = static_cast<std::uint8_t>(marker_kind);
  rec[kRecordLength] = kMarkerRecordSize;
  const char* p = read_fields(s, ops, rec, kMarkerFields);
  p = next_operand(s, p, Follows::End);

  store_record(s, rec, sizeof rec, kMarkerKind);
  return p;
}

const char* handle_landme(AssemblerState& s, const char* ops) {
  if (s.pass_id != PassId::Section16 || !has_room(s, kLandMeRecordSize, kLandMeStoreFull)) return ops;
  std::uint8_t rec[kLandMeRecordSize] = {};
  rec[kRecordTag] = kLandMeKind;
  rec[kRecordLength] = kLandMeRecordSize;
  const char* p = read_fields(s, ops, rec, kLandMeFields);

  // The text runs to ")" and needs a blank before it, like a last operand.
  p = next_operand(s, p, Follows::More);
  if (!is_letter(*p)) report_fault(s);
  // The text field covers bytes 22 to 51, clear of the runway numbers already stored at 53 and 54.
  int text_length = copy_text_to_paren(text_at(rec, kLandMeTextOffset), p, kLandMeTextWidth);
  p = next_operand(s, p + text_length, Follows::End);

  store_record(s, rec, sizeof rec, kLandMeKind);
  return p;
}

void write_ndb_section(AssemblerState& s) {
  write_band_section(s, kNdbStatsLabel, bgl::kNdbOffset, BandOrder::Source, bgl::kNdbRecordSize, 1);
}

void write_markers_section(AssemblerState& s) {
  // Ordering by kind separates the markers, kind 4, from the landing aids, kind 7, however the
  // source mixed them.
  write_band_section(s, kMarkersStatsLabel, bgl::kMarkersOffset, BandOrder::ByKind, 0, 1);
}
