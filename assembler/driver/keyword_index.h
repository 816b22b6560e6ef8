// A fast road to the CommandTable row of a statement: the same row that the
// first-match walk over the table (find_command_row) gives, found with one
// probe of a hash table of the literal keywords instead of comparing them one
// by one.
#pragma once

// Index of the first row whose keyword matches the word at the start of
// `text`, or -1 when none does.
int keyword_row(const char* text);
