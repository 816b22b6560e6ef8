// The one reader of untrusted BGL input. A file is opened once and read with
// positioned reads into the reader's own buffer; every read names its offset
// and length, is checked against the size the file had when it was opened,
// and delivers every byte asked for or none. Bytes already in the buffer are
// never fetched again, so a forward walk reads each byte of the file once.
//
// ByteSpan is the same discipline for bytes already in memory: every field
// read is checked against the span's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bgl {

class FileReader {
 public:
  static constexpr std::size_t kWindowSize = 64 * 1024;

  FileReader() = default;
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // False when the file cannot be opened. A directory opens (as a stream of
  // the C library would) but has size 0 and delivers nothing.
  bool open(const char* name);
  void close();
  bool is_open() const { return fd_ >= 0; }
  bool is_directory() const { return directory_; }
  std::int64_t size() const { return size_; }
  bool contains(std::int64_t pos, std::int64_t n = 1) const { return pos >= 0 && n >= 0 && pos <= size_ - n; }

  // Copies n bytes from offset pos: all of them, or none when the range is not
  // wholly inside the file or the system fails.
  bool read_at(std::int64_t pos, void* dst, std::size_t n);
  // Offsets the buffer does not read ahead across, such as the starts of the
  // parts of a file that are walked one at a time: a fetch for a read that
  // ends at or below a stop goes no further than the stop, so the bytes past
  // it are fetched when their own part is walked, and only then. Kept until
  // the file is closed; may be given again as more of the file is known.
  void set_read_ahead_stops(std::vector<std::int64_t> stops);
  // The whole file, read once.
  bool read_all(std::vector<std::uint8_t>& out);

  // Bytes fetched from the system so far (the proof that nothing is read twice).
  std::uint64_t bytes_fetched() const { return fetched_; }

 private:
  bool fetch(std::int64_t pos, std::uint8_t* dst, std::size_t n);

  int fd_ = -1;
  bool directory_ = false;
  std::int64_t size_ = 0;
  std::vector<std::int64_t> stops_;  // sorted
  std::vector<std::uint8_t> window_;
  std::int64_t window_pos_ = 0;  // file offset of window_[0]
  std::size_t window_len_ = 0;   // valid bytes in window_
  std::uint64_t fetched_ = 0;
};

// Reads a whole named file through a FileReader. `error` gets a one-line
// reason when it fails (cannot be opened, is a directory, cannot be read).
bool read_whole_file(const std::string& name, std::vector<std::uint8_t>& out, std::string& error);

// Checked little-endian reads from bytes in memory.
class ByteSpan {
 public:
  ByteSpan() = default;
  explicit ByteSpan(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  bool contains(std::uint64_t pos, std::uint64_t n = 1) const { return pos <= bytes_.size() && n <= bytes_.size() - pos; }
  std::span<const std::uint8_t> sub(std::uint64_t pos, std::uint64_t n) const {
    return contains(pos, n) ? bytes_.subspan(static_cast<std::size_t>(pos), static_cast<std::size_t>(n))
                            : std::span<const std::uint8_t>{};
  }

  bool u8(std::uint64_t pos, std::uint8_t& v) const;
  bool u16(std::uint64_t pos, std::uint16_t& v) const;
  bool i16(std::uint64_t pos, std::int16_t& v) const;
  bool i32(std::uint64_t pos, std::int32_t& v) const;

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace bgl
