#include "common/file_kind.h"

#include <sys/stat.h>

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
