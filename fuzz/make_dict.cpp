// Writes a libFuzzer dictionary of the statement keywords and the tokens that
// steer the reader (line ends, comments, parameter references, file markers).
#include <cstdio>
#include <string>

#include "assembler/core/command_table.h"

int main() {
  for (int i = 0; i < kCommandRows; ++i) {
    std::string word = kCommandTable[i].keyword;
    if (!word.empty() && word.back() == '*') word.pop_back();
    if (word.empty()) continue;
    std::printf("\"%s \"\n", word.c_str());
  }
  for (const char* token : {" )", "\\x0d\\x0a", "; ", "%1", "%30", "@", ":L1", " N47:30:15", " E8:33", " 1F",
                            "\\x0a%%FILE inc.scn\\x0a", "\\x0a%%FILE m.mac\\x0a"})
    std::printf("\"%s\"\n", token);
  return 0;
}
