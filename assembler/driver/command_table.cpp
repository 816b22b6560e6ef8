/*
 * Maps the keyword of a statement to the row that says which handler runs it, with which argument
 * and under which pass bits. Small templates adapt handlers of differing signatures to the one
 * type a row holds, so the table can be plain data. find_command_row searches the table through an
 * index by first character, built when first needed; lookup_command takes its row from keyword_row
 * and reduces it to a command id. Both work with row numbers, which are positions in
 * kCommandTable, so moving a row changes its number.
 */
#include "assembler/driver/command_table.h"

#include <array>

#include "assembler/driver/keyword_index.h"

#include "assembler/area/area_blocks.h"
#include "assembler/area/labels.h"
#include "assembler/area/points.h"
#include "assembler/area/polygons.h"
#include "assembler/area/range_tests.h"
#include "assembler/core/global_statements.h"
#include "assembler/core/include_macro.h"
#include "assembler/dynamic/dynamic_control.h"
#include "assembler/dynamic/dynamic_motion.h"
#include "assembler/instructions/calls.h"
#include "assembler/instructions/drawing.h"
#include "assembler/instructions/objects.h"
#include "assembler/instructions/raw_data.h"
#include "assembler/instructions/runways.h"
#include "assembler/sections/atis.h"
#include "assembler/sections/menu.h"
#include "assembler/sections/ndb_markers.h"
#include "assembler/sections/radio_aids.h"
#include "assembler/sections/synth.h"

namespace {

// Adapters from the families' handlers to the row's handler type.

// Comments, the empty statement, and keywords that act in their pass by
// writing nothing.
void no_output(AssemblerState&, const char*, int) {}

// A handler without an argument.
template <const char* (*F)(AssemblerState&, const char*)>
void on(AssemblerState& s, const char* ops, int) {
  // The returned pointer is dropped and the row's argument ignored, so rows built with `on` can
  // leave the argument out. A handler's effects have to go through the state it is given.
  F(s, ops);
}

// A handler whose third parameter is the row's argument.
template <auto F>
void with_arg(AssemblerState& s, const char* ops, int arg) {
  // `auto` lets one adapter take functions of different types, as long as they can be called with
  // these three values. The argument sets apart rows that share a handler: IM(, MM( and OM( all
  // run handle_marker, with 4, 5 and 6.
  F(s, ops, arg);
}

// A dynamic instruction described by a field layout.
template <const DynLayout& L>
void fields(AssemblerState& s, const char* ops, int) {
  // The layout is a template argument, so each layout makes a function of its own and the row
  // needs no argument: PITCHTO( and BANKTO( both end in emit_dynamic_fields, one with kPitchTo,
  // the other with kBankTo. A new layout must be an object with static storage duration to be
  // usable here.
  emit_dynamic_fields(s, ops, L);
}

}  // namespace

// A row gives the keyword, two pass masks, the command id, the handler and its argument; RETURN,
// JUMP( and CALL( add a second handler with its own argument. Ids need not be unique: the aliases
// INST_83( and SETSCALE( share 145. Where two keywords could match the same text, find_command_row
// takes the earlier row. kCommandRows must equal the number of rows before the terminator, now
// 156: a smaller value does not compile, and a larger one makes RowIndex read a null keyword. The
// trailing numbers are row positions and shift when a row is inserted.
const CommandEntry kCommandTable[kCommandRows + 1] = {
    {"!*", kEveryPass, kEveryPass, 7, no_output, 0, nullptr, 0, RowReach::Nowhere},  // 0
    {";*", kEveryPass, kEveryPass, 7, no_output, 0, nullptr, 0, RowReach::Nowhere},  // 1
    {":*", kDynamicBit | kVisualBit, kSection16Bit, 64, on<define_label>, 0, nullptr, 0, RowReach::InBlockOnly},  // 2
    {"VOR(", kVorIlsBit, 0, 1, on<handle_vor>},  // 3
    {"ILS(", kVorIlsBit, 0, 2, on<handle_ils>},  // 4
    {"NDB(", kNdbBit, 0, 3, on<handle_ndb>},  // 5
    {"IM(", 0, kSection16Bit, 14, with_arg<handle_marker>, 4},  // 6
    {"MM(", 0, kSection16Bit, 15, with_arg<handle_marker>, 5},  // 7
    {"OM(", 0, kSection16Bit, 16, with_arg<handle_marker>, 6},  // 8
    {"ATIS(", kAtisBit, 0, 5, on<handle_atis>},  // 9
    {"HEADER(", kEveryPass, kEveryPass, 8, on<handle_header>},  // 10
    {"AREA(", kVisualBit, 0, 21, on<handle_area>},  // 11
    {"ENDA", kVisualBit, 0, 22, on<handle_enda>},  // 12
    {"DBX(", kDynamicBit | kVisualBit, kSection16Bit, 23, with_arg<handle_raw_data>, kBytesHex, nullptr, 0, RowReach::InBlockOnly},  // 13
    {"DBD(", kDynamicBit | kVisualBit, kSection16Bit, 24, with_arg<handle_raw_data>, kBytesDec, nullptr, 0, RowReach::InBlockOnly},  // 14
    {"DWX(", kDynamicBit | kVisualBit, kSection16Bit, 25, with_arg<handle_raw_data>, kWordsHex, nullptr, 0, RowReach::InBlockOnly},  // 15
    {"DWD(", kDynamicBit | kVisualBit, kSection16Bit, 26, with_arg<handle_raw_data>, kWordsDec, nullptr, 0, RowReach::InBlockOnly},  // 16
    {"DLX(", kDynamicBit | kVisualBit, kSection16Bit, 27, with_arg<handle_raw_data>, kLongHex, nullptr, 0, RowReach::InBlockOnly},  // 17
    {"DLD(", kDynamicBit | kVisualBit, kSection16Bit, 28, with_arg<handle_raw_data>, kLongDec, nullptr, 0, RowReach::InBlockOnly},  // 18
    {"DBA(", kDynamicBit | kVisualBit, kSection16Bit, 89, with_arg<handle_raw_data>, kBytesText, nullptr, 0, RowReach::InBlockOnly},  // 19
    {"POINTS(", kVisualBit, 0, 30, on<handle_points>},  // 20
    {"POLY(", kVisualBit, 0, 77, with_arg<handle_poly>, kPolyOpcode},  // 21
    {"REFPOINT(", kVisualBit, kSection16Bit, 86, on<handle_refpoint>},  // 22
    {"IFVARRANGE(", kVisualBit, kSection16Bit, 32, with_arg<handle_ifvarrange>, 1},  // 23
    {"IFVARRANGE2(", kVisualBit, kSection16Bit, 146, with_arg<handle_ifvarrange>, 2},  // 24
    {"IFVARRANGE3(", kVisualBit, kSection16Bit, 147, with_arg<handle_ifvarrange>, 3},  // 25
    {"ROADMOVETO(", kVisualBit, 0, 33, with_arg<handle_road_move>, 0x69},  // 26
    {"ROADLINETO(", kVisualBit, 0, 34, with_arg<handle_road_line>, 0x6A},  // 27
    {"ROADMOVETO2(", kVisualBit, 0, 39, with_arg<handle_road_move>, 0x6B},  // 28
    {"ROADLINETO2(", kVisualBit, 0, 40, with_arg<handle_road_line>, 0x6C},  // 29
    {"TAXIMOVETO(", kVisualBit, 0, 41, with_arg<handle_road_move>, 0x6E},  // 30
    {"TAXILINETO(", kVisualBit, 0, 42, with_arg<handle_road_line>, 0x6F},  // 31
    {"SHADEDCOLOR(", kVisualBit, 0, 35, with_arg<handle_color>, 0x50},  // 32
    {"LINECOLOR(", kVisualBit, 0, 36, with_arg<handle_color>, 0x51},  // 33
    {"SURFACECOLOR(", kVisualBit, 0, 37, with_arg<handle_color>, 0x52},  // 34
    {"CONCAVEPOLY", kVisualBit, kSection16Bit, 38, with_arg<emit_word>, 0x38},  // 35
    {"BITMAP(", kVisualBit, 0, 43, on<handle_bitmap>},  // 36
    {"BITMAPMODE(", kVisualBit, 0, 135, on<handle_bitmapmode>},  // 37
    {"REPEATBITMAP(", kVisualBit, 0, 20, on<handle_repeatbitmap>},  // 38
    {"MOVETEXTURE(", kVisualBit, 0, 92, on<handle_movetexture>},  // 39
    {"PALETTE(", kVisualBit, 0, 44, on<handle_palette>},  // 40
    {"STARTSURFACE", kVisualBit, 0, 45, with_arg<emit_word>, 0x05},  // 41
    {"MOVETO(", kVisualBit, 0, 46, on<handle_moveto>},  // 42
    {"DRAWTO(", kVisualBit, 0, 47, on<handle_drawto>},  // 43
    {"ENDSURFACE", kVisualBit, 0, 48, with_arg<emit_word>, 0x08},  // 44
    {"MOVETOPT(", kVisualBit, 0, 49, on<handle_movetopt>},  // 45
    {"DRAWTOPT(", kVisualBit, 0, 50, on<handle_drawtopt>},  // 46
    {"VECPOLY(", kVisualBit, 0, 51, on<handle_vecpoly>},  // 47
    {"TEXPOLY(", kVisualBit, 0, 52, with_arg<handle_texpoly>, kTexPolyOpcode},  // 48
    {"TEXPOLY7A(", kVisualBit, 0, 91, with_arg<handle_texpoly>, kTexPoly7AOpcode},  // 49
    {"SHADEDTEXPOLY(", kVisualBit, 0, 91, with_arg<handle_texpoly>, kTexPoly7AOpcode},  // 50
    {"RETURN", kDynamicBit | kVisualBit, kSection16Bit, 53, with_arg<emit_word>, 0x22, with_arg<emit_byte>, 0x26, RowReach::InBlockOnly},  // 51
    {"TEXWINDOW(", kVisualBit, 0, 54, with_arg<handle_poly>, kTexWindowOpcode},  // 52
    {"VECPOINTS(", kVisualBit, 0, 55, on<handle_vecpoints>},  // 53
    {"VECTORPOINTS(", kVisualBit, 0, 55, on<handle_vecpoints>},  // 54
    {"SHADEDPOLY(", kVisualBit, 0, 56, with_arg<handle_poly>, kShadedPolyOpcode},  // 55
    {"BRIGHTNESS(", kVisualBit, 0, 57, on<handle_brightness>},  // 56
    {"DOTLINE(", kVisualBit, 0, 58, on<handle_dotline>},  // 57
    {"TEXPOLYSHADING(", kVisualBit, 0, 59, on<handle_texpolyshading>},  // 58
    {"IFVARAND(", kVisualBit, kSection16Bit, 61, on<handle_ifvarand>},  // 59
    {"DOT(", kVisualBit, 0, 62, on<handle_dot>},  // 60
    {"BIGDOT(", kVisualBit, 0, 153, with_arg<handle_road_move>, 0x28},  // 61
    {"SETVAR(", kVisualBit, 0, 63, with_arg<handle_setvar>, 0x26},  // 62
    {"SETVAR7E(", kVisualBit, 0, 138, with_arg<handle_setvar>, 0x7E},  // 63
    {"JUMP(", kDynamicBit | kVisualBit, kSection16Bit, 65, with_arg<emit_jump>, 0x0D, with_arg<emit_dynamic_label>, 0x24, RowReach::InBlockOnly},  // 64
    {"CALL(", kDynamicBit | kVisualBit, 0, 67, with_arg<emit_jump>, 0x23, with_arg<emit_dynamic_label>, 0x25, RowReach::InBlockOnly},  // 65
    {"CALLASM(", kVisualBit, 0, 74, on<handle_callasm>},  // 66
    {"PERSPECTIVECALL(", kVisualBit, 0, 68, with_arg<emit_jump>, 0x32},  // 67
    {"CALL_75(", kVisualBit, 0, 149, with_arg<emit_jump>, 0x75},  // 68
    {"PERSPECTIVECALL2(", kVisualBit, 0, 149, with_arg<emit_jump>, 0x75},  // 69
    {"SHADOWCALL(", kVisualBit, 0, 69, with_arg<emit_jump>, 0x3F},  // 70
    {"VECTORJUMP(", kVisualBit, 0, 70, on<handle_vectorjump>},  // 71
    {"ROTATEDCALL(", kVisualBit, kSection16Bit, 71, on<handle_rotatedcall>},  // 72
    {"TRANSFORMCALL(", kVisualBit, 0, 31, on<handle_transformcall>},  // 73
    {"BUILDING(", kVisualBit, 0, 72, on<handle_building>},  // 74
    {"DOTPT(", kVisualBit, 0, 76, on<handle_dotpt>},  // 75
    {"PERSPECTIVE", kVisualBit, 0, 73, with_arg<emit_word>, 0x76},  // 76
    {"MONITOR3D(", kVisualBit, 0, 75, on<handle_monitor3d>},  // 77
    {"DEBUG(", kVisualBit, 0, 78, on<handle_debug>},  // 78
    {"RUNWAYCALL(", kVisualBit, 0, 80, on<handle_runwaycall>},  // 79
    {"LAYERCALL(", kVisualBit, 0, 80, on<handle_runwaycall>},  // 80
    {"RUNWAYDATA(", kVisualBit, 0, 81, on<handle_runwaydata>},  // 81
    {"RUNWAYLIGHTS(", kVisualBit, 0, 19, on<handle_runwaylights>},  // 82
    {"SURFACETYPE(", kVisualBit, 0, 82, on<handle_surfacetype>},  // 83
    {"SENSEBORDER(", kVisualBit, kSection16Bit, 83, on<handle_senseborder>},  // 84
    {"SENSEPT(", kVisualBit, 0, 87, on<handle_sensept>},  // 85
    {"MONITORPT(", kVisualBit, 0, 87, on<handle_sensept>},  // 86
    {"INST_7D", kVisualBit, 0, 93, with_arg<emit_word>, 0x7D},  // 87
    {"AUTOPOINTS(", kVisualBit, 0, 98, on<handle_autopoints>},  // 88
    {"INST_81(", kVisualBit, 0, 136, on<handle_smoothing>},  // 89
    {"SMOOTHING(", kVisualBit, 0, 136, on<handle_smoothing>},  // 90
    {"DEFPOINT(", kVisualBit, 0, 137, with_arg<handle_road_move>, 0x0E},  // 91
    {"TEXRELIEF(", kVisualBit, 0, 151, on<handle_texrelief>},  // 92
    {"LAT_RANGE(", kEveryPass, kEveryPass, 9, on<handle_latrange>},  // 93
    {"LATRANGE(", kEveryPass, kEveryPass, 9, on<handle_latrange>},  // 94
    {"COPYRIGHT(", kEveryPass, kEveryPass, 10, on<handle_copyright>},  // 95
    {"SYNTH", kSynthBit, 0, 11, on<handle_synth>},  // 96
    {"BLOCK", kSynthBit, 0, 12, on<handle_block>},  // 97
    {"MBLOCK", kSynthBit, 0, 13, no_output},  // 98
    {"MENU(", kMenuBit, 0, 17, with_arg<handle_menu>, 1},  // 99
    {"MENUENTRY(", kMenuBit, 0, 18, with_arg<handle_menu>, 2},  // 100
    {"LANDME(", 0, kSection16Bit, 79, on<handle_landme>},  // 101
    {"INCLUDE(", kEveryPass, kEveryPass, 84, on<handle_include>},  // 102
    {"MACRO(", kVisualBit, kSection16Bit, 90, on<handle_macro>},  // 103
    {"TRAP", kVisualBit, kSection16Bit, 94, no_output},  // 104
    {"MIF(", kVisualBit, kSection16Bit, 95, on<handle_mif>},  // 105
    {"MIFEND", kVisualBit, kSection16Bit, 96, on<handle_mifend>},  // 106
    {"MELSE", kVisualBit, kSection16Bit, 97, on<handle_melse>},  // 107
    {"AREA16(", 0, kSection16Bit, 99, on<handle_area16>},  // 108
    {"END16", 0, kSection16Bit, 100, on<handle_end16>},  // 109
    {"SETELEVATION(", 0, kSection16Bit, 101, on<handle_setelevation>},  // 110
    {"INST_83(", kVisualBit, 0, 145, on<handle_setscale>},  // 111
    {"SETSCALE(", kVisualBit, 0, 145, on<handle_setscale>},  // 112
    {"INST_34(", kVisualBit, 0, 144, on<handle_setscalex>},  // 113
    {"SETSCALEX(", kVisualBit, 0, 144, on<handle_setscalex>},  // 114
    {"CITY", kVisualBit, 0, 152, with_arg<emit_word>, 0x7F},  // 115
    {"TH1(", kVisualBit, 0, 142, with_arg<emit_jump>, 0x56},  // 116
    {"LIFT(", kVisualBit, 0, 143, on<handle_lift>},  // 117
    {"AREA15(", kDynamicBit, 0, 102, on<handle_area15>},  // 118
    {"END15", kDynamicBit, 0, 103, on<handle_end15>},  // 119
    {"PITCHTO(", kDynamicBit, 0, 104, fields<kPitchTo>},  // 120
    {"BANKTO(", kDynamicBit, 0, 105, fields<kBankTo>},  // 121
    {"YAWTO(", kDynamicBit, 0, 106, fields<kYawTo>},  // 122
    {"GEAR(", kDynamicBit, 0, 107, fields<kGear>},  // 123
    {"HEADING(", kDynamicBit, 0, 108, fields<kHeading>},  // 124
    {"MOVEX(", kDynamicBit, 0, 109, fields<kMoveX>},  // 125
    {"MOVEZ(", kDynamicBit, 0, 110, fields<kMoveZ>},  // 126
    {"MOVEY(", kDynamicBit, 0, 111, fields<kMoveY>},  // 127
    {"MOVEXY(", kDynamicBit, 0, 112, fields<kMoveXY>},  // 128
    {"MOVEXZ(", kDynamicBit, 0, 113, fields<kMoveXZ>},  // 129
    {"MOVEZY(", kDynamicBit, 0, 114, fields<kMoveZY>},  // 130
    {"ACCELERATEX(", kDynamicBit, 0, 115, fields<kAccelerateX>},  // 131
    {"ACCELERATEZ(", kDynamicBit, 0, 116, fields<kAccelerateZ>},  // 132
    {"ACCELERATEY(", kDynamicBit, 0, 117, fields<kAccelerateY>},  // 133
    {"MOVE3D(", kDynamicBit, 0, 118, fields<kMove3D>},  // 134
    {"ACCELERATEXY(", kDynamicBit, 0, 119, fields<kAccelerateXY>},  // 135
    {"ACCELERATEXZ(", kDynamicBit, 0, 120, fields<kAccelerateXZ>},  // 136
    {"ACCELERATEZY(", kDynamicBit, 0, 121, fields<kAccelerateZY>},  // 137
    {"ACCELERATE3D(", kDynamicBit, 0, 122, fields<kAccelerate3D>},  // 138
    {"TURN(", kDynamicBit, 0, 123, fields<kTurn>},  // 139
    {"HOLD(", kDynamicBit, 0, 124, fields<kHold>},  // 140
    {"AWAKEN(", kDynamicBit, 0, 125, with_arg<emit_dynamic_label>, 0x2A},  // 141
    {"JUMP2E(", kDynamicBit, 0, 126, with_arg<handle_conditional_jump>, 0x2E},  // 142
    {"JUMP2D(", kDynamicBit, 0, 141, with_arg<handle_conditional_jump>, 0x2D},  // 143
    {"JUMP2B(", kDynamicBit, 0, 139, with_arg<handle_conditional_jump>, 0x2B},  // 144
    {"JUMP2C(", kDynamicBit, 0, 140, with_arg<handle_conditional_jump>, 0x2C},  // 145
    {"SETCOLOR(", kDynamicBit, 0, 127, on<handle_setcolor>},  // 146
    {"PATTERN(", kDynamicBit, 0, 128, on<handle_pattern>},  // 147
    {"SETPOS(", kDynamicBit, 0, 129, on<handle_setpos>},  // 148
    {"LATREF(", kDynamicBit, 0, 133, on<handle_latref>},  // 149
    {"SLEEP", kDynamicBit, 0, 132, with_arg<emit_byte>, 0x29},  // 150
    {"EXIT", kDynamicBit, 0, 130, with_arg<emit_byte>, 0xFF},  // 151
    {"HDVAL(", kEveryPass, kEveryPass, 134, on<handle_hdval>},  // 152
    {"GENINCL(", kEveryPass, kEveryPass, 148, on<handle_genincl>},  // 153
    {"GENEXCL(", kEveryPass, kEveryPass, 148, on<handle_genincl>},  // 154
    {"", kEveryPass, kEveryPass, 7, no_output, 0, nullptr, 0, RowReach::Nowhere},  // 155
    {nullptr, 0, 0, 0, nullptr},  // end of table
};

namespace {

// Changes ASCII letters only, whatever the locale: 'v' (118) becomes 'V' (86), and a byte above
// 'z' comes back as it is. The unsigned result can serve as an index from 0 to 255.
inline unsigned char upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

// Rows grouped by the first character of their keyword, each group in table
// order. Every keyword starts with a literal character, so the first matching
// row of a group is the first matching row of the whole table.
struct RowIndex {
  // start and count bound a character's group in `rows`. In the present table '!' starts at 0, ':'
  // at 1 and ';' at 2, so 'A' starts at 3 and, with its 13 rows, 'B' starts at 16.
  std::array<std::uint8_t, 256> start{};
  std::array<std::uint8_t, 256> count{};
  // Row numbers and positions take one byte each, so beyond 255 rows with a keyword `start` would
  // wrap. One slot stays unused, as the empty keyword belongs to no group.
  std::array<std::uint8_t, kCommandRows> rows{};
  int empty_row = -1;

  // Goes over the whole table for each of the 256 character values, so rows are stored by
  // character and, within a character, by rising row number. The cost is paid once because
  // row_index keeps the result. The terminator lies outside the loops, so its null keyword is not
  // read.
  RowIndex() {
    int n = 0;
    for (int c = 0; c < 256; ++c) {
      start[c] = static_cast<std::uint8_t>(n);
      for (int r = 0; r < kCommandRows; ++r) {
        auto first = static_cast<unsigned char>(kCommandTable[r].keyword[0]);
        // The test for 0 keeps the empty keyword out of group 0; its row goes into empty_row
        // instead.
        if (first != 0 && first == c) rows[n++] = static_cast<std::uint8_t>(r);
      }
      count[c] = static_cast<std::uint8_t>(n - start[c]);
    }
    for (int r = 0; r < kCommandRows; ++r)
      if (kCommandTable[r].keyword[0] == 0) {
        // The first empty keyword counts, as in the groups. Without one, empty_row stays -1 and
        // find_command_row skips that case.
        empty_row = r;
        break;
      }
  }
};

const RowIndex& row_index() {
  // Built at the first call and shared afterwards; C++ initializes a local static once even when
  // several threads arrive together.
  static const RowIndex index;
  return index;
}

}  // namespace

// Returns the row number, or -1 when no keyword matches. The text needs at least one readable
// character, which may be its closing zero. "VECPOINTS(" goes to group 'V' and is tried against
// rows 3 and 47 before row 53 matches, instead of against all 53 rows ahead of it. The case of the
// first letter does not change the group; the comparison itself is left to match_keyword, where 0
// means a match.
int find_command_row(const char* text) {
  const RowIndex& index = row_index();
  auto first = upper(static_cast<unsigned char>(text[0]));
  // Blanks, control characters and the closing zero skip the groups, as no keyword begins with
  // one. A byte above 0x7F passes this test but finds an empty group and gives -1.
  if (first > 0x20) {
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

// Tells three cases apart: an unknown keyword, a known one whose row is not active under the two
// masks, and an active one, which gives the row's own id. VOR( thus gives 1 when row 3 is active
// and kIdleCommandId when it is not, so a keyword of another pass is not taken for an unknown one.
// The id does not identify a row: 7 stands for rows 0, 1 and 155.
int lookup_command(const char* text, std::uint16_t pass_mask_a, std::uint16_t pass_mask_b) {
  int r = keyword_row(text);
  if (r < 0) return kUnknownCommandId;
  const CommandEntry& e = kCommandTable[r];
  return row_active(e, pass_mask_a, pass_mask_b) ? e.command_id : kIdleCommandId;
}

// Rows are recognized by their handler, not by number or keyword, so inserting rows or adding an
// alias for MIF( or MELSE needs no change here. This works because each instantiation of `on` is a
// function with its own address; a row moved to another adapter would no longer be found. MIFEND
// gives false, and a row's second handler is not looked at.
bool reads_further_statements(const CommandEntry& e) {
  return e.handler == on<handle_mif> || e.handler == on<handle_melse>;
}
