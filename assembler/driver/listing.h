// The listing file: the statements of each pass with the bytes they make,
// and every byte written to the output file with its offset and origin.
//
// Origins: a statement that keeps a record in the pass store, or writes
// instructions into an area block, owns those bytes; the section writers
// later copy them from the store into the file, sorted and framed, and each
// copied byte is traced back to its statement through the store ranges the
// pass has filled. Everything else the writers add (header, indexes, band
// heads, end marks, trailer) is listed as the writer's. The listing is
// streamed: only the store ranges of the running pass and the labels of
// the closed blocks (in an unlinked temporary file) are kept.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "assembler/core/output_observer.h"
#include "assembler/core/passes.h"

class Listing final : public OutputObserver {
 public:
  Listing() = default;
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;
  ~Listing() override;

  // Starts the listing of the file `path`. False when it cannot.
  bool open(const std::string& path, const AssemblerState& s);
  // Writes the listing to its file, with the label tables at its end.
  // False, with a message, when the file names a file read in the run or
  // cannot be written.
  bool finish(AssemblerState& s);

  void before_statement(AssemblerState& s) override;
  void statement_read(AssemblerState& s, const char* text) override;
  void after_statement(AssemblerState& s) override;
  void wrote(AssemblerState& s, std::int32_t offset, const void* data, std::size_t n, WriteKind kind) override;
  void writer_part(AssemblerState& s, const char* what) override;

 private:
  struct Origin {
    std::uint32_t statement = 0;  // 0: a writer's bytes
    std::uint16_t file = 0;       // index into files_
    std::int32_t line = 0;
  };
  // Bytes [begin, end) of the scenery buffer written by one statement.
  struct BlockPart {
    std::int32_t begin, end;
    Origin origin;
  };
  // Bytes [begin, end) of the pass store kept by one statement; for an area
  // block, `parts` tell which statement wrote which of its bytes.
  struct StoreRange {
    std::size_t begin, end;
    Origin origin;
    int block;  // -1: a record, not a block
    std::vector<BlockPart> parts;
  };
  struct Label {
    std::string name;
    std::int32_t offset;
  };

  void check_pass(const AssemblerState& s);
  std::string origin_text(const Origin& o, int block, std::int32_t block_offset) const;
  static std::string file_lines(std::int32_t offset, const std::uint8_t* data, std::size_t n,
                                const std::string& origin);
  void emit_store_bytes(std::int32_t offset, const std::uint8_t* data, std::size_t store_offset, std::size_t n);
  void statement_line(const std::string& place, const std::uint8_t* data, std::size_t n, const std::string& note);
  void add_store_range(StoreRange range);

  std::string path_;
  std::FILE* file_ = nullptr;    // the listing so far, in an unlinked temporary file
  std::FILE* labels_ = nullptr;  // label tables of the closed blocks, copied in at the end
  bool failed_ = false;
  std::vector<std::string> files_;
  // Statements listed so far (file, line and text, hashed): a statement that
  // makes no bytes is listed once, in the first pass that reads it; a macro
  // file is not read by every pass.
  std::unordered_set<std::size_t> listed_;
  PassId pass_ = PassId::None;
  bool pass_seen_ = false;
  const char* part_ = nullptr;   // the writer part named last
  int writes_before_passes_ = 0;

  // the statement being run
  bool in_statement_ = false;
  std::uint32_t statement_count_ = 0;
  Origin current_;
  std::string text_;
  std::size_t store_before_ = 0;
  bool area_before_ = false;
  std::int32_t area_offset_before_ = 0;
  int labels_before_ = 0;
  std::string direct_bytes_;  // written straight to the file during the statement
  std::int32_t direct_offset_ = -1;
  std::string direct_lines_;  // its file lines, printed after the statement line

  // the running pass
  std::vector<StoreRange> store_;
  int block_ = -1;            // number of the open block, -1: none
  int block_count_ = 0;
  Origin block_opened_;
  std::vector<BlockPart> block_parts_;
  std::vector<Label> block_labels_;
};
