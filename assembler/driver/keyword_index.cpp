#include "assembler/driver/keyword_index.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "assembler/driver/command_table.h"

namespace {

inline unsigned char upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }
inline bool ends_word(unsigned char c) { return c == 0 || c == ' ' || c == '\t'; }

constexpr std::size_t kMaxWord = 24;  // longer words match no literal keyword
constexpr int kSlotBits = 12;  // room enough that a seed without collisions is found at once
constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;

// A word upper-cased and padded with zeros, eight characters to a number,
// compared as three numbers.
struct Key {
  std::uint64_t part[3] = {};
  bool operator==(const Key&) const = default;
};

// Two products that do not wait for each other: the first eight characters,
// and the rest with the length.
inline std::size_t slot_of(const Key& k, std::size_t n, std::uint64_t seed) {
  std::uint64_t h = k.part[0] * seed + (k.part[1] ^ (k.part[2] << 7) ^ (std::uint64_t{n} << 56)) * 0x9E3779B97F4A7C15u;
  return static_cast<std::size_t>(h >> (64 - kSlotBits));
}

// The table sorted for lookup. A keyword is a literal word, or a word with a
// '*' (which matches any rest of the word). The literal ones go into a hash
// table without collisions (its seed is chosen when it is built), the first
// row of each keyword kept; the few with a '*' are tried in table order,
// and only for a word whose first character begins one of them. The first
// matching row over both is the first matching row of the table.
struct Index {
  std::array<std::int16_t, kSlots> slots{};  // row of the literal keyword, or -1
  std::array<Key, kCommandRows> keys{};
  std::uint64_t seed = 0;
  bool perfect = false;  // a seed without collisions was found (else the table is walked)
  std::array<bool, 256> starts_wildcard{};
  std::array<std::uint8_t, kCommandRows> lengths{};
  std::array<std::int16_t, kCommandRows> wildcard_rows{};
  int wildcards = 0;
  int empty_row = -1;

  Index() {
    std::array<bool, kCommandRows> literal{};
    for (int r = 0; r < kCommandRows; ++r) {
      const char* k = kCommandTable[r].keyword;
      std::size_t n = std::strlen(k);
      if (n == 0) {
        if (empty_row < 0) empty_row = r;
      } else if (std::strchr(k, '*')) {
        wildcard_rows[wildcards++] = static_cast<std::int16_t>(r);
        if (k[0] == '*') starts_wildcard.fill(true);
        starts_wildcard[static_cast<unsigned char>(k[0])] = true;
      } else if (n < kMaxWord) {
        for (std::size_t i = 0; i < n; ++i)
          keys[r].part[i / 8] |= std::uint64_t{static_cast<unsigned char>(k[i])} << (8 * (i % 8));
        literal[r] = true;
        lengths[r] = static_cast<std::uint8_t>(n);
      }
    }
    std::uint64_t candidate = 0x9E3779B97F4A7C15u;
    for (int attempt = 0; attempt < 100000; ++attempt, candidate += 0x632BE59BD9B4E019u) {
      slots.fill(-1);
      bool clash = false;
      for (int r = 0; r < kCommandRows && !clash; ++r) {
        if (!literal[r]) continue;
        std::int16_t& slot = slots[slot_of(keys[r], lengths[r], candidate | 1)];
        if (slot < 0) slot = static_cast<std::int16_t>(r);
        else clash = !(keys[slot] == keys[r]);  // the same keyword again keeps its first row
      }
      if (!clash) {
        seed = candidate | 1;
        perfect = true;
        break;
      }
    }
  }

  int literal_row(const Key& k, std::size_t n) const {
    std::int16_t r = slots[slot_of(k, n, seed)];
    return r >= 0 && keys[r] == k ? r : -1;
  }
};

const Index& index() {
  static const Index i;
  return i;
}

}  // namespace

int keyword_row(const char* text) {
  const Index& ix = index();
  if (!ix.perfect) return find_command_row(text);
  auto t = reinterpret_cast<const unsigned char*>(text);
  // The word: the characters above 0x20, upper-cased as the matching does.
  // It is gathered eight characters at a time in registers.
  Key key;
  std::size_t n = 0;
  auto gather = [&](std::uint64_t& part) {
    for (int i = 0; i < 8; ++i, ++n) {
      unsigned char c = t[n];
      if (c <= 0x20) return false;
      part |= std::uint64_t{upper(c)} << (8 * i);
    }
    return true;
  };
  if (gather(key.part[0]) && gather(key.part[1])) gather(key.part[2]);
  int best = -1;
  if (n == 0) {
    if (ix.empty_row >= 0 && ends_word(t[0])) best = ix.empty_row;
  } else if (n < kMaxWord && ends_word(t[n])) {
    best = ix.literal_row(key, n);
  }
  if (ix.starts_wildcard[upper(t[0])]) {
    for (int i = 0; i < ix.wildcards; ++i) {
      int r = ix.wildcard_rows[i];
      if (best >= 0 && r > best) break;
      if (match_keyword(text, kCommandTable[r].keyword) == 0) return r;
    }
  }
  return best;
}
