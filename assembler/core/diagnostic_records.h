// Diagnostics as people and tools read them: one record per finding, placed
// at a physical line and column of a named file, and the two renderers of
// the other faces, "FILE:LINE:COL: error: message" with the source line and
// a caret, and one JSON object per line.
#pragma once

#include <string>
#include <vector>

class Console;

enum class Severity : unsigned char { Error, Warning, Note };

struct Diagnostic {
  std::string file;      // as named on the command line or in the statement that opened it
  int line = 0;          // physical, 1-based; 0 when the finding has no place in the file
  int column = 0;        // byte count from the line start, 1-based (a tab is one); 0 when unknown
  Severity severity = Severity::Error;
  std::string message;
  std::string keyword;       // the statement's keyword as written, or empty
  std::string source_line;   // the physical line shown below the message, or empty
};

const char* severity_name(Severity s);

// "FILE:LINE:COL: error: message", then the source line and a caret under
// the column. Colour (ANSI) only when asked for.
void render_gnu(Console& out, const Diagnostic& d, bool colour);
// {"file":…,"line":…,"column":…,"severity":…,"message":…,"keyword":…}
void render_json(Console& out, const Diagnostic& d);
// The closing lines of a run.
void render_gnu_summary(Console& out, int errors, int warnings);
void render_json_summary(Console& out, int errors, int warnings);

// A JSON string literal: quotes, backslashes, every control byte and every
// byte of 0x80 and above escaped, so the result is plain ASCII.
std::string json_string(const std::string& text);
// A message as the other faces show it: bells dropped, runs of blanks,
// tabs and line ends made one blank, the leading "->" arrows of the classic
// text and surrounding blanks removed.
std::string plain_message(const std::string& text);
