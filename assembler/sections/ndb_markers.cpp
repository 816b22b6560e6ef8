#include "assembler/sections/ndb_markers.h"

#include <cstring>

#include "assembler/core/messages.h"
#include "assembler/core/operands.h"
#include "assembler/core/pass_store.h"
#include "assembler/core/state.h"
#include "common/bgl.h"

namespace {

constexpr char kNdbLabel[] = "NDB     ";
constexpr char kMarkersLabel[] = "Sect.16 ";

constexpr std::uint8_t kNdbKind = 1;
constexpr std::uint8_t kMarkerKind = 4;  // entry kind of all three marker statements
constexpr std::uint8_t kLandMeKind = 7;

constexpr std::size_t kMarkerRecordSize = 11;
constexpr std::size_t kLandMeRecordSize = 55;
constexpr int kLandMeTextWidth = 30;

// The pass stops gathering records before `record_bytes` reaches this.
constexpr std::int32_t kRecordBytesLimit = 60000;

// Full table or store: the statement is ignored, in the classic face without a message.
bool has_room(AssemblerState& s, std::size_t length, const char* store_name) {
  const PassStore& st = s.store;
  const bool room = st.entry_count < kMaxPassEntries &&
                    st.record_bytes + static_cast<std::int32_t>(length) < kRecordBytesLimit && st.free_bytes() >= length;
  if (!room) report_dropped(s, store_name, false);
  return room;
}

void store_record(AssemblerState& s, const std::uint8_t* rec, std::size_t length, std::uint8_t kind) {
  std::memcpy(s.store.next_record(), rec, length);
  keep_record(s, length, kind, 0);
  s.store.record_bytes += static_cast<std::int32_t>(length);
}

char* text_at(std::uint8_t* rec, std::size_t offset) { return reinterpret_cast<char*>(rec + offset); }

// A real distance in 1/256 units, truncated toward zero.
std::int32_t parse_scaled_256(const char* p) { return real_to_i32(parse_real(p) * 256.0); }

}  // namespace

const char* handle_ndb(AssemblerState& s, const char* ops) {
  if (s.pass_id != PassId::Ndb || !has_room(s, bgl::kNdbRecordSize, kNdbStoreFull)) return ops;
  std::uint8_t rec[bgl::kNdbRecordSize] = {};
  rec[0] = 4;
  // 385.5 -> 0x0385 and 5: the digits as hex, the tenth in its own byte
  bgl::put_i16(rec + 1, parse_hex(ops));
  const char* q = ops;
  while (is_digit(*q)) ++q;
  if (*q == '.') rec[3] = static_cast<std::uint8_t>(q[1] & 0x0F);

  const char* p = next_operand(s, ops, Follows::More);
  rec[12] = static_cast<std::uint8_t>(parse_long(p));
  p = next_operand(s, p, Follows::More);
  copy_text_field(text_at(rec, 13), p, 5);
  p = next_operand(s, p, Follows::More);
  copy_text_field(text_at(rec, 18), p, 24);
  p = next_operand(s, p, Follows::More);
  bgl::put_int24(rec + 4, parse_latitude(p, 8));
  p = next_operand(s, p, Follows::More);
  bgl::put_int24(rec + 7, parse_longitude(p, 8));
  p = next_operand(s, p, Follows::More);
  bgl::put_i16(rec + 10, static_cast<std::int32_t>(parse_long(p)));
  p = next_word(p);
  if (*p != ')') report_error_at(s, kMissingParen, p);

  store_record(s, rec, sizeof rec, kNdbKind);
  return p;
}

const char* handle_marker(AssemblerState& s, const char* ops, int marker_kind) {
  if (s.pass_id != PassId::Section16 || !has_room(s, kMarkerRecordSize, kMarkerStoreFull)) return ops;
  std::uint8_t rec[kMarkerRecordSize] = {};
  rec[0] = static_cast<std::uint8_t>(marker_kind);
  rec[1] = kMarkerRecordSize;
  bgl::put_int24(rec + 2, parse_latitude(ops, 8));
  const char* p = next_operand(s, ops, Follows::More);
  bgl::put_int24(rec + 5, parse_longitude(p, 8));
  p = next_operand(s, p, Follows::More);
  bgl::put_i16(rec + 8, static_cast<std::int32_t>(parse_long(p)));
  p = next_operand(s, p, Follows::End);

  store_record(s, rec, sizeof rec, kMarkerKind);
  return p;
}

const char* handle_landme(AssemblerState& s, const char* ops) {
  if (s.pass_id != PassId::Section16 || !has_room(s, kLandMeRecordSize, kLandMeStoreFull)) return ops;
  std::uint8_t rec[kLandMeRecordSize] = {};
  rec[0] = kLandMeKind;
  rec[1] = kLandMeRecordSize;
  bgl::put_int24(rec + 2, parse_latitude(ops, 8));
  const char* p = next_operand(s, ops, Follows::More);
  bgl::put_int24(rec + 5, parse_longitude(p, 8));
  p = next_operand(s, p, Follows::More);
  bgl::put_int24(rec + 8, parse_scaled_256(p));
  p = next_operand(s, p, Follows::More);
  rec[53] = parse_runway_number(s, p);
  p = next_operand(s, p, Follows::More);
  bgl::put_int24(rec + 11, parse_latitude(p, 8));
  p = next_operand(s, p, Follows::More);
  bgl::put_int24(rec + 14, parse_longitude(p, 8));
  p = next_operand(s, p, Follows::More);
  bgl::put_int24(rec + 17, parse_scaled_256(p));
  p = next_operand(s, p, Follows::More);
  rec[54] = parse_runway_number(s, p);

  // The text runs to ")" and needs a blank before it, like a last operand.
  p = next_operand(s, p, Follows::More);
  if (!is_letter(*p)) report_fault(s);
  int text_length = copy_text_to_paren(text_at(rec, 22), p, kLandMeTextWidth);
  p = next_operand(s, p + text_length, Follows::End);

  store_record(s, rec, sizeof rec, kLandMeKind);
  return p;
}

void write_ndb_section(AssemblerState& s) {
  write_band_section(s, kNdbLabel, bgl::kNdbOffset, BandOrder::Source, bgl::kNdbRecordSize, 1);
}

void write_markers_section(AssemblerState& s) {
  write_band_section(s, kMarkersLabel, bgl::kMarkersOffset, BandOrder::ByKind, 0, 1);
}
