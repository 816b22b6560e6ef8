/*
 * Checks the pieces the binary container is built from: the section table against the header
 * layout, the little-endian readers and writers, the bounded byte writer and the small field
 * encoders. The tests share no state; they compare constant tables or small stack buffers with
 * bytes worked out by hand.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/bgl.h"

namespace {

TEST(Container, SectionTableMatchesHeaderLayout) {
  // Every section's header field must be a distinct int32 slot inside the
  // header, outside the fixed fields and the header values.
  for (int i = 0; i < bgl::kSectionCount; ++i) {
    const auto& sec = bgl::kSections[i];
    EXPECT_EQ(sec.number, i);
    EXPECT_LE(sec.header_offset + 4, bgl::kHeaderSize - 2) << sec.name;
    EXPECT_FALSE(sec.header_offset >= bgl::kHeaderValues && sec.header_offset < bgl::kMarkersOffset) << sec.name;
    // Asking for a gap of 4 also fixes the order: offsets must rise with the section number, so
    // distinct slots out of order fail too.
    for (int j = 0; j < i; ++j) EXPECT_GE(sec.header_offset, bgl::kSections[j].header_offset + 4) << sec.name;
  }
  EXPECT_EQ(bgl::kSections[16].header_offset, bgl::kMarkersOffset);
  EXPECT_EQ(bgl::synth_offset_field(6), 46u);
}

TEST(Container, LittleEndianRoundTrip) {
  std::uint8_t b[4];
  bgl::put_i32(b, -2);
  EXPECT_EQ(b[0], 0xFE);
  EXPECT_EQ(b[3], 0xFF);
  EXPECT_EQ(bgl::get_i32(b), -2);
  bgl::put_i16(b, 0x1234);
  EXPECT_EQ(b[0], 0x34);
  EXPECT_EQ(bgl::get_i16(b), 0x1234);
  bgl::put_i16(b, -16384);
  EXPECT_EQ(bgl::get_u16(b), 0xC000);
}

TEST(Container, ByteWriterRefusesToPassItsEnd) {
  std::uint8_t buf[6] = {};
  bgl::ByteWriter w(buf, 5);
  EXPECT_TRUE(w.i32(0x01020304));
  EXPECT_FALSE(w.i16(7));  // would end at 6
  EXPECT_TRUE(w.overflowed());
  // The refused i16 left the position at 4, so one byte still fits, and the overflow flag does not
  // block it.
  EXPECT_TRUE(w.u8(9));
  EXPECT_FALSE(w.u8(1));
  EXPECT_EQ(buf[5], 0);  // nothing written past the capacity
  EXPECT_EQ(w.pos(), 5u);
}

TEST(Container, LatBandEntryAndFrequencyIndex) {
  std::uint8_t b[9];
  bgl::put_lat_band_entry(b, -1, 300, 10);
  // After 0x15 come -1 in two bytes, 300 (0x012C) as 2C 01, and 10 in four bytes.
  const std::uint8_t want[9] = {0x15, 0xFF, 0xFF, 0x2C, 0x01, 0x0A, 0, 0, 0};
  EXPECT_EQ(std::memcmp(b, want, 9), 0);
  EXPECT_EQ(bgl::freq_index(11350), 110);
  EXPECT_EQ(bgl::freq_index(10795), -1);  // truncates toward zero
  EXPECT_EQ(bgl::freq_index(10790), -2);
  EXPECT_EQ(bgl::high16(-1), -1);
}

TEST(Container, PutInt24StoresLowBytesFirst) {
  std::uint8_t buf[5] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  bgl::put_int24(buf, 0x12345678);
  // The top byte 0x12 is dropped; the filler at index 3 shows that three bytes are written.
  EXPECT_EQ(buf[0], 0x78);
  EXPECT_EQ(buf[1], 0x56);
  EXPECT_EQ(buf[2], 0x34);
  EXPECT_EQ(buf[3], 0xAA);
  bgl::put_int24(buf + 1, -2);
  EXPECT_EQ(buf[1], 0xFE);
  EXPECT_EQ(buf[2], 0xFF);
  EXPECT_EQ(buf[3], 0xFF);
  EXPECT_EQ(buf[4], 0xAA);
}

}  // namespace
