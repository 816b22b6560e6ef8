// The keyword matcher that the statement table and the option tables share,
// and the option tables' lookup.
#pragma once

// 0 when `keyword` matches the word at the start of `text`, otherwise
// non-zero. Case is ignored; a '*' in the keyword stands for any rest of the
// word; the word ends at a blank, a control character or the end of the text.
int match_keyword(const char* text, const char* keyword);

// One row of an option-keyword table; a table ends with an empty (or null)
// keyword.
struct OptionKeyword {
  const char* keyword;  // upper case, e.g. "E=" or "ALTITUDE"
  int id;
};
// The id of the first keyword that the word at `word` matches (without
// regard to case, the word ending where the keyword ends), or 0.
int lookup_option_keyword(const char* word, const OptionKeyword* table);
