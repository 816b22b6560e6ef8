#include "tools/syntax_grammar.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

enum GroupIndex {
  kHeader, kNavigation, kSynth, kMenu, kArea, kGeometry, kDrawing,
  kData, kJump, kCall, kObject, kRunway, kDynamic, kPreprocessor, kGroupCount
};

const SyntaxGroup kGroups[kGroupCount] = {
    {"header", "keyword.other.scenery.header", "PreProc"},
    {"navigation", "keyword.other.scenery.navigation", "Keyword"},
    {"synth", "keyword.other.scenery.synth", "Keyword"},
    {"menu", "keyword.other.scenery.menu", "Keyword"},
    {"area", "keyword.control.scenery.area", "Structure"},
    {"geometry", "keyword.other.scenery.geometry", "Function"},
    {"drawing", "keyword.other.scenery.drawing", "Function"},
    {"data", "keyword.other.scenery.data", "Type"},
    {"jump", "keyword.control.scenery.jump", "Conditional"},
    {"call", "keyword.control.scenery.call", "Statement"},
    {"object", "keyword.other.scenery.object", "Function"},
    {"runway", "keyword.other.scenery.runway", "Keyword"},
    {"dynamic", "keyword.other.scenery.dynamic", "Keyword"},
    {"preprocessor", "keyword.control.scenery.preprocessor", "Include"},
};

// The group of every command_id that a keyword row may carry. A row whose id
// is missing here stops the generator, so a new statement cannot slip into the
// editors unclassified.
struct IdClass {
  int command_id;
  GroupIndex group;
};

const IdClass kIdClasses[] = {
    // file header and global statements
    {8, kHeader}, {9, kHeader}, {10, kHeader}, {148, kHeader},
    // radio aids, markers, ATIS, landing aids
    {1, kNavigation}, {2, kNavigation}, {3, kNavigation}, {5, kNavigation},
    {14, kNavigation}, {15, kNavigation}, {16, kNavigation}, {79, kNavigation},
    // synthetic scenery
    {11, kSynth}, {12, kSynth}, {13, kSynth},
    // scenery menu
    {17, kMenu}, {18, kMenu},
    // area blocks
    {21, kArea}, {22, kArea}, {99, kArea}, {100, kArea}, {102, kArea}, {103, kArea},
    // points and polygons
    {30, kGeometry}, {86, kGeometry}, {55, kGeometry}, {98, kGeometry}, {77, kGeometry},
    {38, kGeometry}, {51, kGeometry}, {52, kGeometry}, {91, kGeometry}, {54, kGeometry},
    {56, kGeometry}, {59, kGeometry},
    // drawing state, lines, surfaces, dots, roads
    {33, kDrawing}, {34, kDrawing}, {39, kDrawing}, {40, kDrawing}, {41, kDrawing},
    {42, kDrawing}, {35, kDrawing}, {36, kDrawing}, {37, kDrawing}, {43, kDrawing},
    {135, kDrawing}, {20, kDrawing}, {92, kDrawing}, {44, kDrawing}, {45, kDrawing},
    {46, kDrawing}, {47, kDrawing}, {48, kDrawing}, {49, kDrawing}, {50, kDrawing},
    {57, kDrawing}, {58, kDrawing}, {62, kDrawing}, {153, kDrawing}, {76, kDrawing},
    {137, kDrawing}, {82, kDrawing},
    // raw data and variables
    {23, kData}, {24, kData}, {25, kData}, {26, kData}, {27, kData}, {28, kData},
    {89, kData}, {63, kData}, {138, kData}, {134, kData},
    // jumps, returns and tests that jump to labels
    {53, kJump}, {65, kJump}, {32, kJump}, {146, kJump}, {147, kJump}, {61, kJump},
    {70, kJump}, {78, kJump},
    // calls
    {67, kCall}, {68, kCall}, {149, kCall}, {69, kCall}, {71, kCall}, {31, kCall},
    {74, kCall}, {80, kCall},
    // objects, transforms and their settings
    {72, kObject}, {73, kObject}, {75, kObject}, {83, kObject}, {87, kObject},
    {93, kObject}, {136, kObject}, {151, kObject}, {101, kObject}, {145, kObject},
    {144, kObject}, {152, kObject}, {142, kObject}, {143, kObject}, {94, kObject},
    // runway descriptions
    {81, kRunway}, {19, kRunway},
    // dynamic scenery instructions
    {104, kDynamic}, {105, kDynamic}, {106, kDynamic}, {107, kDynamic}, {108, kDynamic},
    {109, kDynamic}, {110, kDynamic}, {111, kDynamic}, {112, kDynamic}, {113, kDynamic},
    {114, kDynamic}, {115, kDynamic}, {116, kDynamic}, {117, kDynamic}, {118, kDynamic},
    {119, kDynamic}, {120, kDynamic}, {121, kDynamic}, {122, kDynamic}, {123, kDynamic},
    {124, kDynamic}, {125, kDynamic}, {126, kDynamic}, {141, kDynamic}, {139, kDynamic},
    {140, kDynamic}, {127, kDynamic}, {128, kDynamic}, {129, kDynamic}, {133, kDynamic},
    {132, kDynamic}, {130, kDynamic},
    // include files, macros, conditional assembly
    {84, kPreprocessor}, {90, kPreprocessor}, {95, kPreprocessor}, {96, kPreprocessor},
    {97, kPreprocessor},
};

// Rows the grammar covers with fixed patterns instead of keyword lists.
struct SyntaxRow {
  const char* keyword;
  int command_id;
};

const SyntaxRow kSyntaxRows[] = {
    {"!*", 7},  // comment statement
    {";*", 7},  // comment statement
    {":*", 64},  // label definition
    {"", 7},    // empty statement
};

const SyntaxGroup* group_of(int command_id) {
  for (const IdClass& c : kIdClasses)
    if (c.command_id == command_id) return &kGroups[c.group];
  return nullptr;
}

bool is_syntax_row(const CommandEntry& e) {
  for (const SyntaxRow& s : kSyntaxRows)
    if (std::strcmp(e.keyword, s.keyword) == 0 && e.command_id == s.command_id) return true;
  return false;
}

// A keyword the patterns below can express: upper-case letters, digits and '_',
// with at most a final '('.
bool plain_keyword(std::string_view k) {
  if (k.empty()) return false;
  if (k.back() == '(') k.remove_suffix(1);
  if (k.empty()) return false;
  return std::all_of(k.begin(), k.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string describe(int row, const char* keyword, int command_id) {
  return "row " + std::to_string(row) + " (keyword \"" + keyword + "\", command_id " +
         std::to_string(command_id) + ")";
}

// Keywords of one group, split by whether they open a parenthesis, longest
// first so that no alternative stops short of a longer one.
struct GroupWords {
  std::vector<std::string> with_paren;  // without their '('
  std::vector<std::string> bare;
};

GroupWords words_of(const std::vector<SyntaxKeyword>& keywords, const SyntaxGroup* g) {
  GroupWords w;
  for (const SyntaxKeyword& k : keywords) {
    if (k.group != g) continue;
    if (k.keyword.back() == '(')
      w.with_paren.push_back(k.keyword.substr(0, k.keyword.size() - 1));
    else
      w.bare.push_back(k.keyword);
  }
  auto longest_first = [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  };
  for (auto* v : {&w.with_paren, &w.bare}) {
    std::sort(v->begin(), v->end(), longest_first);
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  return w;
}

std::string join(const std::vector<std::string>& words, const char* sep) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += sep;
    out += w;
  }
  return out;
}

std::string json_string(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// --- TextMate ---------------------------------------------------------------

// Every pattern is anchored at the start of a line, at a word start (a position
// not preceded by a word character) or at one literal character, and none
// nests a quantifier inside another that could match the same text, so each
// attempt costs at most the length of one word.
constexpr const char* kWordStart = R"((?<![^ \t]))";
constexpr const char* kWordEnd = R"((?![^ \t);]))";  // a ')' or a comment may follow
constexpr const char* kKeywordEnd = R"((?=[ \t]|$))";

std::string tm_match(const std::string& name, const std::string& regex) {
  return "{\"name\": " + json_string(name) + ", \"match\": " + json_string(regex) + "}";
}

std::string tm_captured(const std::string& regex, const std::string& captures) {
  return "{\"match\": " + json_string(regex) + ", \"captures\": {" + captures + "}}";
}

std::string tm_operands() {
  const std::string start = kWordStart;
  const std::string end = kWordEnd;
  const std::string real = R"([0-9]+(?:\.[0-9]*)?)";
  const std::string parts = real + "(?::" + real + ")";
  std::vector<std::string> p = {
      R"({"include": "#parameter"})",
      // A label name runs over the characters from '0' up to 0x7F; ';' is left
      // out because inside a parenthesis it starts a comment.
      tm_captured(start + "(:)([0-:<-~]*)",
                  R"("1": {"name": "punctuation.definition.label.scenery"}, "2": {"name": "variable.other.label.scenery"})"),
      "{\"name\": \"string.unquoted.text.scenery\", \"match\": " +
          json_string(start + R"([^ \t();_]*_[^ \t();]*)") +
          ", \"captures\": {\"0\": {\"patterns\": [{\"include\": \"#parameter\"}, {\"include\": \"#brace\"}]}}}",
      tm_match("constant.numeric.coordinate.scenery", start + "[NSEWnsew][-+]?" + parts + "{0,2}" + end),
      tm_match("constant.numeric.coordinate.scenery", start + "[-+]?" + parts + "{1,2}" + end),
      tm_match("constant.numeric.scenery", start + R"([-+]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+))" + end),
      tm_match("constant.numeric.hex.scenery", start + "[0-9]*[A-Fa-f][0-9A-Fa-f]*" + end),
      R"({"include": "#brace"})",
  };
  return "[\n        " + join(p, ",\n        ") + "\n      ]";
}

std::string tm_statements(const std::vector<SyntaxKeyword>& keywords) {
  std::vector<std::string> p;
  for (const SyntaxGroup& g : kGroups) {
    GroupWords w = words_of(keywords, &g);
    if (!w.with_paren.empty()) {
      std::string begin = "^[ \\t]*((?i:" + join(w.with_paren, "|") + ")\\()" + kKeywordEnd;
      p.push_back("{\"name\": " + json_string(std::string("meta.statement.") + g.name + ".scenery") +
                  ", \"begin\": " + json_string(begin) + ", \"beginCaptures\": {\"1\": {\"name\": " +
                  json_string(g.scope) +
                  "}}, \"end\": \"\\\\)\", \"endCaptures\": {\"0\": {\"name\": "
                  "\"punctuation.section.parens.end.scenery\"}}, \"patterns\": [{\"include\": "
                  "\"#inside-parenthesis\"}]}");
    }
    if (!w.bare.empty()) {
      std::string match = "^[ \\t]*((?i:" + join(w.bare, "|") + "))" + kKeywordEnd;
      p.push_back("{\"match\": " + json_string(match) + ", \"captures\": {\"1\": {\"name\": " +
                  json_string(g.scope) + "}}}");
    }
  }
  return "[\n        " + join(p, ",\n        ") + "\n      ]";
}

// --- Vim --------------------------------------------------------------------

std::string vim_name(const SyntaxGroup& g) {
  std::string n = "scenery";
  n += static_cast<char>(g.name[0] - 'a' + 'A');
  n += g.name + 1;
  return n;
}

}  // namespace

std::string classify_rows(std::span<const CommandEntry> rows, std::vector<SyntaxKeyword>& out) {
  out.clear();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CommandEntry& e = rows[i];
    int row = static_cast<int>(i);
    if (e.keyword == nullptr)
      return describe(row, "", e.command_id) + ": a row without keyword before the end of the table";
    if (is_syntax_row(e)) continue;
    if (!plain_keyword(e.keyword))
      return describe(row, e.keyword, e.command_id) + ": the grammar has no pattern for this keyword form";
    const SyntaxGroup* g = group_of(e.command_id);
    if (g == nullptr) return describe(row, e.keyword, e.command_id) + ": no highlighting class for this command_id";
    out.push_back({e.keyword, g});
  }
  return {};
}

std::string textmate_grammar(const std::vector<SyntaxKeyword>& keywords) {
  std::string j;
  j += "{\n";
  j += "  \"name\": \"Scenery source\",\n";
  j += "  \"scopeName\": \"source.scenery\",\n";
  j += "  \"fileTypes\": [\"scn\", \"inc\", \"mac\"],\n";
  j += "  \"comment\": \"Generated from the assembler's command table; do not edit.\",\n";
  j += "  \"patterns\": [\n";
  j += "    {\"include\": \"#comment-statement\"},\n";
  j += "    {\"include\": \"#label-definition\"},\n";
  j += "    {\"include\": \"#statements\"},\n";
  j += "    {\"include\": \"#parenthesis\"},\n";
  j += "    {\"include\": \"#operands\"}\n";
  j += "  ],\n";
  j += "  \"repository\": {\n";
  // A statement whose first word starts with ';' or '!' is a comment. A '(' in
  // it still opens the statement's parenthesis, which joins the following lines
  // up to the next ')'; the parenthesis does not nest.
  j += "    \"comment-statement\": {\"name\": \"comment.line.scenery\", \"begin\": \"^[ \\\\t]*([;!])\", "
       "\"beginCaptures\": {\"1\": {\"name\": \"punctuation.definition.comment.scenery\"}}, "
       "\"end\": \"$\", \"patterns\": [{\"begin\": \"\\\\(\", \"end\": \"\\\\)\"}]},\n";
  j += "    \"label-definition\": {\"match\": \"^[ \\\\t]*(:)([0-~]*)\", \"captures\": {\"1\": {\"name\": "
       "\"punctuation.definition.label.scenery\"}, \"2\": {\"name\": \"entity.name.label.scenery\"}}},\n";
  j += "    \"statements\": {\"patterns\": " + tm_statements(keywords) + "},\n";
  // The first '(' opens the parenthesis and the next ')' closes it, so it does
  // not nest; inside it a ';' comment runs to the ')' or the end of the line.
  j += "    \"parenthesis\": {\"begin\": \"\\\\(\", \"end\": \"\\\\)\", \"patterns\": [{\"include\": "
       "\"#inside-parenthesis\"}]},\n";
  j += "    \"inside-parenthesis\": {\"patterns\": [{\"include\": \"#parenthesis-comment\"}, "
       "{\"include\": \"#operands\"}]},\n";
  j += "    \"parenthesis-comment\": {\"name\": \"comment.line.semicolon.scenery\", \"match\": "
       "\";[^)\\\\n]*\"},\n";
  j += "    \"parameter\": {\"name\": \"variable.parameter.scenery\", \"match\": \"%[0-9]{1,3}\"},\n";
  j += "    \"brace\": {\"name\": \"constant.character.escape.scenery\", \"match\": \"[{}]\"},\n";
  j += "    \"operands\": {\"patterns\": " + tm_operands() + "}\n";
  j += "  }\n";
  j += "}\n";
  return j;
}

std::string vim_syntax(const std::vector<SyntaxKeyword>& keywords) {
  std::string v;
  v += "\" Vim syntax file for scenery sources (.scn, .inc, .mac).\n";
  v += "\" Generated from the assembler's command table; do not edit.\n";
  v += "if exists('b:current_syntax')\n  finish\nendif\n\n";
  v += "syn case ignore\n\n";
  // Vim gives the item defined last the priority among those that start at the
  // same column, so the general operand forms come first and the keywords,
  // labels and comments after them.
  const std::string start = "\\%(^\\|\\s\\)\\@1<=";
  const std::string end = "\\%([ \\t);]\\|$\\)\\@=";
  const std::string real = "\\d\\+\\%(\\.\\d*\\)\\=";
  v += "\" Operands: words separated by blanks; a ')' may end one.\n";
  v += "syn match sceneryHex /" + start + "\\d*[a-f]\\x*" + end + "/\n";
  v += "syn match sceneryNumber /" + start + "[-+]\\=\\%(" + real + "\\|\\.\\d\\+\\)" + end + "/\n";
  v += "syn match sceneryCoordinate /" + start + "[nsew][-+]\\=" + real + "\\%(:" + real + "\\)\\{,2}" + end + "/\n";
  v += "syn match sceneryCoordinate /" + start + "[-+]\\=" + real + "\\%(:" + real + "\\)\\{1,2}" + end + "/\n";
  v += "syn match sceneryText /" + start + "[^ \\t();_]*_[^ \\t();]*/ contains=sceneryParameter,sceneryBrace\n";
  v += "syn match sceneryLabelRef /" + start + ":[0-:<-~]*/\n";
  v += "syn match sceneryParameter /%\\d\\{1,3}/\n";
  v += "syn match sceneryBrace /[{}]/\n";
  v += "syn cluster sceneryOperands contains=sceneryNumber,sceneryHex,sceneryCoordinate,sceneryText,"
       "sceneryLabelRef,sceneryParameter,sceneryBrace\n\n";
  v += "\" The first '(' of a statement opens its parenthesis and the next ')' closes it;\n";
  v += "\" inside it a ';' comment runs to the ')' or the end of the line.\n";
  v += "syn match sceneryParenComment /;[^)]*/ contained\n";
  v += "syn region sceneryParen matchgroup=sceneryDelimiter start=/(/ end=/)/ "
       "contains=sceneryParenComment,@sceneryOperands\n\n";
  v += "\" Statement keywords, each followed by a blank or the end of the line.\n";
  std::string groups;
  for (const SyntaxGroup& g : kGroups) {
    GroupWords w = words_of(keywords, &g);
    std::string name = vim_name(g);
    if (!w.with_paren.empty())
      v += "syn region " + name + "Statement matchgroup=" + name + " start=/^\\s*\\zs\\%(" +
           join(w.with_paren, "\\|") + "\\)(\\%(\\s\\|$\\)\\@=/ matchgroup=sceneryDelimiter end=/)/ "
           "contains=sceneryParenComment,@sceneryOperands\n";
    if (!w.bare.empty())
      v += "syn match " + name + " /^\\s*\\zs\\%(" + join(w.bare, "\\|") + "\\)\\%(\\s\\|$\\)\\@=/\n";
    groups += "hi def link " + name + " " + g.vim_link + "\n";
  }
  v += "\n\" A label definition stands at the start of a statement.\n";
  v += "syn match sceneryLabel /^\\s*\\zs:[0-~]*/\n";
  v += "\n";
  v += "\" A statement whose first word starts with ';' or '!' is a comment; a '(' in it\n";
  v += "\" joins the following lines up to the next ')'.\n";
  v += "syn region sceneryCommentParen start=/(/ end=/)/ contained\n";
  v += "syn region sceneryComment start=/^\\s*[;!]/ end=/$/ contains=sceneryCommentParen\n\n";
  v += "hi def link sceneryComment Comment\n";
  v += "hi def link sceneryCommentParen Comment\n";
  v += "hi def link sceneryParenComment Comment\n";
  v += "hi def link sceneryLabel Label\n";
  v += "hi def link sceneryLabelRef Identifier\n";
  v += "hi def link sceneryNumber Number\n";
  v += "hi def link sceneryHex Number\n";
  v += "hi def link sceneryCoordinate Float\n";
  v += "hi def link sceneryText String\n";
  v += "hi def link sceneryParameter Special\n";
  v += "hi def link sceneryBrace SpecialChar\n";
  v += "hi def link sceneryDelimiter Delimiter\n";
  v += groups;
  v += "\nlet b:current_syntax = 'scenery'\n";
  return v;
}

std::string keyword_list_json(const std::vector<SyntaxKeyword>& keywords) {
  std::string j = "{\n  \"keywords\": [\n";
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    const SyntaxKeyword& k = keywords[i];
    j += "    {\"keyword\": " + json_string(k.keyword) + ", \"group\": " + json_string(k.group->name) +
         ", \"scope\": " + json_string(k.group->scope) + "}";
    j += i + 1 < keywords.size() ? ",\n" : "\n";
  }
  j += "  ]\n}\n";
  return j;
}
