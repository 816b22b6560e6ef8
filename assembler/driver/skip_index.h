// SkipIndex: what the first pass learns about the source file, so that later
// passes step over the statements that do nothing in them instead of reading
// them again.
//
// The first pass records the source's statements as runs: consecutive
// statements with the pass masks of their CommandTable rows ORed together,
// their length in bytes and their line feeds. A statement that does nothing
// in any pass (a comment, an empty line: rows of RowReach::Nowhere) adds no
// mask; one that the reader did not find plain (see statement_plain) or that
// no row matches is marked active everywhere. The statements whose action
// does nothing at all while no area block is open (data, labels, jumps,
// returns: rows of RowReach::InBlockOnly) keep their masks apart. A later pass that reaches the start of a run whose masks miss its
// own pass masks (the area-only ones too, unless an area block is open)
// moves past the run and adds its line feeds: every statement in it would
// have been read, found idle and dropped without a trace, and none of them
// opens an area block. The source file's statements are the same in every
// pass, because the reader's result for plain text depends on nothing but
// the text. The index takes a bounded amount of memory; a source larger than
// it covers is read as usual past its end. It is dropped when the file
// cannot be positioned or has changed between passes.
#pragma once

#include <cstdint>
#include <vector>

struct AssemblerState;

class SkipIndex {
 public:
  explicit SkipIndex(bool enabled = true) : enabled_(enabled) {}

  // At the start of every pass (after the source has been rewound).
  void begin_pass(AssemblerState& s, bool first);
  // In the read loop, before a statement is read: steps over the runs that
  // are idle in this pass and start at the read position; true when it did.
  bool skip_idle(AssemblerState& s);
  // Around the reading of one statement in the first pass: notes where it
  // starts, then what it was. True when the statement is plain and idle in
  // this pass, so that dispatching it would do nothing at all.
  void before_statement(const AssemblerState& s);
  bool after_statement(const AssemblerState& s, const char* text);
  // At the end of the first pass.
  void end_pass();

  // Bytes the index holds (for the benchmark and the tests).
  std::size_t size() const { return bytes_.size(); }

 private:
  struct Masks {
    std::uint16_t a = 0, b = 0;            // of statements that act in their passes
    std::uint16_t area_a = 0, area_b = 0;  // of statements that act only inside an area block
    bool operator==(const Masks&) const = default;
    Masks& operator|=(const Masks& m) {
      a |= m.a;
      b |= m.b;
      area_a |= m.area_a;
      area_b |= m.area_b;
      return *this;
    }
    bool idle(const AssemblerState& s) const;
  };
  struct Run {
    long long length = 0;
    long long lines = 0;
    Masks masks;
  };
  void close_run();
  void finish_recording();
  void emit(const Run& r);
  bool decode_next();
  bool same_file(const AssemblerState& s) const;

  bool enabled_;
  std::vector<std::uint8_t> bytes_;  // the runs: length, line feeds and mask pair as variable-length numbers
  std::vector<Masks> masks_;  // the masks the runs name
  bool recording_ = false;
  bool usable_ = false;
  // recording
  bool noting_ = false;
  long long statement_start_ = 0;
  long long statement_line_ = 0;
  long long recorded_end_ = 0;
  Run pending_;
  Run held_;
  bool have_held_ = false;
  // replaying
  std::size_t read_at_ = 0;
  long long run_start_ = 0;
  Run run_;
  bool have_run_ = false;
  // the file as the first pass saw it
  long long file_size_ = -1;
  long long file_mtime_ns_ = -1;
};
