// What kind of file a name is, looked up before the file is opened: opening
// a FIFO without a writer blocks, and a device or a directory gives no text.
#pragma once

#include <cstdio>
#include <string>

// "a directory", "a FIFO", "a socket" or "a device" for a name that must not
// be opened for reading; nullptr for a regular file, /dev/null, or a name
// that does not exist (its open then fails as usual).
const char* special_file_kind(const std::string& name);

// True when both names denote one file: the same name, one existing file
// reached by both, or names of files not made yet that lead to the same
// place ("out.bgl" and "./out.bgl"). For refusing to write one file over
// another before either exists.
bool names_same_file(const std::string& a, const std::string& b);

// How long a reader waits for a FIFO's writer before it gives up.
inline constexpr int kFifoWriterWaitMs = 2000;

// fopen(name, "r"), except that a FIFO without a writer does not hold the
// caller for ever: a writer gets `wait_ms` to come (one that is waiting to
// open the FIFO is let in by the open itself), then the open fails with
// errno ENXIO. A FIFO that has a writer is read as usual, blocking.
std::FILE* open_for_reading(const std::string& name, int wait_ms = kFifoWriterWaitMs);
