#include "linker/binary_file.h"

#include <cstring>

namespace torbind {

BinaryFile::~BinaryFile() { close(); }

void BinaryFile::close() {
  input_.close();
  if (file_) std::fclose(file_);
  file_ = nullptr;
  size_ = 0;
  pos_ = 0;
}

bool BinaryFile::open_input(const char* name) {
  close();
  if (!input_.open(name)) return false;
  size_ = input_.size();
  pos_ = 0;
  return true;
}

bool BinaryFile::open_output(const char* name) {
  close();
  file_ = std::fopen(name, "r+b");
  if (!file_) file_ = std::fopen(name, "w+b");
  write_failed_ = false;
  return file_ != nullptr;
}

bool BinaryFile::create_output(const char* name) {
  close();
  file_ = std::fopen(name, "wb+");
  write_failed_ = false;
  return file_ != nullptr;
}

bool BinaryFile::position_at(std::int64_t pos) {
  if (pos_ == pos) return true;
  if (std::fseek(file_, static_cast<long>(pos), SEEK_SET) != 0) return false;
  pos_ = pos;
  return true;
}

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
  if (!position_at(size_)) {
    write_failed_ = true;
    return;
  }
  std::size_t put = std::fwrite(src, 1, n, file_);
  pos_ += static_cast<std::int64_t>(put);
  size_ = pos_;
  if (put != n) write_failed_ = true;
}

void BinaryFile::append_zeros(std::size_t n) {
  static const std::uint8_t zeros[512] = {};
  while (n > 0) {
    std::size_t chunk = n < sizeof zeros ? n : sizeof zeros;
    append(zeros, chunk);
    n -= chunk;
  }
}

void BinaryFile::write_at(std::int64_t pos, const void* src, std::size_t n) {
  if (!file_ || n == 0) return;
  if (pos < 0 || static_cast<std::uint64_t>(pos) + n > static_cast<std::uint64_t>(size_) || !position_at(pos)) {
    write_failed_ = true;
    return;
  }
  std::size_t put = std::fwrite(src, 1, n, file_);
  pos_ += static_cast<std::int64_t>(put);
  if (put != n) write_failed_ = true;
}

void BinaryFile::flush() {
  if (file_ && std::fflush(file_) != 0) write_failed_ = true;
}

}  // namespace torbind
