// printf-style text into a std::string, and the two-column rows of a
// program's --help text.
#pragma once

#include <cstdarg>
#include <string>

class Console;

// The text that vsnprintf makes of `format` and `args`, however long; empty
// when the format cannot be formatted. `args` is used up.
std::string vformat(const char* format, std::va_list args);
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One row of a help text: `names` padded to `width` columns, `help` beside
// them; a '\n' in the help starts a new line in the same column.
void print_help_row(Console& out, int width, const char* names, const char* help);
