// The block reader gives the same statements however its blocks split the
// text: whole assemblies and single statements are read in blocks small
// enough to cut every statement, comment, CR LF pair and parameter
// reference at every position, and compared with the unsplit result.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "assembler/core/reader.h"
#include "assembler/core/state.h"
#include "common/console.h"
#include "golden/golden_files.h"
#include "support/assemble.h"

namespace {

// Expects text with plain LF line ends; a CR LF pair already present would become CR CR LF.
std::string with_crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Size 1 cuts between all neighbouring characters, and the sizes up to 40 move the cuts through
// short statements. The larger blocks hold several statements, so a cut falls in only some of
// them.
std::vector<std::size_t> split_sizes() {
  std::vector<std::size_t> sizes;
  for (std::size_t n = 1; n <= 40; ++n) sizes.push_back(n);
  for (std::size_t n : {61u, 97u, 255u, 4096u}) sizes.push_back(n);
  return sizes;
}

TEST(BlockReader, BundledSourcesAssembleAlikeInEveryBlockSize) {
  struct Source {
    const char* name;
    std::vector<const char*> extras;
  } sources[] = {{"airfield", {}}, {"approach", {"approach_nav.inc", "approach_lights.mac"}}};
  for (const auto& src : sources) {
    for (bool crlf : {false, true}) {
      SCOPED_TRACE(std::string(src.name) + (crlf ? " CR LF" : " LF"));
      std::map<std::string, std::string> files;
      files[std::string(src.name) + ".scn"] = golden::read_text(std::string(src.name) + ".scn");
      for (const char* extra : src.extras) files[extra] = golden::read_text(extra);
      // The binding is a reference, so the converted text replaces the one in the map that both
      // runs read.
      for (auto& [name, text] : files) {
        // An empty source would assemble alike in every block size and prove nothing; the check on
        // whole.bgl below guards the output in the same way.
        ASSERT_FALSE(text.empty()) << name;
        if (crlf) text = with_crlf(text);
      }
      const std::vector<std::string> args{std::string(src.name) + ".scn", "out.bgl"};
      AsmResult whole = run_in_dir(args, files);
      ASSERT_FALSE(whole.bgl.empty());
      for (std::size_t size : split_sizes()) {
        SCOPED_TRACE(size);
        AsmResult split = run_in_dir(args, files, "out.bgl", ReadOptions{size, true});
        EXPECT_EQ(split.console, whole.console);
        EXPECT_EQ(split.exit_code, whole.exit_code);
        EXPECT_TRUE(split.bgl == whole.bgl);
      }
    }
  }
}

// Every statement of a text as the reader gives it, with what it reported.
struct Reading {
  std::vector<std::string> statements;
  std::vector<int> lines;
  // One entry per statement: the error count so far, plus 1000 if the statement set param_error.
  // An entry of 1002 means two errors counted and a parameter error here.
  std::vector<int> errors;
  std::string console;
  int line_buffer_max = 0;
  // The defaulted comparison covers all members, so a field added here is compared without further
  // code.
  bool operator==(const Reading&) const = default;
};

// block_size 0: the whole text at once; a stream read in blocks, or a text
// in memory handed out in slices (as the include cache does).
Reading read_all(const std::string& text, std::size_t block_size, bool macro, bool stream) {
  Console console;
  AssemblerState s(console);
  s.area.in_area = true;
  if (macro) {
    // Two parameters are defined, so %1 and %2 can be replaced while %3 in the cases below refers
    // to none.
    s.macro_active = true;
    s.macro_param_count = 2;
    std::snprintf(s.macro_params[0], sizeof s.macro_params[0], "P1");
    std::snprintf(s.macro_params[1], sizeof s.macro_params[1], "PARAM2");
  }
  // fmemopen takes a writable buffer, so the const text is copied; the input reads from this copy
  // for the whole loop.
  std::string copy = text;
  if (block_size == 0) s.current_input = open_text_memory(copy.data(), copy.size(), SIZE_MAX);
  else if (stream) s.current_input = adopt_text_stream(fmemopen(copy.data(), copy.size(), "r"), block_size);
  else s.current_input = open_text_memory(copy.data(), copy.size(), block_size);
  s.main_input = s.current_input;  // closed with the state
  Reading r;
  // The limit ends the loop if the reader stops making progress, so such an error fails the
  // comparison instead of hanging the test.
  for (int guard = 0; guard < 1000 && !input_at_end(s.current_input); ++guard) {
    r.statements.push_back(read_statement(s));
    r.lines.push_back(s.line_number);
    r.errors.push_back(s.error_count + (s.param_error ? 1000 : 0));
    // Cleared by hand so that the next entry shows only its own parameter error; error_count runs
    // on.
    s.param_error = false;
  }
  r.console = console.text();
  r.line_buffer_max = s.line_buffer_max;
  return r;
}

// No expected statements are written down: the reading of the unsplit text is the reference, and
// the split readings must agree with it in statements, line numbers, errors, console text and
// buffer peak. A mistake that is the same in all block sizes goes unnoticed here.
TEST(BlockReader, BadInputReadsAlikeInEveryBlockSize) {
  const std::string longest(100000, 'L');
  struct Case {
    const char* name;
    std::string text;
    bool macro;
  } cases[] = {
      {"statement longer than any block", "DBX( " + std::string(300, '7') + " )\nNEXT\n", false},
      {"100000 characters", "VOR( " + longest + "\n" + longest + " )\nNEXT\n", false},
      {"10239 and 10240 characters", std::string(10239, 'a') + "\n" + std::string(10240, 'b') + "\n", false},
      {"last line without line feed", "A\nB( 1\n 2 )\nC", false},
      {"only CR line ends", "A( 1\r2 )\rB\rC", false},
      {"CR LF and comments", "A( 1 ; note\r\n 2 ; x ) 3\r\nB ; not a comment\r\n\r\n", false},
      {"ends inside a parenthesis", "A( 1\n 2 ; open", false},
      {"nested parenthesis in an area", "POLY( 1 (2) 3 )\nX( (((\n", false},
      {"parameter references", "X %2 Y\nX %3 Y\nZ %1) W\nQ %1\tR\nA %1\r\nB\r\nC\r\n%12345 D\n", true},
      {"ends inside a reference", "A %1\nB %", true},
      {"reference after the buffer is full", std::string(10238, 'r') + " %2 %1\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Reading whole = read_all(c.text, 0, c.macro, false);
    for (std::size_t size : split_sizes()) {
      SCOPED_TRACE(size);
      // Each size runs twice, once through a stream and once through slices of memory.
      EXPECT_TRUE(read_all(c.text, size, c.macro, true) == whole);
      EXPECT_TRUE(read_all(c.text, size, c.macro, false) == whole);
    }
  }
}

}  // namespace
