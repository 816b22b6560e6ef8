/*
 * Checks the record layout tables for fields that stick out of their record or share bytes. The
 * test lists each record type with its tables, head size and full size, then marks every byte a
 * field covers with that field's number. A byte already marked, a field starting in the head or a
 * field ending past the record fails the test.
 */
#include "assembler/sections/record_fields.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "common/bgl.h"

namespace {

// Gives the bytes a field takes in the record. A kind without a case yields 0, which the test
// rejects, so a new kind needs its width here.
std::size_t field_width(const RecordField& f) {
  switch (f.kind) {
    case FieldKind::Dec8:
    case FieldKind::Hex8:
    case FieldKind::Runway8: return 1;
    case FieldKind::Dec16:
    case FieldKind::Angle16:
    case FieldKind::GlideSlope16: return 2;
    case FieldKind::Latitude24:
    case FieldKind::Longitude24:
    case FieldKind::Scaled24: return 3;
    case FieldKind::Text: return f.width;
  }
  return 0;
}

// Each record's fields lie inside it, behind its fixed head, and no two of
// them share a byte.
TEST(RecordFields, FieldsFitTheirRecordWithoutOverlap) {
  static constexpr RecordField kLandMeText[] = {
      {kLandMeTextOffset, FieldKind::Text, static_cast<std::uint8_t>(kLandMeTextWidth)}};
  struct Layout {
    const char* name;
    std::vector<std::span<const RecordField>> tables;
    std::size_t head;  // bytes before the first operand field
    std::size_t size;
  } layouts[] = {
      {"VOR", {kStationFields}, 1, bgl::kVorRecordSize},
      {"ILS", {kStationFields, kIlsExtraFields}, 1, bgl::kIlsRecordSize},
      {"NDB", {kNdbFields}, 4, bgl::kNdbRecordSize},
      {"marker", {kMarkerFields}, 2, kMarkerRecordSize},
      {"LANDME", {kLandMeFields, kLandMeText}, 2, kLandMeRecordSize},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    std::vector<int> owner(l.size, -1);
    int index = 0;
    for (std::span<const RecordField> table : l.tables) {
      // The index runs on across a record's tables, so an ILS extra field that hits a station
      // field is reported too.
      for (const RecordField& f : table) {
        ASSERT_GT(field_width(f), 0u);
        EXPECT_GE(f.offset, l.head) << "field " << index;
        // This assertion must stop the test, since the loop below would otherwise index past the
        // end of owner.
        ASSERT_LE(f.offset + field_width(f), l.size) << "field " << index;
        for (std::size_t b = f.offset; b < f.offset + field_width(f); ++b) {
          EXPECT_EQ(owner[b], -1) << "byte " << b << " of fields " << owner[b] << " and " << index;
          owner[b] = index;
        }
        ++index;
      }
    }
  }
}

}  // namespace
