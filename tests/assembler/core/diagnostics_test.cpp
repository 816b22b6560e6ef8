/*
 * Checks the reports of the assembler in two halves. The first test builds Report records by hand
 * and compares the classic text made from them. The second sends statements through
 * dispatch_statement with a renderer of its own in render_report, so that the fields of the
 * records themselves become visible. There the state is set up by hand and carries over from one
 * statement to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "assembler/core/diagnostics.h"
#include "assembler/core/state.h"
#include "assembler/driver/dispatcher.h"
#include "common/console.h"

namespace {

Report make(ReportKind kind, SourceKind source, const char* file, int line, const char* message, const char* excerpt) {
  Report r;
  r.kind = kind;
  r.source = source;
  r.file_name = file;
  r.line = line;
  r.message = message;
  r.excerpt = excerpt;
  return r;
}

TEST(Diagnostics, ClassicText) {
  // The statement has 75 characters, more than the classic excerpt shows, so the expected line
  // ends early.
  const std::string long_statement = "VOR( " + std::string(70, '1');
  struct Case {
    Report report;
    const char* text;
  } cases[] = {
      {make(ReportKind::UnknownCommand, SourceKind::Main, "a.scn", 3, "", "FOO 1"),
       "unknown command in line 3\n  -> FOO 1\n"},
      {make(ReportKind::UnknownCommand, SourceKind::Include, "x.inc", 2, "", "FOO"),
       "unknown command in file x.inc  line 2\n  -> FOO\n"},
      {make(ReportKind::UnknownCommand, SourceKind::Macro, "m.mac", 1, "", "FOO"),
       "unknown command in macrofile m.mac  line 1\n  -> FOO\n"},
      {make(ReportKind::StatementError, SourceKind::Main, "a.scn", 4, "invalid option", "DOT( 1"),
       "Parameter error in line 4\n  -> DOT( 1\n  -> invalid option\n"},
      {make(ReportKind::StatementFault, SourceKind::Include, "x.inc", 5, "", "DOT( 1"),
       "Parameter error in include file x.inc  line 5\n  -> DOT( 1\n"},
      {make(ReportKind::StatementFault, SourceKind::Macro, "m.mac", 6, "", long_statement.c_str()),
       "Parameter error in macro file m.mac  line 6\n  -> VOR( 1111111111111111111111111111111111111111111111111111111\n"},
      {make(ReportKind::RunError, SourceKind::Main, "a.scn", 9, "cannot write \"f\"", ""), "cannot write \"f\"\n"},
      {make(ReportKind::Warning, SourceKind::Main, "a.scn", 1, "ATIS -> Table overflow", ""),
       "ATIS -> Table overflow\n"},
      {make(ReportKind::TooManyErrors, SourceKind::Main, "a.scn", 40, "", ""),
       "\n  ==> too many errors, programm aborted!\n\n"},
  };
  // The source kind selects the wording, which differs by report: an unknown command says
  // \"macrofile\", a parameter error \"macro file\". A StatementError adds its message as a second
  // arrow line, a StatementFault has none, and run errors and warnings print the message alone.
  for (const Case& c : cases) {
    Console out;
    render_classic(out, c.report);
    EXPECT_EQ(out.text(), c.text);
  }
}

// A renderer that prints the record's fields, to see what the reports carry.
void render_fields(Console& out, const Report& r) {
  // The enums are printed as numbers, so reordering their enumerators changes the text expected
  // below.
  out.printf("%d|%d|%s|%d|%s|%s|%d\n", static_cast<int>(r.kind), static_cast<int>(r.source), r.file_name.c_str(),
             r.line, r.message.c_str(), r.excerpt.c_str(), r.row);
}

TEST(Diagnostics, StatementsReportRecords) {
  Console console;
  AssemblerState s(console);
  s.render_report = render_fields;
  s.source_path = "src.scn";
  s.pass_id = PassId::Visual;
  s.pass_mask_a = kVisualBit;
  // No reader runs here to count lines, so all the records carry this 3.
  s.line_number = 3;

  dispatch_statement(s, "FOO 1");
  dispatch_statement(s, "ENDA");  // row 12, an error with its message
  dispatch_statement(s, "LATRANGE( N1 )");  // row 94, a fault without a message
  // From here on the records name the include file and have source 1 instead of 0.
  s.include_active = true;
  s.include_path = "x.inc";  // the include file as it was opened
  dispatch_statement(s, "BAR");
  report_run_error(s, "cannot write \"%s\"", "f.bgl");  // outside a statement
  // Row is -1 where no statement was recognized. The run error has no excerpt either, although BAR
  // was dispatched just before it.
  EXPECT_EQ(console.text(),
            "2|0|src.scn|3||FOO 1|-1\n"
            "0|0|src.scn|3|EndA without Area() ...|ENDA|12\n"
            "1|0|src.scn|3||LATRANGE( N1 )|94\n"
            "2|1|x.inc|3||BAR|-1\n"
            "3|1|x.inc|3|cannot write \"f.bgl\"||-1\n");
  // The two unknown commands are not in this count either.
  EXPECT_EQ(s.error_count, 2);  // the message error and the run error; faults are not counted
  EXPECT_EQ(s.exit_code, 1);
}

}  // namespace
