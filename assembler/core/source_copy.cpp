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

// Opens a file for reading. A name that opens but cannot be read (a
// directory) counts as not opened, so it is reported like a missing file; so
// does a FIFO that no writer opens (errno ENXIO).
std::FILE* open_readable(const char* path) {
  std::FILE* f = open_for_reading(path);
  if (!f) return nullptr;
  const int c = std::getc(f);
  if (c != EOF) {
    std::ungetc(c, f);
  } else if (std::ferror(f)) {
    std::fclose(f);
    return nullptr;
  } else {
    std::clearerr(f);  // an empty file: its end is found by the first statement read
  }
  return f;
}

std::FILE* open_rewindable(const char* path) {
  if (std::strcmp(path, "-") == 0) {
    // Standard input is copied even when it is a regular file, so that the
    // run owns (and closes) the stream it reads.
    return copy_to_temporary(stdin);
  }
  std::FILE* f = open_readable(path);
  if (!f || is_regular(f)) return f;
  std::FILE* copy = copy_to_temporary(f);
  std::fclose(f);
  return copy;
}

}  // namespace

TextInput* open_source(const char* path, std::size_t block_size) {
  return adopt_text_stream(open_rewindable(path), block_size);
}
