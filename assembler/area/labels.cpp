#include "assembler/area/labels.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "assembler/area/area_blocks.h"
#include "assembler/core/messages.h"
#include "assembler/core/operands.h"
#include "assembler/core/state.h"
#include "common/bgl.h"

namespace {

constexpr int kDebugFieldWidth = 24;

bool is_blank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Copies at most kLabelNameMax characters of `name` (null: empty).
void store_name(char (&dest)[kLabelNameMax + 1], const char* name) {
  std::size_t n = name ? strnlen(name, kLabelNameMax) : 0;
  std::memcpy(dest, name ? name : "", n);
  dest[n] = '\0';
}

// The label name after a colon, in its stored form. Generous buffer: the
// copy never stores more than the limit, but macro numbers may lengthen it.
struct LabelName {
  char text[kLabelNameMax + 8] = {};
};

const char* read_label_name(const AssemblerState& s, LabelName& name, const char* p) {
  return copy_label_name(s, name.text, p, kLabelNameLimit);
}

bool is_label_char(char c) { return c >= '0' && static_cast<unsigned char>(c) < 0x80; }

// A label term of an offset expression. Here a colon does not belong to the
// name but starts the next label term, so ":A-:B:C" is A - B - C. Every
// source character stores at least one character, so the copy never needs
// more than the first kLabelNameLimit of them; the returned position is
// behind the whole name.
const char* read_expression_label(const AssemblerState& s, LabelName& name, const char* p) {
  char term[kLabelNameLimit + 1] = {};
  int n = 0;
  for (; is_label_char(*p) && *p != ':'; ++p) {
    if (n < kLabelNameLimit) term[n++] = *p;
  }
  read_label_name(s, name, term);
  return p;
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

}  // namespace

long parse_int_radix(const char* p, int radix, const char** end) {
  if (end) *end = p;
  if (!p) return 0;
  const char* q = p;
  while (*q == ' ' || (*q >= '\t' && *q <= '\r')) ++q;
  bool negative = false;
  if (*q == '+' || *q == '-') negative = (*q++ == '-');
  if ((radix == 0 || radix == 16) && q[0] == '0' && (q[1] == 'x' || q[1] == 'X') && digit_value(q[2]) < 16) {
    q += 2;
    radix = 16;
  } else if (radix == 0) {
    radix = q[0] == '0' ? 8 : 10;
  }
  if (digit_value(*q) >= radix) return 0;
  // Accumulated as a negative number so that LONG_MIN is reachable.
  long value = 0;
  bool saturated = false;
  for (; digit_value(*q) < radix; ++q) {
    const int d = digit_value(*q);
    if (!saturated && value >= (LONG_MIN + d) / radix) {
      value = value * radix - d;
    } else {
      saturated = true;
    }
  }
  if (end) *end = q;
  if (saturated) return negative ? LONG_MIN : LONG_MAX;
  if (negative) return value;
  return value == LONG_MIN ? LONG_MAX : -value;
}

std::int32_t lookup_label(const AssemblerState& s, const char* name) {
  const LabelState& t = s.labels;
  for (int i = 0; i < t.label_count; ++i) {
    if (std::strcmp(t.symbol_table[i].name, name ? name : "") == 0) return t.symbol_table[i].offset;
  }
  return 0;
}

const char* define_label(AssemblerState& s, const char* ops) {
  if (!s.area.in_area || !ops) return ops;
  const char* p = ops + (*ops == ':' ? 1 : 0);
  LabelName name;
  const char* end = read_label_name(s, name, p);
  LabelState& t = s.labels;
  // Duplicates are found by the stored form, the form every lookup uses, so
  // that names cut at the limit or built from macro numbers are caught too.
  // An empty name is refused: it would capture the references that mean the
  // end of the block.
  if (name.text[0] != '\0' && lookup_label(s, name.text) != 0) {
    report_error(s, kDuplicatedLabel);
  } else if (t.label_count >= kMaxLabels || name.text[0] == '\0') {
    report_error(s, kSymbolTableOverflow);
  } else {
    LabelEntry& e = t.symbol_table[t.label_count++];
    e.offset = static_cast<std::int16_t>(s.area.area_offset);
    store_name(e.name, name.text);
  }
  return next_word(end);
}

void add_patch(AssemblerState& s, std::int32_t field_offset, std::int32_t base, const char* name) {
  LabelState& t = s.labels;
  if (t.patch_count >= kMaxPatches) {
    report_error(s, kPatchTableOverflow);
    return;
  }
  PatchEntry& e = t.patch_table[t.patch_count++];
  e.field = field_offset;
  e.base = static_cast<std::int16_t>(base);
  store_name(e.name, name);
  e.origin = s.diag.tracking ? current_origin(s) : -1;
}

const char* add_label_reference(AssemblerState& s, std::int32_t field_offset, std::int32_t base, const char* p) {
  if (!p) return p;
  if (*p != ':') {
    report_error(s, kLabelRequired);
    return next_word(p);
  }
  LabelState& t = s.labels;
  if (t.patch_count >= kMaxPatches) {
    report_error(s, kTooManyJumps);
    return next_word(p);
  }
  LabelName name;
  if (!is_blank(p[1])) read_label_name(s, name, p + 1);
  // An operand whose field could not be written is checked all the same but
  // leaves nothing to patch.
  if (field_offset != kNoField) add_patch(s, field_offset, base, name.text);
  return next_word(p);
}

void resolve_labels(AssemblerState& s) {
  LabelState& t = s.labels;
  t.unresolved_message[0] = '\0';
  std::uint8_t* buffer = s.area.scenery_buffer.get();
  for (int i = 0; i < t.patch_count; ++i) {
    PatchEntry& e = t.patch_table[i];
    if (e.field == kNoField) continue;
    std::int32_t v = lookup_label(s, e.name);
    if (v == 0) {
      if (e.name[0] != '\0' && t.unresolved_message[0] == '\0') {
        std::snprintf(t.unresolved_message, sizeof t.unresolved_message, "%s%s", kUnresolvedLabel, e.name);
        if (!s.error_message) s.diag.error_origin = e.origin;  // shown at the statement that uses the label
        report_error(s, t.unresolved_message);
      }
      v = s.area.area_offset;
    }
    if (buffer && e.field >= 0 && e.field <= kMaxScbuf - 2) {
      bgl::put_u16(buffer + e.field, static_cast<std::uint32_t>(v - e.base));
    }
    e.field = kNoField;
  }
}

void reset_labels(AssemblerState& s) {
  LabelState& t = s.labels;
  t.label_count = 0;
  t.patch_count = 0;
}

std::uint16_t evaluate_offset_expression(const AssemblerState& s, const char* p, std::int32_t word, int radix,
                                         const char** end) {
  std::uint32_t total = 0;  // unsigned: the sum wraps instead of overflowing
  bool subtract = false;
  while (p && *p != '\0' && !is_blank(*p) && *p != ')') {
    std::uint32_t value = 0;
    if (*p == '$') {
      value = static_cast<std::uint32_t>(word);
      ++p;
    } else if (*p == '+' || *p == '-') {
      subtract = *p == '-';
      ++p;
    } else if (*p == ':') {
      LabelName name;
      p = read_expression_label(s, name, p + 1);
      value = static_cast<std::uint32_t>(lookup_label(s, name.text));
    } else {
      const char* after = p;
      const long number = parse_int_radix(p, radix, &after);
      if (after == p) break;
      value = low32(number);
      p = after;
    }
    total = subtract ? total - value : total + value;
  }
  if (end) *end = p;
  return static_cast<std::uint16_t>(total);
}

const char* emit_jump(AssemblerState& s, const char* ops, std::uint16_t opcode) {
  if (!s.area.in_area) return ops;
  const std::int32_t base = s.area.area_offset;
  std::uint8_t* code = area_reserve(s, 4);
  if (code) bgl::put_u16(code, opcode);
  const char* p = add_label_reference(s, code ? base + 2 : kNoField, base, ops);
  if (!p || *p != ')') report_fault(s);
  return p;
}

const char* handle_debug(AssemblerState& s, const char* ops) {
  if (!ops) return ops;
  if (!s.area.in_area) return next_word(ops);
  char field[kDebugFieldWidth];
  const int length = copy_text_to_paren(field, ops, kDebugFieldWidth);
  long file_position = s.output_file ? std::ftell(s.output_file) : 0;
  if (file_position < 0) file_position = 0;
  const std::uint32_t position = static_cast<std::uint32_t>(static_cast<unsigned long>(file_position)) +
                                 static_cast<std::uint32_t>(s.store.record_bytes) +
                                 static_cast<std::uint32_t>(s.area.area_offset) - 2u;
  s.out.printf(kDebugLabelFormat, kDebugFieldWidth, field, static_cast<unsigned long>(position));
  return skip_blanks(ops + length);
}
