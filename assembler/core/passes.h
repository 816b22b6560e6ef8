// The eight section passes of a run and the mask bits by which a keyword
// row says in which of them it acts.
#pragma once

#include <cstdint>

// The passes in the order of their sections' numbers; the driver runs them
// in its own order (see SectionPass in the driver).
enum class PassId : std::int16_t {
  None = 0,       // before the first pass
  VorIls = 1,     // VOR/ILS section
  Synth = 3,      // synthetic scenery sections
  Visual = 4,     // visual scenery section
  Ndb = 5,        // NDB section
  Section16 = 6,  // markers and the area-16 blocks
  Menu = 7,       // scenery menu
  Atis = 8,       // ATIS and COM section
  Dynamic = 9,    // Dyn sec: dynamic scenery
};

// Pass masks come in two words; a row acts in a pass when it shares a bit
// with the pass's mask in either word.
inline constexpr std::uint16_t kVorIlsBit = 0x0001;   // first word
inline constexpr std::uint16_t kSynthBit = 0x0002;    // first word
inline constexpr std::uint16_t kVisualBit = 0x0200;   // first word
inline constexpr std::uint16_t kMenuBit = 0x0800;     // first word
inline constexpr std::uint16_t kAtisBit = 0x2000;     // first word
inline constexpr std::uint16_t kNdbBit = 0x4000;      // first word
inline constexpr std::uint16_t kDynamicBit = 0x8000;  // first word
inline constexpr std::uint16_t kSection16Bit = 0x0001;  // second word
// Every bit of a word: statements that act in every pass.
inline constexpr std::uint16_t kEveryPass = 0xFFFF;
