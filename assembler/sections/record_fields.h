// Field tables of the navigation records: each record's fields in the order
// of the statement's operands, with their offset and conversion. One reader
// fills a record from a table, so a record's layout is read in one place.
#pragma once

#include <cstddef>
#include <cstdint>

struct AssemblerState;

enum class FieldKind : std::uint8_t {
  Dec8,          // decimal integer, low 8 bits
  Hex8,          // hexadecimal, low 8 bits
  Dec16,         // decimal integer, low 16 bits
  Angle16,       // degrees as 32767 / 180 units, rounded
  Latitude24,    // latitude >> 8, low 24 bits
  Longitude24,   // longitude >> 8, low 24 bits
  Scaled24,      // a real times 256, truncated, low 24 bits
  GlideSlope16,  // sin(degrees) times 131068, truncated
  Runway8,       // a runway designation such as 27L
  Text,          // `width` characters, blank padded
};

struct RecordField {
  std::uint8_t offset;
  FieldKind kind;
  std::uint8_t width = 0;  // Text only
};

// Every record begins with its tag (or kind); the records of section 16 carry
// their length behind it.
inline constexpr std::size_t kRecordTag = 0;
inline constexpr std::size_t kRecordLength = 1;

// Operands 2 to 10 of VOR( and ILS(.
inline constexpr RecordField kStationFields[] = {
    {1, FieldKind::Dec8},        {4, FieldKind::Hex8},         {2, FieldKind::Angle16},
    {15, FieldKind::Text, 5},    {20, FieldKind::Text, 24},    {5, FieldKind::Latitude24},
    {8, FieldKind::Longitude24}, {11, FieldKind::Dec16},       {13, FieldKind::Angle16},
};
// Operands 11 to 14 of ILS(: the glide slope station.
inline constexpr RecordField kIlsExtraFields[] = {
    {44, FieldKind::Latitude24}, {47, FieldKind::Longitude24}, {50, FieldKind::Dec16}, {52, FieldKind::GlideSlope16},
};
// NDB(: the frequency's digits read as hex, and its tenths.
inline constexpr std::size_t kNdbFrequency = 1;       // int16
inline constexpr std::size_t kNdbFrequencyTenths = 3;  // uint8
inline constexpr std::uint8_t kNdbTag = 4;
// Operands 2 to 7 of NDB(.
inline constexpr RecordField kNdbFields[] = {
    {12, FieldKind::Dec8},       {13, FieldKind::Text, 5},     {18, FieldKind::Text, 24},
    {4, FieldKind::Latitude24},  {7, FieldKind::Longitude24},  {10, FieldKind::Dec16},
};
// The operands of IM(, MM( and OM(.
inline constexpr std::size_t kMarkerRecordSize = 11;
inline constexpr RecordField kMarkerFields[] = {
    {2, FieldKind::Latitude24}, {5, FieldKind::Longitude24}, {8, FieldKind::Dec16},
};
// Operands 1 to 8 of LANDME(; the text that follows them is kept at
// kLandMeTextOffset.
inline constexpr RecordField kLandMeFields[] = {
    {2, FieldKind::Latitude24},  {5, FieldKind::Longitude24},  {8, FieldKind::Scaled24},  {53, FieldKind::Runway8},
    {11, FieldKind::Latitude24}, {14, FieldKind::Longitude24}, {17, FieldKind::Scaled24}, {54, FieldKind::Runway8},
};
inline constexpr std::size_t kLandMeTextOffset = 22;
inline constexpr int kLandMeTextWidth = 30;
inline constexpr std::size_t kLandMeRecordSize = 55;

// Stores the operand at `p` as the first field, then moves to each next
// operand (which must be there) and stores the next field. Returns the
// position of the last field's operand.
const char* read_fields(AssemblerState& s, const char* p, std::uint8_t* rec, const RecordField* fields, std::size_t n);
template <std::size_t N>
const char* read_fields(AssemblerState& s, const char* p, std::uint8_t* rec, const RecordField (&fields)[N]) {
  return read_fields(s, p, rec, fields, N);
}
