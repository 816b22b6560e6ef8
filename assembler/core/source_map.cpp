/*
 * Loads a file's bytes together with an index of its line starts, and answers questions about
 * positions from that one SourceText. line_and_column and physical_line look things up in
 * line_starts, while statement_offsets walks the raw bytes from the statement's start. Its results
 * are offsets, which line_and_column can then turn into a line and column.
 */
#include "assembler/core/source_map.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// A file that cannot be opened leaves line_starts empty and readable false. A read error also
// leaves readable false, but the bytes read so far are kept and indexed.
SourceText load_source_text(const std::string& path) {
  SourceText t;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return t;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) t.bytes.append(buf, n);
  t.readable = !std::ferror(f);
  std::fclose(f);
  t.line_starts.push_back(0);
  bool lone_cr = false;
  bool line_feed = false;
  for (std::size_t i = 0; i < t.bytes.size(); ++i) {
    if (t.bytes[i] == '\n') {
      line_feed = true;
      // A line feed in the last byte adds a start equal to the file size.
      t.line_starts.push_back(static_cast<long>(i + 1));
    } else if (t.bytes[i] == '\r' && (i + 1 == t.bytes.size() || t.bytes[i + 1] != '\n')) {
      lone_cr = true;
    }
  }
  t.cr_only_line_ends = lone_cr && !line_feed;
  return t;
}

void line_and_column(const SourceText& text, long offset, int* line, int* column) {
  if (text.line_starts.empty()) {
    *line = 1;
    *column = 1;
    return;
  }
  auto it = std::upper_bound(text.line_starts.begin(), text.line_starts.end(), offset);
  const auto index = static_cast<std::size_t>(it - text.line_starts.begin()) - 1;
  *line = static_cast<int>(index) + 1;
  *column = static_cast<int>(offset - text.line_starts[index]) + 1;
}

namespace {

// The longest part of a line a report shows: a line without line feeds may
// run to gigabytes, which no report should repeat.
constexpr std::size_t kShownLineMax = 10240;

}  // namespace

std::string physical_line(const SourceText& text, int line) {
  if (line < 1 || static_cast<std::size_t>(line) > text.line_starts.size()) return "";
  const auto begin = static_cast<std::size_t>(text.line_starts[static_cast<std::size_t>(line) - 1]);
  std::size_t end = text.bytes.find('\n', begin);
  if (end == std::string::npos) end = text.bytes.size();
  // A carriage return ends what is shown: the line end of a CR LF file, the
  // first line of a file whose lines end in carriage returns only.
  const auto line_begin = text.bytes.begin() + static_cast<std::ptrdiff_t>(begin);
  end = static_cast<std::size_t>(std::find(line_begin, text.bytes.begin() + static_cast<std::ptrdiff_t>(end), '\r') -
                                 text.bytes.begin());
  return text.bytes.substr(begin, std::min(end - begin, kShownLineMax));
}

std::vector<long> statement_offsets(const SourceText& text, long start, std::size_t count,
                                    const MacroExpansion& macro) {
  std::vector<long> out;
  const std::string& b = text.bytes;
  const auto size = static_cast<long>(b.size());
  long pos = start < 0 ? 0 : start;
  bool open = false;
  // The next byte with carriage returns dropped, as the reader takes a
  // parameter reference.
  auto next_no_cr = [&]() -> int {
    while (pos < size && b[static_cast<std::size_t>(pos)] == '\r') ++pos;
    return pos < size ? static_cast<unsigned char>(b[static_cast<std::size_t>(pos++)]) : -1;
  };
  while (out.size() < count && pos < size) {
    long here = pos;
    char c = b[static_cast<std::size_t>(pos++)];
    if (open && c == ';') {
      while (pos < size && b[static_cast<std::size_t>(pos)] != '\n' && b[static_cast<std::size_t>(pos)] != ')') ++pos;
      if (pos >= size) break;
      here = pos;
      c = b[static_cast<std::size_t>(pos++)];
    }
    if (c == '(') {
      open = true;
    } else if (c == ')') {
      open = false;
    } else if (c == '\n') {
      // Outside parentheses a line feed ends the statement; inside, it gets an entry as the
      // joining blank.
      if (!open) break;
    } else if (c == '\r') {
      continue;
    } else if (c == '%' && macro.active) {
      char ref[4] = {};
      int n = 0;
      for (;;) {
        const int d = next_no_cr();
        if (d < 0 || d == ' ' || d == '\t') break;
        ref[n++] = static_cast<char>(d);
        if (n == 3) {
          // After three characters the byte that follows is consumed too. Stopping at three leaves
          // ref its closing zero for strtol.
          next_no_cr();
          break;
        }
      }
      const long index = std::strtol(ref, nullptr, 10);
      if (index >= 1 && index <= static_cast<long>(macro.lengths.size())) {
        // A parameter of length 3 adds three entries here and one more below, all at the '%'; a
        // number out of range leaves just the one.
        out.insert(out.end(), static_cast<std::size_t>(macro.lengths[static_cast<std::size_t>(index - 1)]), here);
      }
    }
    out.push_back(here);
  }
  if (out.size() > count) out.resize(count);
  return out;
}

const SourceText& SourceCache::get(const std::string& path) {
  auto it = files_.find(path);
  // A failed load is kept too, so its path is not tried again. References into a map stay valid as
  // more files are added.
  if (it == files_.end()) it = files_.emplace(path, load_source_text(path)).first;
  return it->second;
}
