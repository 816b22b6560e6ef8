// The keyword matcher that the statement table and the option tables share.
#pragma once

// 0 when `keyword` matches the word at the start of `text`, otherwise
// non-zero. Case is ignored; a '*' in the keyword stands for any rest of the
// word; the word ends at a blank, a control character or the end of the text.
int match_keyword(const char* text, const char* keyword);
