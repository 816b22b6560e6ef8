#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "assembler/core/reader.h"
#include "assembler/core/state.h"
#include "common/console.h"

namespace {

// Reads statements from an in-memory text.
class ReaderTest : public ::testing::Test {
 protected:
  Console console;
  // Declared after console, because members are built in order and the state is constructed from
  // it.
  AssemblerState s{console};
  std::string text;

  void open(const std::string& source) {
    text = source;
    close_text_input(s.current_input);
    s.current_input = open_text_memory(text.data(), text.size());
    ASSERT_NE(s.current_input, nullptr);
  }
  void TearDown() override { close_text_input(s.current_input); }
  std::string next() { return read_statement(s); }
};

TEST_F(ReaderTest, StatementsAndLineJoining) {
  struct Case {
    const char* source;
    const char* first;
    int line_after;
  } cases[] = {
      {"VOR( 1\n 2 )\nNEXT\n", "VOR( 1  2 )", 3},
      {"AREA( 1 ; note ) 2\n", "AREA( 1 ) 2", 2},
      {"AREA( 1 ; note\n 2 )\n", "AREA( 1   2 )", 3},  // the comment ends at the line feed, which becomes a blank
      {"; note\n", "; note", 2},
      {"X ; not a comment\n", "X ; not a comment", 2},
      {"\n", "", 2},
      {"(a (b) c)\n", "(a (b) c)", 2},
      {"A\r\nB\n", "A", 2},
      {"A( 1\r2 )\rB\rC", "A( 12 )BC", 1},  // a file of only CR line ends is one statement
      {"A\tB\n", "A\tB", 2},
      {"VOR( 1 2", "VOR( 1 2", 1},      // end of file inside the parenthesis
      {"X( ; comment to the end", "X( ", 1},
      {"50%\n", "50%", 2},              // '%' outside a macro file is an ordinary character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    s.line_number = 1;
    open(c.source);
    EXPECT_EQ(next(), c.first);
    EXPECT_EQ(s.line_number, c.line_after);
    EXPECT_FALSE(s.param_error);
  }
}

TEST_F(ReaderTest, SecondParenthesisInsideAnAreaIsAnError) {
  // Nesting is rejected only with this flag set; the table above accepts "(a (b) c)" without it.
  // The statement text still comes back whole.
  s.area.in_area = true;
  open("POLY( 1 (2) 3 )\n");
  EXPECT_EQ(next(), "POLY( 1 (2) 3 )");
  EXPECT_TRUE(s.param_error);
  EXPECT_STREQ(s.error_message, "')' expected !!!");
  EXPECT_EQ(s.error_count, 1);
}

TEST_F(ReaderTest, MacroParameterReferences) {
  s.macro_active = true;
  s.macro_param_count = 2;
  std::snprintf(s.macro_params[0], sizeof s.macro_params[0], "A");
  std::snprintf(s.macro_params[1], sizeof s.macro_params[1], "LONGER");
  // The character ending a reference is consumed and a blank put in its place, even for a tab.
  // With %3 beyond the count of 2 the value is empty, which leaves two blanks.
  open("X %2 Y\nX %3 Y\nZ %1) W\nQ %1\tR\n");
  EXPECT_EQ(next(), "X LONGER Y");
  EXPECT_FALSE(s.param_error);
  EXPECT_EQ(next(), "X  Y");
  EXPECT_STREQ(s.error_message, "Macro ERROR; parameter count");
  s.param_error = false;
  s.error_message = nullptr;
  // "1) " is the reference text: the ')' and the blank belong to it
  EXPECT_EQ(next(), "Z A W");
  EXPECT_FALSE(s.param_error);
  EXPECT_EQ(next(), "Q A R");
}

TEST_F(ReaderTest, ReferenceAtTheEndOfALineJoinsTheNextLine) {
  s.macro_active = true;
  s.macro_param_count = 1;
  std::snprintf(s.macro_params[0], sizeof s.macro_params[0], "P");
  s.line_number = 0;
  open("A %1\nB\nC\n");
  // "1", the line feed and "B" form the reference; the next line feed ends it
  EXPECT_EQ(next(), "A P C");
  EXPECT_EQ(s.line_number, 1);
  // carriage returns are not characters of a reference either
  s.line_number = 0;
  open("A %1\r\nB\r\nC\r\n");
  EXPECT_EQ(next(), "A P C");
  EXPECT_EQ(s.line_number, 1);
}

TEST_F(ReaderTest, SourceEndingInsideAReference) {
  s.macro_active = true;
  s.macro_param_count = 1;
  std::snprintf(s.macro_params[0], sizeof s.macro_params[0], "P");
  open("A %1");
  EXPECT_EQ(next(), "A P ");
  EXPECT_FALSE(s.param_error);
  open("B %");
  EXPECT_EQ(next(), "B  ");
  EXPECT_STREQ(s.error_message, "Macro ERROR; parameter count");
}

TEST_F(ReaderTest, LineBufferLimit) {
  for (int length : {kLineBufferSize - 1, kLineBufferSize, 100000}) {
    SCOPED_TRACE(length);
    console.clear();
    s.param_error = false;
    s.line_buffer_max = 0;
    open(std::string(static_cast<std::size_t>(length), 'x') + "\nNEXT\n");
    std::string got = next();
    EXPECT_EQ(got.size(), std::min<std::size_t>(static_cast<std::size_t>(length), kLineBufferSize - 1));
    EXPECT_EQ(s.line_buffer_max, length);
    if (length < kLineBufferSize) {
      EXPECT_EQ(console.text(), "");
      EXPECT_FALSE(s.param_error);
    } else {
      EXPECT_EQ(console.text(), " -> Linebuffer (10240) overflow, line truncated !\a\n");
      EXPECT_TRUE(s.param_error);
    }
    EXPECT_EQ(next(), "NEXT");
  }
}

// However long a statement runs (a file without line feeds, an endless
// device), its count stops at the cap instead of overflowing; the statement
// is reported as any over-long one and the next one is read as usual.
TEST_F(ReaderTest, CountStopsAtItsCap) {
  s.statement_count_cap = 20000;
  open(std::string(50000, 'x') + "\nNEXT\n");
  EXPECT_EQ(next().size(), static_cast<std::size_t>(kLineBufferSize - 1));
  EXPECT_EQ(console.text(), " -> Linebuffer (10240) overflow, line truncated !\a\n");
  EXPECT_TRUE(s.param_error);
  EXPECT_EQ(s.line_buffer_max, 20000);
  s.param_error = false;
  EXPECT_EQ(next(), "NEXT");
  EXPECT_EQ(s.line_number, 3);
}

TEST_F(ReaderTest, StatementHoldingANulByteIsOneCountedError) {
  const std::string nul(1, '\0');
  struct Case {
    std::string source;
    const char* text;  // as far as a C string reaches
    int errors;
  } cases[] = {
      {nul + "VOR( 1 )\n", "", 1},                               // at the start of the line
      {"DBX( 01 " + nul + " 02 " + nul + nul + " )\n", "DBX( 01 ", 1},  // one report however many
      {"DBX( 01 ; c" + nul + "\n", "DBX( 01  ", 0},               // dropped with its comment
      {"DBX( 01 )\n", "DBX( 01 )", 0},
  };
  s.pass_id = PassId::VorIls;  // the first pass, where a NUL byte is reported
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    s.param_error = false;
    s.error_message = nullptr;
    s.error_count = 0;
    open(c.source);
    EXPECT_STREQ(next().c_str(), c.text);
    EXPECT_EQ(s.error_count, c.errors);
    EXPECT_EQ(s.param_error, c.errors > 0);
    EXPECT_STREQ(s.error_message, c.errors ? "statement holds a NUL byte" : nullptr);
  }
}

TEST_F(ReaderTest, OverflowMessageIsSilentForAStatementAlreadyFaulty) {
  s.param_error = true;
  open(std::string(kLineBufferSize + 5, 'y'));
  next();
  EXPECT_EQ(console.text(), "");
}

TEST_F(ReaderTest, BinaryInputNeverOverrunsTheBuffer) {
  std::string junk;
  for (int i = 0; i < 50000; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
  open(junk);
  int statements = 0;
  while (!input_at_end(s.current_input) && statements < 100000) {
    next();
    ++statements;
  }
  EXPECT_TRUE(input_at_end(s.current_input));
}

}  // namespace
