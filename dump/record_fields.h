// Field-by-field decoding of a record through its layout table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/bgl_records.h"
#include "dump/decoded_file.h"

namespace tordump {

// The raw value of a numeric field, sign-extended where the type is signed.
std::int64_t field_raw(const bgl::FieldSpec& f, std::span<const std::uint8_t> record);
// The bytes of a text field (TextZ: up to the NUL or the record's end).
std::string field_text(const bgl::FieldSpec& f, std::span<const std::uint8_t> record);
// Every field of the layout that lies inside the record, decoded.
std::vector<Field> decode_fields(const bgl::RecordLayout& layout, std::span<const std::uint8_t> record);
// A runway byte as "27L", or as hexadecimal when it names no runway.
std::string runway_text(std::uint8_t b);
// Four packed BCD digits as "118.30"; empty when a nibble is not a digit.
std::string bcd_frequency_text(std::uint16_t v);

}  // namespace tordump
