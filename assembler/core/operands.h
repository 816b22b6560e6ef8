// Operand parsing: word movement, text copies, label names and the unit
// conversions of coordinates, angles, frequencies and runway numbers.
// None of these reads past the NUL that ends the statement text.
#pragma once

#include <string>

#include <cstdint>

struct AssemblerState;

const char* skip_blanks(const char* p);
const char* skip_word(const char* p);
const char* next_word(const char* p);
// The check that next_operand makes on the word it moves to; a word that
// fails it marks the statement faulty.
enum class Follows {
  Any,   // no check
  End,   // the word must begin with c: the list ends here
  More,  // the word must not begin with c: more operands follow
};
const char* next_operand(AssemblerState& s, const char* p, Follows check, char c = ')');
int text_length_to_paren(const char* p);

void copy_text_field(char* dest, const char* p, int n);
int copy_text_to_paren(char* dest, const char* p, int n);
int copy_text_to_paren_z(char* dest, const char* p, int n);
void copy_word(char* dest, const char* p, int n);
// The whole word at p (as copy_word reads it, without a length limit): file
// names are used as written, never shortened.
std::string word_text(const char* p);
const char* copy_label_name(const AssemblerState& s, char* dest, const char* p, int n);
int compare_label(const char* p, const char* name);

std::int32_t parse_latitude(const char* p, int shift);
std::int32_t parse_longitude(const char* p, int shift);
// out: lat1 >> a, lat2 >> a, lon1 >> b, lon2 >> b
const char* parse_bounds(AssemblerState& s, const char* p, std::int32_t out[4], int lat_shift, int lon_shift,
                         bool check_close);
std::int32_t parse_rounded_scaled(const char* p);
std::int32_t parse_hex(const char* p);
std::uint16_t parse_freq_hundredths(const char* p);
std::uint16_t parse_freq_bcd(const char* p);
std::uint8_t parse_runway_number(AssemblerState& s, const char* p);

// 1.0 in the 16.16 fixed-point fields.
inline constexpr double kFixedPointOne = 65536.0;
// 65536 / s for the decimal real s at `p`, rounded, as 32 bits; a scale of 0
// reports "scalefactor cannot be 0" and counts as 1.
std::int32_t parse_scale_factor(AssemblerState& s, const char* p);

// Character and list tests that the encoders share.
inline bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
// True when the operand at `p` begins with a letter (a flag or option word).
inline bool starts_with_letter(const char* p) { return p && is_letter(*p); }
// True when the word at `p` is empty or begins with ')': the end of a list.
inline bool at_list_end(const char* p) { return !p || *p == '\0' || *p == ')'; }

// The low 32 or 16 bits of an integer operand, as the instruction fields keep them.
inline std::uint32_t low32(long v) { return static_cast<std::uint32_t>(static_cast<unsigned long>(v)); }
inline std::uint16_t low16(long v) { return static_cast<std::uint16_t>(low32(v)); }

// Locale-independent conversions with defined results for any input.
double parse_real(const char* p, const char** end = nullptr);  // as strtod in the C locale
long parse_long(const char* p);                                // as atol, saturating
// Converts a real to 32 bits by truncation toward zero, keeping the low
// 32 bits of the 64-bit result; NaN and values beyond 64 bits give 0.
std::int32_t real_to_i32(double v);
