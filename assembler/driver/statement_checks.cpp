/*
 * Holds the operand words of a statement against the kinds its command row expects and puts the
 * findings into words. explain_parameter_error and check_strict take the same path: split_operands
 * cuts the text, expected_operands settles the kinds, and well_formed tests word i against kind i.
 * The former hands back one finding, while the latter reports through s.diag and goes on to ranges
 * and bounds. The hint for unknown keywords and the note on swallowed ones work from the command
 * table instead.
 */
#include "assembler/driver/statement_checks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assembler/core/diagnostics.h"
#include "assembler/core/messages.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "assembler/driver/command_table.h"
#include "assembler/driver/operand_lists.h"
#include "common/bgl.h"

namespace {

// The closing zero ends the word too, while an attached `)` stays in it: "12)" is quoted as it
// stands.
std::string operand_word(const char* p) {
  std::string t;
  for (; static_cast<unsigned char>(*p) > ' '; ++p) t += *p;
  return t;
}

// A decimal number in the forms the conversions read; `end` is the end of the word.
bool is_decimal(const char*& p, bool fraction) {
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (is_digit(*p)) ++p;
  bool any = p > digits;
  if (fraction && *p == '.') {
    ++p;
    const char* f = p;
    while (is_digit(*p)) ++p;
    any = any || p > f;
  }
  // An exponent is taken only with a digit behind it. In "5e" p stays on the e, so the caller's
  // at_word_end turns the word down.
  if (fraction && any && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (is_digit(*e)) {
      p = e;
      while (is_digit(*p)) ++p;
    }
  }
  if (!any) p = start;
  return any;
}

bool at_word_end(const char* p) { return static_cast<unsigned char>(*p) <= ' ' || *p == ')'; }

// Degrees, minutes and seconds of a coordinate word.
struct Coordinate {
  bool well_formed = false;
  double degrees = 0;  // the whole value, without sign
  double minutes = 0;
  double seconds = 0;
};

// Reads one to three parts split by `:`, each with an optional fraction, and adds them up in
// degrees: 47:30:36 gives 47 + 30/60 + 36/3600 = 47.51. A return before the end leaves well_formed
// false, and degrees may then hold a partial sum.
Coordinate read_coordinate(const char* p, bool latitude) {
  Coordinate c;
  if (!is_digit(*p)) {
    if (latitude) {
      if (*p == 'N' || *p == 'n' || *p == '+') ++p;
      if (*p == 'S' || *p == 's' || *p == '-') ++p;
    } else if (std::strchr("EeWw+-", *p)) {
      ++p;
    } else {
      return c;
    }
  }
  double parts[3] = {};
  double divisor = 1;
  for (int i = 0; i < 3; ++i) {
    const char* start = p;
    // is_decimal would take a sign, so it is refused here: 47:-30 is malformed.
    if (*p == '+' || *p == '-') return c;
    if (!is_decimal(p, true)) return c;
    parts[i] = std::strtod(start, nullptr);
    c.degrees += parts[i] / divisor;
    if (*p != ':') break;
    ++p;
    divisor *= 60;
  }
  if (!at_word_end(p)) return c;
  c.well_formed = true;
  c.minutes = parts[1];
  c.seconds = parts[2];
  return c;
}

bool is_hex_word(const char* p) {
  const char* q = p;
  while (std::isxdigit(static_cast<unsigned char>(*q))) ++q;
  return q > p && at_word_end(q);
}

// An integer as strtol with base 0 reads it: decimal, 0x hexadecimal, 0 octal.
bool is_c_integer(const char* p) {
  if (*p == '+' || *p == '-') ++p;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return is_hex_word(p + 2);
  const char* q = p;
  while (is_digit(*q)) ++q;
  return q > p && at_word_end(q);
}

// `word` must be in upper case, since only the text is folded. A text that ends early differs at
// its zero byte, so the loop does not run past it; "up)" matches UP, "UPPER" does not.
bool is_word(const char* p, const char* word) {
  std::size_t i = 0;
  for (; word[i]; ++i) {
    if (std::toupper(static_cast<unsigned char>(p[i])) != word[i]) return false;
  }
  return at_word_end(p + i);
}

// Looks at the form alone; ranges are left to check_frequency and check_coordinate. Kinds that
// hold free text return true, so explain_parameter_error cannot call them malformed.
bool well_formed(Operand k, const char* p) {
  switch (k) {
    case Operand::Integer:
    case Operand::Point:
    case Operand::Type:
    case Operand::Range: return is_decimal(p, false) && at_word_end(p);
    case Operand::Real:
    case Operand::Angle:
    case Operand::Distance:
    case Operand::Frequency:
    case Operand::ComFrequency: return is_decimal(p, true) && at_word_end(p);
    case Operand::Hex:
    case Operand::Variable:
    case Operand::Colour: return is_hex_word(p);
    case Operand::CInteger: return is_c_integer(p);
    case Operand::SignedHex:
      if (*p == '+' || *p == '-') ++p;
      if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
      return is_hex_word(p);
    // A sign changes the base: "-10" is checked as decimal and "10" as hex, so "1F" passes and
    // "-1F" does not.
    case Operand::HexOrSigned:
      if (*p == '+' || *p == '-') return is_decimal(p, false) && at_word_end(p);
      return is_hex_word(p);
    case Operand::HexWord: return *p == ':' || *p == '$' || is_hex_word(p);
    case Operand::DecWord: return *p == ':' || (is_decimal(p, false) && at_word_end(p));
    case Operand::Gear: return is_word(p, "UP") || is_word(p, "DOWN") || (is_decimal(p, false) && at_word_end(p));
    case Operand::Label: return *p == ':';
    case Operand::VorFrequency:
    case Operand::IlsFrequency:
    case Operand::NdbFrequency:
      if (*p == '+' || *p == '-') return false;
      return is_decimal(p, true) && at_word_end(p);
    case Operand::Runway: {
      const char* q = p;
      while (is_digit(*q)) ++q;
      if (q == p) return false;
      // strchr also finds the terminating zero, hence the second test, which keeps q from moving
      // past the end of the text. One letter is allowed: 27L passes, 27LR does not.
      if (std::strchr("LRClrc", *q) && *q) ++q;
      return at_word_end(q);
    }
    case Operand::Latitude: return read_coordinate(p, true).well_formed;
    case Operand::Longitude: return read_coordinate(p, false).well_formed;
    case Operand::Ident:
    case Operand::Name:
    case Operand::Text:
    case Operand::FileName:
    case Operand::Word:
    case Operand::Option:
    case Operand::OptionValue:
    case Operand::Object:
    case Operand::Flags: return true;
  }
  return true;
}

// The operands whose word the strict checks read as a number. A label is
// reported by its handler.
bool is_number_operand(Operand k) {
  switch (k) {
    case Operand::Ident:
    case Operand::Name:
    case Operand::Text:
    case Operand::Label:
    case Operand::FileName:
    case Operand::Word:
    case Operand::Option:
    case Operand::OptionValue:
    case Operand::Object:
    case Operand::Flags: return false;
    default: return true;
  }
}

// A maximum below 0 means an open end. Limits of 2 and 4 give "takes 2 to 4 operands"; equal
// limits give one figure.
std::string takes(const OperandList& l, const ExpectedOperands& e) {
  char buf[96];
  const char* plural = e.maximum == 1 ? "" : "s";
  if (e.maximum < 0) {
    std::snprintf(buf, sizeof buf, "%s takes %d or more operands", l.keyword, e.minimum);
  } else if (e.maximum > e.minimum) {
    std::snprintf(buf, sizeof buf, "%s takes %d to %d operands", l.keyword, e.minimum, e.maximum);
  } else {
    std::snprintf(buf, sizeof buf, "%s takes %d operand%s", l.keyword, e.minimum, plural);
  }
  return buf;
}

std::string operand_phrase(const ExpectedOperands& e, int i) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "operand %d, %s,", i + 1, describe(e.kinds[static_cast<std::size_t>(i)]));
  return buf;
}

// Optimal string alignment distance of two short words.
int edit_distance(const std::string& a, const std::string& b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two neighbours swapped cost 1 instead of 2, so "VRO(" is 1 away from "VOR(".
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[n][m];
}

// The keyword rows a person writes: not the comment, label and empty rows.
bool is_written_keyword(const char* k) { return k && k[0] != '\0' && !std::strchr(k, '*'); }

void strict_error(AssemblerState& s, const std::string& message, const char* where) {
  // The text must live until the statement is reported: the error keeps a pointer to it.
  s.diag.messages.push_back(message);
  report_strict(s, Severity::Error, s.diag.messages.back().c_str(), where);
}

void check_frequency(AssemblerState& s, Operand k, const char* p) {
  const double v = std::strtod(p, nullptr);
  // Rounding to whole hundredths lets the band edges be compared as integers: a product such as
  // 117.95 * 100 may fall just short of 11795, and plain truncation would then move it down a
  // step.
  const long hundredths = static_cast<long>(v * 100 + 0.5);
  char msg[128] = {};
  switch (k) {
    case Operand::VorFrequency:
      if (hundredths < 10800 || hundredths > 11795) std::snprintf(msg, sizeof msg, "%s", kVorBand);
      break;
    case Operand::IlsFrequency:
      // Within the band the tenths digit must be odd: 110.30 gives 11030, then 1103, and passes;
      // 110.20 gives 1102 and is reported.
      if (hundredths < 10810 || hundredths > 11195 || (hundredths / 10) % 2 == 0)
        std::snprintf(msg, sizeof msg, "%s", kIlsBand);
      break;
    case Operand::NdbFrequency:
      if (v < 190 || v > 1750) std::snprintf(msg, sizeof msg, "%s", kNdbBand);
      break;
    case Operand::ComFrequency: {
      const long khz = static_cast<long>(v * 1000 + 0.5);
      if (khz < 118000 || khz > 136975) std::snprintf(msg, sizeof msg, "%s", kComBand);
      break;
    }
    default: break;
  }
  if (msg[0]) strict_error(s, msg + (": \"" + operand_word(p) + "\""), p);
}

void check_coordinate(AssemblerState& s, Operand k, const char* p) {
  const bool latitude = k == Operand::Latitude;
  const Coordinate c = read_coordinate(p, latitude);
  // Parts of 60 or more are reported first and alone, so one word brings at most one message. The
  // limits themselves pass: 90 is accepted as a latitude, 90:00:01 is not.
  if (c.minutes >= 60 || c.seconds >= 60) {
    strict_error(s, std::string(kMinutesBelow60) + ": \"" + operand_word(p) + "\"", p);
  } else if (c.degrees > (latitude ? 90 : 180)) {
    strict_error(s, std::string(latitude ? kLatitudeRange : kLongitudeRange) + ": \"" + operand_word(p) + "\"", p);
  }
}

// A latitude followed by a longitude outside the bounds HEADER( has set.
void check_position(AssemblerState& s, const char* lat, const char* lon) {
  if (bgl::get_i16(s.header + bgl::kTypeCode) == 0) return;
  const std::int32_t north = bgl::get_i32(s.header + bgl::kNorthBound);
  const std::int32_t south = bgl::get_i32(s.header + bgl::kSouthBound);
  const std::int32_t east = bgl::get_i32(s.header + bgl::kEastBound);
  const std::int32_t west = bgl::get_i32(s.header + bgl::kWestBound);
  // The header's latitude bounds are in units 128 times coarser than this parse result, hence the
  // shift by 7; longitude is compared unshifted.
  const std::int32_t y = parse_latitude(lat, 0) >> 7;
  const std::int32_t x = parse_longitude(lon, 0);
  const bool outside_lat = y > north || y < south;
  // West greater than east, as in an area across the 180-degree meridian, makes the plain interval
  // test useless, so longitude is then left untested.
  const bool outside_lon = west <= east && (x > east || x < west);
  if (outside_lat || outside_lon) report_strict(s, Severity::Warning, kOutsideHeaderBounds, lat);
}

}  // namespace

// Lets a check that runs in several passes speak in one: a row with both the Visual and the
// Section16 bit gives true in Visual alone, because the first match in kOrder ends the search. A
// row outside the table gives false.
bool first_active_pass(const AssemblerState& s, int row) {
  if (row < 0 || row >= kCommandRows) return false;
  const CommandEntry& e = kCommandTable[row];
  struct Bits { PassId pass; std::uint16_t a, b; };
  // The running order of the passes.
  constexpr Bits kOrder[] = {{PassId::VorIls, kVorIlsBit, 0}, {PassId::Visual, kVisualBit, 0},
                             {PassId::Synth, kSynthBit, 0},   {PassId::Ndb, kNdbBit, 0},
                             {PassId::Section16, 0, kSection16Bit}, {PassId::Atis, kAtisBit, 0},
                             {PassId::Dynamic, kDynamicBit, 0}, {PassId::Menu, kMenuBit, 0}};
  for (const Bits& b : kOrder) {
    if (row_active(e, b.a, b.b)) return b.pass == s.pass_id;
  }
  return false;
}

std::string unknown_statement_hint(const char* statement) {
  const char* text = skip_blanks(statement);
  std::string word;
  for (const char* p = text; static_cast<unsigned char>(*p) > ' '; ++p) {
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    if (*p == '(') {
      // "VOR(112" lacks the blank after the bracket. The word is looked up with a blank added, and
      // a hit means that the keyword itself is right.
      if (p[1] != '\0' && static_cast<unsigned char>(p[1]) > ' ' && find_command_row((word + " ").c_str()) >= 0)
        return kKeywordNeedsBlank;
      break;
    }
  }
  if (word.empty()) return "";
  const char* best = nullptr;
  int best_distance = 3;
  for (int r = 0; r < kCommandRows; ++r) {
    const char* k = kCommandTable[r].keyword;
    if (!is_written_keyword(k)) continue;
    const std::size_t length = std::strlen(k);
    // Each character of difference in length costs at least one edit, so a gap above 2 cannot beat
    // best_distance. Adding instead of subtracting avoids wrap-around in the unsigned sizes.
    if (length + 2 < word.size() || word.size() + 2 < length) continue;  // too far apart
    const int d = edit_distance(word, k);
    if (d < best_distance) {
      best_distance = d;
      best = k;
    }
  }
  // The bracket counts towards the length: "VRO(" has 4 characters and may differ by 1, a word of
  // 6 or more by 2.
  const int allowed = word.size() >= 6 ? 2 : 1;
  if (!best || best_distance > allowed) return "";
  char hint[64];
  std::snprintf(hint, sizeof hint, kDidYouMeanFormat, best);
  return hint;
}

// Returns the first finding in the order malformed, missing, surplus, unclosed. *message and
// *where are written only when the result is true.
bool explain_parameter_error(const AssemblerState& s, int row, const char* ops, std::string* message,
                             const char** where) {
  const OperandList* l = operand_list(row);
  if (!l || !ops) return false;
  (void)s;
  const OperandWords w = split_operands(ops, *l);
  const ExpectedOperands e = expected_operands(*l, w);
  const int n = static_cast<int>(w.at.size());
  const int expected = static_cast<int>(e.kinds.size());
  // A Text kind in last place takes in the rest of the statement, so further words are not
  // surplus.
  const bool text_last = expected > 0 && e.kinds.back() == Operand::Text;
  // A malformed word first: when an operand is left out, the words after it
  // stand in the wrong places and the first that does not fit is the clue.
  for (int i = 0; i < n && i < expected; ++i) {
    const Operand k = e.kinds[static_cast<std::size_t>(i)];
    if (k == Operand::Text) break;
    const char* p = w.at[static_cast<std::size_t>(i)];
    if (!well_formed(k, p)) {
      *message = takes(*l, e) + "; " + operand_phrase(e, i) + " is malformed: \"" + operand_word(p) + "\"";
      *where = p;
      return true;
    }
  }
  // n is also the index of the first absent operand: with 2 of 4 given, the message names operand
  // 3. The place shown is the `)`, or the end of the text without one.
  if (n < expected) {
    *message = takes(*l, e) + "; " + operand_phrase(e, n) + " is missing";
    *where = w.close ? w.close : w.end;
    return true;
  }
  if (n > expected && !text_last) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "; operand %d is surplus", expected + 1);
    *message = takes(*l, e) + buf;
    *where = w.at[static_cast<std::size_t>(expected)];
    return true;
  }
  if (!w.close) {
    *message = takes(*l, e) + "; the ')' that ends them is missing";
    *where = w.end;
    return true;
  }
  return false;
}

// Maps the words of the statement back to their places in the source file and notes the first one
// that opens a later line and is a keyword. It adds at most one note, and none when no statement
// is open or the source is not readable.
void note_swallowed_statement(AssemblerState& s, const char* statement) {
  DiagnosticsState& g = s.diag;
  if (!g.in_statement) return;
  const SourceText& text = g.sources.get(g.statement.file);
  if (!text.readable) return;
  MacroExpansion macro;
  if (g.statement.source == SourceKind::Macro) {
    macro.active = true;
    for (int i = 0; i < s.macro_param_count; ++i) macro.lengths.push_back(static_cast<int>(std::strlen(s.macro_params[i])));
  }
  const std::size_t length = std::strlen(statement);
  const std::vector<long> offsets = statement_offsets(text, g.statement.offset, length, macro);
  int first_line = 0, column = 0;
  if (offsets.empty()) return;
  line_and_column(text, offsets[0], &first_line, &column);
  for (std::size_t i = 1; i < offsets.size(); ++i) {
    if (statement[i] == ' ' || statement[i] == '\t' || statement[i - 1] != ' ') continue;
    int line = 0;
    line_and_column(text, offsets[i], &line, &column);
    if (line == first_line) continue;
    // The first word of a later line.
    const std::string physical = physical_line(text, line);
    // lead counts from 0 and column from 1: a word indented by 4 blanks has column 5. A different
    // column means that the word stands further along in its line.
    const std::size_t lead = physical.find_first_not_of(" \t");
    if (lead == std::string::npos || static_cast<int>(lead) + 1 != column) continue;
    const int r = find_command_row(statement + i);
    if (r < 0 || !is_written_keyword(kCommandTable[r].keyword)) continue;
    Diagnostic note;
    note.severity = Severity::Note;
    note.file = g.statement.file;
    note.line = line;
    note.column = column;
    note.source_line = physical;
    note.keyword = kCommandTable[r].keyword;
    char buf[160];
    std::snprintf(buf, sizeof buf, kSwallowedFormat, kCommandTable[r].keyword, line);
    note.message = buf;
    g.notes.push_back(note);
    return;
  }
}

// Unlike explain_parameter_error it goes on after a bad operand, and it says nothing about missing
// or surplus ones, as n is the smaller of the two counts. The pass test keeps the reports from
// coming again in later passes.
void check_strict(AssemblerState& s, int row, const char* ops) {
  const OperandList* l = operand_list(row);
  if (!l || !ops || !first_active_pass(s, row)) return;
  const OperandWords w = split_operands(ops, *l);
  const ExpectedOperands e = expected_operands(*l, w);
  const int n = std::min(w.at.size(), e.kinds.size());
  const char* latitude = nullptr;
  for (int i = 0; i < n; ++i) {
    const Operand k = e.kinds[static_cast<std::size_t>(i)];
    if (k == Operand::Text) break;
    const char* p = w.at[static_cast<std::size_t>(i)];
    if (is_number_operand(k) && !well_formed(k, p)) {
      strict_error(s, operand_phrase(e, i) + " is not a number: \"" + operand_word(p) + "\"", p);
      continue;
    }
    switch (k) {
      case Operand::Latitude:
        check_coordinate(s, k, p);
        latitude = p;
        break;
      case Operand::Longitude:
        check_coordinate(s, k, p);
        // A list that itself gives bounds is not held against the header's. Clearing latitude
        // afterwards keeps it from being paired with a second longitude.
        if (latitude && !(l->form & kBoundsList)) check_position(s, latitude, p);
        latitude = nullptr;
        break;
      case Operand::VorFrequency:
      case Operand::IlsFrequency:
      case Operand::NdbFrequency:
      case Operand::ComFrequency: check_frequency(s, k, p); break;
      default: break;
    }
  }
}
