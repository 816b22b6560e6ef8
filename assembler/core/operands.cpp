/*
 * Turns the text of statement operands into numbers, angles, frequencies and fixed-width names,
 * and steps through a statement word by word. A word is a run of characters above 0x20. Most
 * parsers read at the pointer they get and do not say where they stopped, so the caller moves on
 * with next_word or next_operand; parse_bounds and copy_label_name return the new position
 * instead. Real numbers, scale factors and coordinates go through parse_real and end in
 * real_to_i32. Faults are reported through the AssemblerState, and parsing then goes on with a
 * usable value.
 */
#include "assembler/core/operands.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

#include "assembler/core/messages.h"
#include "assembler/core/state.h"

namespace {

constexpr double kLatitudeFactor = 1280224000.0;  // 90 degrees
// This is the largest 32-bit signed value, so 180 degrees still fits without wrapping.
constexpr double kLongitudeFactor = 2147483647.0;  // 180 degrees
constexpr double kAngleUnitsPerDegree = 182.0388888888889;  // 32767 / 180

// Plain char may be signed; without the cast, bytes from 0x80 up would compare as negative and
// is_word_char would take them for blanks.
unsigned char uc(char c) { return static_cast<unsigned char>(c); }
// Whitespace as the C locale classifies it.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char to_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_word_char(char c) { return uc(c) > 0x20; }

// Lets a text hold a blank or parentheses, which written directly would end the word or the
// operand list.
char translate(char c) {
  switch (c) {
    case '_': return ' ';
    case '{': return '(';
    case '}': return ')';
    default: return c;
  }
}

// Case-insensitive match of an ASCII lower-case word at p.
bool starts_with_nocase(const char* p, const char* word) {
  for (; *word; ++p, ++word) {
    if (*p == '\0' || (*p | 0x20) != *word) return false;
  }
  return true;
}

// Decimal real after an optional sign has been consumed: digits, an optional
// point with digits, an optional exponent. Returns the end, or `p` when no
// digit was found.
const char* scan_decimal(const char* p, long* decimal_exponent) {
  const char* q = p;
  long int_digits = 0;
  bool seen_nonzero = false;
  long leading_frac_zeros = 0;
  bool any_digit = false;
  while (is_digit(*q)) {
    if (*q != '0') seen_nonzero = true;
    if (seen_nonzero) ++int_digits;
    any_digit = true;
    ++q;
  }
  if (*q == '.') {
    const char* f = q + 1;
    while (is_digit(*f)) {
      if (!seen_nonzero) {
        if (*f == '0') {
          ++leading_frac_zeros;
        } else {
          seen_nonzero = true;
        }
      }
      any_digit = true;
      ++f;
    }
    // A point without a digit on either side is no number; returning p tells the caller so.
    if (!any_digit) return p;
    q = f;
  }
  if (!any_digit) return p;
  long exponent = 0;
  if (*q == 'e' || *q == 'E') {
    const char* e = q + 1;
    bool neg = false;
    if (*e == '+' || *e == '-') neg = (*e++ == '-');
    // An 'e' without digits behind it stays outside the number: "5e" ends after the 5.
    if (is_digit(*e)) {
      while (is_digit(*e)) {
        // The cap keeps a long exponent from overflowing; the digits beyond it are still consumed.
        if (exponent < 100000) exponent = exponent * 10 + (*e - '0');
        ++e;
      }
      if (neg) exponent = -exponent;
      q = e;
    }
  }
  // Rough magnitude of the number: used only to tell overflow from underflow.
  *decimal_exponent = seen_nonzero ? (int_digits > 0 ? int_digits : -leading_frac_zeros) + exponent : LONG_MIN / 2;
  return q;
}

}  // namespace

// ---- number conversions ---------------------------------------------------

double parse_real(const char* p, const char** end) {
  // Until a number is recognised, end stays at p, so a caller can tell "no number" from a real 0.
  if (end) *end = p;
  if (!p) return 0.0;
  const char* q = p;
  while (is_space(*q)) ++q;
  bool negative = false;
  if (*q == '+' || *q == '-') negative = (*q++ == '-');
  double value = 0.0;
  const char* stop = nullptr;

  // At least one hexadecimal digit must follow the prefix; otherwise "0x" is read as the decimal 0
  // and ends at the x.
  if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X') &&
      (is_hex_digit(q[2]) || (q[2] == '.' && is_hex_digit(q[3])))) {
    const char* digits = q + 2;
    const char* last = digits;
    // Gathers more than may belong to the number; from_chars takes the valid part and r.ptr marks
    // its end. The prefix is skipped because from_chars does not accept it.
    while (is_hex_digit(*last) || *last == '.' || *last == 'p' || *last == 'P' || *last == '+' || *last == '-') {
      ++last;
    }
    auto r = std::from_chars(digits, last, value, std::chars_format::hex);
    if (r.ec == std::errc::result_out_of_range) {
      value = 0.0;  // magnitude unknown here; treat as huge only if the exponent is positive
      const char* pp = digits;
      while (pp < r.ptr && *pp != 'p' && *pp != 'P') ++pp;
      if (pp < r.ptr && pp[1] != '-') value = HUGE_VAL;
    }
    stop = r.ptr;
  } else if (starts_with_nocase(q, "inf")) {
    value = HUGE_VAL;
    stop = starts_with_nocase(q, "infinity") ? q + 8 : q + 3;
  } else if (starts_with_nocase(q, "nan")) {
    value = std::nan("");
    stop = q + 3;
    // The bracketed part belongs to the number only when its ')' is there; otherwise the end stays
    // before the '('.
    if (*stop == '(') {
      const char* r = stop + 1;
      while (is_digit(*r) || ((*r | 0x20) >= 'a' && (*r | 0x20) <= 'z') || *r == '_') ++r;
      if (*r == ')') stop = r + 1;
    }
  } else {
    long magnitude = 0;
    const char* last = scan_decimal(q, &magnitude);
    if (last == q) return 0.0;
    auto r = std::from_chars(q, last, value, std::chars_format::general);
    // from_chars leaves value untouched here and does not tell the direction, so the magnitude
    // decides: "1e400" becomes HUGE_VAL, "1e-400" becomes 0.
    if (r.ec == std::errc::result_out_of_range) {
      value = magnitude > 0 ? HUGE_VAL : 0.0;
    } else if (r.ec != std::errc()) {
      return 0.0;
    }
    stop = last;
  }
  if (end) *end = stop;
  return negative ? -value : value;
}

long parse_long(const char* p) {
  if (!p) return 0;
  while (is_space(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  // Accumulate as a negative number so that LONG_MIN is reachable.
  long value = 0;
  while (is_digit(*p)) {
    int d = *p++ - '0';
    // True when the next digit would pass LONG_MIN. The value then sticks there, since LONG_MIN
    // fails this test for each further digit too.
    if (value < (LONG_MIN + d) / 10) {
      value = LONG_MIN;
    } else {
      value = value * 10 - d;
    }
  }
  if (negative) return value;
  // LONG_MIN has no positive counterpart, so a positive number that large is held at LONG_MAX.
  return value == LONG_MIN ? LONG_MAX : -value;
}

// Drops the fraction and keeps the low 32 bits, so 3000000000.0 becomes -1294967296. NaN and
// magnitudes from 2^63 up give 0, because casting them would be undefined.
std::int32_t real_to_i32(double v) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (std::isnan(v) || std::fabs(v) >= kLimit) return 0;
  auto wide = static_cast<std::int64_t>(v);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

// ---- word movement ----------------------------------------------------------

const char* skip_blanks(const char* p) {
  if (!p) return p;
  while (*p != '\0' && !is_word_char(*p)) ++p;
  return p;
}

const char* skip_word(const char* p) {
  if (!p) return p;
  while (is_word_char(*p)) ++p;
  return p;
}

// At the end of the text this stays on the NUL, so stepping too often does no harm.
const char* next_word(const char* p) { return skip_blanks(skip_word(p)); }

// End demands that the word reached starts with c, More that it does not. A mismatch is reported,
// but the position is returned all the same.
const char* next_operand(AssemblerState& s, const char* p, Follows check, char c) {
  if (!p) return nullptr;
  p = next_word(p);
  if (check == Follows::End && *p != c) report_fault(s);
  if (check == Follows::More && *p == c) report_fault(s);
  return p;
}

// Counts up to ')', a line end or the NUL, less trailing blanks and tabs: "TOWER  )" gives 5.
int text_length_to_paren(const char* p) {
  if (!p) return 0;
  int n = 0;
  while (p[n] != '\0' && p[n] != '\n' && p[n] != ')') ++n;
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\t')) --n;
  return n;
}

// ---- copies -----------------------------------------------------------------

void copy_text_field(char* dest, const char* p, int n) {
  // Fills exactly n characters and adds no NUL: "A_B" with n = 5 is stored as "A B" and two
  // blanks.
  int i = 0;
  if (p) {
    for (; i < n && is_word_char(p[i]); ++i) dest[i] = translate(p[i]);
  }
  for (; i < n; ++i) dest[i] = ' ';
}

int copy_text_to_paren(char* dest, const char* p, int n) {
  int length = text_length_to_paren(p);
  int i = 0;
  for (; i < n && i < length; ++i) dest[i] = translate(p[i]);
  for (; i < n; ++i) dest[i] = ' ';
  // The full length, even if above n, so that the caller can notice a cut text.
  return length;
}

// Needs n + 1 bytes in dest. Unlike copy_text_to_paren it leaves '_', '{' and '}' as they are and
// returns the count stored.
int copy_text_to_paren_z(char* dest, const char* p, int n) {
  int length = text_length_to_paren(p);
  int i = 0;
  for (; i < n && i < length; ++i) dest[i] = p[i];
  dest[i] = '\0';
  return i;
}

// Needs n + 1 bytes in dest; a byte from 0x80 up ends the word here, though is_word_char accepts
// it.
void copy_word(char* dest, const char* p, int n) {
  int i = 0;
  if (p) {
    for (; i < n && is_word_char(p[i]) && uc(p[i]) < 0x80; ++i) dest[i] = p[i];
  }
  dest[i] = '\0';
}

std::string word_text(const char* p) {
  std::string word;
  if (p) {
    for (; is_word_char(*p) && uc(*p) < 0x80; ++p) word.push_back(*p);
  }
  return word;
}

namespace {
// The range starts at '0', so ')', ',' and '-' end a name even without a blank before them.
bool is_label_char(char c) { return uc(c) >= '0' && uc(c) < 0x80; }
}  // namespace

// Stores at most n characters; the returned position is behind the whole
// name even when the stored copy had to be cut.
const char* copy_label_name(const AssemblerState& s, char* dest, const char* p, int n) {
  int i = 0;
  bool full = false;
  if (!p) {
    dest[0] = '\0';
    return p;
  }
  for (; is_label_char(*p); ++p) {
    // Once something did not fit, nothing more is stored, so the copy stays a true beginning of
    // the name while p runs on to its end.
    if (full) continue;
    // Inside a macro '@' becomes the invocation number: in invocation 7 "loop@" is stored as
    // "loop007", which keeps the labels of separate invocations apart. The number is stored whole
    // or not at all.
    if (*p == '@' && s.macro_active) {
      char number[16];
      int len = std::snprintf(number, sizeof number, "%03d", s.macro_invocation);
      if (len < 0 || i + len > n) {
        full = true;
        continue;
      }
      for (int k = 0; k < len; ++k) dest[i++] = number[k];
    } else if (i < n) {
      dest[i++] = *p;
    } else {
      full = true;
    }
  }
  dest[i] = '\0';
  return p;
}

// Returns 0 for a match and 1 otherwise, null pointers included. Case counts, and '@' is not
// expanded here.
int compare_label(const char* p, const char* name) {
  if (!p || !name) return 1;
  int i = 0;
  for (; uc(p[i]) > 0x20 && uc(p[i]) < 0x80 && name[i] != '\0'; ++i) {
    if (p[i] != name[i]) return 1;
  }
  // The text ended first: "abc" does not match a stored "abcd".
  if (name[i] != '\0') return 1;
  return (p[i] == '\0' || p[i] == ' ') ? 0 : 1;
}

// ---- coordinates and angles ---------------------------------------------------

namespace {

// Degrees, degrees:minutes or degrees:minutes:seconds.
double parse_sexagesimal(const char* p) {
  // "47:30:36" gives 47 + 30/60 + 36/3600 = 47.51. Callers strip the sign first, because a minus
  // read here would apply to the degrees alone.
  double sum = 0.0;
  double divisor = 1.0;
  for (int part = 0; part < 3; ++part) {
    const char* end = p;
    sum += parse_real(p, &end) / divisor;
    p = end;
    if (*p != ':') break;
    ++p;
    divisor *= 60.0;
  }
  return sum;
}

std::int32_t finish_coordinate(double units, int shift, bool negative) {
  std::int64_t v = real_to_i32(units);
  if (shift > 0) {
    if (shift > 32) shift = 32;
    // Rounds to the nearest unit: 1000 with shift 8 gives 7, then 8, then 4 (1000/256 is 3.9). The
    // 64-bit type leaves room for the added 1.
    v = ((v >> (shift - 1)) + 1) >> 1;
  }
  auto r = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v));
  // Negating after the rounding gives north and south, or east and west, equal magnitudes;
  // unsigned arithmetic avoids signed overflow.
  if (negative) r = 0u - r;
  return static_cast<std::int32_t>(r);
}

}  // namespace

std::int32_t parse_latitude(const char* p, int shift) {
  if (!p) return 0;
  bool negative = false;
  if (!is_digit(*p)) {
    if (*p == 'N' || *p == 'n' || *p == '+') ++p;
    if (*p == 'S' || *p == 's' || *p == '-') {
      ++p;
      negative = true;
    }
  }
  double degrees = parse_sexagesimal(p);
  return finish_coordinate(kLatitudeFactor * (degrees / 90.0), shift, negative);
}

std::int32_t parse_longitude(const char* p, int shift) {
  if (!p) return 0;
  bool negative = false;
  // Only W, w and '-' make the value negative. The NUL test keeps p from stepping past the end of
  // the text.
  if (!is_digit(*p) && *p != '\0') {
    negative = (*p == 'W' || *p == 'w' || *p == '-');
    ++p;
  }
  double degrees = parse_sexagesimal(p);
  return finish_coordinate(kLongitudeFactor * (degrees / 180.0), shift, negative);
}

// Reads two latitudes and two longitudes and stores the larger before the smaller in each pair. A
// leading '*' word keeps the longitudes in the order written. A null p yields four zeros.
const char* parse_bounds(AssemblerState& s, const char* p, std::int32_t out[4], int lat_shift, int lon_shift,
                         bool check_close) {
  if (!p) {
    for (int i = 0; i < 4; ++i) out[i] = 0;
    return p;
  }
  bool keep_longitude_order = false;
  if (*p == '*') {
    p = next_word(p);
    keep_longitude_order = true;
  }
  std::int32_t lat1 = parse_latitude(p, 0);
  p = next_word(p);
  std::int32_t lat2 = parse_latitude(p, 0);
  p = next_word(p);
  std::int32_t lon1 = parse_longitude(p, 0);
  p = next_word(p);
  std::int32_t lon2 = parse_longitude(p, 0);
  p = next_word(p);
  if (check_close && *p != ')') report_fault(s);

  if (lat2 > lat1) std::swap(lat1, lat2);
  if (!keep_longitude_order && lon2 > lon1) std::swap(lon1, lon2);
  // Shifting a 32-bit value by a negative count or by more than 31 is undefined, hence the limits.
  if (lat_shift > 31) lat_shift = 31;
  if (lon_shift > 31) lon_shift = 31;
  if (lat_shift < 0) lat_shift = 0;
  if (lon_shift < 0) lon_shift = 0;
  // These shifts round down, unlike the rounding in finish_coordinate, which was called with shift
  // 0 above.
  out[0] = lat1 >> lat_shift;
  out[1] = lat2 >> lat_shift;
  out[2] = lon1 >> lon_shift;
  out[3] = lon2 >> lon_shift;
  return p;
}

std::int32_t parse_rounded_scaled(const char* p) {
  double degrees = parse_real(p);
  double units = degrees * kAngleUnitsPerDegree;
  // The half takes the sign of the angle because real_to_i32 cuts towards zero: 15 degrees gives
  // 2731 and -15 gives -2731.
  units += (degrees >= 0.0) ? 0.5 : -0.5;
  return real_to_i32(units);
}

std::int32_t parse_hex(const char* p) {
  if (!p) return 0;
  std::uint32_t value = 0;
  for (;; ++p) {
    char c = to_upper(*p);
    std::uint32_t digit;
    if (is_digit(c)) {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      break;
    }
    // Unsigned wrap-around keeps the last eight digits of a longer number; FFFFFFFF comes back as
    // -1.
    value = value * 16u + digit;
  }
  return static_cast<std::int32_t>(value);
}

namespace {

// Walks the digits of a frequency in megahertz up to its second decimal;
// `add` folds one digit into the value. Returns the decimals still missing.
template <typename Add>
int walk_frequency(const char* p, Add add) {
  int decimals = 2;
  bool point = false;
  if (!p) return decimals;
  // Stops after two decimals, so further digits are ignored. "110.5" returns 1 and "110" returns
  // 2, which the callers make up with zeros.
  while (decimals > 0) {
    char c = *p;
    if (is_digit(c)) {
      add(static_cast<unsigned>(c - '0'));
      if (point) --decimals;
    } else if (c == '.') {
      point = true;
    } else {
      break;
    }
    ++p;
  }
  return decimals;
}

}  // namespace

// "110.5" and "110.50" both give 11050.
std::uint16_t parse_freq_hundredths(const char* p) {
  std::uint16_t value = 0;
  int missing = walk_frequency(p, [&](unsigned d) { value = static_cast<std::uint16_t>(value * 10u + d); });
  for (; missing > 0; --missing) value = static_cast<std::uint16_t>(value * 10u);
  return value;
}

std::uint16_t parse_freq_bcd(const char* p) {
  std::uint16_t value = 0;
  int missing = walk_frequency(p, [&](unsigned d) { value = static_cast<std::uint16_t>((value << 4) | d); });
  // Only four digits fit: "110.5" passes through 0x1105 and ends as 0x1050, the leading 1 shifted
  // out.
  for (; missing > 0; --missing) value = static_cast<std::uint16_t>(value << 4);
  return value;
}

std::uint8_t parse_runway_number(AssemblerState& s, const char* p) {
  if (!p) return 0;
  long number = parse_long(p);
  if (number < 0 || number > 36) report_error(s, kRunwayRangeMessage);
  auto value = static_cast<std::uint8_t>(static_cast<unsigned long>(number) & 0xFFu);
  // Runway 0, or text without a number, is stored as 36.
  if (value == 0) value = 36;
  while (is_digit(*p)) ++p;
  // The side goes into the top two bits, clear of numbers up to 36: "27L" gives 0x1B | 0x40 =
  // 0x5B.
  std::uint8_t side = 0;
  switch (*p) {
    case ' ':
    case '\t': break;
    case 'L':
    case 'l': side = 0x40; break;
    case 'R':
    case 'r': side = 0x80; break;
    case 'C':
    case 'c': side = 0xC0; break;
    // Anything else directly behind the digits is reported, a ')' or the end of the text included;
    // the number is still returned without a side.
    default: report_error(s, kRunwaySideMessage); break;
  }
  return static_cast<std::uint8_t>(value | side);
}

std::int32_t parse_scale_factor(AssemblerState& s, const char* p) {
  double scale = parse_real(p);
  if (scale == 0.0) {
    report_error(s, kScaleFactorZero);
    // Replacing zero avoids the division by zero below, whose infinite result real_to_i32 would
    // turn into 0.
    scale = 1.0;
  }
  // The result is the reciprocal in fixed point, so a larger scale gives a smaller number; the
  // added half rounds positive results to the nearest unit.
  return real_to_i32(kFixedPointOne / scale + 0.5);
}
