/*
 * Turns a DynLayout and an operand text into one instruction: the opcode, then the fields side by
 * side in layout order. The length is worked out from the layout before an operand is read, and
 * offset moves by the same field_width that went into that sum, so the writes stay within the
 * reserved bytes.
 */
#include "assembler/dynamic/dynamic_motion.h"

#include "assembler/area/points.h"
#include "assembler/core/keywords.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "assembler/dynamic/dynamic_record.h"
#include "common/bgl.h"

namespace {

constexpr double kAccelerationScale = 4096.0;

// gear_options: the option id less one is the gear byte.
constexpr OptionKeyword kGearOptions[] = {
    {"UP", 1},
    {"DOWN", 2},
    {nullptr, 0},
};



int field_width(DynField f) { return f == DynField::Gear ? 1 : 2; }

// The opcode byte plus the fields: kMove3D comes to 1 + 4 * 2 = 9, kGear to 2.
int instruction_length(const DynLayout& layout) {
  int length = 1;
  for (int i = 0; i < layout.count; ++i) length += field_width(layout.fields[i]);
  return length;
}

std::uint8_t gear_byte(AssemblerState& s, const char* p) {
  // Only the low 8 bits are kept, so 300 is stored as 44.
  if (is_digit(*p)) return static_cast<std::uint8_t>(low32(parse_long(p)));
  const int option = lookup_option_keyword(p, kGearOptions);
  // Table ids start at 1 so that 0 can mean no match; an unknown word is reported and gives 0, the
  // same byte as UP.
  if (option == 0) {
    report_error(s, kInvalidFunctionCode);
    return 0;
  }
  return static_cast<std::uint8_t>(option - 1);
}

void store_field(AssemblerState& s, std::uint8_t* at, DynField f, const char* p) {
  switch (f) {
    case DynField::Dec: bgl::put_u16(at, low32(parse_long(p))); break;
    case DynField::Angle: bgl::put_i16(at, parse_rounded_scaled(p)); break;
    case DynField::Accel: bgl::put_i16(at, real_to_i32(parse_real(p) * kAccelerationScale)); break;
    case DynField::Gear: bgl::put_u8(at, gear_byte(s, p)); break;
  }
}


}  // namespace

const char* emit_dynamic_fields(AssemblerState& s, const char* ops, const DynLayout& layout) {
  if (!ops || !s.area.in_area) return ops;
  DynamicRecord ins(s, instruction_length(layout));
  bgl::put_u8(ins.at(0), layout.opcode);

  const char* p = ops;
  int offset = 1;
  if (layout.list == DynList::Closed) {
    for (int i = 0; i < layout.count; ++i) {
      store_field(s, ins.at(offset), layout.fields[i], p);
      offset += field_width(layout.fields[i]);
      p = next_operand(s, p, i + 1 < layout.count ? Follows::More : Follows::End);
    }
    return p;
  }

  int read = 0;
  for (; !at_list_end(p); p = next_word(p), ++read) {
    // The loop's step still runs, so read reaches the full count for the test below while nothing
    // is written past the record.
    if (read >= layout.count) continue;  // surplus: counted, not stored
    store_field(s, ins.at(offset), layout.fields[read], p);
    offset += field_width(layout.fields[read]);
  }
  if (read != layout.count) report_fault(s);
  return p;
}
