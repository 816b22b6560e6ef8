/*
 * Holds the table of file sections and the low-level writers for bounded buffers and latitude band
 * entries. The ByteWriter methods write a whole request or nothing, and record a failure in
 * overflow_.
 */
#include "common/bgl.h"

#include <cstring>

namespace bgl {

// Rows stand in section order, so a row's position equals its number. Header offsets follow 22 + 4
// x number only for sections 1 to 15: section 11 is at 66, but section 16 is at 102, not 86.
const SectionInfo kSections[kSectionCount] = {
    {0, 18, "VOR and ILS", DirectoryKind::FreqIndex},
    {1, 26, "Synth 1 blocks", DirectoryKind::SynthIndex},
    {2, 30, "Synth 2 blocks", DirectoryKind::SynthIndex},
    {3, 34, "Synth 3 blocks", DirectoryKind::SynthIndex},
    {4, 38, "Synth 4 blocks", DirectoryKind::SynthIndex},
    {5, 42, "Synth 5 blocks", DirectoryKind::SynthIndex},
    {6, 46, "Synth 6 blocks", DirectoryKind::SynthIndex},
    {7, 50, "Section 7", DirectoryKind::None},
    {8, 54, "Section 8", DirectoryKind::None},
    {9, 58, "Sect. 9 static visual", DirectoryKind::BandList},
    {10, 62, "Section 10", DirectoryKind::None},
    {11, 66, "Airport menu", DirectoryKind::MenuGroups},
    {12, 70, "Section 12", DirectoryKind::None},
    {13, 74, "ATIS", DirectoryKind::BandList},
    {14, 78, "NDB", DirectoryKind::BandList},
    {15, 82, "Dynamic scenery", DirectoryKind::BandList},
    {16, 102, "Markers, LandMe, etc.", DirectoryKind::BandList},
    {17, 106, "Section 17", DirectoryKind::None},
    {18, 110, "Section 18", DirectoryKind::None},
    {19, 114, "Section 19", DirectoryKind::None},
    {20, 118, "Section 20", DirectoryKind::None},
    {21, 122, "Section 21", DirectoryKind::None},
};

bool ByteWriter::bytes(const void* src, std::size_t n) {
  if (!fits(n)) {
    overflow_ = true;
    return false;
  }
  // memcpy must not get a null pointer even for 0 bytes, so an empty write skips it.
  if (n) std::memcpy(data_ + pos_, src, n);
  pos_ += n;
  return true;
}

bool ByteWriter::zeros(std::size_t n) {
  if (!fits(n)) {
    overflow_ = true;
    return false;
  }
  std::memset(data_ + pos_, 0, n);
  pos_ += n;
  return true;
}

// Fills 9 bytes from p, which the caller must provide: tag, two 16-bit limits and a 32-bit offset.
void put_lat_band_entry(std::uint8_t* p, std::int16_t lat_low, std::int16_t lat_high, std::int32_t data_offset) {
  put_u8(p, kLatBandTag);
  put_i16(p + 1, lat_low);
  put_i16(p + 3, lat_high);
  put_i32(p + 5, data_offset);
}

}  // namespace bgl
