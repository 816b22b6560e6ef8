// An observer of the run, told of every statement read and every byte
// written to the output file; the listing is one. The state holds at most
// one; without it the run does no extra work.
#pragma once

#include <cstddef>
#include <cstdint>

struct AssemblerState;

// How the writer produced the bytes of one write.
enum class WriteKind : std::uint8_t {
  Append,       // bytes appended (records, indexes, texts)
  Zeros,        // zero bytes appended (end marks, empty indexes)
  BandHead,     // the band head of a single-band list
  Rewrite,      // bytes written again over earlier ones (an index with its offsets)
  FinalHeader,  // the header written over the placeholder at the end
};

class OutputObserver {
 public:
  virtual ~OutputObserver() = default;
  virtual void before_statement(AssemblerState& s) = 0;
  virtual void statement_read(AssemblerState& s, const char* text) = 0;
  virtual void after_statement(AssemblerState& s) = 0;
  virtual void wrote(AssemblerState& s, std::int32_t offset, const void* data, std::size_t n, WriteKind kind) = 0;
  // Names the writer's bytes that follow, until the next call ("trailer").
  virtual void writer_part(AssemblerState& s, const char* what) = 0;
};
