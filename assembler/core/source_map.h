// Physical positions of statement characters. The reader turns a stretch of
// a file into one statement (comments inside parentheses dropped, carriage
// returns dropped, lines joined, macro parameters put in); to say where a
// character of the statement stands, the stretch is read again here and the
// same rules replayed. Only reports ask, so nothing is kept while reading.
#pragma once

#include <map>
#include <string>
#include <vector>

struct SourceText {
  bool readable = false;
  std::string bytes;
  std::vector<long> line_starts;  // offset of the first byte of every physical line
  // Carriage returns end the lines and no line feed does: the reader, which
  // drops every carriage return, sees the whole file as one line.
  bool cr_only_line_ends = false;
};

SourceText load_source_text(const std::string& path);

// Physical line and column (both 1-based; a tab is one byte) of an offset.
void line_and_column(const SourceText& text, long offset, int* line, int* column);
// The physical line, without its line end; at most its first 10240 characters.
std::string physical_line(const SourceText& text, int line);

// The parameter lengths of the macro file being read, or none outside one.
struct MacroExpansion {
  bool active = false;
  std::vector<int> lengths;
};

// File offset of each of the first `count` characters of the statement that
// begins at `start`; a character put in for a macro parameter reference gets
// the offset of its '%', a blank that stands for a line end the offset of
// that line end.
std::vector<long> statement_offsets(const SourceText& text, long start, std::size_t count,
                                    const MacroExpansion& macro);

// The files read by a run, each loaded once when a report first needs it.
class SourceCache {
 public:
  const SourceText& get(const std::string& path);

 private:
  std::map<std::string, SourceText> files_;
};
