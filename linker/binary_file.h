// A binary file with bounded access. An input is read through the common BGL
// reader: positioned reads into its own buffer, never past the end of the file
// as it was when opened; a read either delivers every byte asked for or none.
// An output collects its bytes in a buffer of its own, which goes to the
// system in large positioned writes; writes append at the end or rewrite bytes
// already written (in the buffer while they are still there, else in the file
// itself). A failed write is remembered so the caller can report it once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "common/bgl_reader.h"
#include "common/replace_file.h"

namespace torbind {

class BinaryFile {
 public:
  // Bytes the output holds back before it hands them to the system.
  static constexpr std::size_t kOutputBufferSize = 256 * 1024;

  BinaryFile() = default;
  ~BinaryFile();
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  bool open_input(const char* name);    // read-only; also records the size
  bool open_output(const char* name);   // for update, created when missing, an existing one kept as it is
  // Starts the output anew: the bytes go to a file beside it that commit()
  // renames over it (a device, a file with several links or one in a
  // read-only folder is written in place), so a run that dies midway leaves
  // the previous file as it was.
  bool create_output(const char* name);
  // Ends the output: flushed and put in place. With `keep` false (a write
  // failed) a replaced file stays as it was.
  bool commit(bool keep = true);
  void close();
  bool is_open() const { return file_ != nullptr || input_.is_open(); }
  std::int64_t size() const { return size_; }
  std::int64_t position() const { return pos_; }

  // Input side. seek accepts 0 <= pos <= size.
  bool seek(std::int64_t pos);
  bool read(void* dst, std::size_t n);
  bool read_at(std::int64_t pos, void* dst, std::size_t n) { return seek(pos) && read(dst, n); }
  std::uint64_t bytes_fetched() const { return input_.bytes_fetched(); }
  void set_read_ahead_stops(std::vector<std::int64_t> stops) { input_.set_read_ahead_stops(std::move(stops)); }
  bool contains(std::int64_t pos, std::int64_t n = 1) const { return pos >= 0 && n >= 0 && pos <= size_ - n; }

  // Output side: append at the end, or rewrite bytes below the end.
  void append(const void* src, std::size_t n);
  void append_byte(std::uint8_t b) { append(&b, 1); }
  void append_zeros(std::size_t n);
  void write_at(std::int64_t pos, const void* src, std::size_t n);
  void flush();  // hands buffered bytes to the system; a failure counts as a failed write
  bool write_failed() const { return write_failed_; }

  // Calls that handed output bytes to the system so far.
  std::uint64_t output_writes() const { return output_writes_; }

 private:
  void start_output(std::FILE* file);
  // Forgets the output stream and its buffer (the size stays).
  void release_output();
  bool put(std::int64_t pos, const std::uint8_t* src, std::size_t n);

  bgl::FileReader input_;
  std::FILE* file_ = nullptr;  // output only; its own buffer is never used
  int fd_ = -1;                // output: the descriptor of file_
  bool seekable_ = false;      // output: bytes below the end can be rewritten
  ReplacingFile replacing_;    // the output started by create_output
  std::int64_t size_ = 0;
  std::int64_t pos_ = 0;       // input only
  std::vector<std::uint8_t> buffer_;  // output: the bytes from buffer_start_ to size_
  std::int64_t buffer_start_ = 0;     // output: everything before it is with the system
  std::uint64_t output_writes_ = 0;
  bool write_failed_ = false;
};

}  // namespace torbind
