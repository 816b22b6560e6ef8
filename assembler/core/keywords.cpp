/*
 * Compares a word with an upper-case keyword, character by character and without copying, and uses
 * that to search option tables row by row.
 */
#include "assembler/core/keywords.h"

namespace {

inline unsigned char upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }
inline bool ends_word(unsigned char c) { return c == 0 || c == ' ' || c == '\t'; }

}  // namespace

int match_keyword(const char* text, const char* keyword) {
  auto t = reinterpret_cast<const unsigned char*>(text);
  auto k = reinterpret_cast<const unsigned char*>(keyword);
  for (;;) {
    unsigned char c = upper(*t);
    if (c <= 0x20 || *k == 0) break;
    if (*k == '*') return 0;
    if (c != *k) return 1;
    ++t;
    ++k;
  }
  // Lets '*' stand for an empty rest: "ab" matches "AB*", just as "abcd" does inside the loop.
  if (*k == '*' && ends_word(*t)) return 0;
  return (*k == 0 && ends_word(*t)) ? 0 : 1;
}

int lookup_option_keyword(const char* word, const OptionKeyword* table) {
  if (!word || !table) return 0;
  for (; table->keyword && table->keyword[0] != '\0'; ++table) {
    // The first match wins, so a row with '*' hides later rows that it also covers.
    if (match_keyword(word, table->keyword) == 0) return table->id;
  }
  return 0;
}
