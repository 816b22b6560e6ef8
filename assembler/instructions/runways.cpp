/*
 * Builds the 64-byte runway record and the 20-byte runway lighting record from keyword and value
 * pairs. A keyword is looked up in the statement's keyword table to get an option id, the id
 * selects a row of the field table, and that row tells how the value is converted and at which
 * offset and width it is stored. Both statements share this loop and differ in what OptionList
 * holds. Since values are placed by offset, the pairs may come in any order, and options left out
 * keep the zeros of the reserved record.
 */
#include "assembler/instructions/runways.h"

#include <cstdint>

#include "assembler/core/state.h"
#include "assembler/instructions/instruction_encoding.h"

// Option ids shared by both tables.
enum RunwayOption {
  // The ids only join a keyword row to a field row and are not written to the record. 0 must stay
  // unused, because it ends the field tables.
  kOptAltitude = 3,
  kOptLength = 4,
  kOptWidth = 5,
  kOptId = 6,
  kOptSurface = 7,
  kOptThrLightsN = 8,
  kOptThrLightsF = 9,
  kOptStrobesN = 10,
  kOptStrobesF = 11,
  kOptVasiSlopeN = 12,
  kOptVasiSlopeF = 13,
  kOptVasiSideN = 14,
  kOptVasiSideF = 15,
  kOptVasiDistN = 16,
  kOptVasiDistF = 17,
  kOptVasiSpaceN = 18,
  kOptVasiSpaceF = 19,
  kOptVasiBarsN = 20,
  kOptVasiBarsF = 21,
  kOptMarkers = 22,
  kOptLights = 23,
  kOptHeading = 24,
  kOptAprlN = 25,
  kOptAprlF = 26,
  kOptThrOffN = 27,
  kOptThrOffF = 28,
  kOptThrFlags = 29,
  kOptExtN = 30,
  kOptExtF = 31,
  kOptI1 = 32,
  kOptI2 = 33,
  kOptC3 = 34,
};

// Short and long spellings share an id, as LEN and LENGTH do, and so reach the same field. The
// extra last row closes the table; a new keyword also needs kRunwayOptionRows raised.
const OptionKeyword runway_options[kRunwayOptionRows + 1] = {
    {"ALT", kOptAltitude},         {"ALTITUDE", kOptAltitude},     {"HEAD", kOptHeading},
    {"HEADING", kOptHeading},      {"LEN", kOptLength},            {"LENGTH", kOptLength},
    {"WID", kOptWidth},            {"WIDTH", kOptWidth},           {"ID", kOptId},
    {"SURF", kOptSurface},         {"SURFACE", kOptSurface},       {"MARKERS", kOptMarkers},
    {"LIGHTS", kOptLights},        {"THRLIGHTSN", kOptThrLightsN}, {"THRLIGHTSF", kOptThrLightsF},
    {"STROBESN", kOptStrobesN},    {"STROBESF", kOptStrobesF},     {"VASIBARSN", kOptVasiBarsN},
    {"VASIBARSF", kOptVasiBarsF},  {"VASISLOPEN", kOptVasiSlopeN}, {"VASISLOPEF", kOptVasiSlopeF},
    {"VASISIDEN", kOptVasiSideN},  {"VASISIDEF", kOptVasiSideF},   {"VASIDISTN", kOptVasiDistN},
    {"VASIDISTF", kOptVasiDistF},  {"VASISPACEN", kOptVasiSpaceN}, {"VASISPACEF", kOptVasiSpaceF},
    {"APRLN", kOptAprlN},          {"APRLF", kOptAprlF},           {"THROFFN", kOptThrOffN},
    {"THROFFF", kOptThrOffF},      {"THRFLG", kOptThrFlags},       {"EXTN", kOptExtN},
    {"EXTF", kOptExtF},            {"I1", kOptI1},                 {"I2", kOptI2},
    {"C3", kOptC3},                {"", 0},
};

// The lighting names have no end letter and map to the ids ending in N: APRL here yields the same
// id as APRLN in the table above.
const OptionKeyword runway_light_options[kRunwayLightOptionRows + 1] = {
    {"HEAD", kOptHeading},      {"HEADING", kOptHeading},      {"LEN", kOptLength},
    {"LENGTH", kOptLength},     {"WID", kOptWidth},            {"WIDTH", kOptWidth},
    {"LIGHTS", kOptLights},     {"THRLIGHTS", kOptThrLightsN}, {"STROBES", kOptStrobesN},
    {"VASIBARS", kOptVasiBarsN}, {"VASISLOPE", kOptVasiSlopeN}, {"VASISIDE", kOptVasiSideN},
    {"VASIDIST", kOptVasiDistN}, {"VASISPACE", kOptVasiSpaceN}, {"APRL", kOptAprlN},
    {"", 0},
};

namespace {

constexpr std::uint16_t kRunwayDataOpcode = 0x0044;
constexpr std::uint16_t kRunwayLightsOpcode = 0x0072;
// Must reach past the last field: the row at offset 62 with 2 bytes ends at 64.
constexpr int kRunwayDataLength = 64;
// The last lighting row, 2 bytes at offset 18, ends at 20.
constexpr int kRunwayLightsLength = 20;

// How an option's value word becomes its field.
enum class Conversion {
  kDec,
  kDecNegated,
  kHex,
  kAngle,
  kAltitude,       // real times 65536, rounded
  kRunwayNumber,   // number and side designator
  kSurface,        // dec, low 4 bits
  kSideNearRule,   // R: +, L, other letter or none: -
  kSideFarRule,    // R: -, L, other letter or none: +
};

// Where an option's value goes in its record.
struct OptionField {
  int id;
  // Counted from the opcode word, so a row must not start below 2.
  int offset;
  int width;  // bytes: 1, 2 or 4
  Conversion conversion;
};

// Offsets 4 to 7 and 10 to 13 have no row, because handle_runwaydata writes the two coordinates
// there itself. Offset 29 has none either and stays 0.
constexpr OptionField kRunwayDataFields[] = {
    {kOptI1, 2, 2, Conversion::kDec},
    {kOptI2, 8, 2, Conversion::kDec},
    {kOptAltitude, 14, 4, Conversion::kAltitude},
    {kOptC3, 18, 2, Conversion::kDec},
    {kOptHeading, 20, 2, Conversion::kAngle},
    {kOptLength, 22, 2, Conversion::kDec},
    {kOptWidth, 24, 2, Conversion::kDec},
    {kOptMarkers, 26, 1, Conversion::kHex},
    {kOptId, 27, 1, Conversion::kRunwayNumber},
    {kOptLights, 28, 1, Conversion::kHex},
    {kOptSurface, 30, 1, Conversion::kSurface},
    {kOptThrFlags, 31, 1, Conversion::kHex},
    {kOptThrOffN, 32, 2, Conversion::kDec},
    {kOptExtN, 34, 2, Conversion::kDec},
    {kOptThrOffF, 36, 2, Conversion::kDec},
    {kOptExtF, 38, 2, Conversion::kDec},
    {kOptThrLightsN, 40, 1, Conversion::kHex},
    {kOptAprlN, 41, 1, Conversion::kDec},
    {kOptStrobesN, 42, 1, Conversion::kDec},
    {kOptVasiBarsN, 43, 1, Conversion::kDec},
    {kOptVasiSlopeN, 44, 2, Conversion::kAngle},
    {kOptVasiSideN, 46, 2, Conversion::kSideNearRule},
    {kOptVasiDistN, 48, 2, Conversion::kDecNegated},
    {kOptVasiSpaceN, 50, 2, Conversion::kDec},
    {kOptThrLightsF, 52, 1, Conversion::kHex},
    {kOptAprlF, 53, 1, Conversion::kDec},
    {kOptStrobesF, 54, 1, Conversion::kDec},
    {kOptVasiBarsF, 55, 1, Conversion::kDec},
    {kOptVasiSlopeF, 56, 2, Conversion::kAngle},
    {kOptVasiSideF, 58, 2, Conversion::kSideFarRule},
    {kOptVasiDistF, 60, 2, Conversion::kDec},
    {kOptVasiSpaceF, 62, 2, Conversion::kDec},
    {0, 0, 0, Conversion::kDec},
};

// The lighting record puts the width before the length.
constexpr OptionField kRunwayLightFields[] = {
    {kOptHeading, 2, 2, Conversion::kAngle},
    {kOptWidth, 4, 2, Conversion::kDec},
    {kOptLength, 6, 2, Conversion::kDec},
    {kOptLights, 8, 1, Conversion::kHex},
    {kOptThrLightsN, 8, 1, Conversion::kHex},
    {kOptAprlN, 9, 1, Conversion::kDec},
    {kOptStrobesN, 10, 1, Conversion::kDec},
    {kOptVasiBarsN, 11, 1, Conversion::kDec},
    {kOptVasiSlopeN, 12, 2, Conversion::kAngle},
    {kOptVasiSideN, 14, 2, Conversion::kSideNearRule},
    {kOptVasiDistN, 16, 2, Conversion::kDecNegated},
    {kOptVasiSpaceN, 18, 2, Conversion::kDec},
    {0, 0, 0, Conversion::kDec},
};

// The field of an option id, or nullptr when the record has none.
const OptionField* find_field(const OptionField* fields, int id) {
  // The row with id 0 ends the search, so an id of 0 finds nothing, and neither does an id that
  // only the other record has a field for.
  for (; fields->id != 0; ++fields) {
    if (fields->id == id) return fields;
  }
  return nullptr;
}

// A side value: a leading letter chooses the sign, the rest is dec.
std::uint32_t side_value(const char* p, bool far_rule) {
  // Under the near rule R150 gives 150, while L150 and a plain 150 give -150. The far rule mirrors
  // this: R150 gives -150, the other two 150.
  int sign = far_rule ? 1 : -1;
  if (is_letter(*p)) {
    const bool right = *p == 'R' || *p == 'r';
    if (right) sign = -sign;
    ++p;
  }
  const std::uint32_t magnitude = low32(parse_long(p));
  // Subtracting from an unsigned 0 negates without signed overflow. A sign behind the letter still
  // counts: L-20 under the near rule gives 20.
  return sign < 0 ? 0u - magnitude : magnitude;
}

// Parses at p without asking whether a value is there; read_options checks that beforehand. The
// result is always 32 bits wide, and store then picks the write that fits the field.
std::uint32_t convert(AssemblerState& s, const char* p, Conversion conversion) {
  switch (conversion) {
    case Conversion::kDec: return low32(parse_long(p));
    // 300 becomes -300, which is 0xFED4 in its 16-bit field.
    case Conversion::kDecNegated: return 0u - low32(parse_long(p));
    case Conversion::kHex: return static_cast<std::uint32_t>(parse_hex(p));
    case Conversion::kAngle: return static_cast<std::uint32_t>(parse_rounded_scaled(p));
    case Conversion::kAltitude:
      // 1.5 becomes 98304, or 0x00018000: the whole part in the upper 16 bits, the fraction in the
      // lower.
      return static_cast<std::uint32_t>(real_to_i32(parse_real(p) * kFixedPointOne + 0.5));
    case Conversion::kRunwayNumber: return parse_runway_number(s, p);
    // The mask keeps the value within 0 to 15, so 18 becomes 2.
    case Conversion::kSurface: return low32(parse_long(p)) & 0x0Fu;
    case Conversion::kSideNearRule: return side_value(p, false);
    case Conversion::kSideFarRule: return side_value(p, true);
  }
  return 0;
}

void store(InstructionBytes& code, const OptionField& f, std::uint32_t v) {
  switch (f.width) {
    case 1: code.u8(f.offset, v); break;
    case 2: code.u16(f.offset, v); break;
    // Width 4, which only the altitude row has.
    default: code.u32(f.offset, v); break;
  }
}

// What differs between the two statements' option loops.
struct OptionList {
  const OptionKeyword* keywords;
  const OptionField* fields;
  const char* unknown_message;
  // With kMore, a keyword standing right before ')' is faulted by the move itself.
  OperandScan::Then before_value;  // check made when moving to the value
};

constexpr OptionList kRunwayDataList{runway_options, kRunwayDataFields, kInvalidRunwayParameter,
                                     OperandScan::Then::kAny};
constexpr OptionList kRunwayLightList{runway_light_options, kRunwayLightFields, kInvalidLightParameter,
                                      OperandScan::Then::kMore};

// Keyword and value pairs up to ')' or the end of the text. A word that is
// no keyword is reported and the word after it is tried as the next keyword.
void read_options(AssemblerState& s, OperandScan& scan, InstructionBytes& code, const OptionList& list) {
  while (!scan.at_list_end()) {
    const int id = lookup_option_keyword(scan.pos(), list.keywords);
    // Moves on before the id is judged, so an unknown word is left behind and the loop cannot
    // stall on it.
    scan.next(list.before_value);
    const OptionField* f = find_field(list.fields, id);
    if (!f) {
      report_error(s, list.unknown_message);
      // For FOO 5 LEN 100, FOO and then 5 are reported as unknown, and LEN 100 is still stored.
      continue;
    }
    // A value due on ')' is missing. One due at the end of the text reads as
    // 0 and is left to the statement's own end rule: RUNWAYDATA( demands the
    // ')', RUNWAYLIGHTS( checks nothing there.
    if (scan.at_close()) report_fault(s);
    // Uses pos() because due() would also fault a value due at the end of the text. A repeated
    // option overwrites the earlier one: LEN 100 LEN 200 leaves 200.
    store(code, *f, convert(s, scan.pos(), f->conversion));
    scan.next(OperandScan::Then::kAny);
  }
}

}  // namespace

const char* handle_runwaydata(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  InstructionBytes code(s, kRunwayDataLength, kRunwayDataOpcode);
  OperandScan scan(s, ops);
  // The two coordinates stand first and have no keywords, so they must be consumed before
  // read_options, which would try them as keywords.
  code.u32(4, static_cast<std::uint32_t>(parse_latitude(scan.due(), 7)));
  scan.next(OperandScan::Then::kMore);
  code.u32(10, static_cast<std::uint32_t>(parse_longitude(scan.due(), 0)));
  // At least one option has to follow: a ')' right behind the longitude is faulted.
  scan.next(OperandScan::Then::kMore);
  read_options(s, scan, code, kRunwayDataList);
  scan.expect_close();
  return scan.pos();
}

const char* handle_runwaylights(AssemblerState& s, const char* ops) {
  if (!block_open(s, ops)) return ops;
  InstructionBytes code(s, kRunwayLightsLength, kRunwayLightsOpcode);
  OperandScan scan(s, ops);
  // There are no operands before the options, so an empty list leaves a record of the opcode and
  // zeros.
  read_options(s, scan, code, kRunwayLightList);
  return scan.pos();
}
