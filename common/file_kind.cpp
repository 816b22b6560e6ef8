#include "common/file_kind.h"

#include <sys/stat.h>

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
