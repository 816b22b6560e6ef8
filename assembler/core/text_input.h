// TextInput: a text file (the source, an include file or a macro file) read
// in large blocks into a buffer of its own. The statement reader takes the
// characters straight from [pos, end) and asks for the next block when they
// run out; `at_end` is set once a read finds nothing more, and stays set
// until the input is rewound.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

inline constexpr std::size_t kDefaultBlockSize = 128 * 1024;

struct TextInput {
  std::FILE* file = nullptr;  // owned; nullptr for a text held in memory
  std::unique_ptr<char[]> block;
  std::size_t block_size = 0;
  const char* pos = nullptr;  // next character
  const char* end = nullptr;  // end of the characters at hand
  const char* text = nullptr;  // a text held in memory: its start, for rewinding
  const char* text_end = nullptr;
  long long block_offset = 0;  // file offset of the block's first character
  bool seek_pending = false;   // the file is positioned at block_offset when the next block is read
  bool at_end = false;
};

// Opens a file for reading as text; nullptr when it cannot be opened. A name
// that opens but cannot be read (a directory) counts as not opened, so it is
// reported like a missing file.
// Opens a file for reading. A name that opens but cannot be read (a
// directory) counts as not opened, so it is reported like a missing file; so
// does a FIFO that no writer opens (errno ENXIO).
std::FILE* open_readable_file(const char* path);
TextInput* open_text_input(const char* path, std::size_t block_size = kDefaultBlockSize);
// Takes over an open stream (a test's in-memory stream, standard input).
TextInput* adopt_text_stream(std::FILE* f, std::size_t block_size = kDefaultBlockSize);
// Reads a text that stays owned by the caller and outlives the input, in
// slices of `block_size` characters as a file would be read.
TextInput* open_text_memory(const char* text, std::size_t size, std::size_t block_size = kDefaultBlockSize);
void close_text_input(TextInput* in);
// Back to the first character, with the end-of-input state cleared.
void rewind_text_input(TextInput* in);
// Makes the next block current; false, with `at_end` set, when nothing more
// can be read (the end of the file or a read error).
bool refill_text_input(TextInput& in);

// File offset of the next character.
long long text_input_offset(const TextInput& in);
// Moves to a file offset (of a regular file, or within a text in memory);
// false when the input cannot be positioned.
bool seek_text_input(TextInput& in, long long offset);
// True for a regular file that can be positioned.
bool text_input_seekable(const TextInput& in);

// True once the input has nothing more to give.
inline bool input_at_end(const TextInput* in) { return in->at_end; }
