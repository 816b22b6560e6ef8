/*
 * Holds constant tables that tie the bytes of each record to the operands of its statement. A
 * field table lists rows in byte order; an operand table lists indices into those rows in
 * statement order. The layouts at the end join the two with a first byte and a size. The indices
 * are plain positions, so inserting or moving a row means renumbering the operand table that goes
 * with it.
 */
#include "common/bgl_records.h"

namespace bgl {

namespace {

using F = FieldType;

// The rows leave no gaps: the last one starts at 20 and is 24 bytes wide, which gives the 44 in
// kVorLayout.
constexpr FieldSpec kVorFields[] = {
    {"kind", 0, 1, F::Tag, ""},          {"type", 1, 1, F::Dec8, ""},
    {"course", 2, 2, F::Angle16, "deg"}, {"flags", 4, 1, F::Hex8, ""},
    {"lat", 5, 3, F::Lat24, "deg"},      {"lon", 8, 3, F::Lon24, "deg"},
    {"range", 11, 2, F::Dec16, ""},      {"magvar", 13, 2, F::Angle16, "deg"},
    {"ident", 15, 5, F::Text, ""},       {"name", 20, 24, F::Text, ""},
};
// Flags (3) come before course (2), and the two texts (8, 9) before the position (4, 5), unlike
// the byte order. Row 0 is missing because the kind byte is no operand.
constexpr int kVorOperands[] = {kDirectoryOperand, 1, 3, 2, 8, 9, 4, 5, 6, 7};

// The first ten rows match kVorFields in offset, size and type, and four glide slope rows follow.
// For gs_angle, 3 degrees gives 0.052336 x 131068, about 6859. The 16 bits are full just above 30
// degrees, where the product is 65534, and steeper angles lose their high bits.
constexpr FieldSpec kIlsFields[] = {
    {"kind", 0, 1, F::Tag, ""},          {"type", 1, 1, F::Dec8, ""},
    {"course", 2, 2, F::Angle16, "deg"}, {"flags", 4, 1, F::Hex8, ""},
    {"lat", 5, 3, F::Lat24, "deg"},      {"lon", 8, 3, F::Lon24, "deg"},
    {"range", 11, 2, F::Dec16, ""},      {"magvar", 13, 2, F::Angle16, "deg"},
    {"ident", 15, 5, F::Text, ""},       {"name", 20, 24, F::Text, ""},
    {"gs_lat", 44, 3, F::Lat24, "deg"},  {"gs_lon", 47, 3, F::Lon24, "deg"},
    {"gs_elevation", 50, 2, F::Dec16, ""}, {"gs_angle", 52, 2, F::GlideSine16, "deg"},
};
constexpr int kIlsOperands[] = {kDirectoryOperand, 1, 3, 2, 8, 9, 4, 5, 6, 7, 10, 11, 12, 13};

// The frequency is split over two rows: 385.5 kHz is 0x0385 in frequency and 5 in tenths.
constexpr FieldSpec kNdbFields[] = {
    {"kind", 0, 1, F::Tag, ""},          {"frequency", 1, 2, F::NdbKhz16, "kHz"},
    {"tenths", 3, 1, F::NdbTenths8, ""}, {"lat", 4, 3, F::Lat24, "deg"},
    {"lon", 7, 3, F::Lon24, "deg"},      {"range", 10, 2, F::Dec16, ""},
    {"type", 12, 1, F::Dec8, ""},        {"ident", 13, 5, F::Text, ""},
    {"name", 18, 24, F::Text, ""},
};
// Index 2, tenths, is absent, so the statement has no separate operand for it. There is no
// kDirectoryOperand either, since this record carries its own frequency.
constexpr int kNdbOperands[] = {1, 6, 7, 8, 3, 4, 5};

// One table serves the inner, middle and outer markers; their layouts differ only in names and
// tag.
constexpr FieldSpec kMarkerFields[] = {
    {"kind", 0, 1, F::Tag, ""},     {"length", 1, 1, F::Length8, "bytes"}, {"lat", 2, 3, F::Lat24, "deg"},
    {"lon", 5, 3, F::Lon24, "deg"}, {"altitude", 8, 2, F::Dec16, ""},      {"reserved", 10, 1, F::Zero8, ""},
};
constexpr int kMarkerOperands[] = {2, 3, 4};

constexpr FieldSpec kLandMeFields[] = {
    {"kind", 0, 1, F::Tag, ""},                {"length", 1, 1, F::Length8, "bytes"},
    {"lat", 2, 3, F::Lat24, "deg"},            {"lon", 5, 3, F::Lon24, "deg"},
    {"altitude", 8, 3, F::Real24x256, ""},     {"lat2", 11, 3, F::Lat24, "deg"},
    {"lon2", 14, 3, F::Lon24, "deg"},          {"altitude2", 17, 3, F::Real24x256, ""},
    {"reserved", 20, 2, F::Zero16, ""},        {"text", 22, 30, F::TextToParen, ""},
    {"reserved2", 52, 1, F::Zero8, ""},        {"runway", 53, 1, F::Runway8, ""},
    {"runway2", 54, 1, F::Runway8, ""},
};
// Each runway follows its own point in the statement, though both bytes stand at the record's end:
// lat, lon, altitude, runway (11), then the second point with runway2 (12), and the text (9) last.
constexpr int kLandMeOperands[] = {2, 3, 4, 11, 5, 6, 7, 12, 9};

// The message row has size 0 because its text is variable. It starts at 16, so five characters and
// their NUL make a record of 22 bytes.
constexpr FieldSpec kAtisFields[] = {
    {"kind", 0, 1, F::Tag, ""},          {"frequency", 1, 2, F::FreqBcd16, "MHz"},
    {"lat", 3, 3, F::Lat24, "deg"},      {"lon", 6, 3, F::Lon24, "deg"},
    {"range", 9, 1, F::Halved8, ""},     {"length", 10, 2, F::Length16, "bytes"},
    {"runway1", 12, 1, F::Runway8, ""},  {"runway2", 13, 1, F::Runway8, ""},
    {"runway3", 14, 1, F::Runway8, ""},  {"runway4", 15, 1, F::Runway8, ""},
    {"message", 16, 0, F::TextZ, ""},
};
// The length (5) is left out: it follows from the message and is not written in the statement.
constexpr int kAtisOperands[] = {4, 2, 3, 1, 6, 7, 8, 9, 10};

constexpr FieldSpec kSynthEntryFields[] = {
    {"tag", 0, 1, F::Tag, ""}, {"key", 1, 2, F::Dec16, ""}, {"block_list", 3, 4, F::Offset32, ""},
};
constexpr int kSynthEntryOperands[] = {kDirectoryOperand, 1};

constexpr FieldSpec kSynthBlockFields[] = {
    {"kind", 0, 1, F::Tag, ""},    {"value", 1, 2, F::Dec16, ""},      {"code1", 3, 1, F::Hex8, ""},
    {"code2", 4, 1, F::Hex8, ""},  {"code3", 5, 2, F::Hex16, ""},      {"size", 7, 3, F::Real24x256, ""},
};
constexpr int kSynthBlockOperands[] = {1, 2, 3, 4, 5};

// Only the title (3) is an operand; the length and the offset of the entries are not taken from
// the statement.
constexpr FieldSpec kMenuGroupFields[] = {
    {"tag", 0, 1, F::Tag, ""},           {"length", 1, 2, F::Length16, "bytes"},
    {"entries", 3, 4, F::Offset32, ""},  {"title", 7, 20, F::TextToParen, ""},
    {"reserved", 27, 1, F::Zero8, ""},
};
constexpr int kMenuGroupOperands[] = {3};

// Coordinates here take 4 bytes in full units, not the 3 bytes of the radio aids, so decoders must
// go by the row's type and not by its name. The altitude also rounds, where Real24x256 truncates.
constexpr FieldSpec kMenuEntryFields[] = {
    {"tag", 0, 1, F::Tag, ""},              {"length", 1, 2, F::Length16, "bytes"},
    {"lat", 3, 4, F::Lat32, "deg"},         {"lon", 7, 4, F::Lon32, "deg"},
    {"altitude", 11, 4, F::Real32x256, ""}, {"heading", 15, 2, F::Angle16, "deg"},
    {"frequency1", 17, 2, F::FreqBcd16, "MHz"}, {"frequency2", 19, 2, F::FreqBcd16, "MHz"},
    {"value1", 21, 2, F::Dec16, ""},        {"frequency3", 23, 2, F::FreqBcd16, "MHz"},
    {"value2", 25, 2, F::Dec16, ""},        {"text", 27, 0, F::TextZ, ""},
};
constexpr int kMenuEntryOperands[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

constexpr FieldSpec kLatBandFields[] = {
    {"tag", 0, 1, F::Tag, ""}, {"lat_low", 1, 2, F::Dec16, ""}, {"lat_high", 3, 2, F::Dec16, ""},
    {"data_offset", 5, 4, F::Offset32, ""},
};
constexpr FieldSpec kFreqIndexFields[] = {{"tag", 0, 1, F::Tag, ""}, {"list_offset", 1, 4, F::Offset32, ""}};

constexpr FieldSpec kVisualHeaderFields[] = {
    {"type", 0, 1, F::Dec8, ""}, {"lat", 1, 4, F::Dec32, ""}, {"lon", 5, 4, F::Dec32, ""},
    {"range", 9, 1, F::Dec8, ""}, {"length", 10, 2, F::Length16, "bytes"},
};
// The bounds stand 3 bytes apart but are 2 wide, so bytes 5, 8 and 11 belong to no row.
constexpr FieldSpec kArea16HeaderFields[] = {
    {"tag", 0, 1, F::Tag, ""},     {"length", 1, 2, F::Length16, "bytes"}, {"north", 3, 2, F::Dec16, ""},
    {"south", 6, 2, F::Dec16, ""}, {"east", 9, 2, F::Dec16, ""},           {"west", 12, 2, F::Dec16, ""},
};
// The length leaves out the 11 bytes up to its own end, so a block of 100 bytes stores 89. The
// rows stop at 19; the 24 zero bytes after them complete the 43 of the header.
constexpr FieldSpec kDynamicHeaderFields[] = {
    {"tag", 0, 1, F::Tag, ""},        {"north", 1, 2, F::Dec16, ""},  {"south", 3, 2, F::Dec16, ""},
    {"east", 5, 2, F::Dec16, ""},     {"west", 7, 2, F::Dec16, ""},   {"length", 9, 2, F::Length16, "bytes"},
    {"north2", 11, 2, F::Dec16, ""},  {"south2", 13, 2, F::Dec16, ""}, {"east2", 15, 2, F::Dec16, ""},
    {"west2", 17, 2, F::Dec16, ""},
};

}  // namespace

// The header's extern declarations give these const objects external linkage, so it must stay
// included. The tag does not identify a record by itself: VOR, NDB, IM, ATIS and BLOCK all begin
// with 4. A reader has to know from the section which layout applies.
const RecordLayout kVorLayout{"VOR", "VOR(", 4, 44, kVorFields, kVorOperands};
const RecordLayout kIlsLayout{"ILS", "ILS(", 5, 54, kIlsFields, kIlsOperands};
const RecordLayout kNdbLayout{"NDB", "NDB(", 4, 42, kNdbFields, kNdbOperands};
const RecordLayout kInnerMarkerLayout{"IM", "IM(", kInnerMarkerTag, kMarkerSize, kMarkerFields, kMarkerOperands};
const RecordLayout kMiddleMarkerLayout{"MM", "MM(", kMiddleMarkerTag, kMarkerSize, kMarkerFields, kMarkerOperands};
const RecordLayout kOuterMarkerLayout{"OM", "OM(", kOuterMarkerTag, kMarkerSize, kMarkerFields, kMarkerOperands};
const RecordLayout kLandMeLayout{"LANDME", "LANDME(", kLandMeTag, kLandMeSize, kLandMeFields, kLandMeOperands};
// Size 0 sends readers to the length field inside the record, as for MENUENTRY below.
const RecordLayout kAtisLayout{"ATIS", "ATIS(", 4, 0, kAtisFields, kAtisOperands};
const RecordLayout kSynthEntryLayout{"SYNTH", "SYNTH", 0x16, 7, kSynthEntryFields, kSynthEntryOperands};
const RecordLayout kSynthBlockLayout{"BLOCK", "BLOCK", 4, 10, kSynthBlockFields, kSynthBlockOperands};
const RecordLayout kMenuGroupLayout{"MENU", "MENU(", 1, kMenuGroupSize, kMenuGroupFields, kMenuGroupOperands};
const RecordLayout kMenuEntryLayout{"MENUENTRY", "MENUENTRY(", 3, 0, kMenuEntryFields, kMenuEntryOperands};
const RecordLayout kLatBandLayout{"BAND", "", 0x15, 9, kLatBandFields, {}};
const RecordLayout kFreqIndexLayout{"FREQ", "", 1, 5, kFreqIndexFields, {}};
// The tag 5 is just one of the first bytes in use; kVisualAreaTypes also lists 8 and 11, so
// matching on this tag alone would miss those blocks.
const RecordLayout kVisualAreaHeader{"AREA", "AREA(", 5, kVisualHeaderSize, kVisualHeaderFields, {}};
const RecordLayout kArea16Header{"AREA16", "AREA16(", kArea16Tag, kArea16HeaderSize, kArea16HeaderFields, {}};
const RecordLayout kDynamicAreaHeader{"AREA15", "AREA15(", kDynamicAreaTag, kDynamicHeaderSize, kDynamicHeaderFields, {}};

}  // namespace bgl
