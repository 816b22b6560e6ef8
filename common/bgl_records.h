// Field tables of the records inside BGL sections: each record layout is a
// list of {name, offset, size, type, unit} rows that decoders walk, and the
// order in which its statement takes the fields as operands. Knows nothing of
// either program; the readers and writers of records all take their layout
// from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/bgl_instructions.h"

namespace bgl {

enum class FieldType : std::uint8_t {
  Tag,           // uint8 record kind
  Length8,       // uint8 record length
  Length16,      // uint16 record length
  Offset32,      // int32 offset from the section start
  Zero8,         // uint8, always 0
  Zero16,        // int16, always 0
  Dec8,          // uint8 decimal integer
  Dec16,         // int16 decimal integer
  Dec32,         // int32 decimal integer
  Hex8,          // uint8 hexadecimal
  Hex16,         // uint16 hexadecimal
  Lat24,         // latitude >> 8, low 24 bits (90 deg = 5,000,875)
  Lon24,         // longitude >> 8, low 24 bits (180 deg = 8,388,608)
  Lat32,         // latitude, full units (90 deg = 1,280,224,000)
  Lon32,         // longitude, full units (180 deg = 2,147,483,647)
  Angle16,       // degrees x 32767/180
  GlideSine16,   // sin(angle) x 131068, low 16 bits
  Real24x256,    // real x 256 truncated, low 24 bits
  Real32x256,    // real x 256 + 0.5 truncated
  FreqBcd16,     // four packed BCD digits of a frequency in MHz (118.30 = 0x1830)
  NdbKhz16,      // kHz as hexadecimal digits (385 = 0x0385)
  NdbTenths8,    // tenths of a kHz, low 4 bits
  Halved8,       // decimal integer halved
  Runway8,       // runway number (bits 0-5) and side (bits 6-7)
  Text,          // fixed-width word text, blanks padded (copy_text_field form)
  TextToParen,   // fixed-width text up to ')' padded with blanks
  TextZ,         // NUL-terminated text running to the record's end
};

struct FieldSpec {
  const char* name;
  std::uint16_t offset;
  std::uint16_t size;
  FieldType type;
  const char* unit;  // "" when none
};

// One record layout. `operands` lists, in statement order, the indices of the
// fields that the statement takes as operands; kDirectoryOperand stands for an
// operand that lives in the section's directory (the frequency of a radio aid).
inline constexpr int kDirectoryOperand = -1;

struct RecordLayout {
  const char* kind;          // "VOR", "ILS", "NDB", "IM", ...
  const char* statement;     // "VOR(", "SYNTH", ...
  std::uint8_t tag;          // first byte
  std::uint16_t size;        // fixed size; 0 when the record holds its length
  std::span<const FieldSpec> fields;
  std::span<const int> operands;
};

// Record kinds in section order.
extern const RecordLayout kVorLayout;
extern const RecordLayout kIlsLayout;
extern const RecordLayout kNdbLayout;
extern const RecordLayout kInnerMarkerLayout;
extern const RecordLayout kMiddleMarkerLayout;
extern const RecordLayout kOuterMarkerLayout;
extern const RecordLayout kLandMeLayout;
extern const RecordLayout kAtisLayout;
extern const RecordLayout kSynthEntryLayout;
extern const RecordLayout kSynthBlockLayout;
extern const RecordLayout kMenuGroupLayout;
extern const RecordLayout kMenuEntryLayout;
// Directory records and area block headers (fields only, no statement).
extern const RecordLayout kLatBandLayout;
extern const RecordLayout kFreqIndexLayout;
extern const RecordLayout kVisualAreaHeader;
extern const RecordLayout kArea16Header;
extern const RecordLayout kDynamicAreaHeader;

// Section 16 record kinds.
inline constexpr std::uint8_t kInnerMarkerTag = 4;
inline constexpr std::uint8_t kMiddleMarkerTag = 5;
inline constexpr std::uint8_t kOuterMarkerTag = 6;
inline constexpr std::uint8_t kLandMeTag = 7;
inline constexpr std::uint8_t kSection16OtherTagA = 62;   // accepted by the linker, not produced
inline constexpr std::uint8_t kSection16OtherTagB = 100;  // accepted by the linker, not produced
// Area block kinds (the header sizes and the area-16 tag stand with the
// instruction layouts).
inline constexpr std::uint8_t kDynamicAreaTag = 4;
inline constexpr std::uint8_t kVisualAreaTypes[] = {5, 8, 11};
inline constexpr std::size_t kVisualLengthOffset = 10;   // uint16 total length
inline constexpr std::size_t kArea16LengthOffset = 1;    // uint16 total length
inline constexpr std::size_t kDynamicLengthOffset = 9;   // uint16 total length - 11
// ATIS and menu framing.
inline constexpr std::size_t kAtisLengthOffset = 10;
inline constexpr std::size_t kAtisHeadSize = 16;
inline constexpr std::size_t kMenuEntryHeadSize = 27;
inline constexpr std::size_t kMenuEntryTextMax = 40;
inline constexpr std::size_t kMenuGroupSize = 28;
inline constexpr std::size_t kMarkerSize = 11;
inline constexpr std::size_t kLandMeSize = 55;

}  // namespace bgl
