/*
 * Pins down the exact text of diagnostics in the GNU form, plain and coloured, and in JSON with
 * one object per line. The record helper builds a Diagnostic, a renderer writes it to a Console,
 * and the console's text is compared. Further tests cover JSON escaping, the closing summaries and
 * the cleaning of classic messages for use in a record. Cases use consoles of their own, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "assembler/core/diagnostic_records.h"
#include "common/console.h"

namespace {

// Line and column count from 1; a 0 in both marks a finding without a position.
Diagnostic record(const char* file, int line, int column, Severity sev, const char* message, const char* keyword,
                  const char* source) {
  Diagnostic d;
  d.file = file;
  d.line = line;
  d.column = column;
  d.severity = sev;
  d.message = message;
  d.keyword = keyword;
  d.source_line = source;
  return d;
}

// The caret stands under the column: column 6 gives five fill characters before it. Colour changes
// with the severity, 31 for error, 35 for warning and 36 for note, while the caret is 32
// throughout. The JSON form leaves out the source line.
TEST(DiagnosticRecords, GnuAndJsonForms) {
  struct Case {
    Diagnostic d;
    const char* plain;
    const char* coloured;
    const char* json;
  } cases[] = {
      {record("src.scn", 3, 6, Severity::Error, "operand 2 is missing", "VOR(", "VOR( 114.30 )"),
       "src.scn:3:6: error: operand 2 is missing\nVOR( 114.30 )\n     ^\n",
       "\033[1msrc.scn:3:6:\033[0m \033[1;31merror:\033[0m operand 2 is missing\nVOR( 114.30 )\n     \033[1;32m^\033[0m\n",
       R"({"file":"src.scn","line":3,"column":6,"severity":"error","message":"operand 2 is missing","keyword":"VOR("})"
       "\n"},
      // The caret line keeps the source's tabs.
      {record("m.mac", 2, 3, Severity::Warning, "unknown", "", "\t\tX"), "m.mac:2:3: warning: unknown\n\t\tX\n\t\t^\n",
       "\033[1mm.mac:2:3:\033[0m \033[1;35mwarning:\033[0m unknown\n\t\tX\n\t\t\033[1;32m^\033[0m\n",
       R"({"file":"m.mac","line":2,"column":3,"severity":"warning","message":"unknown","keyword":""})"
       "\n"},
      // A bell or an escape of the source line is shown as '?': no ringing, no terminal codes.
      {record("s.scn", 1, 3, Severity::Error, "m", "", "a\a\x1B[1m"), "s.scn:1:3: error: m\na??[1m\n  ^\n",
       "\033[1ms.scn:1:3:\033[0m \033[1;31merror:\033[0m m\na??[1m\n  \033[1;32m^\033[0m\n",
       R"({"file":"s.scn","line":1,"column":3,"severity":"error","message":"m","keyword":""})"
       "\n"},
      // A finding of the run as a whole names the file alone and shows no line.
      {record("src.scn", 0, 0, Severity::Note, "n", "", ""), "src.scn: note: n\n",
       "\033[1msrc.scn:\033[0m \033[1;36mnote:\033[0m n\n",
       R"({"file":"src.scn","line":0,"column":0,"severity":"note","message":"n","keyword":""})"
       "\n"},
  };
  for (const Case& c : cases) {
    Console plain, coloured, json;
    render_gnu(plain, c.d, false);
    render_gnu(coloured, c.d, true);
    render_json(json, c.d);
    EXPECT_EQ(plain.text(), c.plain);
    EXPECT_EQ(coloured.text(), c.coloured);
    EXPECT_EQ(json.text(), c.json);
  }
}

TEST(DiagnosticRecords, JsonEscapesControlAndHighBytes) {
  EXPECT_EQ(json_string("a\"b\\c"), R"("a\"b\\c")");
  EXPECT_EQ(json_string(std::string("\t\a\x7f\x80\xF8\xff", 6)), R"("\u0009\u0007\u007F\u0080\u00F8\u00FF")");
  Diagnostic d = record("d\xE9j\xE0.scn", 1, 1, Severity::Error, "elevation ( -90\xF8 .. +90\xF8)", "", "");
  Console out;
  render_json(out, d);
  // The last character is the line feed that ends the record, so it is left out of the check for
  // printable ASCII.
  for (unsigned char c : out.text().substr(0, out.text().size() - 1)) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);
}

TEST(DiagnosticRecords, Summaries) {
  Console gnu, json;
  render_gnu_summary(gnu, 1, 2);
  render_json_summary(json, 3, 0);
  EXPECT_EQ(gnu.text(), "1 errors, 2 warnings\n");
  EXPECT_EQ(json.text(), "{\"summary\":{\"errors\":3,\"warnings\":0}}\n");
}

// An arrow is dropped only as a whole, so the minus of -90 stays. A line feed with a tab after it
// shrinks to one space, and blanks left at the end go with the bell.
TEST(DiagnosticRecords, PlainMessagesDropBellsAndArrows) {
  EXPECT_EQ(plain_message("duplicated Label \a"), "duplicated Label");
  EXPECT_EQ(plain_message("  -> Nested MACROs not allowed"), "Nested MACROs not allowed");
  EXPECT_EQ(plain_message(" -> Buffer overflow\n\tentry_cnt 1\n\a"), "Buffer overflow entry_cnt 1");
  EXPECT_EQ(plain_message("-90 is fine"), "-90 is fine");
}

}  // namespace
