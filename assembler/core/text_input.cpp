/*
 * Feeds characters to a reader a block at a time, from a stdio stream or a text in memory, through
 * one pair of pointers, pos and end. Whether `file` is set selects the branch: a stream is read
 * into the input's own block, a memory text is exposed in place as slices. For a stream,
 * block_offset must follow the start of the block, because offsets and seeks are computed from it.
 */
#include "assembler/core/text_input.h"

#include "common/file_kind.h"

#include <sys/stat.h>

#include <new>

namespace {

// Takes over f at once: it is closed when an allocation fails, so the caller must not close it
// after a null result.
TextInput* wrap(std::FILE* f, std::size_t block_size) {
  auto* in = new (std::nothrow) TextInput;
  if (in) {
    in->block_size = block_size < 1 ? 1 : block_size;
    in->block.reset(new (std::nothrow) char[in->block_size]);
  }
  if (!in || !in->block) {
    delete in;
    std::fclose(f);
    return nullptr;
  }
  in->file = f;
  in->pos = in->end = in->block.get();
  return in;
}

}  // namespace

std::FILE* open_readable_file(const char* path) {
  std::FILE* f = open_for_reading(path);
  if (!f) return nullptr;
  // Opening a directory can succeed and fail at the first read, so one character is read and
  // pushed back.
  int c = std::getc(f);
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

TextInput* open_text_input(const char* path, std::size_t block_size) {
  std::FILE* f = open_readable_file(path);
  return f ? wrap(f, block_size) : nullptr;
}

TextInput* adopt_text_stream(std::FILE* f, std::size_t block_size) { return f ? wrap(f, block_size) : nullptr; }

namespace {

// The next slice of a text in memory: up to block_size characters from `from`.
void memory_slice(TextInput& in, const char* from) {
  in.pos = from;
  const std::size_t left = static_cast<std::size_t>(in.text_end - from);
  in.end = from + (left < in.block_size ? left : in.block_size);
}

}  // namespace

TextInput* open_text_memory(const char* text, std::size_t size, std::size_t block_size) {
  auto* in = new (std::nothrow) TextInput;
  if (!in) return nullptr;
  in->block_size = block_size < 1 ? 1 : block_size;
  in->text = text;
  in->text_end = text + size;
  memory_slice(*in, text);
  return in;
}

void close_text_input(TextInput* in) {
  if (!in) return;
  if (in->file) std::fclose(in->file);
  delete in;
}

void rewind_text_input(TextInput* in) {
  in->at_end = false;
  if (in->file) {
    std::rewind(in->file);
    in->pos = in->end = in->block.get();
    in->block_offset = 0;
    in->seek_pending = false;
  } else {
    memory_slice(*in, in->text);
  }
}

bool refill_text_input(TextInput& in) {
  if (in.at_end) return false;
  if (in.file) {
    if (in.seek_pending) {
      in.seek_pending = false;
      if (std::fseek(in.file, static_cast<long>(in.block_offset), SEEK_SET) != 0) {
        in.at_end = true;  // as a failed read
        return false;
      }
    } else {
      // Has to come before the pointers are reset: the length of the old block, say 4096 bytes
      // from offset 0, moves the offset to 4096. After a rewind that length is 0.
      in.block_offset += in.end - in.block.get();
    }
    in.pos = in.end = in.block.get();
    std::size_t n = std::fread(in.block.get(), 1, in.block_size, in.file);
    // A short block still counts; the end is noticed by the next refill, which reads nothing.
    if (n > 0) {
      in.end = in.pos + n;
      return true;
    }
  }
  if (!in.file && in.end < in.text_end) {
    memory_slice(in, in.end);
    return true;
  }
  in.pos = in.end;
  in.at_end = true;
  return false;
}

long long text_input_offset(const TextInput& in) {
  if (!in.file) return in.pos - in.text;
  return in.block_offset + (in.pos - in.block.get());
}

bool seek_text_input(TextInput& in, long long offset) {
  if (!in.file) {
    if (offset < 0 || offset > in.text_end - in.text) return false;
    memory_slice(in, in.text + offset);
    return true;
  }
  const long long held = in.end - in.block.get();
  // The offset just past the block is accepted too: pos then equals end, and the next refill
  // carries on without a seek.
  if (offset >= in.block_offset && offset <= in.block_offset + held) {
    in.pos = in.block.get() + (offset - in.block_offset);
    return true;
  }
  // Positioned when the next block is read, so that stepping over many
  // stretches of the file costs one seek.
  in.block_offset = offset;
  in.pos = in.end = in.block.get();
  in.seek_pending = true;
  return true;
}

bool text_input_seekable(const TextInput& in) {
  if (!in.file) return true;
  struct stat st {};
  int fd = fileno(in.file);
  // Seeking by 0 from the current position tests the stream without moving it.
  return fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::fseek(in.file, 0, SEEK_CUR) == 0;
}
