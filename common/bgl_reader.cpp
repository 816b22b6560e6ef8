/*
 * Answers reads at file offsets from one sliding window, and typed reads from bytes in memory.
 * open() fixes the size that read_at() checks against. A read the window cannot answer moves the
 * window to that read's start and fills it through fetch(), while a read of 64 KiB or more
 * bypasses it. Reading changes the window without a lock, so threads must not share a reader
 * unguarded.
 */
#include "common/bgl_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "common/bgl.h"

namespace bgl {

FileReader::~FileReader() { close(); }

// Empties the window by its length alone, so its memory is reused after the next open(). The stops
// are dropped too, so they must be given after open(). fetched_ keeps its count until another
// open() succeeds.
void FileReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  directory_ = false;
  size_ = 0;
  window_pos_ = 0;
  window_len_ = 0;
  stops_.clear();
}

void FileReader::set_read_ahead_stops(std::vector<std::int64_t> stops) {
  std::sort(stops.begin(), stops.end());
  stops_ = std::move(stops);
}

bool FileReader::open(const char* name) {
  close();
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  std::int64_t size = 0;
  if (S_ISREG(st.st_mode)) {
    size = static_cast<std::int64_t>(st.st_size);
  } else if (!S_ISDIR(st.st_mode)) {
    // A device or pipe: its size is where its end can be sought, and one that
    // cannot be sought cannot be read at offsets.
    off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) {
      ::close(fd);
      return false;
    }
    // fetch() uses pread, which ignores the file position, so nothing has to seek back from the
    // end.
    size = static_cast<std::int64_t>(end);
  }
  fd_ = fd;
  directory_ = S_ISDIR(st.st_mode);
  size_ = size;
  fetched_ = 0;
  return true;
}

bool FileReader::fetch(std::int64_t pos, std::uint8_t* dst, std::size_t n) {
  while (n > 0) {
    ssize_t got = ::pread(fd_, dst, n, static_cast<off_t>(pos));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file now ends before the size taken at open(); retrying would never finish.
    // Bytes copied so far stay in dst.
    if (got <= 0) return false;
    fetched_ += static_cast<std::uint64_t>(got);
    dst += got;
    pos += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

bool FileReader::read_at(std::int64_t pos, void* dst, std::size_t n) {
  if (fd_ < 0 || !contains(pos, static_cast<std::int64_t>(n))) return false;
  if (n == 0) return true;
  auto* out = static_cast<std::uint8_t*>(dst);
  const std::int64_t window_end = window_pos_ + static_cast<std::int64_t>(window_len_);
  if (pos >= window_pos_ && pos + static_cast<std::int64_t>(n) <= window_end) {
    std::memcpy(out, window_.data() + (pos - window_pos_), n);
    return true;
  }
  if (n >= kWindowSize) return fetch(pos, out, n);  // large reads go straight to the caller
  if (window_.empty()) window_.resize(kWindowSize);
  // Keep what the window already holds from pos on; fetch only the rest.
  std::size_t kept = 0;
  if (pos >= window_pos_ && pos < window_end) {
    // With a window over 0 to 65536, a read of 1000 bytes at 65000 keeps 536 bytes. They move to
    // the front, and fetching resumes at 65536.
    kept = static_cast<std::size_t>(window_end - pos);
    std::memmove(window_.data(), window_.data() + (pos - window_pos_), kept);
  }
  std::int64_t room = size_ - pos;
  // Takes the first stop at or past this read's end, so the cut never shortens the request itself.
  const auto stop = std::lower_bound(stops_.begin(), stops_.end(), pos + static_cast<std::int64_t>(n));
  if (stop != stops_.end()) room = std::min(room, *stop - pos);
  const std::size_t want = static_cast<std::size_t>(room < static_cast<std::int64_t>(kWindowSize) ? room : kWindowSize);
  window_pos_ = pos;
  // Only the kept bytes count until fetch() succeeds, so a failure leaves a short but valid
  // window. The read ends past the old window, so want exceeds kept and the subtraction cannot
  // wrap.
  window_len_ = kept;
  if (!fetch(pos + static_cast<std::int64_t>(kept), window_.data() + kept, want - kept)) return false;
  window_len_ = want;
  std::memcpy(out, window_.data(), n);
  return true;
}

bool FileReader::read_all(std::vector<std::uint8_t>& out) {
  // Size 0 yields an empty vector and success, even for a directory or a closed reader, so callers
  // must test for those first.
  out.assign(static_cast<std::size_t>(size_), 0);
  return size_ == 0 || read_at(0, out.data(), out.size());
}

bool read_whole_file(const std::string& name, std::vector<std::uint8_t>& out, std::string& error) {
  FileReader reader;
  if (!reader.open(name.c_str())) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  if (reader.is_directory()) {
    error = "is a directory";
    return false;
  }
  if (!reader.read_all(out)) {
    error = "cannot be read";
    return false;
  }
  return true;
}

// Like the other typed reads, leaves v unchanged when the field does not fit.
bool ByteSpan::u8(std::uint64_t pos, std::uint8_t& v) const {
  if (!contains(pos, 1)) return false;
  v = bytes_[pos];
  return true;
}

bool ByteSpan::u16(std::uint64_t pos, std::uint16_t& v) const {
  if (!contains(pos, 2)) return false;
  v = get_u16(bytes_.data() + pos);
  return true;
}

bool ByteSpan::i16(std::uint64_t pos, std::int16_t& v) const {
  if (!contains(pos, 2)) return false;
  v = get_i16(bytes_.data() + pos);
  return true;
}

bool ByteSpan::i32(std::uint64_t pos, std::int32_t& v) const {
  if (!contains(pos, 4)) return false;
  v = get_i32(bytes_.data() + pos);
  return true;
}

}  // namespace bgl
