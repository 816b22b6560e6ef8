/*
 * Checks the helpers that turn the text of a statement's operands into words, names, coordinates,
 * angles, frequencies and numbers. Nearly every test runs a table of inputs through one helper and
 * compares the value and, where the helper gives one, the position it stopped at or the length it
 * returned. Helpers that can report a fault take the AssemblerState and record it there while
 * still returning a value, so those tests look at both. That state lives through a whole table,
 * which is why the loops clear its error fields before a call. The locale test goes further and
 * assembles a complete source twice to compare bytes and console text.
 */
#include "assembler/core/operands.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "assembler/core/state.h"
#include "common/console.h"
#include "golden/golden_files.h"
#include "support/assemble.h"

namespace {

// GoogleTest builds a new fixture for each TEST_F, so error flags and macro settings do not leak
// from one test to the next, only from row to row within one.
class OperandTest : public ::testing::Test {
 protected:
  // Must stay above s: members are initialised in the order of declaration, and s is built from
  // console.
  Console console;
  AssemblerState s{console};
};

// ---- word movement ------------------------------------------------------------

TEST(OperandWords, WordsAreRunsAboveBlankIncludingHighBytes) {
  // Offsets: the word is 0 to 3, then tab, 0x01 and a space at 4 to 6, and "cd" at 7. Where char
  // is signed, 0xC4 is negative, so a plain signed comparison with the blank would end the word at
  // 2.
  const char text[] = "ab\xC4x\t\x01 cd";
  EXPECT_EQ(skip_word(text), text + 4);
  EXPECT_EQ(next_word(text), text + 7);
  EXPECT_EQ(skip_blanks(text + 4), text + 7);
  EXPECT_EQ(next_word(text + 7), text + 9);  // stops at the NUL
  EXPECT_EQ(next_word(text + 9), text + 9);
  const char blanks[] = "   ";
  // Text with nothing but blanks leads to the NUL, not beyond it.
  EXPECT_EQ(skip_blanks(blanks), blanks + 3);
}

TEST_F(OperandTest, NextOperandModes) {
  struct Case {
    const char* text;
    Follows check;
    // The offset is the same for every check mode: "1 )" gives 2 under End, More and Any. The mode
    // decides only whether param_error is set. End wants a separate ")" next, so "1)" fails
    // because the parenthesis was taken as part of the word.
    int expected_offset;
    bool error;
  } cases[] = {
      {"1 )", Follows::End, 2, false},  {"1)", Follows::End, 2, true},   {"1 2", Follows::End, 2, true},
      {"1", Follows::End, 1, true},     {"1 2", Follows::More, 2, false}, {"1 )", Follows::More, 2, true},
      {"1 )x", Follows::More, 2, true}, {"1 )", Follows::Any, 2, false},  {"1 2", Follows::Any, 2, false},
  };
  for (const auto& c : cases) {
    // Cleared by hand so that a row expecting no error does not depend on what the row before it
    // left behind.
    s.param_error = false;
    const char* r = next_operand(s, c.text, c.check);
    EXPECT_EQ(r - c.text, c.expected_offset) << c.text << " check " << static_cast<int>(c.check);
    EXPECT_EQ(s.param_error, c.error) << c.text << " check " << static_cast<int>(c.check);
  }
  s.param_error = false;
  // A null position is passed through without an error, even though End would normally demand a
  // parenthesis.
  EXPECT_EQ(next_operand(s, nullptr, Follows::End), nullptr);
  EXPECT_FALSE(s.param_error);
}

// The length runs to the first ")", line feed or NUL, less the blanks before it: in "Gate {A} )"
// the parenthesis is at 9 and the blank at 8 is dropped, giving 8. "x)y)" gives 1, as the first
// parenthesis counts.
TEST(OperandWords, TextLengthToParen) {
  struct Case {
    const char* text;
    int length;
  } cases[] = {
      {"Gate {A} )", 8}, {"abc", 3}, {"abc \t)", 3}, {"a b\nc)", 3}, {" )", 0}, {"", 0}, {"x)y)", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(text_length_to_paren(c.text), c.length) << c.text;
}

// ---- copies -------------------------------------------------------------------

TEST(OperandCopy, TextFieldTranslatesCutsAndPads) {
  // An underscore becomes a blank and braces become parentheses, while a real blank ends the text:
  // "{A}_B rest" yields "(A) B" and one blank of padding to fill 6. A ")" is ordinary text here,
  // as the "X)" row shows.
  struct Case {
    const char* text;
    int n;
    const char* expected;
  } cases[] = {
      {"MY_VOR", 8, "MY VOR  "},
      {"ABCDEFGHIJ", 4, "ABCD"},
      {"{A}_B rest", 6, "(A) B "},
      {"X)", 3, "X) "},
      {"", 3, "   "},
  };
  for (const auto& c : cases) {
    char buf[16];
    // The fill exposes a write at buf[n]. The field is exactly n bytes with no terminating NUL, so
    // one added by the copy would overwrite whatever follows the field.
    std::memset(buf, '#', sizeof buf);
    copy_text_field(buf, c.text, c.n);
    EXPECT_EQ(std::string(buf, c.n), c.expected) << c.text;
    EXPECT_EQ(buf[c.n], '#') << "wrote past the field: " << c.text;
  }
}

TEST(OperandCopy, TextToParenKeepsBlanksAndReturnsFullLength) {
  struct Case {
    const char* text;
    int n;
    const char* expected;
    // Length of the source text, not of what was stored: with room for 7, "Gate {A}" is cut to
    // "Gate (A" but 8 is still returned, so a caller can tell that text was lost.
    int length;
  } cases[] = {
      {"Gate {A} )", 7, "Gate (A", 8},
      {"Gate {A} )", 10, "Gate (A)  ", 8},
      {"a_b\nrest", 5, "a b  ", 3},
      {")", 2, "  ", 0},
  };
  for (const auto& c : cases) {
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(copy_text_to_paren(buf, c.text, c.n), c.length) << c.text;
    EXPECT_EQ(std::string(buf, c.n), c.expected) << c.text;
    EXPECT_EQ(buf[c.n], '#') << c.text;
  }
}

// Unlike copy_text_to_paren, the result is the number of characters stored, so the cut copy
// returns 5 and not 8. The limit leaves out the NUL: a limit of 5 needs a buffer of at least 6
// bytes.
TEST(OperandCopy, TextToParenZIsUntranslatedAndTerminated) {
  char buf[16];
  EXPECT_EQ(copy_text_to_paren_z(buf, "my_{x} y  )", 10), 8);
  EXPECT_STREQ(buf, "my_{x} y");
  EXPECT_EQ(copy_text_to_paren_z(buf, "my_{x} y  )", 5), 5);
  EXPECT_STREQ(buf, "my_{x");
  EXPECT_EQ(copy_text_to_paren_z(buf, "  )", 5), 0);
  EXPECT_STREQ(buf, "");
}

// A high byte ends the word here, whereas skip_word runs across it, so the two can disagree on
// where the same word ends. The limit of 15 leaves the last of the 16 bytes for the NUL.
TEST(OperandCopy, WordStopsAtBlankHighByteAndLimit) {
  char buf[16];
  copy_word(buf, "file.scn rest", 15);
  EXPECT_STREQ(buf, "file.scn");
  copy_word(buf, "ab\xE9z", 15);
  EXPECT_STREQ(buf, "ab");
  copy_word(buf, "abcdefgh", 5);
  EXPECT_STREQ(buf, "abcde");
  copy_word(buf, "name)", 15);
  EXPECT_STREQ(buf, "name)");
}

TEST_F(OperandTest, LabelNameEndsBelowDigitZero) {
  struct Case {
    const char* text;
    int n;
    const char* stored;
    // Counts the whole name, including what did not fit: "abcdefghij" with a limit of 4 stores
    // "abcd" but moves on 10. For "x+4" it stops at the sign, leaving the offset to be read from
    // the returned position. Outside a macro file "@" is kept as an ordinary character, being
    // above '0'.
    int consumed;
  } cases[] = {
      {"loop1 )", 16, "loop1", 5},   {"a.b", 16, "a", 1},       {"x+4", 16, "x", 1},
      {"x-4", 16, "x", 1},           {"lab)", 16, "lab", 3},    {"L@", 16, "L@", 2},
      {"name\xC4x", 16, "name", 4},  {"", 16, "", 0},           {"abcdefghij", 4, "abcd", 10},
  };
  for (const auto& c : cases) {
    char buf[32];
    const char* r = copy_label_name(s, buf, c.text, c.n);
    EXPECT_STREQ(buf, c.stored) << c.text;
    EXPECT_EQ(r - c.text, c.consumed) << c.text;
  }
}

TEST_F(OperandTest, LabelNameExpandsAtInsideMacroFiles) {
  // Without this flag "@" would be stored as it stands, as the "L@" row of the test above shows.
  s.macro_active = true;
  struct Case {
    // The number is padded to three digits and grows when it needs more: 12 gives "012", 1234
    // gives "1234". An expansion goes in whole or not at all: 13 letters and 3 digits make 16 and
    // fit, 14 letters would make 17, so the name ends before the "@". The rest of the word is
    // still consumed.
    int invocation;
    const char* text;
    int n;
    const char* stored;
  } cases[] = {
      {12, "L@", 16, "L012"},
      {12, "@a@", 16, "012a012"},
      {1234, "L@", 16, "L1234"},
      {12, "abcdefghijklmn@x", 16, "abcdefghijklmn"},  // the expansion would pass 16: the name ends
      {12, "abcdefghijklm@x", 16, "abcdefghijklm012"},
  };
  for (const auto& c : cases) {
    s.macro_invocation = c.invocation;
    char buf[32];
    const char* r = copy_label_name(s, buf, c.text, c.n);
    EXPECT_STREQ(buf, c.stored) << c.text;
    EXPECT_EQ(r, c.text + std::strlen(c.text)) << c.text;
  }
}

// Zero means equal, as with strcmp. Only a space or the end of the text closes the word, so "loop
// )" matches "loop" but "loop)" and "loop" followed by a tab do not. Case counts, and neither side
// may be a mere prefix of the other.
TEST(OperandCopy, CompareLabel) {
  struct Case {
    const char* word;
    const char* name;
    bool equal;
  } cases[] = {
      {"loop", "loop", true},   {"loop )", "loop", true}, {"loop)", "loop", false}, {"loop\t", "loop", false},
      {"Loop", "loop", false},  {"lo", "loop", false},    {"loops", "loop", false}, {"loop+2", "loop", false},
      {"", "", true},           {" x", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare_label(c.word, c.name) == 0, c.equal) << '"' << c.word << "\" vs \"" << c.name << '"';
  }
}

// ---- coordinates ----------------------------------------------------------------

TEST(OperandCoordinates, Latitude) {
  // One degree is about 14224711.1 units and the fraction is cut: 47:30 is 47 + 30/60 = 47.5
  // degrees, or 675673777. Seconds are divided by 3600, so N0:0:1 gives 3951.
  struct Case {
    const char* text;
    // Half the divisor is added before shifting. S0.0000045 is 64 units: (64 + 64) >> 7 is 1, then
    // negated to -1. Negating first would give (-64 + 64) >> 7 = 0, and north and south would no
    // longer mirror each other.
    int shift;
    // Values past 32 bits keep their low 32 bits: 200 degrees is 2844942222, less 4294967296 is
    // -1450025074. Huge values and NaN give 0.
    std::int32_t expected;
  } cases[] = {
      {"N47:30", 0, 675673777},
      {"S47:30", 0, -675673777},
      {"s47:30", 0, -675673777},
      {"-47:30", 0, -675673777},
      {"n47.5", 0, 675673777},
      {"+47:30", 0, 675673777},
      {"N47:30", 7, 5278701},
      {"S47:30", 7, -5278701},
      {"N0.0000045", 7, 1},   // 64 units: exactly half of 128, rounded upward
      {"S0.0000045", 7, -1},  // negated after the rounding shift, not before
      {"S0.000009", 8, -1},
      {"N-10", 0, -142247111},  // N skipped, then - taken as the southern sign
      {"+S10", 0, -142247111},
      {"47:30", 8, 2639351},
      {"90", 8, 5000875},
      {"N0:0:1", 0, 3951},
      {"47:30:15.5", 0, 675735023},
      {"47:30)", 0, 675673777},
      {"47:30:15.5:99", 0, 675735023},  // three parts at most
      {"N", 0, 0},
      {"", 0, 0},
      {"abc", 0, 0},
      {"100", 0, 1422471111},
      {"200", 0, -1450025074},  // wraps in 32 bits, no undefined conversion
      {"1e308", 0, 0},
      {"-1e308", 8, 0},
      {"nan", 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_latitude(c.text, c.shift), c.expected) << c.text << " >> " << c.shift;
}

// 180 degrees is 2147483647, so 90 is 1073741823.5, cut to 1073741823. A leading character that is
// not a digit is dropped, and of those listed only W, w and "-" make the value negative. E180 with
// a shift of 1 needs 2147483647 + 1 before shifting, which a signed 32-bit sum cannot hold.
TEST(OperandCoordinates, Longitude) {
  struct Case {
    const char* text;
    int shift;
    std::int32_t expected;
  } cases[] = {
      {"E180", 0, 2147483647},  {"W180", 0, -2147483647}, {"w180", 0, -2147483647}, {"-180", 0, -2147483647},
      {"90", 0, 1073741823},    {"X90", 0, 1073741823},   {"+90", 0, 1073741823},   {"e90", 0, 1073741823},
      {"W10", 0, -119304647},   {"47:30", 8, 2213660},    {"400", 0, 477218586},    {"W", 0, 0},
      {"", 0, 0},               {"1e308", 0, 0},          {"E180", 1, 1073741824},
      {".5", 0, 59652323},  // the leading non-digit is dropped whatever it is: 5 degrees
      {"N90", 0, 1073741823},
      {"W0.0000054", 7, -1},  // 64 units, half of 128, negated after the shift
  };
  for (const auto& c : cases) EXPECT_EQ(parse_longitude(c.text, c.shift), c.expected) << c.text << " >> " << c.shift;
}

// Results come as larger latitude, smaller latitude, larger longitude, smaller longitude, however
// the pairs were written. A leading "*" keeps the written order, so W170 E170 stays with the
// negative value first.
TEST_F(OperandTest, BoundsOrderAndShifts) {
  struct Case {
    const char* text;
    int lat_shift, lon_shift;
    bool check;
    // The shift rounds downward here, unlike parse_latitude: S0:0:1 is -3951, and -3951 >> 16 is
    // -1, where rounding the magnitude would give 0. Operands that are absent, as after "N1",
    // become 0.
    std::int32_t expected[4];
    bool error;
    int end_offset;
  } cases[] = {
      {"S10 N20 W30 E40 )", 7, 0, true, {2222611, -1111306, 477218588, -357913941}, false, 16},
      {"N20 S10 E40 W30 )", 7, 0, true, {2222611, -1111306, 477218588, -357913941}, false, 16},
      {"* N20 S10 W170 E170 )", 7, 0, true, {2222611, -1111306, -2028178999, 2028178999}, false, 20},
      {"N20 S10 E40 W30 x", 7, 0, true, {2222611, -1111306, 477218588, -357913941}, true, 16},
      {"N20 S10 E40 W30 x", 7, 0, false, {2222611, -1111306, 477218588, -357913941}, false, 16},
      {"N20 S10 E40 W30)", 7, 0, true, {2222611, -1111306, 477218588, -357913941}, true, 16},
      {"N0 S0:0:1 E0 W0:0:1 )", 16, 16, true, {0, -1, 0, -1}, false, 20},
      {"N1", 0, 0, true, {14224711, 0, 0, 0}, true, 2},
  };
  for (const auto& c : cases) {
    s.param_error = false;
    // Filled with 7 so that a value the call leaves unwritten is not mistaken for a zero result.
    std::int32_t out[4] = {7, 7, 7, 7};
    const char* r = parse_bounds(s, c.text, out, c.lat_shift, c.lon_shift, c.check);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.expected[i]) << c.text << " value " << i;
    EXPECT_EQ(s.param_error, c.error) << c.text;
    EXPECT_EQ(r - c.text, c.end_offset) << c.text;
  }
}

// ---- angles, hex, frequencies -------------------------------------------------------

TEST(OperandNumbers, RoundedScaledAngle) {
  // The scale is 32767 units for 180 degrees, rounded to nearest with halves away from zero: 90 is
  // 16383.5 and gives 16384, -90 gives -16384. 0.0027 degrees is about 0.49 of a unit and 0.0028
  // about 0.51, which is where 0 turns to 1.
  struct Case {
    const char* text;
    std::int32_t expected;
  } cases[] = {
      {"90", 16384},  {"180", 32767}, {"-90", -16384}, {"360", 65534}, {"0.001", 0},   {"-0.0027", 0},
      {"0.0028", 1},  {"-0.0028", -1}, {"45)", 8192},  {"", 0},        {"x", 0},       {"1e308", 0},
      {"-1e308", 0},  {"inf", 0},     {"nan", 0},      {"2e7", -654189518},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_rounded_scaled(c.text), c.expected) << c.text;
  // Stored in 16 bits, a negative angle wraps: 65536 - 16384 is 49152, or 0xC000.
  EXPECT_EQ(static_cast<std::uint16_t>(parse_rounded_scaled("-90")), 0xC000);
}

// There is no prefix or sign: "0x1F" stops at the x after reading 0, and "-1" reads nothing.
// Beyond eight digits the leading ones fall out, so "123456789" leaves 0x23456789.
TEST(OperandNumbers, Hex) {
  struct Case {
    const char* text;
    std::uint32_t expected;
  } cases[] = {
      {"1F", 0x1F},         {"ff )", 0xFF},         {"0x1F", 0},         {"", 0},     {"g1", 0},
      {"-1", 0},            {"FFFFFFFF", 0xFFFFFFFF}, {"123456789", 0x23456789}, {"aBc", 0xABC},
  };
  for (const auto& c : cases) EXPECT_EQ(static_cast<std::uint32_t>(parse_hex(c.text)), c.expected) << c.text;
}

// Decimals after the second are cut, not rounded: 113.957 gives 11395. The BCD form holds the last
// four decimal digits, so the leading 1 is lost and 0x1395 remains. For 70000 the hundredths are
// 7000000, which wraps to 53184 in 16 bits, while the BCD value comes from the unwrapped digits
// 0000.
TEST(OperandNumbers, Frequencies) {
  struct Case {
    const char* text;
    std::uint16_t hundredths;
    std::uint16_t bcd;
  } cases[] = {
      {"113.9", 11390, 0x1390},  {"113.95", 11395, 0x1395}, {"113", 11300, 0x1300}, {"113.", 11300, 0x1300},
      {"113.957", 11395, 0x1395}, {"118.30", 11830, 0x1830}, {"121.9", 12190, 0x2190}, {"118", 11800, 0x1800},
      {"", 0, 0},                 {"x", 0, 0},               {".5", 50, 0x50},          {"1.2.3", 123, 0x123},
      {"108.10)", 10810, 0x0810}, {"70000", 53184, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_freq_hundredths(c.text), c.hundredths) << c.text;
    EXPECT_EQ(parse_freq_bcd(c.text), c.bcd) << c.text;
  }
}

TEST_F(OperandTest, RunwayNumbers) {
  struct Case {
    const char* text;
    // The low six bits hold the number and the top two the letter: L adds 0x40, R 0x80, C 0xC0, so
    // 27L is 0x1B + 0x40 = 0x5B. Runway 0 becomes 36. The range check sees the full number but the
    // result is cut to a byte, so 256 is reported and, as 0, also ends up as 36.
    std::uint8_t expected;
    const char* message;
  } cases[] = {
      {"9 ", 0x09, nullptr},
      {"27L ", 0x5B, nullptr},
      {"36R ", 0xA4, nullptr},
      {"0 ", 0x24, nullptr},
      {"18C ", 0xD2, nullptr},
      {"18c\t", 0xD2, nullptr},
      {"9l", 0x49, nullptr},
      {"09r", 0x89, nullptr},
      {"9)", 0x09, "Illegal runway identifier"},
      {"9", 0x09, "Illegal runway identifier"},
      {"9X ", 0x09, "Illegal runway identifier"},
      {"37 ", 37, "runway number out of range"},
      {"-1 ", 0xFF, "runway number out of range"},
      {"256 ", 36, "runway number out of range"},
  };
  for (const auto& c : cases) {
    // The first message is kept until cleared, so without this a later row would see the text of
    // an earlier fault.
    s.error_message = nullptr;
    s.error_count = 0;
    s.param_error = false;
    EXPECT_EQ(parse_runway_number(s, c.text), c.expected) << c.text;
    if (c.message) {
      ASSERT_NE(s.error_message, nullptr) << c.text;
      EXPECT_STREQ(s.error_message, c.message) << c.text;
      EXPECT_TRUE(s.param_error) << c.text;
    } else {
      EXPECT_EQ(s.error_message, nullptr) << c.text;
      EXPECT_EQ(s.error_count, 0) << c.text;
    }
  }
  // Both faults in one operand are both counted; the first message is kept.
  s.error_message = nullptr;
  s.error_count = 0;
  parse_runway_number(s, "40)");
  EXPECT_EQ(s.error_count, 2);
  // The range fault is recorded before the one about the character after the digits, which decides
  // the message that stays.
  EXPECT_STREQ(s.error_message, "runway number out of range");
}

// ---- locale-independent conversions ------------------------------------------------

TEST(OperandConversions, ParseRealFollowsCLocaleStrtod) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    double expected;
    // Zero when no number could be read, even if blanks were passed, so a caller can tell "" from
    // "0". An incomplete exponent is left unread: "1e+" consumes 1. Overflow to infinity and
    // underflow to 0 still consume the whole number.
    int consumed;
  } cases[] = {
      {"1.5", 1.5, 3},     {"  -2.5e3x", -2500.0, 8}, {"5.", 5.0, 2},      {".5)", 0.5, 2},     {"+7", 7.0, 2},
      {"e5", 0.0, 0},      {".", 0.0, 0},              {"-", 0.0, 0},       {"1e", 1.0, 1},      {"1e+", 1.0, 1},
      {"1E-2", 0.01, 4},   {"47:30", 47.0, 2},         {"0x10", 16.0, 4},   {"0x", 0.0, 1},      {"0x1p3", 8.0, 5},
      {"inf", inf, 3},     {"-Infinity", -inf, 9},     {"1e400", inf, 5},   {"-1e400", -inf, 6}, {"1e-400", 0.0, 6},
      {"", 0.0, 0},        {"  ", 0.0, 0},             {"1,5", 1.0, 1},     {"00012.50", 12.5, 8},
      {"123456789012345678901234567890", 123456789012345678901234567890.0, 30},
  };
  for (const auto& c : cases) {
    const char* end = nullptr;
    EXPECT_EQ(parse_real(c.text, &end), c.expected) << c.text;
    EXPECT_EQ(end - c.text, c.consumed) << c.text;
  }
  const char* end = nullptr;
  // NaN does not compare equal to itself, so it cannot be a row in the table above.
  EXPECT_TRUE(std::isnan(parse_real("nan(1)x", &end)));
  EXPECT_STREQ(end, "x");
}

TEST(OperandConversions, ParseRealIgnoresProcessLocale) {
  // The reference run has to come before the locale is changed.
  const AsmResult c_locale = assemble(golden::read_text("airfield.scn"));
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string it returned.
  std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE")) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  double v = parse_real("2.5");
  std::int32_t lat = parse_latitude("N47.5", 0);
  // a whole assembly full of reals gives the same bytes and text as in the C locale
  const AsmResult comma = assemble(golden::read_text("airfield.scn"));
  // Restored before the checks: a failing ASSERT leaves the test at once and would otherwise leave
  // the comma locale set for later tests in the process.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(v, 2.5);
  EXPECT_EQ(lat, 675673777);
  // Ensures there is output beyond the header, so that two empty results cannot pass as equal.
  ASSERT_GT(c_locale.bgl.size(), first_section_offset());
  EXPECT_EQ(hex(comma.bgl), hex(c_locale.bgl));
  EXPECT_EQ(comma.console, c_locale.console);
}

// Numbers too large stop at LONG_MAX or LONG_MIN instead of wrapping, unlike real_to_i32. A sign
// must touch its digits, so "- 1" is 0. The two rows with the exact limits take long to be 64 bits
// wide.
TEST(OperandConversions, ParseLongSaturates) {
  struct Case {
    const char* text;
    long expected;
  } cases[] = {
      {"42", 42},
      {"  -42abc", -42},
      {"+7", 7},
      {"", 0},
      {"x1", 0},
      {"- 1", 0},
      {"99999999999999999999999", LONG_MAX},
      {"-99999999999999999999999", LONG_MIN},
      {"9223372036854775807", 9223372036854775807L},
      {"-9223372036854775808", LONG_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_long(c.text), c.expected) << c.text;
}

// The fraction is cut toward zero, then the low 32 bits are kept: 4294967301 is 2^32 + 5 and gives
// 5. The 9.2e18 row lies just below 2^63 and still wraps; the rows from 2^63 up, infinities and
// NaN give 0.
TEST(OperandConversions, RealToI32TruncatesAndWraps) {
  struct Case {
    double v;
    std::int32_t expected;
  } cases[] = {
      {1.9, 1},
      {-1.9, -1},
      {2147483647.0, 2147483647},
      {2147483648.0, INT32_MIN},
      {4294967301.0, 5},
      {-4294967301.0, -5},
      {9.2e18, static_cast<std::int32_t>(static_cast<std::uint32_t>(9200000000000000000ULL))},
      {9223372036854775808.0, 0},
      {-9223372036854775808.0, 0},
      {1e308, 0},
      {std::numeric_limits<double>::infinity(), 0},
      {-std::numeric_limits<double>::infinity(), 0},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(real_to_i32(c.v), c.expected) << c.v;
}

}  // namespace
