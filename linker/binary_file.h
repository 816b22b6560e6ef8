// A binary file with bounded access. An input is read through the common BGL
// reader: positioned reads into its own buffer, never past the end of the file
// as it was when opened; a read either delivers every byte asked for or none.
// An output is written through a stream: writes append at the end or rewrite
// bytes already written; a failed write is remembered so the caller can report
// it once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/bgl_reader.h"

namespace torbind {

class BinaryFile {
 public:
  BinaryFile() = default;
  ~BinaryFile();
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  bool open_input(const char* name);    // read-only; also records the size
  bool open_output(const char* name);   // for update, created when missing, an existing one kept as it is
  bool create_output(const char* name); // "wb+", truncating an existing file
  void close();
  bool is_open() const { return file_ != nullptr || input_.is_open(); }
  std::int64_t size() const { return size_; }
  std::int64_t position() const { return pos_; }

  // Input side. seek accepts 0 <= pos <= size.
  bool seek(std::int64_t pos);
  bool read(void* dst, std::size_t n);
  bool read_at(std::int64_t pos, void* dst, std::size_t n) { return seek(pos) && read(dst, n); }
  std::uint64_t bytes_fetched() const { return input_.bytes_fetched(); }
  bool contains(std::int64_t pos, std::int64_t n = 1) const { return pos >= 0 && n >= 0 && pos <= size_ - n; }

  // Output side: append at the end, or rewrite bytes below the end.
  void append(const void* src, std::size_t n);
  void append_byte(std::uint8_t b) { append(&b, 1); }
  void append_zeros(std::size_t n);
  void write_at(std::int64_t pos, const void* src, std::size_t n);
  void flush();  // hands buffered bytes to the system; a failure counts as a failed write
  bool write_failed() const { return write_failed_; }

 private:
  bool position_at(std::int64_t pos);

  bgl::FileReader input_;
  std::FILE* file_ = nullptr;  // output only
  std::int64_t size_ = 0;
  std::int64_t pos_ = 0;
  bool write_failed_ = false;
};

}  // namespace torbind
