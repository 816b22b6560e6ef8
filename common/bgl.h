// BGL container: header layout, section table, directory records and
// little-endian byte helpers. Shared by the assembler and the linker; knows
// nothing of either program's state.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bgl {

// ---- header -------------------------------------------------------------
inline constexpr std::size_t kHeaderSize = 128;

inline constexpr std::size_t kTypeCode = 0;          // int16
inline constexpr std::size_t kNorthBound = 2;        // int32, latitude >> 7
inline constexpr std::size_t kSouthBound = 6;        // int32
inline constexpr std::size_t kEastBound = 10;        // int32, longitude
inline constexpr std::size_t kWestBound = 14;        // int32
inline constexpr std::size_t kVorIlsOffset = 18;     // int32, section 0
inline constexpr std::size_t kFirstFreqIndex = 22;   // int16
inline constexpr std::size_t kLastFreqIndex = 24;    // int16
inline constexpr std::size_t kSynthOffset = 26;      // 6 x int32, sections 1..6
inline constexpr std::size_t kVisualOffset = 58;     // section 9
inline constexpr std::size_t kMenuOffset = 66;       // section 11
inline constexpr std::size_t kAtisOffset = 74;       // section 13
inline constexpr std::size_t kNdbOffset = 78;        // section 14
inline constexpr std::size_t kDynamicOffset = 82;    // section 15
inline constexpr std::size_t kHeaderValues = 86;     // 8 x int16
inline constexpr int kHeaderValueCount = 8;
inline constexpr std::size_t kMarkersOffset = 102;   // section 16
inline constexpr std::size_t kReserved = 126;        // 2 bytes, always 0

// offset of the synth_offset field of group g (1..6)
constexpr std::size_t synth_offset_field(int group) { return kSynthOffset + 4 * static_cast<std::size_t>(group - 1); }

// ---- section table ------------------------------------------------------
inline constexpr int kSectionCount = 22;

enum class DirectoryKind : std::uint8_t { FreqIndex, SynthIndex, BandList, MenuGroups, None };

struct SectionInfo {
  int number;
  std::size_t header_offset;
  const char* name;  // the name under which the linker reports the section
  DirectoryKind directory;
};

extern const SectionInfo kSections[kSectionCount];

// ---- directory records --------------------------------------------------
inline constexpr std::uint8_t kLatBandTag = 0x15;
inline constexpr std::size_t kLatBandEntrySize = 9;   // tag, lat_low, lat_high, data_offset
inline constexpr std::uint8_t kFreqIndexTag = 1;
inline constexpr std::size_t kFreqIndexEntrySize = 5; // tag, list offset
inline constexpr std::uint8_t kSynthIndexTag = 0x16;
inline constexpr std::size_t kSynthIndexEntrySize = 7; // tag, key, block list offset
inline constexpr std::uint8_t kMenuGroupTag = 1;
inline constexpr std::size_t kMenuGroupHeadSize = 7;   // tag, length, entry list offset
inline constexpr std::uint8_t kMenuEntryTag = 3;
inline constexpr std::size_t kSynthBlockSize = 10;     // BLOCK record, first byte 4

// record framing inside band lists
inline constexpr std::size_t kVorRecordSize = 44;  // first byte 4
inline constexpr std::size_t kIlsRecordSize = 54;  // first byte 5
inline constexpr std::size_t kNdbRecordSize = 42;  // first byte 4

// frequency index of a frequency in hundredths of a MHz (truncating division)
constexpr std::int32_t freq_index(std::int32_t hundredths) { return (hundredths - 10800) / 5; }

// high 16 bits of a 32-bit latitude, rounded toward minus infinity
constexpr std::int16_t high16(std::int32_t v) { return static_cast<std::int16_t>(v >> 16); }

// ---- little-endian helpers on raw memory ----------------------------------
inline void put_u8(std::uint8_t* p, std::uint32_t v) { p[0] = static_cast<std::uint8_t>(v); }
inline void put_u16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put_u32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}
// The low 24 bits: a latitude or longitude >> 8, or a 1/256-unit distance.
inline void put_int24(std::uint8_t* p, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  p[0] = static_cast<std::uint8_t>(u);
  p[1] = static_cast<std::uint8_t>(u >> 8);
  p[2] = static_cast<std::uint8_t>(u >> 16);
}
inline void put_i16(std::uint8_t* p, std::int32_t v) { put_u16(p, static_cast<std::uint32_t>(v)); }
inline void put_i32(std::uint8_t* p, std::int32_t v) { put_u32(p, static_cast<std::uint32_t>(v)); }

inline std::uint8_t get_u8(const std::uint8_t* p) { return p[0]; }
inline std::uint16_t get_u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int16_t get_i16(const std::uint8_t* p) { return static_cast<std::int16_t>(get_u16(p)); }
inline std::uint32_t get_u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t get_i32(const std::uint8_t* p) { return static_cast<std::int32_t>(get_u32(p)); }

// ---- a bounded writer: refuses to write past the end of its buffer --------
class ByteWriter {
 public:
  ByteWriter(std::uint8_t* data, std::size_t capacity) : data_(data), cap_(capacity) {}
  std::size_t pos() const { return pos_; }
  std::size_t capacity() const { return cap_; }
  bool overflowed() const { return overflow_; }
  std::uint8_t* data() const { return data_; }
  bool fits(std::size_t n) const { return pos_ <= cap_ && n <= cap_ - pos_; }

  bool u8(std::uint32_t v) { return put(1, [&](std::uint8_t* p) { put_u8(p, v); }); }
  bool u16(std::uint32_t v) { return put(2, [&](std::uint8_t* p) { put_u16(p, v); }); }
  bool i16(std::int32_t v) { return put(2, [&](std::uint8_t* p) { put_i16(p, v); }); }
  bool i32(std::int32_t v) { return put(4, [&](std::uint8_t* p) { put_i32(p, v); }); }
  bool u32(std::uint32_t v) { return put(4, [&](std::uint8_t* p) { put_u32(p, v); }); }
  bool int24(std::int32_t v) { return put(3, [&](std::uint8_t* p) { put_int24(p, v); }); }
  bool bytes(const void* src, std::size_t n);
  bool zeros(std::size_t n);

 private:
  template <class F>
  bool put(std::size_t n, F f) {
    if (!fits(n)) {
      overflow_ = true;
      return false;
    }
    f(data_ + pos_);
    pos_ += n;
    return true;
  }
  std::uint8_t* data_;
  std::size_t cap_;
  std::size_t pos_ = 0;
  bool overflow_ = false;
};

// LatBandEntry: tag 0x15, lat_low, lat_high, data_offset (9 bytes)
void put_lat_band_entry(std::uint8_t* p, std::int16_t lat_low, std::int16_t lat_high, std::int32_t data_offset);

}  // namespace bgl
