/*
 * Builds the listing by comparing the assembler's state around a statement: before_statement saves
 * the store and area positions, statement_read keeps the text, and after_statement derives from
 * the differences which bytes were made. Those bytes are remembered as store ranges, through which
 * wrote later traces data copied out of the pass store. before_statement, wrote and writer_part
 * first call check_pass, which drops the ranges when the pass changes. Text gathers in two
 * temporary files, which finish joins and copies to the named path. open must have succeeded
 * before the observer methods run, since they print without testing the files.
 */
#include "assembler/driver/listing.h"

#include <algorithm>
#include <cstring>

#include "assembler/core/messages.h"
#include "assembler/core/state.h"
#include "common/file_kind.h"

namespace {

// Sixteen bytes print as 32 digits and 15 spaces, 47 characters, which is the width of the %-47s
// columns below; the two must change together.
constexpr std::size_t kBytesPerLine = 16;

const char* pass_name(PassId pass_id) {
  switch (pass_id) {
    case PassId::None: return kListingBeforePasses;
    case PassId::VorIls: return kListingVorIlsPass;
    case PassId::Synth: return kListingSynthPass;
    case PassId::Visual: return kListingVisualPass;
    case PassId::Ndb: return kListingNdbPass;
    case PassId::Section16: return kListingSection16Pass;
    case PassId::Menu: return kListingMenuPass;
    case PassId::Atis: return kListingAtisPass;
    case PassId::Dynamic: return kListingDynamicPass;
  }
  // Reached only by a value outside the enumerators, since the switch has no default.
  return "?";
}

const char* writer_kind(WriteKind kind) {
  switch (kind) {
    case WriteKind::Append: return kListingAppendWrite;
    case WriteKind::Zeros: return kListingZerosWrite;
    case WriteKind::BandHead: return kListingBandHeadWrite;
    case WriteKind::Rewrite: return kListingRewriteWrite;
    case WriteKind::FinalHeader: return kListingFinalHeader;
  }
  return "";
}

// With n == 0 the result is empty and data is not read, so a statement without bytes may pass
// null.
std::string hex_bytes(const std::uint8_t* data, std::size_t n) {
  std::string out;
  // Room for a space, two digits and the terminator.
  char buf[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, i ? " %02x" : "%02x", data[i]);
    out += buf;
  }
  return out;
}

}  // namespace

// Closing a file made by tmpfile also removes it, so an unfinished listing leaves nothing behind.
Listing::~Listing() {
  if (file_) std::fclose(file_);
  if (labels_) std::fclose(labels_);
}

bool Listing::open(const std::string& path, const AssemblerState& s) {
  path_ = path;
  file_ = std::tmpfile();
  labels_ = std::tmpfile();
  // If only one of the two files could be made, the destructor still closes it.
  if (!file_ || !labels_) return false;
  std::fprintf(file_, kListingHeadFormat, s.source_path.c_str(), s.output_path.c_str());
  return true;
}

void Listing::check_pass(const AssemblerState& s) {
  // pass_ starts as None, which is also a state to be listed; without pass_seen_ the heading for
  // the time before the passes would never be printed.
  if (pass_seen_ && s.pass_id == pass_) return;
  pass_seen_ = true;
  pass_ = s.pass_id;
  // The ranges and the part name belong to the pass that has ended; kept longer, they would credit
  // new bytes to old statements.
  store_.clear();
  part_ = nullptr;
  std::fprintf(file_, kListingPassFormat, pass_name(pass_));
}

std::string Listing::origin_text(const Origin& o, int block, std::int32_t block_offset) const {
  if (o.statement == 0) return "";
  char buf[64];
  std::string text = "#";
  text += std::to_string(o.statement);
  text += ' ';
  text += files_[o.file];
  text += ':';
  text += std::to_string(o.line);
  if (block >= 0) std::snprintf(buf, sizeof buf, kListingBlockPlaceFormat, block, static_cast<unsigned>(block_offset));
  else std::snprintf(buf, sizeof buf, kListingRecordPlaceFormat, pass_name(pass_));
  return text + ' ' + buf;
}

// Forty bytes at offset 0x100 give lines at 0x100, 0x110 and 0x120 holding 16, 16 and 8 bytes; the
// origin stands on the first and "..." on the others.
std::string Listing::file_lines(std::int32_t offset, const std::uint8_t* data, std::size_t n,
                                const std::string& origin) {
  std::string out;
  char buf[96];
  for (std::size_t at = 0; at < n; at += kBytesPerLine) {
    const std::size_t k = std::min(kBytesPerLine, n - at);
    std::snprintf(buf, sizeof buf, "@%08x  %-47s  ; ", static_cast<unsigned>(offset + static_cast<std::int32_t>(at)),
                  hex_bytes(data + at, k).c_str());
    out += buf;
    out += at == 0 ? origin : "...";
    out += '\n';
  }
  return out;
}

// Cuts the copied bytes wherever the origin changes. With a record in [0, 40) and a block in [40,
// 100), 60 bytes from store offset 30 give a piece of 10 marked " +30", then 50 bytes of the
// block, cut again at its parts.
void Listing::emit_store_bytes(std::int32_t offset, const std::uint8_t* data, std::size_t store_offset,
                               std::size_t n) {
  // Ranges and the parts of a block are kept in ascending order of their
  // starts, so both are found by binary search.
  std::size_t done = 0;
  while (done < n) {
    const std::size_t pos = store_offset + done;
    auto after = std::upper_bound(store_.begin(), store_.end(), pos,
                                  [](std::size_t p, const StoreRange& r) { return p < r.begin; });
    const StoreRange* range = nullptr;
    // Only the last range that begins at or before pos can hold it, because the ranges do not
    // overlap.
    if (after != store_.begin() && pos < std::prev(after)->end) range = &*std::prev(after);
    // Lies beyond pos in either case, so a piece that no range covers still has at least one byte
    // and the loop advances.
    const std::size_t next_begin = after == store_.end() ? store_offset + n : std::min(after->begin, store_offset + n);
    std::size_t piece;
    std::string origin;
    if (!range) {
      piece = next_begin - pos;
      origin = std::string(pass_name(pass_)) + kListingWriter + kListingBlockKeptAtPassEnd;
    } else if (range->block < 0) {
      piece = std::min(range->end, store_offset + n) - pos;
      origin = origin_text(range->origin, -1, 0);
      if (pos > range->begin) origin += " +" + std::to_string(pos - range->begin);
    } else {
      const auto b = static_cast<std::int32_t>(pos - range->begin);
      piece = std::min(range->end, store_offset + n) - pos;
      origin = origin_text(range->origin, range->block, b);
      auto next = std::upper_bound(range->parts.begin(), range->parts.end(), b,
                                   [](std::int32_t v, const BlockPart& part) { return v < part.begin; });
      // Inside a part the piece ends with that part; in a gap it keeps the range's own origin and
      // runs to the next part.
      if (next != range->parts.begin() && b < std::prev(next)->end) {
        piece = std::min(piece, static_cast<std::size_t>(std::prev(next)->end - b));
        origin = origin_text(std::prev(next)->origin, range->block, b);
      } else if (next != range->parts.end()) {
        piece = std::min(piece, static_cast<std::size_t>(next->begin - b));
      }
    }
    std::fputs(file_lines(offset + static_cast<std::int32_t>(done), data + done, piece, origin).c_str(), file_);
    done += piece;
  }
}

void Listing::before_statement(AssemblerState& s) {
  check_pass(s);
  in_statement_ = true;
  const std::string* name = &s.source_path;
  // The macro file is tested before the include file, so it gives the name when both match the
  // current input.
  if (s.macro_active && s.current_input == s.macro_input) name = &s.macro_path;
  else if (s.include_active && s.current_input == s.include_input) name = &s.include_path;
  auto found = std::find(files_.begin(), files_.end(), *name);
  if (found == files_.end()) found = files_.insert(files_.end(), *name);
  // Counting starts at 1 because statement 0 marks bytes that no statement owns.
  current_.statement = ++statement_count_;
  current_.file = static_cast<std::uint16_t>(found - files_.begin());
  // The source's counter starts at 1, an include or macro file's at 0.
  current_.line = s.line_number + (name == &s.source_path ? 0 : 1);
  // These saved positions are what after_statement measures against, so they must be taken before
  // the statement runs.
  store_before_ = s.store.record_pos;
  area_before_ = s.area.in_area;
  area_offset_before_ = s.area.area_offset;
  labels_before_ = s.labels.label_count;
  direct_bytes_.clear();
  direct_lines_.clear();
  direct_offset_ = -1;
}

// Tabs and other control characters become spaces, which keeps the statement on one line of the
// listing.
void Listing::statement_read(AssemblerState&, const char* text) {
  text_ = text;
  for (char& c : text_)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  while (!text_.empty() && text_.back() == ' ') text_.pop_back();
}

void Listing::statement_line(const std::string& place, const std::uint8_t* data, std::size_t n,
                             const std::string& note) {
  const std::string where = files_[current_.file] + ":" + std::to_string(current_.line);
  std::string first = note.empty() ? hex_bytes(data, std::min(n, kBytesPerLine)) : note;
  std::fprintf(file_, "#%-6u %-22s %-18s %-47s | %s\n", current_.statement, where.c_str(), place.c_str(),
               first.c_str(), text_.c_str());
  // The first line has 50 columns before its bytes (8 + 23 + 19), matched here by 49 and a space.
  // A note takes the place of the first bytes, so in that case the continuation lines start at
  // byte 0.
  for (std::size_t at = note.empty() ? kBytesPerLine : 0; at < n; at += kBytesPerLine)
    std::fprintf(file_, "%-49s %s\n", "", hex_bytes(data + at, std::min(kBytesPerLine, n - at)).c_str());
}

// The store position can move back, so ranges that reach past the new start are dropped whole.
// After [0, 40) and [40, 90), a new [40, 70) replaces the second, and the ascending order that
// emit_store_bytes searches by is kept.
void Listing::add_store_range(StoreRange range) {
  store_.erase(std::remove_if(store_.begin(), store_.end(), [&](const StoreRange& r) { return r.end > range.begin; }),
               store_.end());
  store_.push_back(std::move(range));
}

// The area flag before and after tells four cases apart: a block opened, continued or closed, or a
// statement outside blocks, which owns whatever the store grew by.
void Listing::after_statement(AssemblerState& s) {
  in_statement_ = false;
  const AreaState& a = s.area;
  const std::uint8_t* buffer = a.scenery_buffer.get();
  const std::size_t store_after = s.store.record_pos;
  char place[48] = "";
  const std::uint8_t* bytes = nullptr;
  std::size_t n = 0;
  std::string note;

  if (!area_before_ && a.in_area) {
    // The count is not reset between passes, so a block number is unique in the whole listing.
    block_ = block_count_++;
    block_opened_ = current_;
    block_parts_.clear();
    block_labels_.clear();
    if (a.area_offset > 0) block_parts_.push_back({0, a.area_offset, current_});
    std::snprintf(place, sizeof place, kListingBlockPlaceFormat, block_, 0u);
    bytes = buffer;
    n = static_cast<std::size_t>(a.area_offset);
  } else if (area_before_ && a.in_area) {
    std::snprintf(place, sizeof place, kListingBlockPlaceFormat, block_, static_cast<unsigned>(area_offset_before_));
    // With parts [0, 10) and [10, 30), a statement that moves the offset from 20 to 40 cuts the
    // second to [10, 20) and adds [20, 40).
    if (a.area_offset > area_offset_before_) {
      // A part written over earlier bytes replaces them, so the parts stay in order.
      while (!block_parts_.empty() && block_parts_.back().begin >= area_offset_before_) block_parts_.pop_back();
      if (!block_parts_.empty() && block_parts_.back().end > area_offset_before_)
        block_parts_.back().end = area_offset_before_;
      block_parts_.push_back({area_offset_before_, a.area_offset, current_});
      bytes = buffer + area_offset_before_;
      n = static_cast<std::size_t>(a.area_offset - area_offset_before_);
    }
    if (s.labels.label_count > labels_before_) {
      const LabelEntry& e = s.labels.symbol_table[s.labels.label_count - 1];
      block_labels_.push_back({e.name, e.offset});
      char buf[64];
      std::snprintf(buf, sizeof buf, kListingLabelFormat, e.name, static_cast<unsigned>(e.offset));
      note = buf;
    }
  } else if (area_before_ && !a.in_area) {
    std::snprintf(place, sizeof place, kListingBlockEndFormat, block_);
    if (store_after > store_before_) {
      StoreRange r{store_before_, store_after, current_, block_, std::move(block_parts_)};
      const std::int32_t length = static_cast<std::int32_t>(store_after - store_before_);
      // Bytes beyond the last part go to the closing statement: with parts up to 60 and 64 bytes
      // kept, it owns the last four.
      const std::int32_t written = r.parts.empty() ? 0 : r.parts.back().end;
      if (written < length) r.parts.push_back({written, length, current_});
      char kept[48];
      std::snprintf(kept, sizeof kept, kListingBlockKeptFormat, static_cast<int>(length));
      note = kept;
      add_store_range(std::move(r));
    } else {
      note = kListingBlockNotKept;
    }
    // The label tables gather in their own file because they are printed after the passes, while
    // blocks close during them.
    std::fprintf(labels_, kListingBlockOpenedFormat, block_, block_opened_.statement,
                 files_[block_opened_.file].c_str(), block_opened_.line, pass_name(pass_));
    for (const Label& l : block_labels_)
      std::fprintf(labels_, kListingBlockLabelFormat, l.name.c_str(), static_cast<unsigned>(l.offset));
    if (block_labels_.empty()) std::fputs(kListingNoLabels, labels_);
    block_parts_.clear();
    block_ = -1;
  } else if (store_after > store_before_) {
    add_store_range({store_before_, store_after, current_, -1, {}});
    std::snprintf(place, sizeof place, kListingRecordPlaceFormat, pass_name(pass_));
    bytes = s.store.record_at(static_cast<std::uint32_t>(store_before_));
    n = store_after - store_before_;
  }
  // Bytes written straight to the file take precedence over the place and bytes found above.
  if (!direct_bytes_.empty()) {
    std::snprintf(place, sizeof place, kListingFilePlaceFormat, static_cast<unsigned>(direct_offset_));
    bytes = reinterpret_cast<const std::uint8_t*>(direct_bytes_.data());
    n = direct_bytes_.size();
  }
  if (!text_.empty()) {
    // The insertion comes before the test below, so a statement listed for its bytes also counts
    // as seen in later passes.
    const bool first_time =
        listed_.insert(std::hash<std::string>{}(std::to_string(current_.file) + ':' + std::to_string(current_.line) +
                                                ':' + text_))
            .second;
    if (n > 0 || !note.empty() || pass_ == PassId::VorIls || first_time) statement_line(place, bytes, n, note);
  }
  if (!direct_lines_.empty()) std::fputs(direct_lines_.c_str(), file_);
  direct_lines_.clear();
}

void Listing::wrote(AssemblerState& s, std::int32_t offset, const void* data, std::size_t n, WriteKind kind) {
  check_pass(s);
  const auto* p = static_cast<const std::uint8_t*>(data);
  const std::uint8_t* store = s.store.records.get();
  // A pointer into the record store shows that the bytes are copies of kept records, and its
  // distance from the start is the store offset to trace. The final header is left out of this
  // test.
  if (kind != WriteKind::FinalHeader && store && p >= store && p < store + kRecordStoreSize) {
    emit_store_bytes(offset, p, static_cast<std::size_t>(p - store), n);
    return;
  }
  if (in_statement_) {
    // bytes the statement writes to the file itself; listed after its line
    if (direct_offset_ < 0) direct_offset_ = offset;
    direct_bytes_.append(reinterpret_cast<const char*>(p), n);
    direct_lines_ += file_lines(offset, p, n, origin_text(current_, -1, 0));
    return;
  }
  std::string origin;
  // The final header's label comes first, then a part named by writer_part; before the passes, the
  // first write is labelled as the header placeholder and later ones as the ident text.
  if (kind == WriteKind::FinalHeader) origin = kListingFinalHeader;
  else if (part_) origin = part_;
  else if (pass_ == PassId::None) origin = writes_before_passes_++ == 0 ? kListingHeaderPlaceholder : kListingIdentText;
  else origin = std::string(pass_name(pass_)) + kListingWriter + writer_kind(kind);
  std::fputs(file_lines(offset, p, n, origin).c_str(), file_);
}

// Only the pointer is kept, so the text must live until the next part or pass. check_pass has to
// run first because it clears part_.
void Listing::writer_part(AssemblerState& s, const char* what) {
  check_pass(s);
  part_ = what;
}

namespace {

// rewind also clears the stream's error mark, so write errors on `from` must be tested before this
// call.
bool copy_rest(std::FILE* from, std::FILE* to) {
  std::rewind(from);
  char chunk[8192];
  std::size_t k;
  while ((k = std::fread(chunk, 1, sizeof chunk, from)) > 0)
    if (std::fwrite(chunk, 1, k, to) != k) return false;
  return !std::ferror(from);
}

}  // namespace

bool Listing::finish(AssemblerState& s) {
  if (!file_ || !labels_) return false;
  // Until now the listing lives in a temporary file, so that a listing
  // named like an include or macro file cannot destroy it before it is read.
  for (const std::string& read : s.search.files_read) {
    if (names_same_file(read, path_)) {
      report_warning(s, kSideFileClashFormat, kListingFileName, path_.c_str(), kIsAnInput);
      return false;
    }
  }
  std::fputs(kListingLabelsHeading, file_);
  bool ok = copy_rest(labels_, file_);
  std::fputs(kListingEnd, file_);
  // Flushing brings out pending write errors while they can still be seen.
  ok &= std::fflush(file_) == 0 && !std::ferror(file_);
  // The target is opened only when the temporary file is complete, so an earlier failure does not
  // truncate an existing file.
  std::FILE* out = ok ? std::fopen(path_.c_str(), "w") : nullptr;
  ok = out && copy_rest(file_, out);
  // Buffered data may fail to reach the disk only at the close, so its result counts too.
  if (out) ok &= std::fclose(out) == 0;
  if (!ok) report_warning(s, kErrorWritingFormat, path_.c_str());
  return ok;
}
