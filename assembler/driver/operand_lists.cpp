/*
 * Describes the operands of the statements as constant tables and measures a given statement
 * against them. operand_list finds the list for a command table row, split_operands cuts the
 * operand text into words, and expected_operands walks list and words together to tell which kind
 * belongs at which position and how many words are allowed. The result depends on the words
 * themselves, because flags, optional operands and repeated groups change the layout. describe
 * turns a kind into the text used for it in messages. The words are pointers into the caller's
 * text, which must therefore outlive them.
 */
#include "assembler/driver/operand_lists.h"

#include <cstring>

#include "assembler/core/messages.h"
#include "assembler/core/operands.h"
#include "assembler/driver/command_table.h"

namespace {

using O = Operand;

// An optional operand raises the maximum but not the minimum, and takes a word only when
// expected_operands finds one to spare for it.
constexpr OperandSpec opt(Operand k) { return {k, kOptional}; }
// A plane operand is required unless the flags word asks for the vector to be computed from
// points; then it is neither counted nor given a word.
constexpr OperandSpec plane(Operand k) { return {k, kPlane}; }
// This word may be missing: it is taken as flags only when it starts with a letter, and otherwise
// the same word goes to the next operand.
constexpr OperandSpec kFlags{O::Flags, kFlagsWord};

// Specs without a rule are required operands, counted in both the minimum and the maximum.
constexpr OperandSpec I{O::Integer}, H{O::Hex}, Re{O::Real}, A{O::Angle}, L{O::Label}, F{O::FileName},
    P{O::Point}, V{O::Variable}, Ci{O::CInteger}, Lat{O::Latitude}, Lon{O::Longitude}, T{O::Text};

// The radio aids and records.
constexpr OperandSpec kVor[] = {{O::VorFrequency}, I, H, A, {O::Ident}, {O::Name}, Lat, Lon, I, A};
// The ten operands of kVor with another kind of frequency, followed by four more, 14 in all.
constexpr OperandSpec kIls[] = {{O::IlsFrequency}, I, H, A, {O::Ident}, {O::Name}, Lat, Lon, I, A, Lat, Lon, I, Re};
constexpr OperandSpec kNdb[] = {{O::NdbFrequency}, I, {O::Ident}, {O::Name}, Lat, Lon, I};
constexpr OperandSpec kMarker[] = {Lat, Lon, I};
constexpr OperandSpec kLandMe[] = {Lat, Lon, {O::Distance}, {O::Runway}, Lat, Lon, {O::Distance}, {O::Runway}, T};
constexpr OperandSpec kAtis[] = {I, Lat, Lon, {O::ComFrequency}, {O::Runway}, {O::Runway}, {O::Runway}, {O::Runway}, T};
constexpr OperandSpec kMenuEntry[] = {Lat, Lon, Re, A, {O::Frequency}, {O::Frequency}, I, {O::Frequency}, I, T};
constexpr OperandSpec kSynth[] = {I, I};
constexpr OperandSpec kBlock[] = {I, H, H, H, Re};

// File, header and blocks.
constexpr OperandSpec kHeader[] = {{O::Type}, Lat, Lat, Lon, Lon};
constexpr OperandSpec kLatRange[] = {Lat, Lat};
// Ten required operands: the file, a number and two sets of four bounds.
constexpr OperandSpec kGenIncl[] = {F, {O::SignedHex}, Lat, Lat, Lon, Lon, Lat, Lat, Lon, Lon};
constexpr OperandSpec kAreaType[] = {H, Lat, Lon, {O::Range}};
constexpr OperandSpec kArea16[] = {Lat, Lat, Lon, Lon};
// The second set of bounds may be left out, or replaced by a lone '&', which fills all four
// optional places with one word.
constexpr OperandSpec kArea15[] = {Lat, Lat, Lon, Lon, opt(O::Latitude), opt(O::Latitude), opt(O::Longitude),
                                   opt(O::Longitude)};
constexpr OperandSpec kOptionalText[] = {opt(O::Text)};
constexpr OperandSpec kText[] = {T};
constexpr OperandSpec kFile[] = {F};
// The file is required and the parameters may be none or many, since the list entry repeats the
// last operand.
constexpr OperandSpec kMacro[] = {F, opt(O::Word)};
constexpr OperandSpec kReal[] = {Re};

// Raw data.
constexpr OperandSpec kHexItems[] = {opt(O::Hex)};
constexpr OperandSpec kDecItems[] = {opt(O::Integer)};
constexpr OperandSpec kHexWords[] = {opt(O::HexWord)};
constexpr OperandSpec kDecWords[] = {opt(O::DecWord)};

// Points and polygons.
constexpr OperandSpec kPoints[] = {P, I, I, I};
// The label is recognised by its ':' and the real by the number of words. Four words without a
// label are type, real, latitude and longitude; four with a label leave no word for the real.
constexpr OperandSpec kRefPoint[] = {{O::Type}, opt(O::Label), opt(O::Real), Lat, Lon};
// Without flags at least 7 words are needed: four plane operands and three points. With the flag
// 'A' the plane operands drop out and 4 suffice, the flags word included.
constexpr OperandSpec kPoly[] = {kFlags, plane(O::Integer), plane(O::Integer), plane(O::Integer), plane(O::Distance),
                                 P, P, P};
constexpr OperandSpec kVecPoly[] = {kFlags, plane(O::Integer), plane(O::Integer), plane(O::Integer),
                                    plane(O::Integer), plane(O::Integer), plane(O::Integer), P, P, P};
// A corner is a point number with two integers, so the entry repeats three operands at a time.
constexpr OperandSpec kTexPoly[] = {kFlags, plane(O::Integer), plane(O::Integer), plane(O::Integer),
                                    plane(O::Distance), P, I, I, P, I, I, P, I, I};
// Takes 5 words, or 6 with flags. An axis letter or 'A' switches to kVectorJumpPoints, which needs
// 5 and has no upper limit, and 'P' to kVectorJumpAngles, which takes exactly 5.
constexpr OperandSpec kVectorJump[] = {L, kFlags, I, I, I, {O::Distance}};
// The flags of a list that the flags have already chosen. It lacks kFlagsWord, so
// expected_operands counts the word as an ordinary operand and does not choose a list a second
// time.
constexpr OperandSpec kGivenFlags{O::Flags};
constexpr OperandSpec kVectorJumpPoints[] = {L, kGivenFlags, P, P, P};
constexpr OperandSpec kVectorJumpAngles[] = {L, kGivenFlags, A, A, {O::Distance}};
constexpr OperandSpec kShading[] = {kFlags, I, I, I};
constexpr OperandSpec kShadingPoints[] = {kGivenFlags, P, P, P};
constexpr OperandSpec kShadingAngles[] = {kGivenFlags, A, A, A};
// One point number stands before the groups, and the entry repeats only the six integers after it.
constexpr OperandSpec kVecPointsGiven[] = {kFlags, P, I, I, I, I, I, I};
constexpr OperandSpec kVecPointsComputed[] = {kGivenFlags, P, I, I, I};
constexpr OperandSpec kVecPointsAngles[] = {kGivenFlags, P, I, I, I, A, A};
constexpr OperandSpec kPointItems[] = {opt(O::Point)};

// Drawing.
constexpr OperandSpec kTwo[] = {I, I};
constexpr OperandSpec kThree[] = {I, I, I};
constexpr OperandSpec kFour[] = {I, I, I, I};
constexpr OperandSpec kSeven[] = {I, I, I, I, I, I, I};
constexpr OperandSpec kEight[] = {I, I, I, I, I, I, I, I};
constexpr OperandSpec kOne[] = {I};
constexpr OperandSpec kFourReals[] = {Re, Re, Re, Re};
constexpr OperandSpec kColour[] = {{O::Colour}, opt(O::Hex)};
constexpr OperandSpec kBitmap[] = {F, I, I, I, I};
constexpr OperandSpec kSurfaceType[] = {I, I, I, Re};
constexpr OperandSpec kSetColor[] = {H, H, opt(O::Hex)};
// Eight optional operands, so any number of words from 0 to 8 fits.
constexpr OperandSpec kHdVal[] = {opt(O::Integer), opt(O::Integer), opt(O::Integer), opt(O::Integer),
                                  opt(O::Integer), opt(O::Integer), opt(O::Integer), opt(O::Integer)};
constexpr OperandSpec kSetVar[] = {V, Ci};
// Three groups of three are required, and the entry allows further groups of three.
constexpr OperandSpec kTexRelief[] = {I, I, I, I, I, I, I, I, I};

// Calls, tests and objects.
constexpr OperandSpec kLabel[] = {L};
// A test is a variable with two limits. The three range lists hold one, two or three tests, so
// they take exactly 4, 7 or 10 words.
constexpr OperandSpec kIfVarRange[] = {L, V, Ci, Ci};
constexpr OperandSpec kIfVarRange2[] = {L, V, Ci, Ci, V, Ci, Ci};
constexpr OperandSpec kIfVarRange3[] = {L, V, Ci, Ci, V, Ci, Ci, V, Ci, Ci};
constexpr OperandSpec kIfVarAnd[] = {L, V, H};
constexpr OperandSpec kCallAsm[] = {L, I};
constexpr OperandSpec kRotatedCall[] = {L, A, A, A};
// After the label and three integers come three pairs of an angle and a variable, 10 operands in
// all.
constexpr OperandSpec kTransformCall[] = {L, I, I, I, A, V, A, V, A, V};
constexpr OperandSpec kLayerCall[] = {L, opt(O::CInteger)};
constexpr OperandSpec kSetScaleX[] = {L, I, I, I};
constexpr OperandSpec kSetScale[] = {L, I, I, Re};
constexpr OperandSpec kMonitor3d[] = {L, I, opt(O::Integer), opt(O::Integer), opt(O::Integer), opt(O::Integer),
                                      opt(O::Integer)};
constexpr OperandSpec kSensePt[] = {L, opt(O::Integer)};
constexpr OperandSpec kSenseBorder[] = {L, opt(O::Integer), opt(O::Integer)};
constexpr OperandSpec kBuilding[] = {I, I, I, I, I, I, H, {O::HexOrSigned}};
constexpr OperandSpec kLift[] = {H, A, I, I};
// Option and value form the repeated pair, and the first pair is required.
constexpr OperandSpec kRunwayData[] = {Lat, Lon, {O::Option}, {O::OptionValue}};
constexpr OperandSpec kRunwayLights[] = {{O::Option}, {O::OptionValue}};

// The dynamic byte code.
constexpr OperandSpec kTwoAngles[] = {A, A};
constexpr OperandSpec kAngle[] = {A};
constexpr OperandSpec kGear[] = {{O::Gear}};
constexpr OperandSpec kAccelerate[] = {I, Re, I};
constexpr OperandSpec kAccelerate2[] = {I, Re, I, I};
constexpr OperandSpec kAccelerate3[] = {I, Re, I, I, I};
constexpr OperandSpec kTurn[] = {I, A, I};
constexpr OperandSpec kJump2[] = {L, V, I};
constexpr OperandSpec kPattern[] = {L, {O::Object}, H, H};
constexpr OperandSpec kSetPos[] = {Lat, Lon, Re};
constexpr OperandSpec kLatRef[] = {Lat};

// The count comes from the array's own size, so the two cannot disagree. The list keeps pointers
// to the array and to the alternative lists, which must therefore have static lifetime. `repeat`
// is the number of operands at the end that form the repeating group.
template <std::size_t N>
constexpr OperandList list(const char* keyword, const OperandSpec (&ops)[N], int repeat = 0,
                           unsigned char form = kPlainList, const OperandList* computed = nullptr,
                           const OperandList* polar = nullptr) {
  return {keyword, ops, static_cast<int>(N), repeat, form, computed, polar};
}

// The forms that the vector flags choose.
constexpr OperandList kVectorJumpFromPoints = list("VECTORJUMP(", kVectorJumpPoints, 1);
constexpr OperandList kVectorJumpFromAngles = list("VECTORJUMP(", kVectorJumpAngles);
constexpr OperandList kShadingFromPoints = list("TEXPOLYSHADING(", kShadingPoints, 1);
constexpr OperandList kShadingFromAngles = list("TEXPOLYSHADING(", kShadingAngles);
constexpr OperandList kVecPointsFromPoints = list("VECPOINTS(", kVecPointsComputed, 3);
// The last five operands, three integers and two angles, repeat together; the form computed from
// points repeats only three integers.
constexpr OperandList kVecPointsFromAngles = list("VECPOINTS(", kVecPointsAngles, 5);
constexpr OperandList kVectorPointsFromPoints = list("VECTORPOINTS(", kVecPointsComputed, 3);
constexpr OperandList kVectorPointsFromAngles = list("VECTORPOINTS(", kVecPointsAngles, 5);

// kMarksSkipped gives a lone '*' and '&' their special meaning. LATRANGE( and LAT_RANGE( are
// listed without it, so there both are ordinary words.
constexpr unsigned char kBounds = kBoundsList | kMarksSkipped;

// Keywords are compared exactly, so an entry must be spelt as in the command table, with its
// parenthesis where that has one. A command without an entry gets a null list.
constexpr OperandList kOperandLists[] = {
    list("VOR(", kVor), list("ILS(", kIls), list("NDB(", kNdb), list("IM(", kMarker), list("MM(", kMarker),
    list("OM(", kMarker), list("LANDME(", kLandMe), list("ATIS(", kAtis), list("MENU(", kText),
    list("MENUENTRY(", kMenuEntry), list("SYNTH", kSynth, 0, kNoParentheses),
    list("BLOCK", kBlock, 0, kNoParentheses),

    list("HEADER(", kHeader, 0, kBounds), list("LATRANGE(", kLatRange, 0, kBoundsList),
    list("LAT_RANGE(", kLatRange, 0, kBoundsList), list("COPYRIGHT(", kOptionalText),
    list("GENINCL(", kGenIncl, 0, kBounds), list("GENEXCL(", kGenIncl, 0, kBounds), list("AREA(", kAreaType),
    list("AREA16(", kArea16, 0, kBounds), list("AREA15(", kArea15, 0, kBounds), list("INCLUDE(", kFile),
    list("MACRO(", kMacro, 1), list("MIF(", kReal), list("DEBUG(", kOptionalText),

    list("DBX(", kHexItems, 1), list("DBD(", kDecItems, 1), list("DWX(", kHexWords, 1),
    list("DWD(", kDecWords, 1), list("DLX(", kHexItems), list("DLD(", kDecItems), list("DBA(", kOptionalText),

    list("POINTS(", kPoints, 3), list("REFPOINT(", kRefPoint, 0, kOptionsFollow), list("VECPOINTS(", kVecPointsGiven, 6, kPlainList, &kVecPointsFromPoints, &kVecPointsFromAngles),
    list("VECTORPOINTS(", kVecPointsGiven, 6, kPlainList, &kVectorPointsFromPoints, &kVectorPointsFromAngles), list("AUTOPOINTS(", kEight), list("POLY(", kPoly, 1),
    list("SHADEDPOLY(", kPoly, 1), list("TEXWINDOW(", kPoly, 1), list("VECPOLY(", kVecPoly, 1),
    list("TEXPOLY(", kTexPoly, 3), list("TEXPOLY7A(", kTexPoly, 3), list("SHADEDTEXPOLY(", kTexPoly, 3),
    list("TEXPOLYSHADING(", kShading, 0, kPlainList, &kShadingFromPoints, &kShadingFromAngles),
    list("VECTORJUMP(", kVectorJump, 0, kPlainList, &kVectorJumpFromPoints, &kVectorJumpFromAngles),

    list("MOVETO(", kThree), list("DRAWTO(", kThree, 3), list("MOVETOPT(", kPointItems),
    list("DRAWTOPT(", kPointItems, 1), list("DOTPT(", kPointItems, 1), list("DOT(", kThree), list("BIGDOT(", kFour),
    list("DEFPOINT(", kFour), list("ROADMOVETO(", kFour), list("ROADLINETO(", kThree, 3),
    list("ROADMOVETO2(", kFour), list("ROADLINETO2(", kThree, 3), list("TAXIMOVETO(", kFour),
    list("TAXILINETO(", kThree, 3), list("DOTLINE(", kSeven), list("MOVETEXTURE(", kFourReals),
    list("SHADEDCOLOR(", kColour), list("LINECOLOR(", kColour), list("SURFACECOLOR(", kColour),
    list("BRIGHTNESS(", kReal), list("BITMAP(", kBitmap), list("PALETTE(", kFile), list("BITMAPMODE(", kOne),
    list("REPEATBITMAP(", kThree), list("SURFACETYPE(", kSurfaceType), list("SETCOLOR(", kSetColor),
    list("HDVAL(", kHdVal), list("SETVAR(", kSetVar), list("SETVAR7E(", kSetVar), list("TEXRELIEF(", kTexRelief, 3),
    list("SMOOTHING(", kOne), list("INST_81(", kOne), list("SETELEVATION(", kReal),

    list("JUMP(", kLabel), list("CALL(", kLabel), list("PERSPECTIVECALL(", kLabel), list("CALL_75(", kLabel),
    list("PERSPECTIVECALL2(", kLabel), list("SHADOWCALL(", kLabel), list("TH1(", kLabel), list("AWAKEN(", kLabel),
    list("IFVARRANGE(", kIfVarRange), list("IFVARRANGE2(", kIfVarRange2), list("IFVARRANGE3(", kIfVarRange3),
    list("IFVARAND(", kIfVarAnd), list("CALLASM(", kCallAsm), list("ROTATEDCALL(", kRotatedCall),
    list("TRANSFORMCALL(", kTransformCall), list("RUNWAYCALL(", kLayerCall), list("LAYERCALL(", kLayerCall),
    list("SETSCALEX(", kSetScaleX), list("INST_34(", kSetScaleX), list("SETSCALE(", kSetScale),
    list("INST_83(", kSetScale), list("MONITOR3D(", kMonitor3d), list("SENSEPT(", kSensePt, 1),
    list("MONITORPT(", kSensePt, 1), list("SENSEBORDER(", kSenseBorder, 2), list("BUILDING(", kBuilding),
    list("LIFT(", kLift), list("RUNWAYDATA(", kRunwayData, 2), list("RUNWAYLIGHTS(", kRunwayLights, 2),

    list("PITCHTO(", kTwoAngles), list("BANKTO(", kTwoAngles), list("YAWTO(", kTwoAngles), list("GEAR(", kGear),
    list("HEADING(", kAngle), list("MOVEX(", kTwo), list("MOVEZ(", kTwo), list("MOVEY(", kTwo),
    list("MOVEXY(", kThree), list("MOVEXZ(", kThree), list("MOVEZY(", kThree), list("MOVE3D(", kFour),
    list("ACCELERATEX(", kAccelerate), list("ACCELERATEZ(", kAccelerate), list("ACCELERATEY(", kAccelerate),
    list("ACCELERATEXY(", kAccelerate2), list("ACCELERATEXZ(", kAccelerate2), list("ACCELERATEZY(", kAccelerate2),
    list("ACCELERATE3D(", kAccelerate3), list("TURN(", kTurn), list("HOLD(", kOne), list("JUMP2B(", kJump2),
    list("JUMP2C(", kJump2), list("JUMP2D(", kJump2), list("JUMP2E(", kJump2), list("PATTERN(", kPattern),
    list("SETPOS(", kSetPos), list("LATREF(", kLatRef),
};

// The list of each command table row, found once.
struct RowLists {
  // Null for a row whose keyword has no operand list.
  const OperandList* of[kCommandRows] = {};
  RowLists() {
    for (int r = 0; r < kCommandRows; ++r) of[r] = operand_list_for(kCommandTable[r].keyword);
  }
};

// The mark must be followed by a blank, a control character or the end of the text; a longer word
// that begins with it does not count.
bool is_lone(const char* p, char c) { return *p == c && static_cast<unsigned char>(p[1]) <= ' '; }

// Looks no further than the current word, which ends at the first character not above a space.
bool holds_equals(const char* p) {
  for (; static_cast<unsigned char>(*p) > ' '; ++p) {
    if (*p == '=') return true;
  }
  return false;
}

// What a word of vector flags asks for, as the flag reader takes it: an axis
// letter or 'A' computes the vector from points, 'P' builds it from angles,
// and 'M' cancels every flag of the word.
struct VectorFlags {
  bool computed = false;
  bool polar = false;
};

// Reading stops at the first character that is not a letter. "XP" sets both flags, while "XM" sets
// none because 'M' discards what was read before it.
VectorFlags read_vector_flags(const char* p) {
  VectorFlags f;
  for (; is_letter(*p); ++p) {
    switch (*p) {
      case 'A': case 'a': case 'X': case 'x': case 'Y': case 'y': case 'Z': case 'z': f.computed = true; break;
      case 'P': case 'p': f.polar = true; break;
      case 'M': case 'm': return {};
      default: break;
    }
  }
  return f;
}

}  // namespace

// Walks the table from its start with a string comparison per entry; operand_list spares callers
// this by keeping the results per row.
const OperandList* operand_list_for(const char* keyword) {
  if (!keyword) return nullptr;
  for (const OperandList& l : kOperandLists) {
    if (std::strcmp(l.keyword, keyword) == 0) return &l;
  }
  return nullptr;
}

const OperandList* operand_list(int row) {
  // Built on the first call and shared by later ones. Rows outside the table give null, so a
  // failed keyword lookup of -1 can be passed in directly.
  static const RowLists lists;
  if (row < 0 || row >= kCommandRows) return nullptr;
  return lists.of[row];
}

// A ')' closes the list only where a word would begin. Lists without parentheses treat it as
// ordinary text and use the end of the text as their close.
OperandWords split_operands(const char* ops, const OperandList& l) {
  OperandWords w;
  const char* p = skip_blanks(ops);
  const bool closed = !(l.form & kNoParentheses);
  bool counting = true;
  while (*p && !(closed && *p == ')')) {
    // The first word with '=' begins the options. Counting stops there, as option words would make
    // optional operands look present, but the walk goes on to find the closing parenthesis.
    if (counting && (l.form & kOptionsFollow) && holds_equals(p)) counting = false;
    // A lone '*' takes no position in lists with skipped marks; '&' is kept because
    // expected_operands has to see it.
    if (counting && !((l.form & kMarksSkipped) && is_lone(p, '*'))) w.at.push_back(p);
    p = next_word(p);
  }
  if (closed && *p == ')') w.close = p;
  while (*p) ++p;
  w.end = p;
  if (!closed) w.close = w.end;
  return w;
}

// Walks the operands with j and the words with k, and k moves only when an operand takes a word.
// Required operands are added to the kinds even when the words have run out, so the kinds can be
// longer than the word list and name what is missing.
ExpectedOperands expected_operands(const OperandList& l, const OperandWords& w) {
  ExpectedOperands e;
  const int n = static_cast<int>(w.at.size());
  bool computed = false;
  bool same_boundary = false;  // '&' stood for the optional operands
  int k = 0;  // the word the next operand would take
  const auto absent = [&](const OperandSpec& o) { return (o.rule & kPlane) && computed; };
  // Counts the words that the operands after j cannot do without; optional operands, a flags word
  // and omitted plane operands are left out.
  const auto required_after = [&](int j) {
    int r = 0;
    for (int i = j + 1; i < l.count; ++i) {
      const OperandSpec& o = l.operands[i];
      if (!(o.rule & (kOptional | kFlagsWord)) && !absent(o)) ++r;
    }
    return r;
  };
  for (int j = 0; j < l.count; ++j) {
    const OperandSpec& o = l.operands[j];
    // Beyond the last word an empty string stands in, so the tests on its first character need no
    // check of their own.
    const char* word = k < n ? w.at[static_cast<std::size_t>(k)] : "";
    if (o.rule & kFlagsWord) {
      ++e.maximum;
      if (!is_letter(*word)) continue;
      const VectorFlags flags = read_vector_flags(word);
      // The angle form is tested first, so "AP" selects it where both forms exist. The chosen list
      // is measured afresh from the first word, and what was counted here is dropped.
      if (flags.polar && l.when_polar) return expected_operands(*l.when_polar, w);
      if (flags.computed && l.when_computed) return expected_operands(*l.when_computed, w);
      // A flags word that is present must be counted in the minimum as well, since it uses up one
      // of the words.
      ++e.minimum;
      computed = flags.computed;
    } else if (absent(o)) {
      continue;
    } else if (o.rule & kOptional) {
      ++e.maximum;
      if (same_boundary) continue;
      if ((l.form & kMarksSkipped) && is_lone(word, '&')) {
        same_boundary = true;
        // The '&' holds one position under the general word kind; the remaining optional operands
        // are then passed over but still raise the maximum.
        e.kinds.push_back(Operand::Word);
        ++k;
        continue;
      }
      // An optional operand is present when more words are left than the later required ones need.
      // For REFPOINT( with type, label and three more words, the real sees 3 left against 2
      // required and takes one.
      const bool present = o.kind == Operand::Label ? *word == ':' : n - k > required_after(j);
      if (!present) continue;
    } else {
      ++e.minimum;
      ++e.maximum;
    }
    e.kinds.push_back(o.kind);
    ++k;
  }
  if (l.repeat > 0) {
    // A repeating list has no upper limit, which -1 stands for.
    e.maximum = -1;
    const int first = l.count - l.repeat;
    int i = 0;
    // Surplus words take their kinds from the repeated group in turn. TEXPOLY( without flags has
    // 13 fixed kinds; with 15 words, numbers 14 and 15 become a point and an integer.
    for (; static_cast<int>(e.kinds.size()) < n; ++i) e.kinds.push_back(l.operands[first + i % l.repeat].kind);
    // A group that has been begun must be completed. In that example the second integer is added
    // as a sixteenth kind, so that the first missing operand can be named.
    if (i % l.repeat != 0) {
      e.kinds.push_back(l.operands[first + i % l.repeat].kind);
      e.incomplete_group = true;
    }
  }
  return e;
}

// Several kinds share one text: the four plain frequency kinds, and the hexadecimal kinds with or
// without a sign. The distinction between them is lost here.
const char* describe(Operand k) {
  switch (k) {
    case Operand::Integer: return kOperandInteger;
    case Operand::Type: return kOperandType;
    case Operand::Range: return kOperandRange;
    case Operand::Real: return kOperandReal;
    case Operand::Hex: return kOperandHex;
    case Operand::Angle: return kOperandAngle;
    case Operand::Distance: return kOperandDistance;
    case Operand::Runway: return kOperandRunway;
    case Operand::Ident: return kOperandIdent;
    case Operand::Name: return kOperandName;
    case Operand::Text: return kOperandText;
    case Operand::Latitude: return kOperandLatitude;
    case Operand::Longitude: return kOperandLongitude;
    case Operand::VorFrequency:
    case Operand::IlsFrequency:
    case Operand::NdbFrequency:
    case Operand::Frequency: return kOperandFrequency;
    case Operand::ComFrequency: return kOperandComFrequency;
    case Operand::Point: return kOperandPointNumber;
    case Operand::Label: return kOperandLabel;
    case Operand::FileName: return kOperandFileName;
    case Operand::Variable: return kOperandVariableNumber;
    case Operand::Colour: return kOperandColourNumber;
    case Operand::CInteger: return kOperandCInteger;
    case Operand::SignedHex:
    case Operand::HexOrSigned: return kOperandHex;
    case Operand::HexWord: return kOperandHexadecimalWordOffset;
    case Operand::DecWord: return kOperandDecimalWordOffset;
    case Operand::Word: return kOperandMacroParameter;
    case Operand::Option: return kOperandOptionKeyword;
    case Operand::OptionValue: return kOperandOptionValue;
    case Operand::Object: return kOperandObjectCode;
    case Operand::Gear: return kOperandUpDownNumber;
    case Operand::Flags: return kOperandVectorFlags;
  }
  // Used only for a value outside the cases above.
  return kOperandAny;
}
