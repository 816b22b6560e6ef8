// Helpers for the linker tests: BGL files built byte by byte, a fixture that
// runs the linker in a fresh directory, and a checker that walks a whole
// output file the way a reader would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/bgl.h"

namespace torbind_test {

using Bytes = std::vector<std::uint8_t>;

// A BGL file under construction: starts as a zero header; sections are
// appended and their header fields set by begin_section.
struct Bgl {
  Bytes bytes = Bytes(bgl::kHeaderSize, 0);
  std::size_t section_start = 0;

  std::int32_t size() const { return static_cast<std::int32_t>(bytes.size()); }
  std::int32_t rel() const { return size() - static_cast<std::int32_t>(section_start); }

  Bgl& u8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); return *this; }
  Bgl& u16(std::uint32_t v) { return u8(v).u8(v >> 8); }
  Bgl& i32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    return u16(u).u16(u >> 16);
  }
  Bgl& raw(const Bytes& b) { bytes.insert(bytes.end(), b.begin(), b.end()); return *this; }
  Bgl& text(const std::string& t) {
    for (char c : t) bytes.push_back(static_cast<std::uint8_t>(c));
    return *this;
  }
  Bgl& band(std::int16_t lo, std::int16_t hi, std::int32_t off) { return u8(0x15).u16(static_cast<std::uint16_t>(lo)).u16(static_cast<std::uint16_t>(hi)).i32(off); }

  void set_i16(std::size_t at, std::int32_t v) { bgl::put_i16(bytes.data() + at, v); }
  void set_i32(std::size_t at, std::int32_t v) { bgl::put_i32(bytes.data() + at, v); }
  void begin_section(int number) {
    section_start = bytes.size();
    set_i32(bgl::kSections[number].header_offset, size());
  }
  void bounds(std::int32_t n, std::int32_t s, std::int32_t e, std::int32_t w) {
    set_i32(bgl::kNorthBound, n);
    set_i32(bgl::kSouthBound, s);
    set_i32(bgl::kEastBound, e);
    set_i32(bgl::kWestBound, w);
  }
};

inline const std::string kAsmIdent = "  TORVEX Vers. 1.45 \n";

// A record of `length` bytes: first byte `kind`, then a counting pattern
// starting at `seed`.
Bytes record(std::uint8_t kind, std::size_t length, std::uint8_t seed);
// As record(), with a 16-bit length field at `at` holding `value`.
Bytes record_with_u16(std::uint8_t kind, std::size_t length, std::size_t at, std::uint32_t value, std::uint8_t seed);

// An input holding one VOR on frequency index `index` in one band.
Bgl vor_file(int index, std::int16_t lo, std::int16_t hi, std::uint8_t seed, std::int16_t type = 1);

// One band-list section (9, 13, 14, 15 or 16) holding `lists`, one band each.
void add_band_section(Bgl& g, int number, const std::vector<Bytes>& lists, std::int16_t lo0 = 100);

// An input with every mergeable section filled with a few records.
Bgl rich_file();

// Walks a whole output; returns "" when every directory, offset and list is
// in order, else what is wrong.
std::string check_well_formed(const Bytes& file);

class LinkerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void write(const std::string& name, const Bytes& b);
  void write(const std::string& name, const Bgl& g) { write(name, g.bytes); }
  void write_text(const std::string& name, const std::string& text);
  Bytes read(const std::string& name);

  // Runs the linker with these arguments (program name added) and keeps
  // what it printed in `console`.
  int run(std::vector<std::string> args);

  std::string console;
  std::string errors;  // standard error: the reports of the gnu and JSON forms

 private:
  std::filesystem::path old_cwd_;
  std::filesystem::path dir_;
};

}  // namespace torbind_test
