/*
 * Reads an input at a movable position, or builds an output by appending through a memory buffer.
 * For output, size_ is the append position, and the buffer holds the bytes from buffer_start_ up
 * to size_, while everything below buffer_start_ has been handed to the system. Output goes either
 * straight into a named file or through replacing_, which commit completes or discards. Write
 * errors do not stop the caller; they set write_failed_, which stays set until the next output is
 * opened.
 */
#include "linker/binary_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace torbind {

BinaryFile::~BinaryFile() { close(); }

void BinaryFile::close() {
  input_.close();
  // A file written in place keeps what was written, as a stream closed
  // without a commit would.
  if (file_ && (!replacing_.is_open() || replacing_.in_place())) flush();
  // The stream of replacing_ belongs to it and is closed there; only one opened by open_output is
  // closed here.
  if (replacing_.is_open()) replacing_.discard();
  else if (file_) std::fclose(file_);
  release_output();
  size_ = 0;
}

void BinaryFile::release_output() {
  file_ = nullptr;
  fd_ = -1;
  buffer_.clear();
  buffer_.shrink_to_fit();
  buffer_start_ = 0;
  pos_ = 0;
}

bool BinaryFile::open_input(const char* name) {
  close();
  if (!input_.open(name)) return false;
  size_ = input_.size();
  pos_ = 0;
  return true;
}

void BinaryFile::start_output(std::FILE* file) {
  file_ = file;
  fd_ = fileno(file);
  // A pipe or a terminal takes bytes in order only; rewriting one fails, as
  // seeking its stream would.
  seekable_ = ::lseek(fd_, 0, SEEK_CUR) >= 0;
  buffer_start_ = 0;
  output_writes_ = 0;
}

bool BinaryFile::open_output(const char* name) {
  close();
  // Opening with "r+b" keeps the content of an existing file; "w+b", which would empty it, serves
  // only when that fails, as for a new file.
  std::FILE* f = std::fopen(name, "r+b");
  if (!f) f = std::fopen(name, "w+b");
  write_failed_ = false;
  if (f) start_output(f);
  return f != nullptr;
}

bool BinaryFile::create_output(const char* name) {
  close();
  write_failed_ = false;
  if (!replacing_.open(name)) return false;
  start_output(replacing_.stream());
  return true;
}

bool BinaryFile::commit(bool keep) {
  if (!replacing_.is_open()) return true;
  if (keep || replacing_.in_place()) flush();
  // size() still tells what was written, for the map of the link.
  release_output();
  if (!keep) {
    replacing_.discard();
    return true;
  }
  return replacing_.commit();
}

// Hands n bytes to the system at file offset pos: all of them, or false.
bool BinaryFile::put(std::int64_t pos, const std::uint8_t* src, std::size_t n) {
  // The system may accept fewer bytes than asked, so the loop goes on from where it stopped. An
  // interrupted call is retried, and a result of 0 counts as failure so the loop cannot spin.
  while (n > 0) {
    ++output_writes_;
    const ssize_t done = seekable_ ? ::pwrite(fd_, src, n, static_cast<off_t>(pos)) : ::write(fd_, src, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    src += done;
    pos += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

// The end itself, pos == size_, is a valid position. Together with read this keeps pos_ at or
// below size_, which the subtraction in read depends on.
bool BinaryFile::seek(std::int64_t pos) {
  if (!input_.is_open() || pos < 0 || pos > size_) return false;
  pos_ = pos;
  return true;
}

bool BinaryFile::read(void* dst, std::size_t n) {
  if (!input_.is_open() || n > static_cast<std::uint64_t>(size_ - pos_)) return false;
  if (!input_.read_at(pos_, dst, n)) return false;
  pos_ += static_cast<std::int64_t>(n);
  return true;
}

void BinaryFile::append(const void* src, std::size_t n) {
  if (!file_ || n == 0) return;
  if (buffer_.empty()) buffer_.resize(kOutputBufferSize);
  const auto* from = static_cast<const std::uint8_t*>(src);
  while (n > 0) {
    std::size_t held = static_cast<std::size_t>(size_ - buffer_start_);
    // A full buffer is flushed only when more bytes arrive, so it can stay completely full between
    // calls.
    if (held == buffer_.size()) {
      flush();
      held = 0;
    }
    const std::size_t chunk = std::min(n, buffer_.size() - held);
    std::memcpy(buffer_.data() + held, from, chunk);
    size_ += static_cast<std::int64_t>(chunk);
    from += chunk;
    n -= chunk;
  }
}

void BinaryFile::append_zeros(std::size_t n) {
  static const std::uint8_t zeros[512] = {};
  while (n > 0) {
    std::size_t chunk = n < sizeof zeros ? n : sizeof zeros;
    append(zeros, chunk);
    n -= chunk;
  }
}

// Only bytes already appended can be rewritten; the file never grows here. With buffer_start_ 100
// and size_ 150, 20 bytes at 90 split in two: 10 go to the system at offset 90, and 10 to the
// start of the buffer.
void BinaryFile::write_at(std::int64_t pos, const void* src, std::size_t n) {
  if (!file_ || n == 0) return;
  if (pos < 0 || static_cast<std::uint64_t>(pos) + n > static_cast<std::uint64_t>(size_) || !seekable_) {
    write_failed_ = true;
    return;
  }
  const auto* from = static_cast<const std::uint8_t*>(src);
  // The part already with the system is rewritten there, the rest in the buffer.
  if (pos < buffer_start_) {
    const std::size_t below = static_cast<std::size_t>(std::min<std::int64_t>(buffer_start_ - pos, static_cast<std::int64_t>(n)));
    if (!put(pos, from, below)) write_failed_ = true;
    pos += static_cast<std::int64_t>(below);
    from += below;
    n -= below;
  }
  if (n > 0) std::memcpy(buffer_.data() + (pos - buffer_start_), from, n);
}

void BinaryFile::flush() {
  if (!file_) return;
  const std::size_t held = static_cast<std::size_t>(size_ - buffer_start_);
  if (held > 0 && !put(buffer_start_, buffer_.data(), held)) write_failed_ = true;
  // Moves on even after a failed write, so the buffer is free again and later bytes keep their
  // file offsets.
  buffer_start_ = size_;
}

}  // namespace torbind
