#include "assembler/area/labels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assembler/area/area_blocks.h"
#include "assembler/core/state.h"
#include "common/bgl.h"
#include "common/console.h"
#include "support/assemble.h"
#include "support/block_snippet.h"

namespace {

using namespace block_snippet;

// A complete source: the header statement, then `code` from line 2 on.
// Reports name the line after a statement's last line.
AsmResult assemble_source(const std::string& code) { return assemble("HEADER( 1 N48 N47 E12 E11 )\n" + code); }

// The report line of a kept message.
std::string reported(const std::string& message) { return "  -> " + message + "\n"; }

struct JumpCase {
  const char* body;
  const char* code;     // instruction bytes behind the header
  const char* message;  // kept message of the run, "" for none
  bool failed;          // exit code 1
};

const JumpCase kJumpCases[] = {
    // every statement of the family: opcode word, then the distance
    {"CALL( :Sub )\nRETURN\n:Sub\nRETURN", "2300 0600 2200 2200", "", false},
    {"JUMP( :S )\n:S", "0d00 0400", "", false},
    {"PERSPECTIVECALL( :S )\n:S", "3200 0400", "", false},
    {"SHADOWCALL( :S )\n:S", "3f00 0400", "", false},
    {"TH1( :S )\n:S", "5600 0400", "", false},
    {"CALL_75( :S )\n:S", "7500 0400", "", false},
    {"PERSPECTIVECALL2( :S )\n:S", "7500 0400", "", false},
    // backward: a label just before the jump is at distance 0, earlier ones negative
    {":Top\nJUMP( :Top )", "0d00 0000", "", false},
    {":Top\nRETURN\nRETURN\nJUMP( :Top )", "2200 2200 0d00 fcff", "", false},
    // the distance is counted from the instruction, not from the field
    {"RETURN\nJUMP( :End )\nRETURN\n:End", "2200 0d00 0600 2200", "", false},
    // an empty name means the end of the block, without a message
    {"JUMP( : )\nRETURN", "0d00 0600 2200", "", false},
    {"JUMP( :) )", "0d00 0400", "", false},
    // label names end at the first character below '0' and are case-sensitive
    {":Loop\nJUMP( :Loop.x )", "0d00 0000", "", false},
    {":Loop\nJUMP( :loop )", "0d00 0400", "unresolved label :loop", true},
    // faults: the instruction is written all the same
    {"CALL( Sub )\n:Sub", "2300 0000", ":Label required", true},
    {":A\n:B\nJUMP( :A :B )", "0d00 0000", "", true},
    {"JUMP( :A)\n:A", "0d00 0400", "", true},
    {":Loop\nRETURN\n:Loop\nJUMP( :Loop )", "2200 0d00 feff", "duplicated Label \a", true},
    {": \nJUMP( : )", "0d00 0400", " === Symboltable overflow === \a", true},
    {":\nJUMP( : )", "0d00 0400", " === Symboltable overflow === \a", true},
    // only the first unresolved name is reported; all point to the block end
    {"JUMP( :Nowhere )\nJUMP( :Other )\nJUMP( :Nowhere )", "0d00 0c00 0d00 0800 0d00 0400",
     "unresolved label :Nowhere", true},
};

TEST(LabelJumps, EncodeByteForByte) {
  for (const JumpCase& c : kJumpCases) {
    SCOPED_TRACE(c.body);
    BlockRun b = assemble_block(c.body);
    EXPECT_EQ(b.code, bytes(c.code));
    EXPECT_EQ(b.run.exit_code, c.failed ? 1 : 0);
    if (*c.message) {
      EXPECT_NE(b.run.console.find(reported(c.message)), std::string::npos) << b.run.console;
    }
    EXPECT_EQ(b.run.console.find("unresolved label", b.run.console.find("unresolved label") + 1), std::string::npos)
        << "a second unresolved name was reported";
  }
}

TEST(LabelJumps, OnlyJumpActsInAnArea16Block) {
  // The calls belong to the visual section alone and are skipped here.
  AsmResult r = assemble_source(
      "AREA16( N47 N46 E9 E8 )\n:T\nJUMP( :T )\nCALL( :T )\nPERSPECTIVECALL( :T )\nSHADOWCALL( :T )\n"
      "TH1( :T )\nCALL_75( :T )\nPERSPECTIVECALL2( :T )\nDEBUG( here )\nJUMP( :E )\nRETURN\n:E\nEND16\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(r.console.find("Debug Label"), std::string::npos) << r.console;
  const std::vector<std::uint8_t> section = section_bytes(r.bgl, bgl::kMarkersOffset);
  ASSERT_GE(section.size(), 10u + 14u + 10u);
  EXPECT_EQ(bgl::get_u16(section.data() + 10 + 1), 24);
  EXPECT_EQ(hex(section, 10 + 14, 10), bytes("0d00 0000 0d00 0600 2200"));
}

TEST(LabelJumps, UnresolvedNameIsAnErrorOfTheClosingStatement) {
  AsmResult r = assemble_source("AREA( 5 N47 E8 40 )\nJUMP( :Far )\nENDA\n");
  EXPECT_NE(r.console.find("Parameter error in line 5\n  -> ENDA\n  -> unresolved label :Far\n"), std::string::npos)
      << r.console;
}

TEST(LabelJumps, LabelsAreLocalToTheirBlock) {
  // The same name in the next block is no duplicate, and a label of an
  // earlier block is unknown in the next one.
  AsmResult r = assemble_source(
      "AREA( 5 N47 E8 40 )\n:Loop\nJUMP( :Loop )\nENDA\n"
      "AREA( 5 N47 E8 40 )\nRETURN\n:Loop\nJUMP( :Loop )\nENDA\n"
      "AREA( 5 N47 E8 40 )\n:Other\nJUMP( :Loop )\nENDA\n");
  EXPECT_EQ(r.console.find("duplicated Label"), std::string::npos) << r.console;
  EXPECT_NE(r.console.find("Parameter error in line 15\n  -> ENDA\n  -> unresolved label :Loop\n"), std::string::npos)
      << r.console;
  const std::vector<std::uint8_t> section = section_bytes(r.bgl, bgl::kVisualOffset);
  // blocks of 16, 18 and 16 bytes behind the 10 bytes of band head
  EXPECT_EQ(hex(section, 10 + 12, 4), bytes("0d00 0000"));
  EXPECT_EQ(hex(section, 26 + 12, 6), bytes("2200 0d00 0000"));
  EXPECT_EQ(hex(section, 44 + 12, 4), bytes("0d00 0400"));
}

TEST(LabelJumps, OutsideABlockNothingIsWrittenOrReported) {
  AsmResult r = assemble_source(":Top\nJUMP( :Top )\nCALL( Nowhere )\nDEBUG( here )\nAREA( 5 N47 E8 40 )\nENDA\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(r.console.find("Debug Label"), std::string::npos);
  const std::vector<std::uint8_t> section = section_bytes(r.bgl, bgl::kVisualOffset);
  EXPECT_EQ(hex(section, 10 + 10, 2), bytes("0c00"));
}

std::string labels_source(int n, const std::string& tail) {
  std::string body;
  for (int i = 0; i < n; ++i) body += ":L" + std::to_string(i) + "\nRETURN\n";
  return body + tail;
}

TEST(LabelLimits, SymbolTableHolds99Labels) {
  // The 99th label is stored and found; the 100th is refused.
  BlockRun full = assemble_block(labels_source(99, "JUMP( :L98 )"));
  EXPECT_EQ(full.run.exit_code, 0) << full.run.console;
  EXPECT_EQ(full.code.substr(full.code.size() - 11), bytes("0d00 feff"));

  BlockRun over = assemble_block(labels_source(100, "JUMP( :L99 )"));
  EXPECT_NE(over.run.console.find("Parameter error in line 202\n  -> :L99\n" + reported(" === Symboltable overflow === \a")),
            std::string::npos)
      << over.run.console;
  EXPECT_NE(over.run.console.find(reported("unresolved label :L99")), std::string::npos);
  EXPECT_EQ(over.code.substr(over.code.size() - 11), bytes("0d00 0400"));
}

std::string jumps_source(int n) {
  std::string body;
  for (int i = 0; i < n; ++i) body += "JUMP( :E )\n";
  return body + ":E";
}

TEST(LabelLimits, BlockTakes99ReferencesBesideItsLengthField) {
  BlockRun full = assemble_block(jumps_source(99));
  EXPECT_EQ(full.run.exit_code, 0) << full.run.console;
  EXPECT_EQ(full.code.substr(full.code.size() - 11), bytes("0d00 0400"));

  BlockRun over = assemble_block(jumps_source(100));
  EXPECT_NE(over.run.console.find("Parameter error in line 103\n  -> JUMP( :E )\n" +
                                  reported("Too many Jumps in Area-Block")),
            std::string::npos)
      << over.run.console;
  // the refused reference keeps its 0, the one before it is resolved
  EXPECT_EQ(over.code.substr(over.code.size() - 23), bytes("0d00 0800 0d00 0000"));
}

TEST(LabelDebug, PrintsTheNameAndTheFilePosition) {
  // DEBUG( text ) names the position two bytes before the next instruction.
  AsmResult r = assemble_source("AREA( 5 N47 E8 40 )\nRETURN\nDEBUG( point_1 )\nDEBUG( {a}_very_long_name_cut_at_24 )\nENDA\n");
  const std::size_t position = first_section_offset() + 14 - 2;
  char line[128];
  std::snprintf(line, sizeof line, "Debug Label: point 1                  Filepos %06zX\n", position);
  EXPECT_NE(r.console.find(line), std::string::npos) << r.console;
  std::snprintf(line, sizeof line, "Debug Label: (a) very long name cut a Filepos %06zX\n", position);
  EXPECT_NE(r.console.find(line), std::string::npos) << r.console;
  EXPECT_EQ(r.exit_code, 0);
}

TEST(LabelDebug, CountsTheBlocksGatheredBeforeTheOpenOne) {
  // The first block (14 bytes) is still in the record store, not yet in the file.
  AsmResult r = assemble_source(
      "AREA( 5 N47 E8 40 )\nRETURN\nENDA\nAREA( 5 N47 E8 40 )\nDBX( 1 2 3 )\nDEBUG( second )\nENDA\n");
  char line[128];
  std::snprintf(line, sizeof line, "Debug Label: second                   Filepos %06zX\n",
                first_section_offset() + 14 + 15 - 2);
  EXPECT_NE(r.console.find(line), std::string::npos) << r.console;
}

// The tables and the offset expressions on a state of their own.
class LabelTables : public ::testing::Test {
 protected:
  LabelTables() : s(console) {
    s.area.scenery_buffer.reset(new std::uint8_t[kMaxScbuf]());
    s.area.in_area = true;
    s.area.area_offset = 12;
  }

  void define(const char* name, std::int32_t offset) {
    s.area.area_offset = offset;
    text = std::string(":") + name;
    define_label(s, text.c_str());
  }

  Console console;
  AssemblerState s;
  std::string text;
};

TEST_F(LabelTables, FieldsOutsideTheBufferAreNeverWritten) {
  add_patch(s, kMaxScbuf - 1, 0, "");
  add_patch(s, -5, 0, "");
  add_patch(s, kMaxScbuf - 2, 0, "");
  s.area.area_offset = 300;
  resolve_labels(s);
  EXPECT_EQ(bgl::get_u16(s.area.scenery_buffer.get() + kMaxScbuf - 2), 300);
  EXPECT_EQ(s.error_message, nullptr);
}

TEST_F(LabelTables, JumpThatDoesNotFitRecordsNoField) {
  s.area.area_offset = kMaxScbuf - 2;
  text = "Target )";
  emit_jump(s, text.c_str(), 0x0D);
  EXPECT_EQ(s.area.area_offset, kMaxScbuf - 2);
  EXPECT_EQ(s.labels.patch_count, 0);
  EXPECT_STREQ(s.error_message, ":Label required");  // the operand is still checked
  text = ":Target )";
  emit_jump(s, text.c_str(), 0x0D);
  EXPECT_EQ(s.labels.patch_count, 0);
}

TEST_F(LabelTables, PatchTableOverflowFromTheOpeningStatement) {
  for (int i = 0; i < kMaxPatches; ++i) add_label_reference(s, 20, 12, ":X )");
  EXPECT_STREQ(s.error_message, nullptr);
  add_patch(s, 10, 0, "");
  EXPECT_STREQ(s.error_message, "Patch table overflow, too many Jumps");
  EXPECT_EQ(s.labels.patch_count, kMaxPatches);
}

TEST_F(LabelTables, ReferenceReturnsTheWordAfterTheOperand) {
  const char* ops = ":Name   7 )";
  EXPECT_EQ(add_label_reference(s, 14, 12, ops), ops + 8);
  const char* bad = "Name 7 )";
  EXPECT_EQ(add_label_reference(s, 14, 12, bad), bad + 5);
  EXPECT_STREQ(s.error_message, ":Label required");
  EXPECT_EQ(s.labels.patch_count, 1);
}

TEST_F(LabelTables, DuplicatesAreFoundInTheStoredForm) {
  // Names are cut at 16 characters, so these two are one label.
  define("ABCDEFGHIJKLMNOPone", 20);
  define("ABCDEFGHIJKLMNOPtwo", 30);
  EXPECT_STREQ(s.error_message, "duplicated Label \a");
  EXPECT_EQ(lookup_label(s, "ABCDEFGHIJKLMNOP"), 20);

  // In a macro file '@' becomes the invocation number on both sides.
  s.error_message = nullptr;
  s.macro_active = true;
  s.macro_invocation = 12;
  define("L@", 40);
  EXPECT_EQ(s.error_message, nullptr);
  define("L@", 50);
  EXPECT_STREQ(s.error_message, "duplicated Label \a");
  EXPECT_EQ(lookup_label(s, "L012"), 40);
  EXPECT_EQ(evaluate_offset_expression(s, ":L@:L@", 0, 16), 80);  // and in expressions
}

struct ExpressionCase {
  const char* text;
  int radix;
  std::uint16_t value;
};

TEST_F(LabelTables, OffsetExpressions) {
  define("A", 20);
  define("B", 6);
  define("C", 2);
  const std::int32_t word = 30;
  const ExpressionCase cases[] = {
      {":A-$", 16, 0xFFF6},       // backward distance from the word
      {"$-:A", 16, 10},
      {":Later-$", 16, 0xFFE2},   // not yet defined: 0, no message
      {":A+10", 10, 30},
      {":A+10", 16, 36},
      {":A+0x10", 16, 36},
      {":A-$5", 10, 0xFFF1},      // the sign stays until the next one
      {"10:A", 10, 30},           // a term without a sign adds
      {"10:A", 16, 36},
      {":A-:B:C", 16, 12},        // a colon starts the next term; the sign stays
      {":A:B", 10, 26},
      {":A-:B:Later:C", 16, 12},  // an undefined term in the chain counts as 0
      {"$", 10, 30},
      {"$+:A)", 16, 50},          // ends at ')'
      {":A+zz+5", 16, 20},        // ends where no number can be read
      {":A-99999999999999999999", 10, 21},  // saturates as strtol does
      {"-1", 10, 0xFFFF},
      {"", 16, 0},
  };
  for (const ExpressionCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluate_offset_expression(s, c.text, word, c.radix), c.value);
  }
  EXPECT_EQ(s.error_message, nullptr);
}

TEST(LabelParseInt, ReadsAsStrtol) {
  struct Case {
    const char* text;
    int radix;
    long value;
    int used;
  };
  const Case cases[] = {
      {"0x10", 0, 16, 4},   {"010", 0, 8, 3},     {"10", 0, 10, 2},   {"-0X1f", 0, -31, 5},
      {"0x", 16, 0, 1},     {"08", 0, 0, 1},      {"ff", 16, 255, 2}, {"ff", 10, 0, 0},
      {" +7)", 10, 7, 3},   {"-", 10, 0, 0},
      {"9223372036854775808", 10, LONG_MAX, 19}, {"-9223372036854775809", 10, LONG_MIN, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* end = nullptr;
    EXPECT_EQ(parse_int_radix(c.text, c.radix, &end), c.value);
    EXPECT_EQ(end - c.text, c.used);
  }
}

}  // namespace
