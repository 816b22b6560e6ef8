// Opening the source so that every pass can read it from its start again.
#pragma once

#include <cstddef>

#include "assembler/core/text_input.h"

// Opens the source `path` ("-": standard input) for reading as text. A
// source that cannot be rewound (a pipe, a terminal, /dev/stdin on a pipe)
// is copied once, byte for byte, to an unlinked temporary file, and that
// copy is returned; memory use does not grow with the source. Returns null
// when the source cannot be opened or read (a directory, a missing file, a
// FIFO that no writer opens in time: errno ENXIO) or the copy cannot be made. The caller closes the result; standard input
// itself is never returned, so closing is always right.
TextInput* open_source(const char* path, std::size_t block_size = kDefaultBlockSize);
