#include "assembler/core/source_copy.h"

#include <sys/stat.h>

#include <cstring>

#include "assembler/core/state.h"
#include "common/file_kind.h"

namespace {

bool is_regular(std::FILE* f) {
  struct stat st;
  return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

// Copies what is left of `in` to a new unlinked file, rewound.
std::FILE* copy_to_temporary(std::FILE* in) {
  std::FILE* copy = std::tmpfile();
  if (!copy) return nullptr;
  char chunk[8192];
  std::size_t n;
  bool ok = true;
  while (ok && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0) ok = std::fwrite(chunk, 1, n, copy) == n;
  if (!ok || std::ferror(in) || std::fflush(copy) != 0) {
    std::fclose(copy);
    return nullptr;
  }
  std::rewind(copy);
  return copy;
}

std::FILE* open_rewindable(const char* path) {
  if (std::strcmp(path, "-") == 0) {
    // Standard input is copied even when it is a regular file, so that the
    // run owns (and closes) the stream it reads.
    return copy_to_temporary(stdin);
  }
  std::FILE* f = open_readable_file(path);
  if (!f || is_regular(f)) return f;
  std::FILE* copy = copy_to_temporary(f);
  std::fclose(f);
  return copy;
}

}  // namespace

TextInput* open_source(const char* path, std::size_t block_size) {
  return adopt_text_stream(open_rewindable(path), block_size);
}
