#include "common/replace_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxLinkHops = 40;
constexpr std::size_t kTempStemLength = 200;  // of the 255 characters a name may have

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The path a symbolic link chain ends at (the path itself when it is no link).
std::string follow_links(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    const ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n <= 0) return path;
    link.resize(static_cast<std::size_t>(n));
    path = link[0] == '/' ? link : folder_of(path) + "/" + link;
  }
  return path;
}

// The temporary files not yet put in place, for the handler of the signals
// that end a process: each slot holds a path of its own or null.
constexpr int kPendingSlots = 64;
std::atomic<char*> g_pending[kPendingSlots];

extern "C" void remove_pending_and_end(int sig) {
  for (std::atomic<char*>& slot : g_pending)
    if (const char* path = slot.load()) unlink(path);
  // The handler was reset on entry: the signal, raised again, ends the
  // process as it would have without the handler once this returns.
  raise(sig);
}

void install_signal_handlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int sig : {SIGHUP, SIGINT, SIGPIPE, SIGTERM}) {
      struct sigaction old {};
      if (sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
      struct sigaction sa {};
      sa.sa_handler = remove_pending_and_end;
      sigemptyset(&sa.sa_mask);
      sa.sa_flags = SA_RESETHAND;
      sigaction(sig, &sa, nullptr);
    }
  });
}

// -1 when every slot is taken: that file is then only removed by its owner.
int remember_pending(const std::string& path) {
  install_signal_handlers();
  char* copy = strdup(path.c_str());
  if (!copy) return -1;
  for (int i = 0; i < kPendingSlots; ++i) {
    char* expected = nullptr;
    if (g_pending[i].compare_exchange_strong(expected, copy)) return i;
  }
  std::free(copy);
  return -1;
}

void forget_pending(int& slot) {
  if (slot < 0) return;
  std::free(g_pending[slot].exchange(nullptr));
  slot = -1;
}

unsigned new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

}  // namespace

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::open(const std::string& target) {
  discard();
  error_.clear();
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  const bool missing = !exists && errno == ENOENT;
  target_ = follow_links(target);
  // A link that leads to no path of that file (/dev/stdout on a pipe, a
  // descriptor of a deleted file) is opened by the name given, in place.
  struct stat reached;
  const bool same = !exists || (stat(target_.c_str(), &reached) == 0 && reached.st_dev == st.st_dev &&
                                reached.st_ino == st.st_ino);
  if (!same) target_ = target;
  // A file the user may not write stays refused, as a plain fopen refuses it,
  // though its folder would let a rename replace it.
  const bool replaceable =
      exists ? same && S_ISREG(st.st_mode) && st.st_nlink == 1 && access(target_.c_str(), W_OK) == 0 : missing;
  const std::string folder = folder_of(target_);
  if (replaceable && access(folder.c_str(), W_OK) == 0) {
    const std::size_t slash = target_.find_last_of('/');
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // Shortened where the name is near the longest the system takes, so
    // that a long name is replaced as a short one is.
    std::string templ = folder + "/." + base.substr(0, kTempStemLength) + ".XXXXXX";
    const int fd = mkstemp(templ.data());
    if (fd >= 0) {
      file_ = fdopen(fd, "w+b");
      if (!file_) {
        close(fd);
        unlink(templ.c_str());
      } else {
        temp_ = templ;
        pending_slot_ = remember_pending(temp_);
        mode_ = exists ? (st.st_mode & 07777) : new_file_mode();
        keep_owner_ = exists;
        owner_ = exists ? st.st_uid : 0;
        group_ = exists ? st.st_gid : 0;
        return true;
      }
    }
  }
  // In place: whatever cannot be replaced by a rename, or when no temporary
  // file can be made beside it.
  file_ = std::fopen(target_.c_str(), "w+b");
  if (!file_) error_ = std::strerror(errno);
  return file_ != nullptr;
}

bool ReplacingFile::commit() {
  if (!file_) return false;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  if (!ok) error_ = std::strerror(errno);
  if (!temp_.empty() && ok) {
    const int fd = fileno(file_);
    if (keep_owner_) {
      // Best effort: only the superuser may give a file to another owner.
      const int ignored = fchown(fd, owner_, group_);
      (void)ignored;
    }
    if (fchmod(fd, static_cast<mode_t>(mode_)) != 0) {
      ok = false;
      error_ = std::strerror(errno);
    }
  }
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    error_ = std::strerror(errno);
  }
  file_ = nullptr;
  if (!temp_.empty()) {
    forget_pending(pending_slot_);
    if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0) {
      ok = false;
      error_ = std::strerror(errno);
    }
    if (!ok) unlink(temp_.c_str());
    temp_.clear();
  }
  return ok;
}

void ReplacingFile::discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  forget_pending(pending_slot_);
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}
