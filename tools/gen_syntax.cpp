// Writes the editor syntax files from the CommandTable:
//   gen_syntax TEXTMATE_JSON VIM_SYNTAX KEYWORDS_JSON
// Fails, naming the row, when a table row has no highlighting class.
#include <cstdio>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "tools/syntax_grammar.h"

namespace {

bool write_file(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "gen_syntax: cannot write %s\n", path);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: gen_syntax TEXTMATE_JSON VIM_SYNTAX KEYWORDS_JSON\n");
    return 2;
  }
  std::vector<SyntaxKeyword> keywords;
  std::string error = classify_rows(std::span<const CommandEntry>(kCommandTable, kCommandRows), keywords);
  if (!error.empty()) {
    std::fprintf(stderr, "gen_syntax: command table %s\n", error.c_str());
    return 1;
  }
  bool ok = write_file(argv[1], textmate_grammar(keywords)) && write_file(argv[2], vim_syntax(keywords)) &&
            write_file(argv[3], keyword_list_json(keywords));
  return ok ? 0 : 1;
}
