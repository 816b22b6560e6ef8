// The statement reference and the tutorial are checked against the programs:
// every keyword of the command table has an entry, every example of the
// reference assembles as its entry says, and the tutorial's sessions print
// what the tutorial shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assembler/driver/command_table.h"
#include "assembler/driver/driver.h"
#include "common/console.h"
#include "linker/driver.h"
#include "support/assemble.h"

namespace fs = std::filesystem;

namespace {

std::string read_text(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) lines.push_back(line);
  return lines;
}

std::string trim(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '\a') out += c;
  const auto first = out.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return out.substr(first, out.find_last_not_of(" \t") - first + 1);
}

struct CodeBlock {
  std::string info;  // the info string after the opening fence
  std::string text;
  int line = 0;      // line of the opening fence in the document
  std::string lead;  // the paragraph right before the fence, on one line
};

// One statement entry: from its `### ` heading to the next heading.
struct Entry {
  std::string heading;
  std::vector<std::string> keywords;  // the backticked words of the heading
  std::string text;
  std::vector<CodeBlock> blocks;
};

std::vector<std::string> backticked(const std::string& line) {
  std::vector<std::string> words;
  for (std::size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open)) {
    const std::size_t close = line.find('`', open + 1);
    if (close == std::string::npos) break;
    words.push_back(line.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return words;
}

// Every fenced block of a document, and every `### ` entry with its blocks.
struct Document {
  std::vector<CodeBlock> blocks;
  std::vector<Entry> entries;
};

Document parse_document(const std::string& text) {
  Document doc;
  Entry* entry = nullptr;
  bool in_block = false;
  CodeBlock block;
  // The paragraph being read and the last one finished since the last fence.
  std::string paragraph, finished;
  int n = 0;
  for (const std::string& line : split_lines(text)) {
    ++n;
    if (!in_block && line.rfind("```", 0) != 0) {
      if (!trim(line).empty()) {
        paragraph += (paragraph.empty() ? "" : " ") + trim(line);
      } else if (!paragraph.empty()) {
        finished = paragraph;
        paragraph.clear();
      }
    }
    if (in_block) {
      if (line.rfind("```", 0) == 0) {
        in_block = false;
        doc.blocks.push_back(block);
        if (entry) entry->blocks.push_back(block);
      } else {
        block.text += line + "\n";
      }
    } else if (line.rfind("```", 0) == 0) {
      in_block = true;
      block = CodeBlock{trim(line.substr(3)), "", n, paragraph.empty() ? finished : paragraph};
      paragraph.clear();
      finished.clear();
    } else if (line.rfind("### ", 0) == 0) {
      doc.entries.push_back(Entry{line.substr(4), backticked(line), "", {}});
      entry = &doc.entries.back();
    } else if (line.rfind("## ", 0) == 0 || line.rfind("# ", 0) == 0) {
      entry = nullptr;
    }
    if (entry) entry->text += line + "\n";
  }
  return doc;
}

const Document& reference() {
  static const Document doc = parse_document(read_text(TORVEX_REFERENCE_MD));
  return doc;
}

// True when an entry heading names the table keyword: exactly, or, for a
// keyword with the `*` wildcard, by a word that begins with its fixed part.
// The empty keyword (an empty statement) has the entry "Empty statement".
bool documented(const std::string& keyword) {
  for (const Entry& e : reference().entries) {
    if (keyword.empty()) {
      if (e.heading.find("Empty statement") != std::string::npos) return true;
      continue;
    }
    for (const std::string& word : e.keywords) {
      if (keyword.back() == '*') {
        const std::string fixed = keyword.substr(0, keyword.size() - 1);
        if (word.size() >= fixed.size() && word.compare(0, fixed.size(), fixed) == 0) return true;
      } else if (word == keyword) {
        return true;
      }
    }
  }
  return false;
}

TEST(Reference, EveryKeywordOfTheCommandTableHasAnEntry) {
  std::string missing;
  for (int r = 0; r < kCommandRows; ++r) {
    const std::string keyword = kCommandTable[r].keyword;
    if (!documented(keyword)) missing += " " + (keyword.empty() ? std::string("(empty)") : keyword);
  }
  EXPECT_TRUE(missing.empty()) << "keywords without an entry in docs/reference.md:" << missing;
}

// The other way round: an entry heading that begins with a keyword names
// only keywords of the table, so a misspelt entry cannot stand in for one,
// and no keyword has two entries.
TEST(Reference, EveryEntryNamesKeywordsOfTheCommandTableOnce) {
  std::string unknown, twice;
  std::map<std::string, int> seen;
  for (const Entry& e : reference().entries) {
    if (e.heading.rfind("`", 0) != 0) continue;
    for (const std::string& word : e.keywords) {
      if (++seen[word] == 2) twice += " " + word;
      bool found = false;
      for (int r = 0; r < kCommandRows && !found; ++r) {
        const std::string keyword = kCommandTable[r].keyword;
        if (keyword.empty()) continue;
        const std::string fixed = keyword.back() == '*' ? keyword.substr(0, keyword.size() - 1) : keyword;
        found = keyword.back() == '*' ? word.compare(0, fixed.size(), fixed) == 0 : word == keyword;
      }
      if (!found) unknown += " " + word;
    }
  }
  EXPECT_TRUE(unknown.empty()) << "entries for words that are no keyword of the table:" << unknown;
  EXPECT_TRUE(twice.empty()) << "keywords with more than one entry:" << twice;
}

// Console lines that report something, without the banner (up to the first
// empty line), the frequency line, the section statistics and the buffer line.
std::vector<std::string> report_lines(const std::string& console) {
  std::vector<std::string> lines = split_lines(console);
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < lines.size() && !lines[i].empty()) ++i;
  for (++i; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.empty() || l.rfind("frq:", 0) == 0 || l.find("-> entrys:") != std::string::npos ||
        l.rfind("maxused input buffer", 0) == 0)
      continue;
    out.push_back(l);
  }
  return out;
}

// The message an error example shows: for a parameter-error report its
// message line (the third line, after the statement excerpt), the report
// itself when it has none; any other report line as printed.
std::string first_message(const std::vector<std::string>& reports) {
  if (reports.empty()) return "";
  const std::string& first = reports[0];
  if (first.rfind("Parameter error", 0) != 0) return trim(first);
  if (reports.size() > 2 && reports[2].rfind("  -> ", 0) == 0) return trim(reports[2].substr(5));
  return "Parameter error in";
}

// What the paragraph before an error example says it shows, in the form of
// first_message: the code span after "example shows", or "Parameter error in"
// for "a parameter error, without a message line"; empty when it says neither.
std::string named_message(const std::string& lead) {
  if (lead.find("without a message line") != std::string::npos) return "Parameter error in";
  std::size_t at = lead.find("example shows");
  if (at == std::string::npos) return "";
  const std::vector<std::string> spans = backticked(lead.substr(at));
  return spans.empty() ? "" : trim(spans[0]);
}

// The name in a "<kind> file <name>" info string, or empty.
std::string shown_file(const std::string& info) {
  std::stringstream words(info);
  std::string kind, file, name, rest;
  words >> kind >> file >> name;
  return file == "file" && !(words >> rest) ? name : "";
}

TEST(Reference, EveryExampleAssemblesAsItsEntrySays) {
  int examples = 0;
  for (const Entry& e : reference().entries) {
    std::map<std::string, std::string> files;
    for (const CodeBlock& b : e.blocks) {
      // "scn file NAME" gives a file that the examples after it read.
      if (const std::string name = shown_file(b.info); !name.empty()) {
        files[name] = b.text;
        continue;
      }
      if (b.info != "scn" && b.info != "scn error") continue;
      ++examples;
      SCOPED_TRACE("example of " + e.heading + " at line " + std::to_string(b.line) + " of docs/reference.md");
      const AsmResult r = assemble(b.text, files);
      const std::vector<std::string> reports = report_lines(r.console);
      if (b.info == "scn") {
        EXPECT_EQ(r.exit_code, 0) << r.console;
        EXPECT_EQ(r.console.find("unknown command"), std::string::npos) << r.console;
      } else {
        EXPECT_EQ(r.exit_code, 1) << r.console;
        const std::string message = first_message(reports);
        ASSERT_NE(message, "") << r.console;
        const std::string said = named_message(b.lead);
        EXPECT_NE(said, "") << "the paragraph before the example does not say what it shows: " << b.lead;
        EXPECT_EQ(said, message) << r.console;
      }
    }
  }
  EXPECT_GT(examples, 0);
}

TEST(Tutorial, ShowsTheFilesAsTheyAre) {
  const Document doc = parse_document(read_text(TORVEX_TUTORIAL_MD));
  int shown = 0;
  for (const CodeBlock& b : doc.blocks) {
    const std::string name = shown_file(b.info);
    if (name.empty()) continue;
    ++shown;
    EXPECT_EQ(b.text, read_text(std::string(TORVEX_TUTORIAL_DIR) + "/" + name))
        << name << " as shown at line " << b.line << " of docs/tutorial.md";
  }
  EXPECT_GT(shown, 0);
}

// The tutorial's sessions: fenced "console" blocks of commands (lines that
// begin with "$ ") each followed by what it prints after the banner, run in
// order in one directory holding the tutorial's files. "$ echo $?" shows the
// exit code of the command before it.
TEST(Tutorial, SessionsPrintWhatTheTutorialShows) {
  const Document doc = parse_document(read_text(TORVEX_TUTORIAL_MD));
  const fs::path dir = fs::temp_directory_path() / ("torvex_tutorial_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  ASSERT_TRUE(fs::is_directory(TORVEX_TUTORIAL_DIR));
  for (const auto& f : fs::directory_iterator(TORVEX_TUTORIAL_DIR)) fs::copy(f.path(), dir / f.path().filename());
  // Back to the old directory however the test ends.
  struct Restore {
    fs::path old = fs::current_path();
    fs::path dir;
    ~Restore() {
      fs::current_path(old);
      fs::remove_all(dir);
    }
  } restore{fs::current_path(), dir};
  fs::current_path(dir);

  int commands = 0;
  int last_exit = 0;
  for (const CodeBlock& b : doc.blocks) {
    if (b.info != "console") continue;
    std::vector<std::string> lines = split_lines(b.text);
    for (std::size_t i = 0; i < lines.size();) {
      ASSERT_EQ(lines[i].rfind("$ ", 0), 0u) << "line " << b.line + 1 + static_cast<int>(i) << " of docs/tutorial.md";
      std::vector<std::string> args;
      std::stringstream words(lines[i].substr(2));
      for (std::string w; words >> w;) args.push_back(w);
      std::vector<std::string> shown;
      for (++i; i < lines.size() && lines[i].rfind("$ ", 0) != 0; ++i) shown.push_back(lines[i]);
      SCOPED_TRACE("command \"" + lines[i - shown.size() - 1] + "\" at line " + std::to_string(b.line) +
                   " of docs/tutorial.md");
      if (args == std::vector<std::string>{"echo", "$?"}) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], std::to_string(last_exit));
        continue;
      }
      ASSERT_TRUE(args[0] == "torvex" || args[0] == "torbind") << args[0];
      std::vector<const char*> argv;
      for (const auto& a : args) argv.push_back(a.c_str());
      Console console;
      last_exit = args[0] == "torvex" ? run_torvex(static_cast<int>(argv.size()), argv.data(), console)
                                      : torbind::run_torbind(static_cast<int>(argv.size()), argv.data(), console);
      ++commands;
      // What follows the banner, up to its first empty line.
      std::vector<std::string> printed = split_lines(console.text());
      std::size_t start = 0;
      while (start < printed.size() && !printed[start].empty()) ++start;
      printed.erase(printed.begin(), printed.begin() + static_cast<std::ptrdiff_t>(std::min(start + 1, printed.size())));
      EXPECT_EQ(printed, shown) << console.text();
    }
  }
  EXPECT_GT(commands, 0);
}

}  // namespace
