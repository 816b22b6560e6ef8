/*
 * Maps the first word of a source line to a command id, depending on the current pass. The table
 * holds the keywords with their pass masks and ids, and an index built on first use groups its
 * rows by first character so that a search compares few of them. find_command_row does that search
 * with match_keyword, while lookup_command takes its row from keyword_row and then applies the
 * masks. Matching ignores the case of the text but not of the table, so keywords must be stored in
 * capitals.
 */
#include "assembler/core/command_table.h"

#include <array>

#include "assembler/driver/keyword_index.h"

// Columns are the keyword, the two pass masks and the command id. Several rows may share an id, as
// VECPOINTS( and VECTORPOINTS( do with 55, so an id does not identify a row. A trailing '*'
// accepts whatever follows in the word. Rows and kCommandRows must change together: the index
// reads the first character of the first kCommandRows keywords, and the keyword of the end row is
// null.
const CommandEntry kCommandTable[kCommandRows + 1] = {
    {"!*", 0xFFFF, 0xFFFF, 7},  // 0
    {";*", 0xFFFF, 0xFFFF, 7},  // 1
    {":*", 0x8200, 0x0001, 64},  // 2
    {"VOR(", 0x0001, 0x0000, 1},  // 3
    {"ILS(", 0x0001, 0x0000, 2},  // 4
    {"NDB(", 0x4000, 0x0000, 3},  // 5
    {"IM(", 0x0000, 0x0001, 14},  // 6
    {"MM(", 0x0000, 0x0001, 15},  // 7
    {"OM(", 0x0000, 0x0001, 16},  // 8
    {"ATIS(", 0x2000, 0x0000, 5},  // 9
    {"HEADER(", 0xFFFF, 0xFFFF, 8},  // 10
    {"AREA(", 0x0200, 0x0000, 21},  // 11
    {"ENDA", 0x0200, 0x0000, 22},  // 12
    {"DBX(", 0x8200, 0x0001, 23},  // 13
    {"DBD(", 0x8200, 0x0001, 24},  // 14
    {"DWX(", 0x8200, 0x0001, 25},  // 15
    {"DWD(", 0x8200, 0x0001, 26},  // 16
    {"DLX(", 0x8200, 0x0001, 27},  // 17
    {"DLD(", 0x8200, 0x0001, 28},  // 18
    {"DBA(", 0x8200, 0x0001, 89},  // 19
    {"POINTS(", 0x0200, 0x0000, 30},  // 20
    {"POLY(", 0x0200, 0x0000, 77},  // 21
    {"REFPOINT(", 0x0200, 0x0001, 86},  // 22
    {"IFVARRANGE(", 0x0200, 0x0001, 32},  // 23
    {"IFVARRANGE2(", 0x0200, 0x0001, 146},  // 24
    {"IFVARRANGE3(", 0x0200, 0x0001, 147},  // 25
    {"ROADMOVETO(", 0x0200, 0x0000, 33},  // 26
    {"ROADLINETO(", 0x0200, 0x0000, 34},  // 27
    {"ROADMOVETO2(", 0x0200, 0x0000, 39},  // 28
    {"ROADLINETO2(", 0x0200, 0x0000, 40},  // 29
    {"TAXIMOVETO(", 0x0200, 0x0000, 41},  // 30
    {"TAXILINETO(", 0x0200, 0x0000, 42},  // 31
    {"SHADEDCOLOR(", 0x0200, 0x0000, 35},  // 32
    {"LINECOLOR(", 0x0200, 0x0000, 36},  // 33
    {"SURFACECOLOR(", 0x0200, 0x0000, 37},  // 34
    {"CONCAVEPOLY", 0x0200, 0x0001, 38},  // 35
    {"BITMAP(", 0x0200, 0x0000, 43},  // 36
    {"BITMAPMODE(", 0x0200, 0x0000, 135},  // 37
    {"REPEATBITMAP(", 0x0200, 0x0000, 20},  // 38
    {"MOVETEXTURE(", 0x0200, 0x0000, 92},  // 39
    {"PALETTE(", 0x0200, 0x0000, 44},  // 40
    {"STARTSURFACE", 0x0200, 0x0000, 45},  // 41
    {"MOVETO(", 0x0200, 0x0000, 46},  // 42
    {"DRAWTO(", 0x0200, 0x0000, 47},  // 43
    {"ENDSURFACE", 0x0200, 0x0000, 48},  // 44
    {"MOVETOPT(", 0x0200, 0x0000, 49},  // 45
    {"DRAWTOPT(", 0x0200, 0x0000, 50},  // 46
    {"VECPOLY(", 0x0200, 0x0000, 51},  // 47
    {"TEXPOLY(", 0x0200, 0x0000, 52},  // 48
    {"TEXPOLY7A(", 0x0200, 0x0000, 91},  // 49
    {"SHADEDTEXPOLY(", 0x0200, 0x0000, 91},  // 50
    {"RETURN", 0x8200, 0x0001, 53},  // 51
    {"TEXWINDOW(", 0x0200, 0x0000, 54},  // 52
    {"VECPOINTS(", 0x0200, 0x0000, 55},  // 53
    {"VECTORPOINTS(", 0x0200, 0x0000, 55},  // 54
    {"SHADEDPOLY(", 0x0200, 0x0000, 56},  // 55
    {"BRIGHTNESS(", 0x0200, 0x0000, 57},  // 56
    {"DOTLINE(", 0x0200, 0x0000, 58},  // 57
    {"TEXPOLYSHADING(", 0x0200, 0x0000, 59},  // 58
    {"IFVARAND(", 0x0200, 0x0001, 61},  // 59
    {"DOT(", 0x0200, 0x0000, 62},  // 60
    {"BIGDOT(", 0x0200, 0x0000, 153},  // 61
    {"SETVAR(", 0x0200, 0x0000, 63},  // 62
    {"SETVAR7E(", 0x0200, 0x0000, 138},  // 63
    {"JUMP(", 0x8200, 0x0001, 65},  // 64
    {"CALL(", 0x8200, 0x0000, 67},  // 65
    {"CALLASM(", 0x0200, 0x0000, 74},  // 66
    {"PERSPECTIVECALL(", 0x0200, 0x0000, 68},  // 67
    {"CALL_75(", 0x0200, 0x0000, 149},  // 68
    {"PERSPECTIVECALL2(", 0x0200, 0x0000, 149},  // 69
    {"SHADOWCALL(", 0x0200, 0x0000, 69},  // 70
    {"VECTORJUMP(", 0x0200, 0x0000, 70},  // 71
    {"ROTATEDCALL(", 0x0200, 0x0001, 71},  // 72
    {"TRANSFORMCALL(", 0x0200, 0x0000, 31},  // 73
    {"BUILDING(", 0x0200, 0x0000, 72},  // 74
    {"DOTPT(", 0x0200, 0x0000, 76},  // 75
    {"PERSPECTIVE", 0x0200, 0x0000, 73},  // 76
    {"MONITOR3D(", 0x0200, 0x0000, 75},  // 77
    {"DEBUG(", 0x0200, 0x0000, 78},  // 78
    {"RUNWAYCALL(", 0x0200, 0x0000, 80},  // 79
    {"LAYERCALL(", 0x0200, 0x0000, 80},  // 80
    {"RUNWAYDATA(", 0x0200, 0x0000, 81},  // 81
    {"RUNWAYLIGHTS(", 0x0200, 0x0000, 19},  // 82
    {"SURFACETYPE(", 0x0200, 0x0000, 82},  // 83
    {"SENSEBORDER(", 0x0200, 0x0001, 83},  // 84
    {"SENSEPT(", 0x0200, 0x0000, 87},  // 85
    {"MONITORPT(", 0x0200, 0x0000, 87},  // 86
    {"INST_7D", 0x0200, 0x0000, 93},  // 87
    {"AUTOPOINTS(", 0x0200, 0x0000, 98},  // 88
    {"INST_81(", 0x0200, 0x0000, 136},  // 89
    {"SMOOTHING(", 0x0200, 0x0000, 136},  // 90
    {"DEFPOINT(", 0x0200, 0x0000, 137},  // 91
    {"TEXRELIEF(", 0x0200, 0x0000, 151},  // 92
    {"LAT_RANGE(", 0xFFFF, 0xFFFF, 9},  // 93
    {"LATRANGE(", 0xFFFF, 0xFFFF, 9},  // 94
    {"COPYRIGHT(", 0xFFFF, 0xFFFF, 10},  // 95
    {"SYNTH", 0x0002, 0x0000, 11},  // 96
    {"BLOCK", 0x0002, 0x0000, 12},  // 97
    {"MBLOCK", 0x0002, 0x0000, 13},  // 98
    {"MENU(", 0x0800, 0x0000, 17},  // 99
    {"MENUENTRY(", 0x0800, 0x0000, 18},  // 100
    {"LANDME(", 0x0000, 0x0001, 79},  // 101
    {"INCLUDE(", 0xFFFF, 0xFFFF, 84},  // 102
    {"MACRO(", 0x0200, 0x0001, 90},  // 103
    {"TRAP", 0x0200, 0x0001, 94},  // 104
    {"MIF(", 0x0200, 0x0001, 95},  // 105
    {"MIFEND", 0x0200, 0x0001, 96},  // 106
    {"MELSE", 0x0200, 0x0001, 97},  // 107
    {"AREA16(", 0x0000, 0x0001, 99},  // 108
    {"END16", 0x0000, 0x0001, 100},  // 109
    {"SETELEVATION(", 0x0000, 0x0001, 101},  // 110
    {"INST_83(", 0x0200, 0x0000, 145},  // 111
    {"SETSCALE(", 0x0200, 0x0000, 145},  // 112
    {"INST_34(", 0x0200, 0x0000, 144},  // 113
    {"SETSCALEX(", 0x0200, 0x0000, 144},  // 114
    {"CITY", 0x0200, 0x0000, 152},  // 115
    {"TH1(", 0x0200, 0x0000, 142},  // 116
    {"LIFT(", 0x0200, 0x0000, 143},  // 117
    {"AREA15(", 0x8000, 0x0000, 102},  // 118
    {"END15", 0x8000, 0x0000, 103},  // 119
    {"PITCHTO(", 0x8000, 0x0000, 104},  // 120
    {"BANKTO(", 0x8000, 0x0000, 105},  // 121
    {"YAWTO(", 0x8000, 0x0000, 106},  // 122
    {"GEAR(", 0x8000, 0x0000, 107},  // 123
    {"HEADING(", 0x8000, 0x0000, 108},  // 124
    {"MOVEX(", 0x8000, 0x0000, 109},  // 125
    {"MOVEZ(", 0x8000, 0x0000, 110},  // 126
    {"MOVEY(", 0x8000, 0x0000, 111},  // 127
    {"MOVEXY(", 0x8000, 0x0000, 112},  // 128
    {"MOVEXZ(", 0x8000, 0x0000, 113},  // 129
    {"MOVEZY(", 0x8000, 0x0000, 114},  // 130
    {"ACCELERATEX(", 0x8000, 0x0000, 115},  // 131
    {"ACCELERATEZ(", 0x8000, 0x0000, 116},  // 132
    {"ACCELERATEY(", 0x8000, 0x0000, 117},  // 133
    {"MOVE3D(", 0x8000, 0x0000, 118},  // 134
    {"ACCELERATEXY(", 0x8000, 0x0000, 119},  // 135
    {"ACCELERATEXZ(", 0x8000, 0x0000, 120},  // 136
    {"ACCELERATEZY(", 0x8000, 0x0000, 121},  // 137
    {"ACCELERATE3D(", 0x8000, 0x0000, 122},  // 138
    {"TURN(", 0x8000, 0x0000, 123},  // 139
    {"HOLD(", 0x8000, 0x0000, 124},  // 140
    {"AWAKEN(", 0x8000, 0x0000, 125},  // 141
    {"JUMP2E(", 0x8000, 0x0000, 126},  // 142
    {"JUMP2D(", 0x8000, 0x0000, 141},  // 143
    {"JUMP2B(", 0x8000, 0x0000, 139},  // 144
    {"JUMP2C(", 0x8000, 0x0000, 140},  // 145
    {"SETCOLOR(", 0x8000, 0x0000, 127},  // 146
    {"PATTERN(", 0x8000, 0x0000, 128},  // 147
    {"SETPOS(", 0x8000, 0x0000, 129},  // 148
    {"LATREF(", 0x8000, 0x0000, 133},  // 149
    {"SLEEP", 0x8000, 0x0000, 132},  // 150
    {"EXIT", 0x8000, 0x0000, 130},  // 151
    {"HDVAL(", 0xFFFF, 0xFFFF, 134},  // 152
    {"GENINCL(", 0xFFFF, 0xFFFF, 148},  // 153
    {"GENEXCL(", 0xFFFF, 0xFFFF, 148},  // 154
    {"", 0xFFFF, 0xFFFF, 7},  // 155
    {nullptr, 0, 0, 0},  // end of table
};

namespace {

// Works on unsigned characters so that the result can index the 256-entry arrays directly; bytes
// above 127 pass through unchanged.
inline unsigned char upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }
inline bool ends_word(unsigned char c) { return c == 0 || c == ' ' || c == '\t'; }

// Rows grouped by the first character of their keyword, each group in table
// order. Every keyword starts with a literal character, so the first matching
// row of a group is the first matching row of the whole table.
struct RowIndex {
  // Group c occupies rows[start[c]] up to, but not including, rows[start[c] + count[c]]. Positions
  // and row numbers are kept in single bytes, so the table cannot grow past what a byte can number
  // without widening these arrays.
  std::array<std::uint8_t, 256> start{};
  std::array<std::uint8_t, 256> count{};
  std::array<std::uint8_t, kCommandRows> rows{};
  // Stays -1 if the table has no empty keyword, and find_command_row tests for that.
  int empty_row = -1;

  RowIndex() {
    int n = 0;
    for (int c = 0; c < 256; ++c) {
      start[c] = static_cast<std::uint8_t>(n);
      // Scanning the rows upward for each character keeps table order inside a group. For 'V' the
      // group is rows 3, 47, 53, 54 and 71, so VECPOINTS( is found at the third comparison.
      for (int r = 0; r < kCommandRows; ++r) {
        auto first = static_cast<unsigned char>(kCommandTable[r].keyword[0]);
        // The empty keyword is left out of the groups, because its first character is the
        // terminator; the loop below records it separately.
        if (first != 0 && first == c) rows[n++] = static_cast<std::uint8_t>(r);
      }
      count[c] = static_cast<std::uint8_t>(n - start[c]);
    }
    for (int r = 0; r < kCommandRows; ++r)
      if (kCommandTable[r].keyword[0] == 0) {
        empty_row = r;
        break;
      }
  }
};

const RowIndex& row_index() {
  // Constructed on the first call and shared by later ones, so the table is not scanned again.
  static const RowIndex index;
  return index;
}

}  // namespace

// Returns 0 for a match and 1 otherwise, in the manner of strcmp. The whole word must agree,
// including the parenthesis: "poly( 1" matches "POLY(", but "poly(1" does not, because the text
// goes on where the keyword ends.
int match_keyword(const char* text, const char* keyword) {
  auto t = reinterpret_cast<const unsigned char*>(text);
  auto k = reinterpret_cast<const unsigned char*>(keyword);
  for (;;) {
    unsigned char c = upper(*t);
    // Stops at the end of either word. Testing the text first means that a '*' facing the end of
    // the text is left to the test after the loop.
    if (c <= 0x20 || *k == 0) break;
    if (*k == '*') return 0;
    if (c != *k) return 1;
    ++t;
    ++k;
  }
  // Lets '*' stand for nothing, so a lone ";" matches ";*".
  if (*k == '*' && ends_word(*t)) return 0;
  // Only a terminator, blank or tab counts as the end of a word. Other control characters stop the
  // loop above but fail here, so "ENDA" followed directly by a carriage return is not recognised.
  return (*k == 0 && ends_word(*t)) ? 0 : 1;
}

// Returns the table row, or -1 when no keyword matches. Leading blanks are not skipped: a text
// that is empty or starts with a blank or tab gets the row of the empty keyword, whatever follows,
// so the caller must pass the start of the word.
int find_command_row(const char* text) {
  const RowIndex& index = row_index();
  auto first = upper(static_cast<unsigned char>(text[0]));
  if (first > 0x20) {
    // A character that starts no keyword has a count of 0 and falls straight through to -1.
    for (int i = 0; i < index.count[first]; ++i) {
      int r = index.rows[index.start[first] + i];
      if (match_keyword(text, kCommandTable[r].keyword) == 0) return r;
    }
    return -1;
  }
  // A word cannot start here: only the empty keyword can match.
  if (index.empty_row >= 0 && match_keyword(text, "") == 0) return index.empty_row;
  return -1;
}

int lookup_command(const char* text, std::uint16_t pass_mask_a, std::uint16_t pass_mask_b) {
  int r = keyword_row(text);
  // An unknown word gives 0, which is distinct from the 7 returned for a known command that this
  // pass does not select.
  if (r < 0) return 0;
  const CommandEntry& e = kCommandTable[r];
  // One common bit in either mask pair is enough. REFPOINT( has masks 0x0200 and 0x0001, so pass
  // masks 0x0200 and 0 give 86, while 0x0001 and 0 give 7. That is also the id of the "!*", ";*"
  // and empty rows, so a command outside its pass looks to the caller just like one of those
  // lines.
  return ((e.mask_a & pass_mask_a) | (e.mask_b & pass_mask_b)) ? e.command_id : 7;
}
