// Operand parsing: word movement, text copies, label names and the unit
// conversions of coordinates, angles, frequencies and runway numbers.
// None of these reads past the NUL that ends the statement text.
#pragma once

#include <cstdint>

struct AssemblerState;

const char* skip_blanks(const char* p);
const char* skip_word(const char* p);
const char* next_word(const char* p);
// mode 0: no check; 1: the next word must begin with c; 2: it must not.
const char* next_operand(AssemblerState& s, const char* p, int mode, char c = ')');
int text_length_to_paren(const char* p);

void copy_text_field(char* dest, const char* p, int n);
int copy_text_to_paren(char* dest, const char* p, int n);
int copy_text_to_paren_z(char* dest, const char* p, int n);
void copy_word(char* dest, const char* p, int n);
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
std::uint8_t* put_int24(std::uint8_t* dest, std::int32_t v);

// Locale-independent conversions with defined results for any input.
double parse_real(const char* p, const char** end = nullptr);  // as strtod in the C locale
long parse_long(const char* p);                                // as atol, saturating
// Converts a real to 32 bits by truncation toward zero, keeping the low
// 32 bits of the 64-bit result; NaN and values beyond 64 bits give 0.
std::int32_t real_to_i32(double v);
