#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assembler/core/state.h"
#include "assembler/driver/command_table.h"
#include "assembler/driver/operand_lists.h"
#include "assembler/driver/statement_checks.h"
#include "common/console.h"

namespace {

bool takes_operands(const char* keyword) {
  const std::size_t n = std::strlen(keyword);
  return (n > 0 && keyword[n - 1] == '(') || std::strcmp(keyword, "SYNTH") == 0 || std::strcmp(keyword, "BLOCK") == 0;
}

// Every row that takes operands has its list, and no other row has one: a
// statement added to the command table without a list fails here.
TEST(OperandLists, EveryOperandTakingRowHasItsList) {
  for (int r = 0; r < kCommandRows; ++r) {
    const char* k = kCommandTable[r].keyword;
    EXPECT_EQ(operand_list(r) != nullptr, takes_operands(k)) << k;
    if (const OperandList* l = operand_list(r)) {
      EXPECT_STREQ(l->keyword, k);
      EXPECT_GT(l->count, 0) << k;
      EXPECT_LE(l->repeat, l->count) << k;
    }
  }
}

// What a faulty statement is told: the list it takes and the operand at
// fault, through the optional operands, the vector flags that replace the
// plane and the groups that repeat.
TEST(OperandLists, ParameterErrorsNameTheOperandAtFault) {
  struct Case {
    const char* statement;
    const char* message;  // nullptr: the operands look right
    int column;           // where the message points, from 0
  } cases[] = {
      {"VOR( 113.50 1 1F 0 TVX Name N47:30 E8:33 2 )",
       "VOR( takes 10 operands; operand 10, an angle in degrees, is missing", 43},
      {"MOVETO( 1 2 )", "MOVETO( takes 3 operands; operand 3, a decimal integer, is missing", 12},
      {"MOVEX( 1 2 3 )", "MOVEX( takes 2 operands; operand 3 is surplus", 11},
      {"SETVAR( 1G 2 )", "SETVAR( takes 2 operands; operand 1, a variable number, is malformed: \"1G\"", 8},
      {"SETVAR( 1F 0x10 )", nullptr, 0},
      {"SETVAR( 1F 0x1G )", "SETVAR( takes 2 operands; operand 2, an integer, is malformed: \"0x1G\"", 11},
      {"POLY( 1 2 3 4.5 0 1 x )", "POLY( takes 7 or more operands; operand 7, a point number, is malformed: \"x\"", 20},
      {"POLY( 1 2 3 4.5 0 1 )", "POLY( takes 7 or more operands; operand 7, a point number, is missing", 20},
      {"POLY( A 0 1 )", "POLY( takes 4 or more operands; operand 4, a point number, is missing", 12},
      {"POLY( AX 0 1 2 3 4 5 6 )", nullptr, 0},
      {"POLY( I 1 2 3 4.5 0 y 2 )", "POLY( takes 8 or more operands; operand 7, a point number, is malformed: \"y\"", 20},
      {"POLY( X 0 1 2 )", nullptr, 0},  // an axis letter computes the plane as 'A' does
      {"POLY( AM 1 2 3 4.5 0 1 2 )", nullptr, 0},  // 'M' cancels the flags
      {"VECTORJUMP( :a A 0 1 2 3 )", nullptr, 0},
      {"VECTORJUMP( :a P 90 0 )", "VECTORJUMP( takes 5 operands; operand 5, a distance, is missing", 22},
      {"VECTORJUMP( :a 0 32767 0 )", "VECTORJUMP( takes 5 to 6 operands; operand 5, a distance, is missing", 25},
      {"TEXPOLYSHADING( XY 0 1 2 3 )", nullptr, 0},
      {"VECPOINTS( 3 1 2 3 0 32767 0 4 5 6 0 32767 )",
       "VECPOINTS( takes 7 or more operands; operand 13, a decimal integer, is missing", 43},
      {"VECPOINTS( XY 0 3 0 4 0 0 0 5 0 )",
       "VECPOINTS( takes 5 or more operands; operand 11, a decimal integer, is missing", 32},
      {"VECTORPOINTS( P 6 0 0 0 90 0 1 0 0 45 )",
       "VECTORPOINTS( takes 7 or more operands; operand 12, an angle in degrees, is missing", 38},
      {"VECPOLY( A 1 2 )", "VECPOLY( takes 4 or more operands; operand 4, a point number, is missing", 15},
      {"TEXPOLY( A 0 1 2 1 2 3 4 5 6 7 )", "TEXPOLY( takes 10 or more operands; operand 12, a decimal integer, is missing", 31},
      {"DRAWTO( 1 2 3 4 )", "DRAWTO( takes 3 or more operands; operand 5, a decimal integer, is missing", 16},
      {"POINTS( 0 1 2 3 4 5 6 )", nullptr, 0},
      {"DBX( 01 FF 3G )", "DBX( takes 0 or more operands; operand 3, a hexadecimal number, is malformed: \"3G\"", 11},
      {"DWX( :a $10 1F )", nullptr, 0},
      {"SHADEDCOLOR( 4 1 2 )", "SHADEDCOLOR( takes 1 to 2 operands; operand 3 is surplus", 17},
      {"HDVAL( )", nullptr, 0},
      {"MONITOR3D( :a )", "MONITOR3D( takes 2 to 7 operands; operand 2, a decimal integer, is missing", 14},
      {"JUMP( here )", "JUMP( takes 1 operand; operand 1, a label, is malformed: \"here\"", 6},
      {"LAYERCALL( :a 24 1 )", "LAYERCALL( takes 1 to 2 operands; operand 3 is surplus", 17},
      {"SENSEBORDER( :a 1 2 3 )", "SENSEBORDER( takes 1 or more operands; operand 5, a decimal integer, is missing", 22},
      {"IFVARRANGE2( :a 1F 0 9 2E 0 )",
       "IFVARRANGE2( takes 7 operands; operand 7, an integer, is missing", 28},
      {"REFPOINT( 2 :a 1.5 N45 E5 E= 100 V1= 3 )", nullptr, 0},
      {"REFPOINT( 3 :a N45 )", "REFPOINT( takes 3 to 5 operands; operand 4, the longitude, is missing", 19},
      {"RUNWAYDATA( N45 E5 LEN 1000 WID )",
       "RUNWAYDATA( takes 4 or more operands; operand 6, the option's value, is missing", 32},
      {"GEAR( up )", nullptr, 0},
      {"GEAR( sideways )", "GEAR( takes 1 operand; operand 1, UP, DOWN or a number, is malformed: \"sideways\"", 6},
      {"MACRO( m.mac 1 2 3 )", nullptr, 0},
      {"BUILDING( 1 2 3 4 5 6 FF -3 )", nullptr, 0},
      {"AREA( B N45 E5 20 )", nullptr, 0},
      {"AREA15( * N45 N44 E5 E6 & )", nullptr, 0},
      {"AREA15( N45 N44 E5 E6 & 7 )", "AREA15( takes 4 to 8 operands; operand 6 is surplus", 24},
      {"AREA15( N45 N44 E5 E6 * N46 N43 E4 E7 )", nullptr, 0},
      {"HEADER( 1 * N50 N40 E10 W10 )", nullptr, 0},
      {"GENINCL( f.txt -0x1F N50 N40 E10 W10 * N50 N40 E10 W10 )", nullptr, 0},
      {"SYNTH 1", "SYNTH takes 2 operands; operand 2, a decimal integer, is missing", 7},
      {"MENU( Title", "MENU( takes 1 operand; the ')' that ends them is missing", 11},
      {"ATIS( 7 N47:30 E8:33 118.30 27 Torvex_information )",
       "ATIS( takes 9 operands; operand 6, a runway number, is malformed: \"Torvex_information\"", 31},
  };
  Console console;
  AssemblerState s(console);
  for (const Case& c : cases) {
    const char* ops = std::strchr(c.statement, ' ');
    const int row = find_command_row(c.statement);
    ASSERT_GE(row, 0) << c.statement;
    std::string message;
    const char* where = nullptr;
    const bool found = explain_parameter_error(s, row, ops, &message, &where);
    if (!c.message) {
      EXPECT_FALSE(found) << c.statement << ": " << message;
      continue;
    }
    EXPECT_TRUE(found) << c.statement;
    EXPECT_EQ(message, c.message) << c.statement;
    EXPECT_EQ(where - c.statement, c.column) << c.statement;
  }
}

}  // namespace

#include "common/bgl_instructions.h"

namespace {

// How a word is read, in the terms both tables share.
enum class Reading { Decimal, Hexadecimal, CNotation, Real, Angle, Label, Name, Latitude, Longitude, Word };

Reading reading_of(Operand k) {
  switch (k) {
    case Operand::Integer:
    case Operand::Point:
    case Operand::Type:
    case Operand::Range: return Reading::Decimal;
    case Operand::Hex:
    case Operand::Variable:
    case Operand::Colour: return Reading::Hexadecimal;
    case Operand::CInteger: return Reading::CNotation;
    case Operand::Real:
    case Operand::Distance: return Reading::Real;
    case Operand::Angle: return Reading::Angle;
    case Operand::Label: return Reading::Label;
    case Operand::FileName: return Reading::Name;
    case Operand::Latitude: return Reading::Latitude;
    case Operand::Longitude: return Reading::Longitude;
    default: return Reading::Word;
  }
}

Reading reading_of(bgl::Operand k) {
  switch (k) {
    case bgl::Operand::Dec:
    case bgl::Operand::DecNegated:
    case bgl::Operand::Nibble: return Reading::Decimal;
    case bgl::Operand::Hex:
    case bgl::Operand::Colour:
    case bgl::Operand::Nibbles: return Reading::Hexadecimal;
    case bgl::Operand::Int: return Reading::CNotation;
    case bgl::Operand::Angle: return Reading::Angle;
    case bgl::Operand::Label: return Reading::Label;
    case bgl::Operand::Name: return Reading::Name;
    case bgl::Operand::Latitude: return Reading::Latitude;
    case bgl::Operand::Longitude: return Reading::Longitude;
    case bgl::Operand::Fixed:
    case bgl::Operand::FixedRounded:
    case bgl::Operand::Accel:
    case bgl::Operand::Truncated:
    case bgl::Operand::Distance:
    case bgl::Operand::JumpDistance:
    case bgl::Operand::Scale:
    case bgl::Operand::Percent: return Reading::Real;
    default: return Reading::Word;
  }
}

// The instruction layouts read the same operands in the same order: for a
// fixed instruction without options the list takes the layout's source
// fields (a colour and a nibble pair are two words), each read alike.
TEST(OperandLists, AgreeWithTheInstructionLayouts) {
  int compared = 0;
  for (auto table : {bgl::visual_instructions(), bgl::dynamic_instructions()}) {
    for (const bgl::InstructionLayout& layout : table) {
      const OperandList* l = operand_list_for(layout.keyword);
      if (!l || layout.shape != bgl::Shape::Fixed || l->repeat != 0) continue;
      std::vector<Reading> fields;
      bool options = false;
      for (const bgl::Field& f : layout.fields) {
        options = options || f.option;
        if (f.kind == bgl::Operand::Literal) continue;
        fields.push_back(reading_of(f.kind));
        if (f.kind == bgl::Operand::Colour || f.kind == bgl::Operand::Nibbles) fields.push_back(reading_of(f.kind));
      }
      bool all_required = true;
      for (int i = 0; i < l->count; ++i) all_required = all_required && l->operands[i].rule == kRequired;
      if (options || !all_required) continue;
      ++compared;
      ASSERT_EQ(static_cast<std::size_t>(l->count), fields.size()) << layout.keyword;
      for (int i = 0; i < l->count; ++i) {
        const Reading ours = reading_of(l->operands[i].kind);
        const Reading theirs = fields[static_cast<std::size_t>(i)];
        if (ours == Reading::Word || theirs == Reading::Word) continue;
        EXPECT_EQ(static_cast<int>(ours), static_cast<int>(theirs)) << layout.keyword << " operand " << i + 1;
      }
    }
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
