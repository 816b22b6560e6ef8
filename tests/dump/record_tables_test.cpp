// The dump's record tables and the assembler's: the operands of each
// statement in the same order, at the same offsets, with the same conversion.
// A layout changed on one side only fails here.
#include <gtest/gtest.h>

#include <map>
#include <span>

#include "assembler/sections/record_fields.h"
#include "common/bgl_records.h"

namespace {

const std::map<bgl::FieldType, FieldKind> kSameConversion = {
    {bgl::FieldType::Dec8, FieldKind::Dec8},           {bgl::FieldType::Hex8, FieldKind::Hex8},
    {bgl::FieldType::Dec16, FieldKind::Dec16},         {bgl::FieldType::Angle16, FieldKind::Angle16},
    {bgl::FieldType::Lat24, FieldKind::Latitude24},    {bgl::FieldType::Lon24, FieldKind::Longitude24},
    {bgl::FieldType::Real24x256, FieldKind::Scaled24}, {bgl::FieldType::GlideSine16, FieldKind::GlideSlope16},
    {bgl::FieldType::Runway8, FieldKind::Runway8},     {bgl::FieldType::Text, FieldKind::Text},
};

// The dump layout's operands from `first` on, as many as the assembler's table has.
void expect_same(const bgl::RecordLayout& layout, std::size_t first, std::span<const RecordField> assembler) {
  ASSERT_GE(layout.operands.size(), first + assembler.size()) << layout.kind;
  for (std::size_t i = 0; i < assembler.size(); ++i) {
    const bgl::FieldSpec& f = layout.fields[static_cast<std::size_t>(layout.operands[first + i])];
    EXPECT_EQ(f.offset, assembler[i].offset) << layout.kind << " operand " << first + i + 1;
    ASSERT_TRUE(kSameConversion.count(f.type)) << layout.kind << " " << f.name;
    EXPECT_EQ(kSameConversion.at(f.type), assembler[i].kind) << layout.kind << " " << f.name;
    if (f.type == bgl::FieldType::Text) {
      EXPECT_EQ(f.size, assembler[i].width) << layout.kind << " " << f.name;
    }
  }
}

TEST(RecordTables, TheDumpReadsWhatTheAssemblerWrites) {
  expect_same(bgl::kVorLayout, 1, kStationFields);
  expect_same(bgl::kIlsLayout, 1, kStationFields);
  expect_same(bgl::kIlsLayout, 10, kIlsExtraFields);
  expect_same(bgl::kNdbLayout, 1, kNdbFields);
  for (const auto* marker : {&bgl::kInnerMarkerLayout, &bgl::kMiddleMarkerLayout, &bgl::kOuterMarkerLayout})
    expect_same(*marker, 0, kMarkerFields);
  expect_same(bgl::kLandMeLayout, 0, kLandMeFields);
  EXPECT_EQ(bgl::kLandMeLayout.size, kLandMeRecordSize);
  EXPECT_EQ(bgl::kInnerMarkerLayout.size, kMarkerRecordSize);
  const bgl::FieldSpec& text = bgl::kLandMeLayout.fields[static_cast<std::size_t>(bgl::kLandMeLayout.operands[8])];
  EXPECT_EQ(text.offset, kLandMeTextOffset);
  EXPECT_EQ(text.size, kLandMeTextWidth);
  EXPECT_EQ(bgl::kNdbLayout.fields[1].offset, kNdbFrequency);
  EXPECT_EQ(bgl::kNdbLayout.fields[2].offset, kNdbFrequencyTenths);
}

}  // namespace
