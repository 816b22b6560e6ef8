// Area-block state: the scenery buffer, the open block and the running
// totals of the visual section.
#pragma once

#include <cstdint>
#include <memory>

inline constexpr int kMaxScbuf = 20480;  // max_scbuf: bytes per block, header included

// Which opening statement opened the block in the scenery buffer.
enum class AreaKind : std::uint8_t { None, Visual, Area16, Dynamic };

// Indices into AreaState::bounds16.
enum Bound16 { kBoundNorth = 0, kBoundSouth = 1, kBoundEast = 2, kBoundWest = 3 };

struct AreaState {
  std::unique_ptr<std::uint8_t[]> scenery_buffer;  // kMaxScbuf bytes, allocated by the first opening statement
  bool in_area = false;
  AreaKind open_kind = AreaKind::None;
  int open_line = 0;              // line of the opening statement, for the end-of-pass report
  std::int32_t area_offset = 0;   // bytes of the open block so far, header included; the write
                                  // position is scenery_buffer + area_offset
  // Set when an encoder asked for more room than the buffer has left. Nothing
  // more is written into the block, and its closing statement refuses it.
  bool scbuf_overflow = false;
  std::int32_t refused_bytes = 0;  // bytes asked for after the overflow, for the close statistics

  // Area-16 bounds after rounding: north and south in 1/128 latitude units
  // (multiples of 512), east and west as 32-bit longitudes (multiples of
  // 65536). Set by AREA16(, cleared by END16 and END15.
  std::int32_t bounds16[4] = {};
  int next_point_index = 0;

  // Section 9: its band head is still to be written.
  bool visual_band_pending = true;
  // Totals of the visual pass: blocks and bytes written in its chunks.
  int visual_blocks = 0;
  std::int32_t visual_bytes = 0;
};
