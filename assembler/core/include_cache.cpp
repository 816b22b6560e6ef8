/*
 * Serves small files from memory through two linked maps: checked_ remembers what a name led to in
 * a pass, and entries_ owns the texts by device and inode. open tries the name first, then
 * compares the file's stat data with a kept entry, and reads the file only when both fail. Because
 * checked_ holds plain pointers into entries_, an entry may go only after the names that point to
 * it are cleared.
 */
#include "assembler/core/include_cache.h"

#include <sys/stat.h>

#include <cstdio>

#include "assembler/core/text_input.h"

namespace {

constexpr long long kMaxCachedFile = 256 * 1024;
// 2 << 20 is 2097152 bytes, room for eight files of the largest size kept.
constexpr std::size_t kMaxCacheBytes = 2 << 20;
constexpr std::size_t kMaxNames = 4096;

long long nanoseconds(const struct timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

}  // namespace

bool IncludeCache::served_in_pass(const char* path, int pass, int files_written) const {
  if (files_written != files_written_) return false;
  auto seen = checked_.find(path);
  return seen != checked_.end() && seen->second.pass == pass && seen->second.entry;
}

TextInput* IncludeCache::open(const char* path, std::size_t block_size, int pass, std::FILE* output,
                               int files_written) {
  if (files_written != files_written_) {
    entries_.clear();
    checked_.clear();
    bytes_ = 0;
    files_written_ = files_written;
  }
  auto seen = checked_.find(path);
  // A name already served in this pass is answered without another look at the disk.
  if (seen != checked_.end() && seen->second.pass == pass && seen->second.entry) {
    const Entry& e = *seen->second.entry;
    return open_text_memory(e.text.data(), e.text.size(), block_size);
  }
  struct stat st {};
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxCachedFile)
    return open_text_input(path, block_size);
  struct stat out {};
  // Device and inode are compared, not names, so the output is recognised under any path.
  if (output && fstat(fileno(output), &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino)
    return open_text_input(path, block_size);
  // Names are remembered up to a bound; past it a file is looked at anew
  // every time it is named.
  Checked spare;
  // A name already in the map may be updated even when the map is full; a new one then goes to the
  // local spare and is forgotten on return.
  Checked& check = checked_.size() < kMaxNames || checked_.count(path) ? checked_[path] : spare;
  // The entry stays null until a text is known to be good, so every early return below leaves the
  // name as not served.
  check = Checked{pass, nullptr};
  const auto key = std::make_pair(static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
  const long long size = st.st_size, mtime = nanoseconds(st.st_mtim), ctime = nanoseconds(st.st_ctim);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    const Entry& e = *it->second;
    if (e.size == size && e.mtime_ns == mtime && e.ctime_ns == ctime) {
      check.entry = it->second.get();
      return open_text_memory(e.text.data(), e.text.size(), block_size);
    }
    for (auto& [name, c] : checked_)
      if (c.entry == it->second.get()) c.entry = nullptr;
    bytes_ -= it->second->text.size();
    entries_.erase(it);
  }
  TextInput* in = open_text_input(path, block_size);
  if (!in || bytes_ + static_cast<std::size_t>(size) > kMaxCacheBytes) return in;
  // Read the whole text; a file that does not hold what its size said (it
  // is being written) is read as usual from the start.
  auto e = std::make_unique<Entry>();
  // The extra byte reveals a file that has grown: with a size of 100, a read of 101 bytes does not
  // match.
  e->text.resize(static_cast<std::size_t>(size) + 1);
  std::size_t n = std::fread(e->text.data(), 1, e->text.size(), in->file);
  if (n != static_cast<std::size_t>(size) || std::ferror(in->file)) {
    rewind_text_input(in);
    return in;
  }
  close_text_input(in);
  e->text.resize(n);
  e->size = size;
  e->mtime_ns = mtime;
  e->ctime_ns = ctime;
  bytes_ += n;
  Entry& kept = *(entries_[key] = std::move(e));
  check.entry = &kept;
  return open_text_memory(kept.text.data(), kept.text.size(), block_size);
}
