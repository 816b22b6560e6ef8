// A seeded generator of random area blocks: statements of the command table
// with random operands, within and beyond their ranges, sometimes with an
// operand missing or one too many, so that faulty statements come too.
//
// Each row names a statement, the block kinds it is written in and its
// operands as a pattern of operand letters; a group in brackets repeats
// 0 to 4 times:
//   d decimal   b small decimal   m matrix size   h hexadecimal   i integer (0x, octal)
//   a angle     r real            p percentage    s scale
//   l label     y latitude        x longitude     n file name
//   g gear      o object code     f vector flags  e runway option pair
//   k runway light option pair    q reference-point option pair
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dump/block_disassembler.h"

namespace source_generator {

// Bits that combine in Row::kinds. block() maps an AreaKind to one of them (V for Visual, S for
// Area16, D for Dynamic) and accepts a row when kinds & mask is nonzero: V | S is 3, which passes
// for 1 and 2 but gives 0 with 4.
enum : std::uint8_t { V = 1, S = 2, D = 4 };

struct Row {
  // The trailing '(' is significant: statement() returns a keyword without it as it stands,
  // ignoring the pattern and adding no surplus operand.
  const char* keyword;
  // Groups must not nest, and each '[' needs its ']': without one, find() gives npos, and the step
  // past it in statement() would wrap to 0 and start the pattern over without end.
  const char* pattern;
  // Left at 0 in kRecordRows, whose rows file() picks directly; a 0 in kRows would make the row
  // unreachable.
  std::uint8_t kinds;
};

// Rows are picked with equal chance, so a keyword with two rows, such as POLY( with "fbbb[b]" and
// "dddrbbb", comes up twice as often as one with a single row. Adding or moving a row changes what
// a given seed produces. Each of V, S and D must keep at least one row, or the search in block()
// would not end.
inline constexpr Row kRows[] = {
    {"STARTSURFACE", "", V},          {"ENDSURFACE", "", V},             {"MOVETO(", "ddd", V},
    {"DRAWTO(", "ddd[ddd]", V},       {"MOVETOPT(", "b", V},             {"DRAWTOPT(", "b[b]", V},
    {"DOT(", "ddd", V},               {"BIGDOT(", "dddd", V},            {"DEFPOINT(", "dddd", V},
    {"DOTPT(", "b[b]", V},            {"ROADMOVETO(", "dddd", V},        {"ROADLINETO(", "ddd[ddd]", V},
    {"ROADMOVETO2(", "dddd", V},      {"ROADLINETO2(", "ddd", V},        {"TAXIMOVETO(", "dddd", V},
    {"TAXILINETO(", "ddd", V},        {"SETVAR(", "hi", V},              {"SETVAR7E(", "hi", V},
    {"SHADEDCOLOR(", "hh", V},        {"LINECOLOR(", "h", V},            {"SURFACECOLOR(", "hh", V},
    {"BRIGHTNESS(", "p", V},          {"BITMAP(", "ndddd", V},           {"PALETTE(", "n", V},
    {"BITMAPMODE(", "d", V},          {"REPEATBITMAP(", "ddd", V},       {"SURFACETYPE(", "dddr", V},
    {"POINTS(", "bddd[ddd]", V},      {"VECPOINTS(", "fbddd[ddd]", V},   {"AUTOPOINTS(", "dddddddd", V},
    {"POLY(", "fbbb[b]", V},          {"POLY(", "dddrbbb", V},           {"SHADEDPOLY(", "fbbb", V},
    {"TEXWINDOW(", "dddrbbb[b]", V},  {"VECPOLY(", "fbbb", V},           {"VECPOLY(", "ddddddbbb", V},
    {"TEXPOLY(", "fbddbddbdd", V},    {"TEXPOLY7A(", "dddrbddbddbdd", V}, {"TEXPOLYSHADING(", "fbbb", V},
    {"TEXPOLYSHADING(", "ddd", V},    {"VECTORJUMP(", "lddd", V},        {"VECTORJUMP(", "ldddr", V},
    {"VECTORJUMP(", "lfbbb", V},      {"CONCAVEPOLY", "", V | S},        {"RETURN", "", V | S | D},
    {"JUMP(", "l", V | S | D},        {"CALL(", "l", V | D},             {"PERSPECTIVECALL(", "l", V},
    {"SHADOWCALL(", "l", V},          {"TH1(", "l", V},                  {"CALL_75(", "l", V},
    {"REFPOINT(", "2lsyx[q]", V | S}, {"REFPOINT(", "7lsyx[q]", V | S},  {"REFPOINT(", "3lyx[q]", V | S},
    {"REFPOINT(", "8yx[q]", V | S},   {"IFVARRANGE(", "lhii", V | S},    {"IFVARRANGE2(", "lhiihii", V | S},
    {"IFVARRANGE3(", "lhiihiihii", V | S}, {"IFVARAND(", "lhh", V | S},  {"DOTLINE(", "ddddddd", V},
    {"MOVETEXTURE(", "rrrr", V},      {"ROTATEDCALL(", "laaa", V | S},   {"TRANSFORMCALL(", "ldddahahah", V},
    {"CALLASM(", "ld", V},            {"RUNWAYCALL(", "l", V},           {"LAYERCALL(", "li", V},
    {"SETSCALEX(", "lddd", V},        {"SETSCALE(", "ldds", V},          {"MONITOR3D(", "ld[d]", V},
    {"SENSEPT(", "l[d]", V},          {"SENSEBORDER(", "l[dd]", V | S},  {"BUILDING(", "ddddddhh", V},
    {"LIFT(", "hadd", V},             {"SMOOTHING(", "d", V},            {"SETELEVATION(", "r", S},
    {"TEXRELIEF(", "mmdddd[bbd]", V}, {"CITY", "", V},                   {"PERSPECTIVE", "", V},
    {"INST_7D", "", V},               {"TRAP", "", V | S},               {"RUNWAYDATA(", "yx[e]", V},
    {"RUNWAYLIGHTS(", "[k]", V},      {"DBX(", "[h]", V | S | D},        {"DWD(", "[d]", V | S | D},
    {"PITCHTO(", "aa", D},            {"BANKTO(", "aa", D},              {"YAWTO(", "aa", D},
    {"GEAR(", "g", D},                {"HEADING(", "a", D},              {"MOVEX(", "dd", D},
    {"MOVEZY(", "ddd", D},            {"MOVE3D(", "dddd", D},            {"ACCELERATEY(", "drd", D},
    {"ACCELERATEXZ(", "drdd", D},     {"ACCELERATE3D(", "drddd", D},     {"TURN(", "dad", D},
    {"HOLD(", "d", D},                {"SLEEP", "", D},                  {"AWAKEN(", "l", D},
    {"JUMP2B(", "lhd", D},            {"JUMP2E(", "lhd", D},             {"SETCOLOR(", "hh[h]", D},
    {"PATTERN(", "lohh", D},          {"SETPOS(", "yxr", D},             {"LATREF(", "y", D},
    {"EXIT", "", D},                  {"DBD(", "[b]", V | S | D},        {"DWX(", "[h]", V | S | D},
    {"DLX(", "h", V | S | D},         {"DLD(", "d", V | S | D},          {"DBA(", "T", V | S | D},
    {"SHADEDTEXPOLY(", "fbddbddbdd", V}, {"VECTORPOINTS(", "fbddd[ddd]", V}, {"PERSPECTIVECALL2(", "l", V},
    {"INST_34(", "lddd", V},          {"INST_83(", "ldds", V},           {"INST_81(", "d", V},
    {"MONITORPT(", "l[d]", V},        {"MOVEZ(", "dd", D},               {"MOVEY(", "dd", D},
    {"MOVEXY(", "ddd", D},            {"MOVEXZ(", "ddd", D},             {"ACCELERATEX(", "drd", D},
    {"ACCELERATEZ(", "drd", D},       {"ACCELERATEXY(", "drdd", D},      {"ACCELERATEZY(", "drdd", D},
    {"JUMP2C(", "lhd", D},            {"JUMP2D(", "lhd", D},
};

// Statements that fill the records of the navigation and menu sections,
// written outside the blocks. Operand letters as above, and:
//   F VOR/ILS frequency   K NDB frequency   C radio frequency   I ident
//   T text word           w runway designator
inline constexpr Row kRecordRows[] = {
    {"VOR(", "FdhaITyxda", 0},
    {"ILS(", "FdhaITyxdryxdd", 0},
    {"NDB(", "KdITyxd", 0},
    {"OM(", "yxd", 0},
    {"MM(", "yxd", 0},
    {"IM(", "yxd", 0},
    {"LANDME(", "yxrwyxrwT", 0},
    {"ATIS(", "dyxCdwwwT", 0},
    {"HDVAL(", "d[d]", 0},
};

// Each entry is a key, one blank and one operand letter; pair() splits at the first blank and
// reads just the character after it.
inline constexpr const char* kRunwayOptions[] = {
    "ALT r", "HEAD a", "LEN d", "WID d", "ID w", "SURF b", "MARKERS h", "LIGHTS h", "THRFLG h", "I1 d",
    "I2 d", "C3 d", "THROFFN d", "EXTN d", "THRLIGHTSN h", "APRLN b", "STROBESN b", "VASIBARSN b",
    "VASISLOPEN a", "VASISIDEN v", "VASIDISTN d", "VASISPACEN d", "VASISLOPEF a", "VASISIDEF v", "VASIDISTF d",
    "THRLIGHTSF h", "FOO d",
};
inline constexpr const char* kLightOptions[] = {
    "HEAD a", "WID d", "LEN d", "LIGHTS h", "THRLIGHTS h", "APRL b", "STROBES b", "VASIBARS b", "VASISLOPE a",
    "VASISIDE v", "VASIDIST d", "VASISPACE d", "BAR d",
};
// The '=' is part of the key, so "V1= d" comes out as, say, "V1= 57", with the blank kept.
inline constexpr const char* kRefOptions[] = {"E= r", "H= r", "V1= d", "V2= d", "V3= d", "X= d"};
// The order matters: block() defines labels from the first three entries only, so a reference to
// ":Z" finds no definition in the generated text. ":" has no name and "B" lacks its colon.
inline constexpr const char* kLabels[] = {":A", ":B", ":C", ":", ":Z", "B"};
inline constexpr const char* kFlags[] = {"A", "AI", "AU", "AD", "X", "Y", "Z", "XY", "M", "P", "AQ"};
// Shapes as well as plain names: no extension, eleven characters before the dot, nothing before
// the dot, two dots.
inline constexpr const char* kNames[] = {"TREES.BMP", "A", "TOOLONGNAME.R8", ".X", "RUNWAY.R8", "B.C.D"};
inline constexpr const char* kGears[] = {"UP", "DOWN", "5", "300", "X"};
inline constexpr const char* kObjects[] = {"BOAT", "CESSNA", "TRUCK", "12", "0FE0B", "PLANE"};
// Runway numbers run from 1 to 36, so "0" and "37" fall outside on either side, and the X of "9X"
// is none of the side letters L, R and C.
inline constexpr const char* kRunwayIds[] = {"09L", "27R", "36C", "0", "18", "37", "9X"};
inline constexpr const char* kSides[] = {"R40", "L40", "40", "-7", "X3"};
inline constexpr const char* kIdents[] = {"TVX", "AB", "IAPR", "X", "IDENTLONG"};
// No text holds a blank, because statement() separates operands with blanks and the text would
// read as two.
inline constexpr const char* kTexts[] = {"Field", "My_VOR", "Approach_{runway}_27", "Info_%A", "x"};

// All output comes from one random engine, and every draw advances it, so a seed repeats its text
// only for the same calls in the same order. An added draw changes everything after it. The
// standard does not fix the algorithms of the distributions, nor the order of several draws within
// one expression, so another compiler or library may give other text for the same seed.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}

  // A whole source: the header statement and a few blocks of each kind, in
  // an order that mixes the kinds as a source may.
  std::string file() {
    // The bounds in the header are fixed at 60 degrees while the blocks draw latitudes up to 90
    // and longitudes up to 180, so positions outside them occur.
    std::string text = "HEADER( 1 N60 S60 E60 W60 )\n";
    // The two latitudes are drawn independently; either may be the greater.
    if (chance(3)) text += "LATRANGE( " + latitude() + " " + latitude() + " )\n";
    const int blocks = pick(1, 6);
    for (int i = 0; i < blocks; ++i) {
      // Six equally likely values weight the kinds: 0 to 2 give Visual, 3 and 4 Dynamic, 5 Area16,
      // that is 3 : 2 : 1.
      const int k = pick(0, 5);
      text += block(k < 3 ? AreaKind::Visual : k < 5 ? AreaKind::Dynamic : AreaKind::Area16);
      // Up to two record statements follow the closing statement of each block, which keeps them
      // outside the blocks.
      for (int n = pick(0, 2); n > 0; --n) {
        text += statement(kRecordRows[pick(0, static_cast<int>(std::size(kRecordRows)) - 1)]) + "\n";
      }
    }
    if (chance(3)) text += "COPYRIGHT( Random scenery " + std::to_string(pick(0, 999)) + " )\n";
    return text;
  }

  // A block of `kind` as source text, opening and closing statements included.
  std::string block(AreaKind kind) {
    std::string text = opening(kind) + "\n";
    const std::uint8_t mask = kind == AreaKind::Visual ? V : kind == AreaKind::Area16 ? S : D;
    // 0 is a valid draw and gives a block of only its opening and closing statements, perhaps with
    // the final label.
    const int statements = pick(0, 14);
    for (int i = 0; i < statements; ++i) {
      // Labels are drawn with replacement, so one block may define the same label twice.
      if (chance(8)) text += std::string(kLabels[pick(0, 2)]) + "\n";
      // Draws again until a row carries the bit of this block kind. Starting from null forces at
      // least one draw, and every row that fits stays equally likely.
      const Row* row = nullptr;
      while (!row || !(row->kinds & mask)) row = &kRows[pick(0, static_cast<int>(std::size(kRows)) - 1)];
      text += statement(*row) + "\n";
    }
    // Half of the blocks end in a label, so a jump to the very end occurs; ":C" may already have
    // been defined further up.
    if (chance(2)) text += ":C\n";
    return text + (kind == AreaKind::Visual ? "ENDA" : kind == AreaKind::Area16 ? "END16" : "END15") + "\n";
  }

 private:
  // Both ends are included, hence the - 1 wherever a table is indexed; lo must not exceed hi.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // True once in one_in draws on average; one_in must be at least 1, and 1 gives true every time.
  bool chance(int one_in) { return pick(1, one_in) == 1; }
  // Taking the array by reference lets the compiler deduce N, so a table can grow without a change
  // here.
  template <std::size_t N>
  const char* any(const char* const (&words)[N]) {
    return words[pick(0, static_cast<int>(N) - 1)];
  }

  std::string opening(AreaKind kind) {
    switch (kind) {
      case AreaKind::Visual: return "AREA( " + std::string(any(kTypes)) + " " + latitude() + " " + longitude() + " " +
                                    std::to_string(pick(0, 300)) + " )";
      case AreaKind::Area16: return "AREA16( " + latitude() + " " + latitude() + " " + longitude() + " " + longitude() + " )";
      case AreaKind::Dynamic: {
        std::string text = "AREA15( " + bounds();
        // Splits into equal thirds: 1/3 get "&", half of the remaining 2/3 get second bounds, and
        // the last 1/3 keep one set.
        if (chance(3)) text += " &";
        else if (chance(2)) text += " " + bounds();
        return text + " )";
      }
    }
    // Reached only for a kind that has no case above, which then gives an empty opening line.
    return "";
  }
  // Latitudes and longitudes come in independent pairs, so a pair may stand in either order; one
  // set in four starts with "*".
  std::string bounds() {
    return std::string(chance(4) ? "* " : "") + latitude() + " " + latitude() + " " + longitude() + " " + longitude();
  }

  // A number of one of three sizes: small, within 16 bits, beyond them.
  long number() {
    // The ranges overlap: the widest also yields small values. About 84 % of its draws, and so
    // some 28 % of all numbers, exceed a signed 16-bit word.
    switch (pick(0, 2)) {
      case 0: return pick(-100, 100);
      case 1: return pick(-32768, 32767);
      default: return pick(-200000, 200000);
    }
  }
  std::string real(double range) {
    char text[48];
    // "%.*f" takes the number of decimals from the argument before the value. With 0 decimals no
    // point is printed: -37.2 becomes "-37", and -0.3 becomes "-0".
    std::snprintf(text, sizeof text, "%.*f", pick(0, 6), std::uniform_real_distribution<double>(-range, range)(rng_));
    return text;
  }
  std::string hex_word() {
    char text[16];
    // One draw in four ranges up to FFFFF, beyond 16 bits; the others fit a byte. There is no
    // prefix, so 18 comes out as "12" and looks like a decimal.
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(pick(0, chance(4) ? 0xFFFFF : 0xFF)));
    return text;
  }
  std::string latitude() {
    char text[48];
    // One latitude in three is written as degrees:minutes:seconds, the others as decimal degrees.
    // Rounding can reach the upper end: 59.7 seconds with 0 decimals prints as "60", and 89.6
    // degrees as "N90".
    if (chance(3)) {
      std::snprintf(text, sizeof text, "%c%d:%d:%.*f", chance(2) ? 'N' : 'S', pick(0, 89), pick(0, 59), pick(0, 3),
                    std::uniform_real_distribution<double>(0, 60)(rng_));
    } else {
      std::snprintf(text, sizeof text, "%c%.*f", chance(2) ? 'N' : 'S', pick(0, 9),
                    std::uniform_real_distribution<double>(0, 90)(rng_));
    }
    return text;
  }
  std::string longitude() {
    char text[48];
    std::snprintf(text, sizeof text, "%c%.*f", chance(2) ? 'E' : 'W', pick(0, 9),
                  std::uniform_real_distribution<double>(0, 180)(rng_));
    return text;
  }

  // Returns the text of one operand. An option pair holds two words but counts as one here, so
  // dropping the last operand in statement() removes key and value together.
  std::string operand(char letter) {
    switch (letter) {
      case 'd': return std::to_string(number());
      // Five draws in six stay within 0 to 4, so the same small numbers recur within a block; the
      // sixth goes up to 300, past a byte.
      case 'b': return std::to_string(pick(0, chance(6) ? 300 : 4));
      case 'm': return std::to_string(pick(0, 3));  // keeps a relief within the block limit
      case 'h': return hex_word();
      case 'i': {
        const int v = pick(-300, 300);
        char text[24];
        // Only values from 0 up get a prefix, since %X and %o print unsigned numbers and a
        // negative one would become a huge value. 8 gives "0x8" or "010".
        if (v >= 0 && chance(3)) std::snprintf(text, sizeof text, chance(2) ? "0x%X" : "0%o", static_cast<unsigned>(v));
        else std::snprintf(text, sizeof text, "%d", v);
        return text;
      }
      // Up to 400 degrees either way, so angles beyond a full turn occur.
      case 'a': return real(400);
      case 'r': return real(chance(2) ? 10 : 100000);
      // One in four is a real between -120 and 120, which brings fractions, negative values and
      // values over 100.
      case 'p': return chance(4) ? real(120) : std::to_string(pick(0, 100));
      // An exact zero is given its own chance, as real() would seldom produce one.
      case 's': return chance(6) ? "0" : real(chance(2) ? 4 : 1000);
      case 'l': return any(kLabels);
      case 'y': return latitude();
      case 'x': return longitude();
      case 'n': return any(kNames);
      case 'g': return any(kGears);
      case 'o': return any(kObjects);
      case 'f': return any(kFlags);
      case 'w': return any(kRunwayIds);
      case 'v': return any(kSides);
      case 'e': return pair(any(kRunwayOptions));
      case 'k': return pair(any(kLightOptions));
      // The two decimals are drawn digit by digit, which keeps a leading zero, as in "110.05".
      case 'F': return std::to_string(pick(108, 117)) + "." + std::to_string(pick(0, 9)) + std::to_string(pick(0, 9));
      case 'K': return std::to_string(pick(190, 1750)) + (chance(2) ? ".5" : "");
      case 'C': return std::to_string(pick(118, 136)) + "." + std::to_string(pick(0, 99));
      case 'I': return any(kIdents);
      case 'T': return any(kTexts);
      case 'q': return pair(any(kRefOptions));
      default: return std::string(1, letter);  // a literal, e.g. a reference-point type
    }
  }
  // "KEY x": the keyword and a value of kind x.
  std::string pair(const char* option) {
    // For "V1= d" the blank is at 3: the key is "V1=" and the letter is text[4], 'd'. The letter
    // goes back through operand(), so an option value follows the same rules as any other operand.
    const std::string text = option;
    const std::size_t blank = text.find(' ');
    return text.substr(0, blank) + " " + operand(text[blank + 1]);
  }

  std::string statement(const Row& row) {
    std::string text = row.keyword;
    // back() needs a keyword that is not empty.
    if (text.back() != '(') return text;
    std::vector<std::string> operands;
    const std::string pattern = row.pattern;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      if (pattern[i] == '[') {
        // In "b[b]" the bracket opens at 1 and closes at 3, so the group is the one character at
        // 2. Each repeat draws fresh values for all its letters.
        const std::size_t end = pattern.find(']', i);
        const std::string group = pattern.substr(i + 1, end - i - 1);
        for (int n = pick(0, 4); n > 0; --n) {
          for (char c : group) operands.push_back(operand(c));
        }
        // Stops on the ']', which the ++i of the loop then passes.
        i = end;
      } else {
        operands.push_back(operand(pattern[i]));
      }
    }
    // Now and then an operand too few or too many: a faulty statement.
    if (!operands.empty() && chance(12)) operands.pop_back();
    // Independent of the removal above: once in 144 both happen, and the count is right again but
    // a decimal stands in the last place.
    if (chance(12)) operands.push_back(std::to_string(number()));
    // Each operand brings its own leading blank, so a pattern like "[h]" with no repeats still
    // gives a well-spaced "DBX( )".
    for (const std::string& o : operands) text += " " + o;
    return text + " )";
  }

  static constexpr const char* kTypes[] = {"5", "8", "B", "7"};
  std::mt19937 rng_;
};

}  // namespace source_generator
