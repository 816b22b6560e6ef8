// Dynamic instructions made of an opcode and a fixed row of numeric fields:
// attitude, heading, gear, the move and accelerate families, turns and holds.
#pragma once

#include <cstdint>

#include "assembler/core/messages.h"

struct AssemblerState;

// How one field after the opcode is read and stored.
enum class DynField : std::uint8_t {
  Dec,    // 16 bits, decimal integer
  Angle,  // 16 bits, degrees in angle units, rounded
  Accel,  // 16 bits, real times 4096, truncated
  Gear,   // 8 bits, a number or UP / DOWN
};

// How the operand list is checked.
enum class DynList : std::uint8_t {
  Closed,   // the more-follows check after each operand, the end-follows check after the last
  Counted,  // operands up to `)` or the end of the text; exactly the field count, no closing check
};

inline constexpr int kMaxDynFields = 5;

struct DynLayout {
  std::uint8_t opcode;
  DynList list;
  std::uint8_t count;
  DynField fields[kMaxDynFields];
};

inline constexpr DynLayout kPitchTo{0x01, DynList::Closed, 2, {DynField::Angle, DynField::Angle}};
inline constexpr DynLayout kBankTo{0x02, DynList::Closed, 2, {DynField::Angle, DynField::Angle}};
inline constexpr DynLayout kYawTo{0x03, DynList::Closed, 2, {DynField::Angle, DynField::Angle}};
inline constexpr DynLayout kGear{0x04, DynList::Counted, 1, {DynField::Gear}};
inline constexpr DynLayout kHeading{0x07, DynList::Closed, 1, {DynField::Angle}};
inline constexpr DynLayout kMoveX{0x12, DynList::Counted, 2, {DynField::Dec, DynField::Dec}};
inline constexpr DynLayout kMoveZ{0x13, DynList::Counted, 2, {DynField::Dec, DynField::Dec}};
inline constexpr DynLayout kMoveY{0x14, DynList::Counted, 2, {DynField::Dec, DynField::Dec}};
inline constexpr DynLayout kMoveXY{0x15, DynList::Counted, 3, {DynField::Dec, DynField::Dec, DynField::Dec}};
inline constexpr DynLayout kMoveXZ{0x16, DynList::Counted, 3, {DynField::Dec, DynField::Dec, DynField::Dec}};
inline constexpr DynLayout kMoveZY{0x17, DynList::Counted, 3, {DynField::Dec, DynField::Dec, DynField::Dec}};
inline constexpr DynLayout kMove3D{0x18, DynList::Counted, 4, {DynField::Dec, DynField::Dec, DynField::Dec, DynField::Dec}};
inline constexpr DynLayout kAccelerateX{0x19, DynList::Counted, 3, {DynField::Dec, DynField::Accel, DynField::Dec}};
inline constexpr DynLayout kAccelerateZ{0x1A, DynList::Counted, 3, {DynField::Dec, DynField::Accel, DynField::Dec}};
inline constexpr DynLayout kAccelerateY{0x1B, DynList::Counted, 3, {DynField::Dec, DynField::Accel, DynField::Dec}};
inline constexpr DynLayout kAccelerateXY{0x1C, DynList::Counted, 4, {DynField::Dec, DynField::Accel, DynField::Dec, DynField::Dec}};
inline constexpr DynLayout kAccelerateXZ{0x1D, DynList::Counted, 4, {DynField::Dec, DynField::Accel, DynField::Dec, DynField::Dec}};
inline constexpr DynLayout kAccelerateZY{0x1E, DynList::Counted, 4, {DynField::Dec, DynField::Accel, DynField::Dec, DynField::Dec}};
inline constexpr DynLayout kAccelerate3D{0x1F, DynList::Counted, 5, {DynField::Dec, DynField::Accel, DynField::Dec, DynField::Dec, DynField::Dec}};
inline constexpr DynLayout kTurn{0x20, DynList::Closed, 3, {DynField::Dec, DynField::Angle, DynField::Dec}};
inline constexpr DynLayout kHold{0x27, DynList::Counted, 1, {DynField::Dec}};

// Writes the instruction of `layout` while a block is open. A counted list
// with the wrong number of operands is a parameter error; the instruction
// is still written at its full length, missing fields 0 and surplus
// operands ignored.
const char* emit_dynamic_fields(AssemblerState& s, const char* ops, const DynLayout& layout);
