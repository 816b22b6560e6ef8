// Editor syntax files made from the CommandTable: a TextMate grammar, a Vim
// syntax file and a keyword list, so that an editor highlights exactly the
// statements the assembler knows.
#pragma once

#include <span>
#include <string>
#include <vector>

// The one include of the table header for the editor tools.
#include "assembler/driver/command_table.h"

// A highlighting class of statement keywords.
struct SyntaxGroup {
  const char* name;       // short name, used in the keyword list and in Vim group names
  const char* scope;      // TextMate scope of the keyword
  const char* vim_link;   // standard Vim highlight group the keywords link to
};

struct SyntaxKeyword {
  std::string keyword;  // as in the table, with its '(' where it has one
  const SyntaxGroup* group;
};

// Sorts every row of `rows` into a group. Rows that the grammar matches by its
// fixed patterns (comment statements, label definitions, the empty statement)
// produce no keyword. Returns an empty string on success, otherwise a message
// naming the first row that cannot be classified; `out` is then incomplete.
std::string classify_rows(std::span<const CommandEntry> rows, std::vector<SyntaxKeyword>& out);

std::string textmate_grammar(const std::vector<SyntaxKeyword>& keywords);
std::string vim_syntax(const std::vector<SyntaxKeyword>& keywords);
// JSON: {"keywords": [{"keyword", "group", "scope"}, ...]} in table order.
std::string keyword_list_json(const std::vector<SyntaxKeyword>& keywords);
