#include "assembler/area/area_blocks.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "assembler/area/labels.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "common/bgl.h"

namespace {

constexpr std::int32_t kSectionStoreLimit = 60000;  // a pass's blocks stay below this many bytes
constexpr std::int32_t kLargestEastEdge = 0x7FFF0000;  // area-16 east edge, the last multiple of 65536

// What differs between the three kinds of block.
struct BlockKind {
  AreaKind kind;
  const char* opener;
  const char* closer;
  std::int32_t header_length;
  std::int32_t length_field;  // offset of the 16-bit block length in the header
  std::uint8_t entry_kind;    // PassEntry kind
  const char* without_open;   // closing statement without an open block
  const char* overflow;       // block refused at its close
};

constexpr BlockKind kVisualBlock{AreaKind::Visual, "AREA(",   "ENDA",  12, 10, 0x00, kEndaWithoutArea,    kScnOverflow};
constexpr BlockKind kArea16Block{AreaKind::Area16, "AREA16(", "END16", 14, 1,  0x65, kEnd16WithoutArea16, kS16Overflow};
// The kind byte, four bounds at 1 to 8, the length at 9 and 10 and the second bounds at 11 to 18
// use 19 of the 43 bytes; the remaining 24 keep the zeros from open_block.
constexpr BlockKind kDynamicBlock{AreaKind::Dynamic, "AREA15(", "END15", 43, 9, 0x04, kEnd15WithoutArea15, kS15Overflow};

const BlockKind* kind_of(AreaKind k) {
  switch (k) {
    case AreaKind::Visual: return &kVisualBlock;
    case AreaKind::Area16: return &kArea16Block;
    case AreaKind::Dynamic: return &kDynamicBlock;
    case AreaKind::None: break;
  }
  return nullptr;
}

// Back to the closed state: empty buffer, empty label tables.
void clear_block(AssemblerState& s) {
  AreaState& a = s.area;
  a.in_area = false;
  a.open_kind = AreaKind::None;
  a.area_offset = 0;
  a.scbuf_overflow = false;
  a.refused_bytes = 0;
  a.next_point_index = 0;
  reset_labels(s);
}

// Common start of the three opening statements. Returns the zeroed header
// bytes, or nullptr when the statement must not open a block.
std::uint8_t* open_block(AssemblerState& s, const BlockKind& k) {
  AreaState& a = s.area;
  if (a.in_area) {
    report_error(s, kBlockAlreadyOpen);
    return nullptr;
  }
  if (!a.scenery_buffer) {
    a.scenery_buffer.reset(new (std::nothrow) std::uint8_t[kMaxScbuf]);
    if (!a.scenery_buffer) {
      report_warning(s, "%s", kNoSceneryBuffer);
      s.exit_code = 1;
      s.aborted = true;
      return nullptr;
    }
  }
  clear_block(s);
  a.in_area = true;
  a.open_kind = k.kind;
  a.open_line = s.line_number;
  std::memset(a.scenery_buffer.get(), 0, static_cast<std::size_t>(k.header_length));
  add_patch(s, k.length_field, 0, "");
  a.area_offset = k.header_length;
  return a.scenery_buffer.get();
}

// Resolves the open block and keeps it, unless a limit refuses it.
void keep_block(AssemblerState& s, const BlockKind& k) {
  AreaState& a = s.area;
  resolve_labels(s);  // also writes the header's length field

  PassStore& st = s.store;
  const std::int32_t block_bytes = a.area_offset + a.refused_bytes;  // what the block asked for
  const std::int32_t section_bytes = st.record_bytes + block_bytes;
  const bool refused = st.entry_count >= kMaxPassEntries || a.scbuf_overflow || block_bytes >= kMaxScbuf ||
                       section_bytes >= kSectionStoreLimit ||
                       st.free_bytes() < static_cast<std::size_t>(a.area_offset);
  if (refused) {
    report_error(s, k.overflow);
    if (k.kind == AreaKind::Visual) {
      report_warning(s, kBufferOverflowFormat, st.entry_count, kMaxPassEntries, block_bytes, kMaxScbuf,
                   static_cast<long>(section_bytes), static_cast<long>(kSectionStoreLimit));
    }
  } else {
    std::uint8_t* block = a.scenery_buffer.get();
    if (k.kind == AreaKind::Dynamic) {
      bgl::put_u16(block + k.length_field, bgl::get_u16(block + k.length_field) - 11u);
    }
    std::memcpy(st.next_record(), block, static_cast<std::size_t>(a.area_offset));
    keep_record(s, static_cast<std::size_t>(a.area_offset), k.entry_kind, 0);
    st.record_bytes += a.area_offset;
  }
}

void close_block(AssemblerState& s, const BlockKind& k) {
  if (s.area.in_area) {
    keep_block(s, k);
  } else {
    report_error(s, k.without_open);
  }
  // In every case the block state goes back to closed.
  if (k.kind != AreaKind::Visual) {
    for (std::int32_t& b : s.area.bounds16) b = 0;
  }
  clear_block(s);
}

// Clears the low `bits` bits, in unsigned arithmetic so that no value can
// overflow.
std::int32_t clear_low_bits(std::uint32_t v, int bits) {
  // Rounds down for negative values too: with 9 bits, 1000 becomes 512 and -1 becomes -512. bits
  // must stay below 32 for the shift to be defined.
  return static_cast<std::int32_t>(v & ~((1u << bits) - 1u));
}

}  // namespace

bool area_room(AssemblerState& s, std::int32_t n) {
  AreaState& a = s.area;
  if (!a.in_area || n < 0) return false;
  // Subtracting from the limit keeps a huge n from overflowing a sum. The flag is tested as well,
  // so that a small request after a refused one fails too and the block gets no gap.
  if (!a.scbuf_overflow && n <= kMaxScbuf - a.area_offset) return true;
  a.scbuf_overflow = true;
  // Only for the close statistics; bounded so that no request can overflow it.
  const std::int64_t asked = std::int64_t{a.refused_bytes} + n;
  a.refused_bytes = static_cast<std::int32_t>(std::min<std::int64_t>(asked, kSectionStoreLimit));
  return false;
}

std::uint8_t* area_reserve(AssemblerState& s, std::int32_t n) {
  if (!area_room(s, n)) return nullptr;
  // The buffer is allocated once and not moved while a block is open, so callers may hold this
  // pointer while they reserve more bytes.
  std::uint8_t* p = s.area.scenery_buffer.get() + s.area.area_offset;
  std::memset(p, 0, static_cast<std::size_t>(n));
  s.area.area_offset += n;
  return p;
}

bool emit_bytes(AssemblerState& s, const void* data, std::int32_t n) {
  std::uint8_t* p = area_reserve(s, n);
  if (!p) return false;
  // memcpy may not be given a null pointer even for a length of 0.
  if (n > 0) std::memcpy(p, data, static_cast<std::size_t>(n));
  return true;
}

const char* emit_word(AssemblerState& s, const char* ops, std::uint16_t word) {
  if (std::uint8_t* p = area_reserve(s, 2)) bgl::put_u16(p, word);
  return ops;
}

const char* emit_byte(AssemblerState& s, const char* ops, std::uint8_t byte) {
  if (std::uint8_t* p = area_reserve(s, 1)) *p = byte;
  return ops;
}

const char* handle_area(AssemblerState& s, const char* ops) {
  std::uint8_t* h = open_block(s, kVisualBlock);
  if (!h) return ops;
  const char* p = ops;
  const auto type = static_cast<std::uint8_t>(parse_hex(p));
  if (type != 5 && type != 8 && type != 11) report_error(s, kInvalidTypeMessage);
  p = next_operand(s, p, Follows::More);
  const std::int32_t lat = parse_latitude(p, 7);
  p = next_operand(s, p, Follows::More);
  const std::int32_t lon = parse_longitude(p, 0);
  p = next_operand(s, p, Follows::More);
  const auto range = static_cast<std::uint8_t>(parse_long(p));
  if (range == 0) report_error(s, kInvalidRangeMessage);
  p = next_operand(s, p, Follows::End);

  bgl::put_u8(h + 0, type);
  bgl::put_i32(h + 1, lat);
  bgl::put_i32(h + 5, lon);
  bgl::put_u8(h + 9, range);
  return p;
}

const char* handle_area16(AssemblerState& s, const char* ops) {
  std::uint8_t* h = open_block(s, kArea16Block);
  if (!h) return ops;
  const char* p = ops;
  std::int32_t v[4];
  for (int i = 0; i < 4; ++i) {
    if (*p == ')') report_fault(s);
    v[i] = i < 2 ? parse_latitude(p, 0) : parse_longitude(p, 0);
    p = next_word(p);
  }
  if (*p != ')') report_fault(s);
  if (v[1] > v[0]) std::swap(v[0], v[1]);
  if (v[3] > v[2]) std::swap(v[2], v[3]);

  AreaState& a = s.area;
  a.bounds16[kBoundNorth] = clear_low_bits(static_cast<std::uint32_t>((v[0] >> 7) + 256), 9);
  a.bounds16[kBoundSouth] = clear_low_bits(static_cast<std::uint32_t>(v[1] >> 7), 9);
  // The east edge rounds to the nearest multiple of 65536. Within half a unit
  // of 180 degrees that would pass the largest longitude and wrap round to
  // -180, turning the block inside out, so it stays at the last multiple below.
  const std::int64_t east = (std::int64_t{v[2]} + 0x8000) & ~std::int64_t{0xFFFF};
  a.bounds16[kBoundEast] = static_cast<std::int32_t>(std::min<std::int64_t>(east, kLargestEastEdge));
  a.bounds16[kBoundWest] = clear_low_bits(static_cast<std::uint32_t>(v[3]), 16);

  bgl::put_u8(h + 0, kArea16Block.entry_kind);
  bgl::put_i16(h + 3, a.bounds16[kBoundNorth] >> 9);
  bgl::put_i16(h + 6, a.bounds16[kBoundSouth] >> 9);
  bgl::put_i16(h + 9, a.bounds16[kBoundEast] >> 16);
  bgl::put_i16(h + 12, a.bounds16[kBoundWest] >> 16);
  return p;
}

const char* handle_area15(AssemblerState& s, const char* ops) {
  std::uint8_t* h = open_block(s, kDynamicBlock);
  if (!h) return ops;
  std::int32_t first[4];
  const char* p = parse_bounds(s, ops, first, 16, 16, false);
  std::int16_t second[4];
  for (int i = 0; i < 4; ++i) second[i] = static_cast<std::int16_t>(first[i]);

  if (*p == '&') {
    second[kBoundNorth] = static_cast<std::int16_t>(second[kBoundNorth] + 325);
    second[kBoundSouth] = static_cast<std::int16_t>(second[kBoundSouth] - 325);
    second[kBoundEast] = static_cast<std::int16_t>(second[kBoundEast] + 273);
    second[kBoundWest] = static_cast<std::int16_t>(second[kBoundWest] - 273);
    p = next_operand(s, p, Follows::End);
  } else if (*p != ')') {
    std::int32_t read[4];
    p = parse_bounds(s, p, read, 16, 16, true);
    for (int i = 0; i < 4; ++i) second[i] = static_cast<std::int16_t>(read[i]);
    const auto first16 = [&](int i) { return static_cast<std::int16_t>(first[i]); };
    if (second[kBoundNorth] < first16(kBoundNorth) || first16(kBoundSouth) < second[kBoundSouth] ||
        second[kBoundEast] < first16(kBoundEast) || first16(kBoundWest) < second[kBoundWest]) {
      report_error(s, kSecondBoundaryMessage);
    }
  }

  bgl::put_u8(h + 0, kDynamicBlock.entry_kind);
  for (int i = 0; i < 4; ++i) {
    bgl::put_i16(h + 1 + 2 * i, first[i]);
    bgl::put_i16(h + 11 + 2 * i, second[i]);
  }
  return p;
}

const char* handle_enda(AssemblerState& s, const char* ops) {
  close_block(s, kVisualBlock);
  s.area_closed = true;  // a full store is written out as a chunk after this statement
  return next_word(ops);
}

const char* handle_end16(AssemblerState& s, const char* ops) {
  close_block(s, kArea16Block);
  return next_word(ops);
}

const char* handle_end15(AssemblerState& s, const char* ops) {
  close_block(s, kDynamicBlock);
  return next_word(ops);
}

void close_area_at_pass_end(AssemblerState& s) {
  const BlockKind* k = kind_of(s.area.open_kind);
  if (!s.area.in_area || !k) return;
  report_warning(s, kBlockNotClosedFormat, k->opener, s.area.open_line, k->closer);
  s.exit_code = 1;
  clear_block(s);
  for (std::int32_t& b : s.area.bounds16) b = 0;
}
