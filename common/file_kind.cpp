#include "common/file_kind.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <system_error>

const char* special_file_kind(const std::string& name) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return nullptr;
  struct stat null_device;
  if (stat("/dev/null", &null_device) == 0 && st.st_dev == null_device.st_dev && st.st_ino == null_device.st_ino)
    return nullptr;
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "a device";
}

bool names_same_file(const std::string& a, const std::string& b) {
  if (a == b) return true;
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec) && !ec) return true;
  // Made absolute first: a relative name of which no part exists would
  // otherwise stay as written.
  const std::filesystem::path pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  if (ec) return false;
  const std::filesystem::path pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  return !ec && pa == pb;
}

std::FILE* open_for_reading(const std::string& name, int wait_ms) {
  // Opened without waiting: a plain open of a FIFO waits for a writer.
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st;
  int first = -1;  // a character taken while looking for the writer
  if (fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
    pollfd p{fd, POLLIN, 0};
    int ready;
    do ready = poll(&p, 1, wait_ms);
    while (ready < 0 && errno == EINTR);
    if (ready == 0) {
      // Nothing came: with no writer a read ends at once, with a silent
      // writer it would have to wait.
      unsigned char c;
      const ssize_t n = read(fd, &c, 1);
      if (n == 0) {
        close(fd);
        errno = ENXIO;
        return nullptr;
      }
      if (n == 1) first = c;
    }
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    const int error = errno;
    close(fd);
    errno = error;
    return nullptr;
  }
  std::FILE* f = fdopen(fd, "r");
  if (!f) {
    const int error = errno;
    close(fd);
    errno = error;
    return nullptr;
  }
  if (first >= 0) std::ungetc(first, f);
  return f;
}
