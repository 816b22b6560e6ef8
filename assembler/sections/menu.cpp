/*
 * Writes the scenery menu straight to the output as its statements arrive: one group record, then
 * the entries, then a closing zero byte. begin_menu_pass notes the output position before the
 * group goes out, and finish_menu_pass puts that position in the header. menu_state lets the group
 * come once and before the entries, while menu_entered records that an entry was seen.
 */
#include "assembler/sections/menu.h"

#include <algorithm>

#include "assembler/core/operands.h"
#include "assembler/core/output.h"
#include "assembler/core/state.h"
#include "common/bgl.h"

namespace {

constexpr std::size_t kGroupRecordSize = 28;
constexpr std::size_t kEntryHeadSize = 27;

void write_menu_group(AssemblerState& s, const char* p) {
  // the record, then the byte 0 that ends the list of group records
  std::uint8_t record[kGroupRecordSize + 1] = {};
  record[0] = bgl::kMenuGroupTag;
  bgl::put_u16(record + 1, kGroupRecordSize);
  // Distance from the start of the group to the first entry: 28 record bytes plus the ending zero
  // make 29.
  bgl::put_i32(record + 3, static_cast<std::int32_t>(kGroupRecordSize + 1));
  copy_text_to_paren(reinterpret_cast<char*>(record + bgl::kMenuGroupHeadSize), p, kMenuTitleWidth);
  output_append(s, record, sizeof record);
}

const char* write_menu_entry(AssemblerState& s, const char* p) {
  std::uint8_t head[kEntryHeadSize] = {};
  head[0] = bgl::kMenuEntryTag;
  bgl::put_i32(head + 3, parse_latitude(p, 0));
  p = next_operand(s, p, Follows::More);
  bgl::put_i32(head + 7, parse_longitude(p, 0));
  p = next_operand(s, p, Follows::More);
  // Adding 0.5 rounds where the conversion truncates: 10.3 gives 2637.3, stored as 2637.
  bgl::put_i32(head + 11, real_to_i32(parse_real(p) * 256.0 + 0.5));
  p = next_operand(s, p, Follows::More);
  bgl::put_i16(head + 15, parse_rounded_scaled(p));
  p = next_operand(s, p, Follows::More);
  bgl::put_u16(head + 17, parse_freq_bcd(p));
  p = next_operand(s, p, Follows::More);
  bgl::put_u16(head + 19, parse_freq_bcd(p));
  p = next_operand(s, p, Follows::More);
  bgl::put_i16(head + 21, static_cast<std::int32_t>(parse_long(p)));
  p = next_operand(s, p, Follows::More);
  bgl::put_u16(head + 23, parse_freq_bcd(p));
  p = next_operand(s, p, Follows::More);
  bgl::put_i16(head + 25, static_cast<std::int32_t>(parse_long(p)));
  p = next_operand(s, p, Follows::More);

  char text[kMenuEntryTextMax + 1] = {};
  // The clamp keeps the NUL at text[v] inside the 41-byte array.
  const int v = std::min(copy_text_to_paren(text, p, kMenuEntryTextMax), kMenuEntryTextMax);
  text[v] = 0;
  // "ABC" gives 27 + 1 + 3 = 31, the sum of the two appends below.
  bgl::put_u16(head + 1, static_cast<std::uint32_t>(kEntryHeadSize + 1 + v));
  output_append(s, head, sizeof head);
  output_append(s, text, static_cast<std::size_t>(v) + 1);
  return p;
}

}  // namespace

const char* handle_menu(AssemblerState& s, const char* ops, int mode) {
  if (s.pass_id != PassId::Menu) return ops;
  NavState& nav = s.nav;
  const bool is_entry = mode == 2;
  // An entry needs state 1 and a group any other state, so an entry before MENU( and a second
  // MENU( both fail here.
  if (is_entry != (nav.menu_state == 1)) {
    report_error(s, kMenuSequenceError);
    return ops;
  }
  if (!is_entry) {
    nav.menu_state = 1;
    write_menu_group(s, ops);
    return ops;
  }
  nav.menu_entered = true;
  return write_menu_entry(s, ops);
}

void begin_menu_pass(AssemblerState& s) {
  s.nav.menu_pass_start = output_position(s);
  s.nav.menu_state = 0;
  s.nav.menu_entered = false;
}

void finish_menu_pass(AssemblerState& s) {
  // Without an entry the header offset is not written.
  if (!s.nav.menu_entered) return;
  header_put_i32(s, bgl::kMenuOffset, s.nav.menu_pass_start);
  output_append_zeros(s, 1);
}
