// What the other faces of the diagnostics keep over a run: the form chosen,
// the strict checks, where the statement being run comes from, and which
// findings have been shown (each once per run, however many passes find it).
#pragma once

#include <deque>
#include <set>
#include <string>
#include <tuple>
#include <map>
#include <vector>

#include "assembler/core/diagnostic_records.h"
#include "assembler/core/source_map.h"
#include "common/diagnostic_options.h"

class Console;

// Which input a statement or a line number belongs to.
enum class SourceKind : unsigned char { Main, Include, Macro };

// One occurrence of a statement: its file, where it begins, and the
// occurrence of the statement that opened the file (-1 for the main source).
struct StatementOrigin {
  SourceKind source = SourceKind::Main;
  std::string file;
  long offset = 0;
  int caller = -1;
};

struct DiagnosticsState {
  DiagnosticsForm form = DiagnosticsForm::Classic;
  bool strict = false;
  bool colour = false;
  Console* err = nullptr;  // standard error of the other faces

  // Set once at the start of the run: positions are only followed when a
  // face or check needs them, so the classic run does no extra work.
  bool tracking = false;
  bool classic() const { return form == DiagnosticsForm::Classic; }

  // Set by the reader: the file offset at which the statement it reads began.
  long reader_offset = 0;

  // The statement being run.
  bool in_statement = false;
  StatementOrigin statement;
  int statement_origin = -1;  // its id once a report needed it
  const char* error_operand = nullptr;  // first operand its error concerns, in the line buffer
  int error_origin = -1;  // where its error is shown when that is another statement (a label's use)
  std::string explanation;  // what the statement expected, for a parameter error
  const char* explanation_operand = nullptr;  // where a note shows it, for an error with a message
  std::vector<Diagnostic> notes;  // shown after its next finding
  std::vector<std::string> held_warnings;  // shown when it ends, unless its fault takes one as its message
  std::deque<std::string> messages;  // texts of its strict findings (an error keeps a pointer to its text)

  // The file opened by an include or macro statement: the occurrence of that statement.
  int include_caller = -1;
  int macro_caller = -1;

  // The hint for an unknown statement, by its first word: found once, not in every pass.
  std::map<std::string, std::string> unknown_hints;

  std::vector<StatementOrigin> origins;
  std::map<std::tuple<std::string, long, int>, int> origin_ids;
  std::set<std::tuple<int, std::string, std::string>> shown;
  std::set<std::string> checked_files;
  SourceCache sources;

  int errors = 0;
  int warnings = 0;
  bool run_failed_before_reading = false;  // the output could not be made: no source was read
};
