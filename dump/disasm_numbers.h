// Source texts for numbers whose conversion loses bits: the shortest text
// that the assembler's conversion turns back into the same field, checked by
// converting it, or nothing when no text gives that field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace disasm {

// Latitude and longitude words ("N47.5", "W8.25") whose file units, with the
// statement's rounding shift, lie in [lo, hi].
std::optional<std::string> latitude_text(std::int64_t lo, std::int64_t hi, int shift);
std::optional<std::string> longitude_text(std::int64_t lo, std::int64_t hi, int shift);

// Degrees giving the 16-bit angle field `v`.
std::optional<std::string> angle_text(std::uint16_t v);
// Reals giving `v` as `value × one` truncated (16 or 32-bit field of `bits`),
// or, rounded, `value × one + 0.5` truncated.
std::optional<std::string> fixed_text(std::uint32_t v, double one, int bits);
std::optional<std::string> fixed_rounded_text(std::int32_t v, double one);
std::optional<std::string> distance_text(std::int32_t v);
std::optional<std::string> scale_text(std::int32_t v);
std::optional<std::string> percent_text(std::uint16_t v);

}  // namespace disasm
