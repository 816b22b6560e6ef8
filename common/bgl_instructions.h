// Instruction layouts of the scenery byte code, as tables: for every opcode
// its statement keyword, the passes in which that statement acts, its length
// and its operand fields in source order. The disassembler reads them to
// decode and to write the statement back; the same rows describe what the
// encoders write.
//
// Beside the tables: the number conversions of the source language (reals,
// coordinates, angles, fixed-point values) as pure functions, locale-free,
// so that a writer of source text can check that a number it prints reads
// back to the same bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace bgl {

// ---- operand kinds ----------------------------------------------------------

// How one field of an instruction is written in the source.
enum class Operand : std::uint8_t {
  Dec,          // decimal integer, the low bits of the field
  DecNegated,   // decimal integer stored negated
  Nibble,       // decimal integer, low 4 bits of a byte
  Hex,          // hexadecimal digits, no prefix
  HexDigit,     // hexadecimal that must begin with a digit (object code)
  Int,          // integer as strtol with base 0 reads it
  Angle,        // degrees, 32767/180 units per degree, rounded half away from zero
  Label,        // 16-bit label field: target minus the instruction's first byte
  Name,         // 12-character 8.3 file-name field
  Latitude,     // 32 bits, 10,001,750 units per 90 degrees
  Longitude,    // 32 bits, 0x7FFFFFFF units per 180 degrees
  Fixed,        // 32 bits, real times 65536, truncated
  FixedRounded, // 32 bits, real times 65536 plus 0.5, truncated (altitudes)
  Accel,        // 16 bits, real times 4096, truncated
  Truncated,    // 16 bits, real truncated
  Distance,     // 32 bits, plane distance: real times 32767, rounded half away from zero
  JumpDistance, // as Distance, but a decimal word when the vector's words add up to 1..3
  Scale,        // 32 bits, 65536 / real plus 0.5, truncated
  Percent,      // 16 bits, brightness percentage times 327.67 plus 0.5
  Colour,       // 16 bits: two hexadecimal operands, the low byte first
  Nibbles,      // 8 bits: two hexadecimal operands, high then low nibble
  Runway,       // 8 bits: runway number and side designator
  SideNear,     // 16 bits: R gives +, L or none gives -
  SideFar,      // 16 bits: R gives -, L or none gives +
  Literal,      // no field: the text in `option` is written as it stands
};

// One operand: where its field stands (from the instruction's first byte,
// or from the item's first byte in a list), how wide it is, how it is
// written. With `option` set the operand is a keyword-value pair, left out
// when its field is 0.
struct Field {
  std::uint8_t offset;
  std::uint8_t size;  // bytes: 1, 2, 4, or 12 for a name
  Operand kind;
  const char* option = nullptr;
};

// The passes in which a statement acts, and so the blocks it may appear in.
enum PassMask : std::uint8_t {
  kVisualPass = 0x01,   // AREA( blocks
  kSect16Pass = 0x02,   // AREA16( blocks
  kDynamicPass = 0x04,  // AREA15( blocks
};

enum class Shape : std::uint8_t {
  Fixed,    // `length` bytes
  Counted,  // a head of `length` bytes with an int16 count at `count_offset`, then count items
  Relief,   // a head of `length` bytes, (a + 1) x (b + 1) items for the words a, b at +2, +4
};

struct InstructionLayout {
  std::uint16_t opcode;
  const char* keyword;  // with its '(' when the statement takes operands
  std::uint8_t passes;
  std::uint8_t length;  // whole length (Fixed) or head length (lists)
  std::span<const Field> fields;  // source order
  Shape shape = Shape::Fixed;
  std::uint8_t count_offset = 0;
  std::uint8_t item_size = 0;
  std::span<const Field> item = {};
};

// Visual and area-16 byte code: 16-bit opcodes.
std::span<const InstructionLayout> visual_instructions();
// Dynamic byte code: 8-bit opcodes.
std::span<const InstructionLayout> dynamic_instructions();
// The row of `opcode` in `table` whose statement acts in one of `passes`.
const InstructionLayout* find_instruction(std::span<const InstructionLayout> table, std::uint16_t opcode,
                                          std::uint8_t passes);

inline constexpr std::size_t kVisualOpcodeSize = 2;
inline constexpr std::size_t kDynamicOpcodeSize = 1;
inline constexpr std::size_t kDosNameSize = 12;
inline constexpr std::size_t kDosNameDot = 8;

// The object codes that PATTERN( takes as keywords.
struct ObjectCode {
  const char* keyword;
  std::int16_t code;
};
std::span<const ObjectCode> object_codes();

// ---- area block headers -----------------------------------------------------

inline constexpr std::size_t kVisualHeaderSize = 12;
inline constexpr std::size_t kVisualLatitude = 1;   // int32, shift-7 units
inline constexpr std::size_t kVisualLongitude = 5;  // int32
inline constexpr std::size_t kVisualRange = 9;      // uint8
inline constexpr std::size_t kVisualLength = 10;    // uint16

inline constexpr std::size_t kArea16HeaderSize = 14;
inline constexpr std::uint8_t kArea16Tag = 0x65;
inline constexpr std::size_t kArea16Length = 1;  // uint16
inline constexpr std::size_t kArea16North = 3;   // int16 at 3, 6, 9, 12: north, south, east, west
inline constexpr std::size_t kArea16EdgeStride = 3;

inline constexpr std::size_t kDynamicHeaderSize = 43;
inline constexpr std::uint8_t kDynamicTag = 0x04;
inline constexpr std::size_t kDynamicFirstBounds = 1;   // 4 x int16: north, south, east, west
inline constexpr std::size_t kDynamicLength = 9;        // uint16, block length minus 11
inline constexpr std::size_t kDynamicSecondBounds = 11;
inline constexpr std::size_t kDynamicReserved = 19;     // 24 zero bytes
inline constexpr std::uint16_t kDynamicLengthBias = 11;
// The second boundary of `AREA15( … & )`: the first widened by these.
inline constexpr std::int16_t kWidenLatitude = 325;
inline constexpr std::int16_t kWidenLongitude = 273;

// ---- number conversions of the source language -----------------------------

// A decimal real as the assembler reads it (strtod in the C locale, decimal
// forms only): the value and the characters used, nothing when no digit.
struct ParsedReal {
  double value;
  std::size_t used;
};
std::optional<ParsedReal> parse_source_real(std::string_view text);
// A latitude or longitude word (N/S, E/W prefix, degrees[:minutes[:seconds]])
// in file units, with the rounding shift of the statement that reads it.
std::int32_t parse_source_latitude(std::string_view text, int shift);
std::int32_t parse_source_longitude(std::string_view text, int shift);

// Truncation toward zero keeping the low 32 bits; NaN and values beyond 64
// bits give 0.
std::int32_t truncate_to_i32(double v);
// A coordinate in file units from its magnitude: truncated, shifted right by
// `shift` bits rounding half up, and negated when `negative`.
std::int32_t finish_coordinate(double units, int shift, bool negative);
std::int32_t angle_units(double degrees);
std::int32_t fixed_units(double v, double one);          // truncated
std::int32_t fixed_rounded_units(double v, double one);  // plus 0.5, truncated
std::int32_t distance_units(double d);
std::int32_t scale_units(double s);  // s != 0
// Brightness field, or nothing when the percentage is outside 0 to 100.
std::optional<std::int32_t> percent_units(double percent);

inline constexpr double kFixedOne = 65536.0;
inline constexpr double kAccelOne = 4096.0;
inline constexpr double kVectorScale = 32767.0;
inline constexpr double kAngleUnitsPerDegree = 182.0388888888889;  // 32767 / 180
inline constexpr double kLatitudeUnits90 = 1280224000.0;
inline constexpr double kLongitudeUnits180 = 2147483647.0;
inline constexpr double kPercentUnits = 327.67;

}  // namespace bgl
