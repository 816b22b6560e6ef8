/*
 * Checks the reading side of BGL files: a buffered file reader, a call that loads a whole file,
 * and a span that reads fields within bounds. The file tests write a known byte pattern to a
 * temporary file, read it back in pieces and compare. They also compare the count of bytes fetched
 * with the file size, which shows whether a part of the file was fetched twice. A reader has to be
 * opened first, and read-ahead stops are set between opening and reading.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/bgl_reader.h"

namespace {

// The process id and a counter make the name unique among test processes and among calls. The
// stream is a temporary, so the file is complete when the statement ends. The caller removes it.
std::string temp_file(const std::vector<std::uint8_t>& bytes) {
  static int n = 0;
  auto path = std::filesystem::temp_directory_path() / ("bgl_reader_test_" + std::to_string(::getpid()) + "_" +
                                                        std::to_string(n++) + ".bin");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

std::vector<std::uint8_t> counting(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  // Adding i >> 8 shifts each block of 256 by one: byte 0 is 0 and byte 256 is 1. Data read from a
  // place 256 bytes off therefore does not pass.
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
  return v;
}

TEST(FileReader, ReadsAreAllOrNothingAndNeverPassTheEnd) {
  const auto bytes = counting(300);
  const std::string path = temp_file(bytes);
  bgl::FileReader r;
  ASSERT_TRUE(r.open(path.c_str()));
  EXPECT_EQ(r.size(), 300);
  std::uint8_t buf[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  struct Case { std::int64_t pos; std::size_t n; bool ok; };
  // 292 + 8 ends exactly at 300 and fits, while 293 + 8 is one too far. Reading nothing at the end
  // is allowed. INT64_MAX would overflow in a plain pos + n test.
  const Case cases[] = {{0, 8, true}, {292, 8, true}, {293, 8, false}, {300, 0, true},
                        {300, 1, false}, {-1, 1, false}, {INT64_MAX, 1, false}};
  for (const Case& c : cases) {
    std::fill(std::begin(buf), std::end(buf), 0xAA);
    EXPECT_EQ(r.read_at(c.pos, buf, c.n), c.ok) << c.pos << "+" << c.n;
    // With n at 0 the index n - 1 would wrap around.
    if (c.ok && c.n) {
      EXPECT_EQ(buf[c.n - 1], bytes[static_cast<std::size_t>(c.pos) + c.n - 1]);
    }
    if (!c.ok) {
      EXPECT_EQ(buf[0], 0xAA) << "a failed read delivers nothing";
    }
  }
  std::remove(path.c_str());
}

TEST(FileReader, ForwardWalkFetchesEveryByteOnce) {
  // Records of odd sizes that straddle the window boundaries, read in order,
  // and each record read a second time from what is already buffered.
  const std::size_t n = 3 * bgl::FileReader::kWindowSize + 123;
  const auto bytes = counting(n);
  const std::string path = temp_file(bytes);
  bgl::FileReader r;
  ASSERT_TRUE(r.open(path.c_str()));
  std::vector<std::uint8_t> got(n);
  std::size_t at = 0;
  // Steps run 1, 14, 27 and so on, and stay between 13 and 109 after the first, so at keeps
  // growing.
  for (std::size_t step = 1; at < n; step = step % 97 + 13) {
    std::size_t len = std::min(step, n - at);
    ASSERT_TRUE(r.read_at(static_cast<std::int64_t>(at), got.data() + at, len));
    ASSERT_TRUE(r.read_at(static_cast<std::int64_t>(at), got.data() + at, len));  // the same record again
    at += len;
  }
  EXPECT_EQ(got, bytes);
  // Equal only if neither the repeated reads nor the records across a window boundary fetched a
  // byte again.
  EXPECT_EQ(r.bytes_fetched(), n);
  std::remove(path.c_str());
}

TEST(FileReader, PartsWalkedOutOfOrderAreFetchedOnceWithReadAheadStops) {
  // Parts smaller and larger than the window, walked in another order than
  // they lie in the file, each from its start on in records of odd sizes; one
  // record straddles a stop. A window without stops reads into the next part
  // and fetches those bytes again when that part's walk comes back to them.
  const std::int64_t w = static_cast<std::int64_t>(bgl::FileReader::kWindowSize);
  // Part 2 is 17 bytes longer than a window and part 3 is just 23 bytes long.
  const std::vector<std::int64_t> starts = {0, 128, 1000, 1000 + w + 17, 1000 + w + 40, 3 * w};
  const std::int64_t size = 3 * w + 5000;
  const auto bytes = counting(static_cast<std::size_t>(size));
  const std::string path = temp_file(bytes);
  const int order[] = {0, 4, 1, 2, 5, 3};
  for (bool stops : {true, false}) {
    bgl::FileReader r;
    ASSERT_TRUE(r.open(path.c_str()));
    // Handed over from last to first, so the reader may not count on sorted stops.
    if (stops) r.set_read_ahead_stops(std::vector<std::int64_t>(starts.rbegin(), starts.rend()));
    std::vector<std::uint8_t> got(bytes.size());
    for (int part : order) {
      const std::int64_t end = part + 1 < static_cast<int>(starts.size()) ? starts[part + 1] : size;
      std::int64_t at = starts[part];
      for (std::int64_t step = 5; at < end; step = step % 301 + 7) {
        // The last record of part 1 runs 3 bytes into part 2.
        const std::int64_t len = part == 1 && at + step >= end ? end - at + 3 : std::min(step, end - at);
        ASSERT_TRUE(r.read_at(at, got.data() + at, static_cast<std::size_t>(len))) << part << " " << at;
        at += len;
      }
    }
    EXPECT_EQ(got, bytes);
    if (stops) {
      EXPECT_EQ(r.bytes_fetched(), static_cast<std::uint64_t>(size));
    } else {
      EXPECT_GT(r.bytes_fetched(), static_cast<std::uint64_t>(size));
    }
  }
  std::remove(path.c_str());
}

TEST(FileReader, DirectoriesAndMissingFiles) {
  bgl::FileReader r;
  EXPECT_FALSE(r.open("/nonexistent/bgl_reader_test"));
  // The same reader is used again after a failed open. A directory does open, but it has size 0
  // and gives no bytes.
  ASSERT_TRUE(r.open(std::filesystem::temp_directory_path().c_str()));
  EXPECT_TRUE(r.is_directory());
  EXPECT_EQ(r.size(), 0);
  std::uint8_t b;
  EXPECT_FALSE(r.read_at(0, &b, 1));
  std::vector<std::uint8_t> out;
  std::string error;
  EXPECT_FALSE(bgl::read_whole_file(std::filesystem::temp_directory_path().string(), out, error));
  EXPECT_EQ(error, "is a directory");
}

TEST(ByteSpan, FieldReadsStopAtTheEnd) {
  const std::uint8_t raw[] = {0x01, 0x02, 0x03, 0x04, 0x05};
  bgl::ByteSpan s{std::span<const std::uint8_t>(raw)};
  std::int32_t v = 0;
  std::uint16_t w = 0;
  EXPECT_TRUE(s.i32(1, v));
  // Bytes 1 to 4 are 02 03 04 05, lowest first.
  EXPECT_EQ(v, 0x05040302);
  // Would need bytes 2 to 5, but the last index is 4.
  EXPECT_FALSE(s.i32(2, v));
  // UINT64_MAX + 2 wraps to 1, which a plain sum would take as inside the span.
  EXPECT_FALSE(s.u16(UINT64_MAX, w));
  EXPECT_TRUE(s.sub(5, 0).empty());
  // One byte is left at 4, yet a range that does not fit gives an empty span and not a shortened
  // one.
  EXPECT_TRUE(s.sub(4, 2).empty());
}

}  // namespace
