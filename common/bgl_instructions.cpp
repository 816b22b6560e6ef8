/*
 * Describes the bytes of the scenery instructions as constant tables and converts source numbers
 * to their stored units. A row gives the opcode, source name, passes and size of an instruction
 * and points to its fields; a field gives offset, width and kind of one operand, in source order.
 * Callers choose a table, find a row with find_instruction and walk its fields. Coordinate text
 * runs through parse_sexagesimal and parse_source_real into finish_coordinate, and the unit
 * conversions end in truncate_to_i32, so they share one treatment of values that do not fit. No
 * state is kept between calls.
 */
#include "common/bgl_instructions.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace bgl {

namespace {

using O = Operand;
// Short names of the pass bits for the tables below; a row valid in two passes joins them, as
// JUMP( does with V | S.
constexpr std::uint8_t V = kVisualPass;
constexpr std::uint8_t S = kSect16Pass;
constexpr std::uint8_t D = kDynamicPass;

// ---- visual and area-16 fields ----------------------------------------------

constexpr Field kLabel[] = {{2, 2, O::Label}};
// Offsets count from the start of the opcode, which takes two bytes in the visual table. The first
// operand therefore sits at 2, and three words end at 8, the size MOVETO( gives.
constexpr Field kDec1[] = {{2, 2, O::Dec}};
constexpr Field kDec3[] = {{2, 2, O::Dec}, {4, 2, O::Dec}, {6, 2, O::Dec}};
constexpr Field kDec4[] = {{2, 2, O::Dec}, {4, 2, O::Dec}, {6, 2, O::Dec}, {8, 2, O::Dec}};
constexpr Field kDotLine[] = {{2, 2, O::Dec}, {4, 2, O::Dec},  {6, 2, O::Dec}, {8, 2, O::Dec},
                              {10, 2, O::Dec}, {12, 2, O::Dec}, {14, 2, O::Dec}};
constexpr Field kAutoPoints[] = {{2, 2, O::Dec},  {4, 2, O::Dec},  {6, 2, O::Dec},  {8, 2, O::Dec},
                                 {10, 2, O::Dec}, {12, 2, O::Dec}, {14, 2, O::Dec}, {16, 2, O::Dec}};
constexpr Field kSetVar[] = {{2, 2, O::Hex}, {4, 2, O::Int}};
constexpr Field kColour[] = {{2, 2, O::Colour}};
constexpr Field kBrightness[] = {{2, 2, O::Percent}};
// Fields stand in the operand order of the source, not in byte order: the name comes first
// although its 12 bytes lie behind the four words. They end at 22, so the last two of the 24 bytes
// belong to no operand.
constexpr Field kBitmap[] = {{10, 12, O::Name}, {2, 2, O::Dec}, {4, 2, O::Dec}, {6, 2, O::Dec}, {8, 2, O::Dec}};
constexpr Field kPalette[] = {{2, 12, O::Name}};
constexpr Field kSurfaceType[] = {{2, 2, O::Dec}, {4, 2, O::Dec}, {6, 2, O::Dec}, {8, 2, O::Truncated}};
constexpr Field kMoveTexture[] = {{2, 4, O::Fixed}, {6, 4, O::Fixed}, {10, 4, O::Fixed}, {14, 4, O::Fixed}};
// The label is followed by one, two or three groups of a Hex word and two Int words. Each group
// adds 6 bytes to the 4 of opcode and label, which gives the sizes 10, 16 and 22 in kVisual.
constexpr Field kVarRange1[] = {{2, 2, O::Label}, {4, 2, O::Hex}, {6, 2, O::Int}, {8, 2, O::Int}};
constexpr Field kVarRange2[] = {{2, 2, O::Label}, {4, 2, O::Hex},  {6, 2, O::Int},  {8, 2, O::Int},
                                {10, 2, O::Hex},  {12, 2, O::Int}, {14, 2, O::Int}};
constexpr Field kVarRange3[] = {{2, 2, O::Label}, {4, 2, O::Hex},  {6, 2, O::Int},  {8, 2, O::Int},
                                {10, 2, O::Hex},  {12, 2, O::Int}, {14, 2, O::Int}, {16, 2, O::Hex},
                                {18, 2, O::Int},  {20, 2, O::Int}};
constexpr Field kVarAnd[] = {{2, 2, O::Label}, {4, 2, O::Hex}, {6, 2, O::Hex}};
constexpr Field kRotatedCall[] = {{2, 2, O::Label}, {4, 2, O::Angle}, {6, 2, O::Angle}, {8, 2, O::Angle}};
constexpr Field kLabelDec3[] = {{2, 2, O::Label}, {4, 2, O::Dec}, {6, 2, O::Dec}, {8, 2, O::Dec}};
// Three words, then three pairs of an angle and a Hex word: 10 + 3 x 4 = 22 bytes.
constexpr Field kTransformCall[] = {{2, 2, O::Label},  {4, 2, O::Dec},  {6, 2, O::Dec},   {8, 2, O::Dec},
                                    {10, 2, O::Angle}, {12, 2, O::Hex}, {14, 2, O::Angle}, {16, 2, O::Hex},
                                    {18, 2, O::Angle}, {20, 2, O::Hex}};
constexpr Field kCallAsm[] = {{2, 2, O::Label}, {4, 2, O::Dec}};
constexpr Field kRunwayCall[] = {{2, 2, O::Label}, {4, 2, O::Int}};
constexpr Field kSetScale[] = {{2, 2, O::Label}, {4, 2, O::Dec}, {6, 2, O::Dec}, {8, 4, O::Scale}};
constexpr Field kMonitor3d[] = {{2, 2, O::Label}, {4, 2, O::Dec},  {6, 2, O::Dec},
                                {8, 2, O::Dec},   {10, 2, O::Dec}, {12, 2, O::Dec}, {14, 2, O::Dec}};
// The two Hex words at 2 and 4 are the last operands in the source, behind the six numbers that
// are stored after them.
constexpr Field kBuilding[] = {{6, 2, O::Dec},  {8, 2, O::Dec},  {10, 2, O::Dec}, {12, 2, O::Dec},
                               {14, 2, O::Dec}, {16, 2, O::Dec}, {2, 2, O::Hex},  {4, 2, O::Hex}};
constexpr Field kLift[] = {{2, 2, O::Hex}, {4, 2, O::Angle}, {6, 2, O::Dec}, {8, 2, O::Dec}};
constexpr Field kSetElevation[] = {{2, 2, O::Truncated}};
constexpr Field kVector[] = {{2, 2, O::Dec}, {4, 2, O::Dec}, {6, 2, O::Dec}};
constexpr Field kVectorJump[] = {{2, 2, O::Label}, {4, 2, O::Dec}, {6, 2, O::Dec}, {8, 2, O::Dec},
                                 {10, 4, O::JumpDistance}};

// Reference points: the type operand selects the layout.
constexpr Field kRefPoint2[] = {{0, 0, O::Literal, "2"},     {2, 2, O::Label},          {10, 4, O::Scale},
                                {16, 4, O::Latitude},        {22, 4, O::Longitude},     {26, 4, O::FixedRounded, "E="},
                                {4, 2, O::Dec, "V1="},       {6, 2, O::Dec, "V2="},     {8, 2, O::Dec, "V3="}};
// Same bytes as kRefPoint2. The literal has width 0 and takes no room in the record, so in the
// file only the opcode, 0x002F or 0x0077, tells the two apart.
constexpr Field kRefPoint7[] = {{0, 0, O::Literal, "7"},     {2, 2, O::Label},          {10, 4, O::Scale},
                                {16, 4, O::Latitude},        {22, 4, O::Longitude},     {26, 4, O::FixedRounded, "E="},
                                {4, 2, O::Dec, "V1="},       {6, 2, O::Dec, "V2="},     {8, 2, O::Dec, "V3="}};
// kRefPoint2 without the 4-byte scale at 10, so what lies behind it moves down by 4: the latitude
// from 16 to 12, the longitude from 22 to 18, the size from 32 to 28.
constexpr Field kRefPoint3[] = {{0, 0, O::Literal, "3"},   {2, 2, O::Label},      {12, 4, O::Latitude},
                                {18, 4, O::Longitude},     {22, 4, O::FixedRounded, "E="},
                                {4, 2, O::Dec, "V1="},     {6, 2, O::Dec, "V2="}, {8, 2, O::Dec, "V3="}};
constexpr Field kRefPoint8[] = {{0, 0, O::Literal, "8"}, {4, 4, O::Latitude}, {10, 4, O::Longitude},
                                {14, 4, O::FixedRounded, "E="}};

// Lists: heads and items.
constexpr Field kPointsHead[] = {{2, 2, O::Dec}};
// Item offsets count from the start of the item, not of the instruction, and so begin at 0.
constexpr Field kPoint[] = {{0, 2, O::Dec}, {2, 2, O::Dec}, {4, 2, O::Dec}};
constexpr Field kVecPoint[] = {{0, 2, O::Dec}, {2, 2, O::Dec}, {4, 2, O::Dec},
                               {6, 2, O::Dec}, {8, 2, O::Dec}, {10, 2, O::Dec}};
// The word at 2 is missing here because it holds the item count, whose place the kVisual rows
// give.
constexpr Field kPolyHead[] = {{4, 2, O::Dec}, {6, 2, O::Dec}, {8, 2, O::Dec}, {10, 4, O::Distance}};
constexpr Field kVecPolyHead[] = {{4, 2, O::Dec},  {6, 2, O::Dec},  {8, 2, O::Dec},
                                  {10, 2, O::Dec}, {12, 2, O::Dec}, {14, 2, O::Dec}};
constexpr Field kIndex[] = {{0, 2, O::Dec}};
constexpr Field kTexVertex[] = {{0, 2, O::Dec}, {2, 2, O::Dec}, {4, 2, O::Dec}};
constexpr Field kPair[] = {{0, 2, O::Dec}, {2, 2, O::Dec}};
constexpr Field kReliefHead[] = {{2, 2, O::Dec}, {4, 2, O::Dec},  {6, 2, O::Dec},
                                 {8, 2, O::Dec}, {10, 2, O::Dec}, {12, 2, O::Dec}};
// 1 + 1 + 2 = 4 bytes, which must agree with the item size in the TEXRELIEF( row.
constexpr Field kReliefPoint[] = {{0, 1, O::Dec}, {1, 1, O::Dec}, {2, 2, O::Dec}};

// Runway records: keyword-value pairs, left out when 0.
constexpr Field kRunwayData[] = {
    {4, 4, O::Latitude},
    {10, 4, O::Longitude},
    {14, 4, O::FixedRounded, "ALTITUDE"},
    {20, 2, O::Angle, "HEADING"},
    {22, 2, O::Dec, "LENGTH"},
    {24, 2, O::Dec, "WIDTH"},
    {27, 1, O::Runway, "ID"},
    {30, 1, O::Nibble, "SURFACE"},
    {26, 1, O::Hex, "MARKERS"},
    {28, 1, O::Hex, "LIGHTS"},
    {31, 1, O::Hex, "THRFLG"},
    {2, 2, O::Dec, "I1"},
    {8, 2, O::Dec, "I2"},
    {18, 2, O::Dec, "C3"},
    {32, 2, O::Dec, "THROFFN"},
    {34, 2, O::Dec, "EXTN"},
    {40, 1, O::Hex, "THRLIGHTSN"},
    {41, 1, O::Dec, "APRLN"},
    {42, 1, O::Dec, "STROBESN"},
    {43, 1, O::Dec, "VASIBARSN"},
    {44, 2, O::Angle, "VASISLOPEN"},
    {46, 2, O::SideNear, "VASISIDEN"},
    {48, 2, O::DecNegated, "VASIDISTN"},
    {50, 2, O::Dec, "VASISPACEN"},
    {36, 2, O::Dec, "THROFFF"},
    {38, 2, O::Dec, "EXTF"},
    {52, 1, O::Hex, "THRLIGHTSF"},
    {53, 1, O::Dec, "APRLF"},
    {54, 1, O::Dec, "STROBESF"},
    {55, 1, O::Dec, "VASIBARSF"},
    {56, 2, O::Angle, "VASISLOPEF"},
    {58, 2, O::SideFar, "VASISIDEF"},
    {60, 2, O::Dec, "VASIDISTF"},
    {62, 2, O::Dec, "VASISPACEF"},
};
// LENGTH at 6 comes before WIDTH at 4 in the source. VASISIDE and VASIDIST use the kinds SideNear
// and DecNegated, like the fields of kRunwayData that end in N.
constexpr Field kRunwayLights[] = {
    {2, 2, O::Angle, "HEADING"},    {6, 2, O::Dec, "LENGTH"},      {4, 2, O::Dec, "WIDTH"},
    {8, 1, O::Hex, "LIGHTS"},       {9, 1, O::Dec, "APRL"},        {10, 1, O::Dec, "STROBES"},
    {11, 1, O::Dec, "VASIBARS"},    {12, 2, O::Angle, "VASISLOPE"}, {14, 2, O::SideNear, "VASISIDE"},
    {16, 2, O::DecNegated, "VASIDIST"}, {18, 2, O::Dec, "VASISPACE"},
};

// Columns are opcode, source name, passes, size of the fixed part and its fields; lists add shape,
// count offset, item size and item fields. POINTS( with 3 points thus takes 6 + 3 x 6 = 24 bytes.
// A name ends in a parenthesis when operands follow. Opcodes are unique in this table and must
// stay so, because find_instruction returns the first match; names are not, as REFPOINT( has four
// rows.
constexpr InstructionLayout kVisual[] = {
    {0x0005, "STARTSURFACE", V, 2, {}},
    {0x0006, "MOVETO(", V, 8, kDec3},
    {0x0007, "DRAWTO(", V, 8, kDec3},
    {0x0008, "ENDSURFACE", V, 2, {}},
    {0x000D, "JUMP(", V | S, 4, kLabel},
    {0x000E, "DEFPOINT(", V, 10, kDec4},
    {0x000F, "MOVETOPT(", V, 4, kDec1},
    {0x0010, "DRAWTOPT(", V, 4, kDec1},
    {0x0015, "TEXRELIEF(", V, 18, kReliefHead, Shape::Relief, 0, 4, kReliefPoint},
    {0x0018, "BITMAP(", V, 24, kBitmap},
    {0x0019, "PALETTE(", V, 16, kPalette},
    {0x001A, "POINTS(", V, 6, kPointsHead, Shape::Counted, 4, 6, kPoint},
    {0x001C, "IFVARRANGE2(", V | S, 16, kVarRange2},
    {0x001D, "VECPOLY(", V, 16, kVecPolyHead, Shape::Counted, 2, 2, kIndex},
    {0x001E, "BITMAPMODE(", V, 4, kDec1},
    {0x0020, "TEXPOLY(", V, 14, kPolyHead, Shape::Counted, 2, 6, kTexVertex},
    {0x0021, "IFVARRANGE3(", V | S, 22, kVarRange3},
    {0x0022, "RETURN", V | S, 2, {}},
    {0x0023, "CALL(", V, 4, kLabel},
    {0x0024, "IFVARRANGE(", V | S, 10, kVarRange1},
    {0x0025, "VECTORJUMP(", V, 14, kVectorJump},
    {0x0026, "SETVAR(", V, 6, kSetVar},
    {0x0027, "TEXWINDOW(", V, 14, kPolyHead, Shape::Counted, 2, 2, kIndex},
    {0x0028, "BIGDOT(", V, 10, kDec4},
    {0x0029, "VECPOINTS(", V, 6, kPointsHead, Shape::Counted, 4, 12, kVecPoint},
    {0x002A, "SHADEDPOLY(", V, 14, kPolyHead, Shape::Counted, 2, 2, kIndex},
    {0x002F, "REFPOINT(", V | S, 32, kRefPoint2},
    {0x0030, "BRIGHTNESS(", V, 4, kBrightness},
    {0x0031, "AUTOPOINTS(", V, 18, kAutoPoints},
    {0x0032, "PERSPECTIVECALL(", V, 4, kLabel},
    {0x0033, "ROTATEDCALL(", V | S, 10, kRotatedCall},
    {0x0034, "SETSCALEX(", V, 10, kLabelDec3},
    {0x0035, "DOTLINE(", V, 16, kDotLine},
    {0x0037, "DOT(", V, 8, kDec3},
    {0x0038, "CONCAVEPOLY", V | S, 2, {}},
    {0x0039, "IFVARAND(", V | S, 8, kVarAnd},
    {0x003C, "REFPOINT(", V | S, 28, kRefPoint3},
    {0x003E, "POLY(", V, 14, kPolyHead, Shape::Counted, 2, 2, kIndex},
    {0x003F, "SHADOWCALL(", V, 4, kLabel},
    {0x0044, "RUNWAYDATA(", V, 64, kRunwayData},
    {0x0046, "TRANSFORMCALL(", V, 22, kTransformCall},
    {0x0049, "BUILDING(", V, 18, kBuilding},
    {0x0050, "SHADEDCOLOR(", V, 4, kColour},
    {0x0051, "LINECOLOR(", V, 4, kColour},
    {0x0052, "SURFACECOLOR(", V, 4, kColour},
    {0x0054, "CALLASM(", V, 6, kCallAsm},
    {0x0055, "SURFACETYPE(", V, 10, kSurfaceType},
    {0x0056, "TH1(", V, 4, kLabel},
    {0x0057, "LIFT(", V, 10, kLift},
    {0x0058, "MOVETEXTURE(", V, 18, kMoveTexture},
    {0x005D, "REPEATBITMAP(", V, 8, kDec3},
    {0x0062, "SENSEPT(", V, 6, kLabel, Shape::Counted, 4, 2, kIndex},
    {0x0068, "TEXPOLYSHADING(", V, 8, kVector},
    {0x0069, "ROADMOVETO(", V, 10, kDec4},
    {0x006A, "ROADLINETO(", V, 8, kDec3},
    {0x006B, "ROADMOVETO2(", V, 10, kDec4},
    {0x006C, "ROADLINETO2(", V, 8, kDec3},
    {0x006E, "TAXIMOVETO(", V, 10, kDec4},
    {0x006F, "TAXILINETO(", V, 8, kDec3},
    {0x0070, "SENSEBORDER(", V | S, 6, kLabel, Shape::Counted, 4, 4, kPair},
    {0x0071, "SETELEVATION(", S, 4, kSetElevation},
    {0x0072, "RUNWAYLIGHTS(", V, 20, kRunwayLights},
    {0x0073, "MONITOR3D(", V, 16, kMonitor3d},
    {0x0074, "RUNWAYCALL(", V, 6, kRunwayCall},
    {0x0075, "CALL_75(", V, 4, kLabel},
    {0x0076, "PERSPECTIVE", V, 2, {}},
    {0x0077, "REFPOINT(", V | S, 32, kRefPoint7},
    {0x007A, "TEXPOLY7A(", V, 14, kPolyHead, Shape::Counted, 2, 6, kTexVertex},
    {0x007D, "INST_7D", V, 2, {}},
    {0x007E, "SETVAR7E(", V, 6, kSetVar},
    {0x007F, "CITY", V, 2, {}},
    {0x0080, "DOTPT(", V, 4, kDec1},
    {0x0081, "SMOOTHING(", V, 4, kDec1},
    {0x0082, "REFPOINT(", V | S, 20, kRefPoint8},
    {0x0083, "SETSCALE(", V, 12, kSetScale},
};

// ---- dynamic fields -------------------------------------------------------------

constexpr Field kDynAngle2[] = {{1, 2, O::Angle}, {3, 2, O::Angle}};
// Dynamic opcodes take one byte, so operands begin at 1. This one is a single byte, which makes
// GEAR( 2 bytes long.
constexpr Field kDynGear[] = {{1, 1, O::Dec}};
constexpr Field kDynAngle1[] = {{1, 2, O::Angle}};
constexpr Field kDynDec1[] = {{1, 2, O::Dec}};
constexpr Field kDynDec2[] = {{1, 2, O::Dec}, {3, 2, O::Dec}};
constexpr Field kDynDec3[] = {{1, 2, O::Dec}, {3, 2, O::Dec}, {5, 2, O::Dec}};
constexpr Field kDynDec4[] = {{1, 2, O::Dec}, {3, 2, O::Dec}, {5, 2, O::Dec}, {7, 2, O::Dec}};
// The Accel word stays at 3 in the three layouts; one, two or three words follow it for the sizes
// 7, 9 and 11.
constexpr Field kDynAccel1[] = {{1, 2, O::Dec}, {3, 2, O::Accel}, {5, 2, O::Dec}};
constexpr Field kDynAccel2[] = {{1, 2, O::Dec}, {3, 2, O::Accel}, {5, 2, O::Dec}, {7, 2, O::Dec}};
constexpr Field kDynAccel3[] = {{1, 2, O::Dec}, {3, 2, O::Accel}, {5, 2, O::Dec}, {7, 2, O::Dec}, {9, 2, O::Dec}};
constexpr Field kDynTurn[] = {{1, 2, O::Dec}, {3, 2, O::Angle}, {5, 2, O::Dec}};
constexpr Field kDynLabel[] = {{1, 2, O::Label}};
constexpr Field kDynCondJump[] = {{1, 2, O::Label}, {3, 2, O::Hex}, {5, 2, O::Dec}};
constexpr Field kDynColour[] = {{1, 1, O::Hex}, {2, 1, O::Hex}, {3, 1, O::Hex}};
// The label is written first but stored at 3, behind the digit at 1. Bytes 5 and 6 belong to no
// operand.
constexpr Field kDynPattern[] = {{3, 2, O::Label}, {1, 2, O::HexDigit}, {7, 1, O::Nibbles}};
// The three values cover 3 to 6, 9 to 12 and 13 to 16; the other bytes of the 19 after the opcode
// belong to no operand.
constexpr Field kDynSetPos[] = {{3, 4, O::Latitude}, {9, 4, O::Longitude}, {13, 4, O::Fixed}};
constexpr Field kDynLatRef[] = {{3, 4, O::Latitude}};

// Some names, such as JUMP( and RETURN, also stand in kVisual with other opcodes and sizes: JUMP(
// takes 3 bytes here and 4 there. The table must therefore be chosen by pass before a lookup.
constexpr InstructionLayout kDynamic[] = {
    {0x01, "PITCHTO(", D, 5, kDynAngle2},
    {0x02, "BANKTO(", D, 5, kDynAngle2},
    {0x03, "YAWTO(", D, 5, kDynAngle2},
    {0x04, "GEAR(", D, 2, kDynGear},
    {0x07, "HEADING(", D, 3, kDynAngle1},
    {0x12, "MOVEX(", D, 5, kDynDec2},
    {0x13, "MOVEZ(", D, 5, kDynDec2},
    {0x14, "MOVEY(", D, 5, kDynDec2},
    {0x15, "MOVEXY(", D, 7, kDynDec3},
    {0x16, "MOVEXZ(", D, 7, kDynDec3},
    {0x17, "MOVEZY(", D, 7, kDynDec3},
    {0x18, "MOVE3D(", D, 9, kDynDec4},
    {0x19, "ACCELERATEX(", D, 7, kDynAccel1},
    {0x1A, "ACCELERATEZ(", D, 7, kDynAccel1},
    {0x1B, "ACCELERATEY(", D, 7, kDynAccel1},
    {0x1C, "ACCELERATEXY(", D, 9, kDynAccel2},
    {0x1D, "ACCELERATEXZ(", D, 9, kDynAccel2},
    {0x1E, "ACCELERATEZY(", D, 9, kDynAccel2},
    {0x1F, "ACCELERATE3D(", D, 11, kDynAccel3},
    {0x20, "TURN(", D, 7, kDynTurn},
    {0x24, "JUMP(", D, 3, kDynLabel},
    {0x25, "CALL(", D, 3, kDynLabel},
    {0x26, "RETURN", D, 1, {}},
    {0x27, "HOLD(", D, 3, kDynDec1},
    {0x29, "SLEEP", D, 1, {}},
    {0x2A, "AWAKEN(", D, 3, kDynLabel},
    {0x2B, "JUMP2B(", D, 7, kDynCondJump},
    {0x2C, "JUMP2C(", D, 7, kDynCondJump},
    {0x2D, "JUMP2D(", D, 7, kDynCondJump},
    {0x2E, "JUMP2E(", D, 7, kDynCondJump},
    {0x31, "SETCOLOR(", D, 4, kDynColour},
    {0x32, "PATTERN(", D, 8, kDynPattern},
    {0x33, "SETPOS(", D, 19, kDynSetPos},
    {0x34, "LATREF(", D, 7, kDynLatRef},
    {0xFF, "EXIT", D, 1, {}},
};

constexpr ObjectCode kObjectCodes[] = {
    {"CESSNA", -501}, {"LEARJET", -500}, {"BIGJET", -499}, {"MILJET", -498}, {"BOAT", -497}, {"TRUCK", -496},
};

// Compares plain characters, so the result depends neither on the locale nor on the sign of char.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Degrees, degrees:minutes or degrees:minutes:seconds.
double parse_sexagesimal(std::string_view text) {
  // The divisor runs through 1, 60 and 3600: 47:30 gives 47 / 1 + 30 / 60 = 47.5.
  double sum = 0.0;
  double divisor = 1.0;
  for (int part = 0; part < 3; ++part) {
    const std::optional<ParsedReal> r = parse_source_real(text);
    // A part without a number counts as 0 and uses no text, so 47::36 still reads the seconds and
    // gives 47.01.
    const std::size_t used = r ? r->used : 0;
    if (r) sum += r->value / divisor;
    text.remove_prefix(used);
    // Any other character ends the value, and the text from there on is ignored.
    if (text.empty() || text.front() != ':') break;
    text.remove_prefix(1);
    divisor *= 60.0;
  }
  return sum;
}

}  // namespace

// The spans refer to constant arrays with static storage, so rows found through them stay valid
// for the whole run.
std::span<const InstructionLayout> visual_instructions() { return kVisual; }
std::span<const InstructionLayout> dynamic_instructions() { return kDynamic; }
std::span<const ObjectCode> object_codes() { return kObjectCodes; }

// The opcode must match and at least one pass bit must be shared. The result is null for an
// unknown opcode and also for a known one in the wrong pass: 0x0071 is found with kSect16Pass but
// not with kVisualPass.
const InstructionLayout* find_instruction(std::span<const InstructionLayout> table, std::uint16_t opcode,
                                          std::uint8_t passes) {
  for (const InstructionLayout& row : table) {
    if (row.opcode == opcode && (row.passes & passes) != 0) return &row;
  }
  return nullptr;
}

// ---- number conversions -------------------------------------------------------

std::optional<ParsedReal> parse_source_real(std::string_view text) {
  // Measures the longest number at the start of the text first and converts just that part, so
  // words such as inf or nan, which from_chars would take, are refused. For -12.5e3x the value is
  // -12500 and used is 7.
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t digits = i;
  // At least one digit is needed before or after the point: .5 and 5. are numbers, a lone sign or
  // point is not.
  bool any = false;
  while (i < n && is_digit(text[i])) ++i, any = true;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && is_digit(text[i])) ++i, any = true;
  }
  if (!any) return std::nullopt;
  // The exponent counts only if a digit follows it. In 12e the scan stays behind the 2, and the e
  // is left for the caller.
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t e = i + 1;
    if (e < n && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < n && is_digit(text[e])) {
      while (e < n && is_digit(text[e])) ++e;
      i = e;
    }
  }
  double value = 0.0;
  // Starts behind the sign because from_chars does not accept a leading plus; the minus is applied
  // afterwards.
  const auto r = std::from_chars(text.data() + digits, text.data() + i, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) value = HUGE_VAL;
  else if (r.ec != std::errc()) return std::nullopt;
  if (text[0] == '-') value = -value;
  return ParsedReal{value, i};
}

// The sign is taken off before the degrees are read, so that it covers minutes and seconds too:
// S47:30 is -(47 + 0.5), not -47 + 0.5.
std::int32_t parse_source_latitude(std::string_view text, int shift) {
  bool negative = false;
  if (!text.empty() && !is_digit(text.front())) {
    const char c = text.front();
    if (c == 'N' || c == 'n' || c == '+') text.remove_prefix(1);
    // Tested after an N or plus has been removed, so a minus behind the N still makes the latitude
    // negative.
    if (!text.empty() && (text.front() == 'S' || text.front() == 's' || text.front() == '-')) {
      text.remove_prefix(1);
      negative = true;
    }
  }
  return finish_coordinate(kLatitudeUnits90 * (parse_sexagesimal(text) / 90.0), shift, negative);
}

std::int32_t parse_source_longitude(std::string_view text, int shift) {
  bool negative = false;
  if (!text.empty() && !is_digit(text.front())) {
    // Unlike the latitude, one leading character that is not a digit is dropped whatever it is;
    // only W, w and minus make the value negative.
    const char c = text.front();
    negative = c == 'W' || c == 'w' || c == '-';
    text.remove_prefix(1);
  }
  return finish_coordinate(kLongitudeUnits180 * (parse_sexagesimal(text) / 180.0), shift, negative);
}

// The sign is applied after truncating and rounding, so north and south, or east and west, give
// values of the same size.
std::int32_t finish_coordinate(double units, int shift, bool negative) {
  std::int64_t v = truncate_to_i32(units);
  // Rounds to the nearest unit while dropping shift bits, with halves going up. With shift 8, 384
  // becomes 3, then 4, then 2, while 383 becomes 2, then 3, then 1. Shift 0 must skip this, as it
  // would shift by -1.
  if (shift > 0) v = ((v >> (shift - 1)) + 1) >> 1;
  auto r = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v));
  // Negated as unsigned, where wrapping is defined; the lowest 32-bit value would overflow as a
  // signed number.
  if (negative) r = 0u - r;
  return static_cast<std::int32_t>(r);
}

// Drops the fraction toward zero and keeps the low 32 bits instead of clamping: 4294967301.0,
// which is 2^32 + 5, gives 5, and 3000000000.0 gives -1294967296.
std::int32_t truncate_to_i32(double v) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  // The cast to 64 bits is undefined for NaN and for values beyond its range, so these, infinity
  // included, give 0.
  if (std::isnan(v) || std::fabs(v) >= kLimit) return 0;
  auto wide = static_cast<std::int64_t>(v);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

// Rounds to the nearest unit with halves away from zero: the 0.5 takes the sign of the angle
// because the truncation goes toward zero. 10.6 units give 11 and -10.6 give -11.
std::int32_t angle_units(double degrees) {
  double units = degrees * kAngleUnitsPerDegree;
  units += degrees >= 0.0 ? 0.5 : -0.5;
  return truncate_to_i32(units);
}

// Truncates without rounding, so 2.9 units give 2 and -2.9 give -2.
std::int32_t fixed_units(double v, double one) { return truncate_to_i32(v * one); }
std::int32_t fixed_rounded_units(double v, double one) { return truncate_to_i32(v * one + 0.5); }

// Rounds halves away from zero like angle_units, but in units of kVectorScale.
std::int32_t distance_units(double d) {
  if (d == 0.0) return 0;
  return truncate_to_i32(d > 0 ? d * kVectorScale + 0.5 : d * kVectorScale - 0.5);
}

// Stores the reciprocal, so a scale of 2 gives half of kFixedOne. A scale of 0 divides to
// infinity, which truncate_to_i32 turns into 0.
std::int32_t scale_units(double s) { return truncate_to_i32(kFixedOne / s + 0.5); }

std::optional<std::int32_t> percent_units(double percent) {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too; 0
  // and 100 themselves are accepted.
  if (!(percent >= 0.0 && percent <= 100.0)) return std::nullopt;
  return truncate_to_i32(percent * kPercentUnits + 0.5);
}

}  // namespace bgl
