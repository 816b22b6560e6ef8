// Damaged inputs: the linker must report them, leave their broken parts out,
// never read outside an input, and still write a well-formed output.
#include <functional>

#include "linker/linker_test_support.h"

namespace torbind_test {
namespace {

// Reads without a bounds check, so the caller must know that four bytes remain from `at`.
std::int32_t field(const Bytes& f, std::size_t at) { return bgl::get_i32(f.data() + at); }
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class RobustnessTest : public LinkerTest {
 protected:
  // Links good.bgl (one VOR on 113.90 MHz) with bad.bgl, with bad.bgl as the
  // first and as the second input; the good part must always arrive, and
  // bad.bgl must be left as it was. `console` keeps the second run.
  void link_with_good(const Bytes& bad, const std::string& what) {
    // The frequency index 118 stands for 113.90 MHz, the line looked for in the console below.
    write("good.bgl", vor_file(118, 1, 2, 0x70));
    write("bad.bgl", bad);
    // The first name is the output, the rest are the inputs. Both orders are run because damage
    // could upset either what was already collected or what is still to be read.
    for (const auto& args : {std::vector<std::string>{"out.bgl", "bad.bgl", "good.bgl"},
                             std::vector<std::string>{"out.bgl", "good.bgl", "bad.bgl"}}) {
      const int code = run(args);
      // Unknown record kinds are copied but fail the run; other damage is left out.
      ASSERT_EQ(code, has(console, "fatal error") ? 1 : 0) << what << "\n" << console;
      const Bytes out = read("out.bgl");
      // A fatal assertion leaves only this helper, not the test that called it, so the long loops
      // below ask HasFatalFailure() after each call.
      ASSERT_EQ(check_well_formed(out), "") << what << "\n" << console;
      EXPECT_TRUE(has(console, "  113.90  -> ")) << what << "\n" << console;
      EXPECT_TRUE(has(console, "max entry count = ")) << what;
      // Inputs are read back and compared byte for byte, since the linker may write only to
      // out.bgl.
      EXPECT_EQ(read("bad.bgl"), bad) << what;
    }
  }
};

// `build` gets a fresh Bgl and damages it; `message` must then occur somewhere in the console
// text, so further lines around it do no harm.
struct BrokenCase {
  const char* what;
  std::function<void(Bgl&)> build;
  std::string message;
};

// Starts section 0 with a frequency index of one 5-byte entry, as first and last index are both
// 118. `band_offset` counts from the section start: 5 points just behind the entry, while 1000 in
// a section at 128 gives the 1128 named in the message.
void vor_with_band_at(Bgl& g, std::int32_t band_offset) {
  g.begin_section(0);
  g.set_i16(bgl::kFirstFreqIndex, 118);
  g.set_i16(bgl::kLastFreqIndex, 118);
  g.u8(1).i32(band_offset);
}

TEST_F(RobustnessTest, BrokenInputs) {
  // Sections begin at 128 here, right after the header, and the messages give file positions:
  // offset 99999 is reported as 100127, and -1000 as -872. A band entry takes 9 bytes, so with its
  // end byte the records start at offset 10, position 138. With last index 200 the frequency index
  // would need 83 entries of 5 bytes, but only one is there. A menu group head takes 7 bytes,
  // which makes 7 the smallest sound length and 3 too short.
  const BrokenCase cases[] = {
      {"file shorter than a header", [](Bgl& g) { g.bytes.resize(50); },
       "input file bad.bgl: shorter than its 128-byte header, left out\n"},
      {"empty file", [](Bgl& g) { g.bytes.clear(); }, "input file bad.bgl: shorter than its 128-byte header, left out\n"},
      {"frequency index past the end", [](Bgl& g) { vor_with_band_at(g, 0); g.set_i16(bgl::kLastFreqIndex, 200); },
       "input file bad.bgl: VOR and ILS frequency index lies outside the file, section left out\n"},
      {"frequency indexes reversed", [](Bgl& g) { vor_with_band_at(g, 0); g.set_i16(bgl::kFirstFreqIndex, 119); },
       "input file bad.bgl: VOR and ILS frequency indexes 119 to 118 are reversed, section left out\n"},
      {"section 0 inside the header", [](Bgl& g) { g.set_i32(bgl::kVorIlsOffset, 20); g.bytes.resize(300, 0); },
       "input file bad.bgl: VOR and ILS frequency index lies outside the file, section left out\n"},
      {"band list past the end", [](Bgl& g) { vor_with_band_at(g, 1000); },
       "input file bad.bgl: VOR and ILS record list at 1128 lies outside the file, left out\n"},
      {"band list without an end", [](Bgl& g) { vor_with_band_at(g, 5); g.band(3, 4, 5); },
       "input file bad.bgl: VOR and ILS directory runs past the end of the file, rest left out\n"},
      {"VOR record cut short", [](Bgl& g) { vor_with_band_at(g, 5); g.band(3, 4, 15).u8(0).raw(record(4, 30, 1)); },
       "input file bad.bgl: VOR and ILS record list runs past the end of the file, rest left out\n"},
      {"section start past the end", [](Bgl& g) { g.set_i32(bgl::kNdbOffset, 5000); },
       "input file bad.bgl: NDB starts outside the file, left out\n"},
      {"negative section start", [](Bgl& g) { g.set_i32(bgl::kNdbOffset, -7); },
       "input file bad.bgl: NDB starts outside the file, left out\n"},
      {"band data offset past the end", [](Bgl& g) { g.begin_section(14); g.band(1, 2, 99999).u8(0); },
       "input file bad.bgl: NDB record list at 100127 lies outside the file, left out\n"},
      {"negative band data offset", [](Bgl& g) { g.begin_section(14); g.band(1, 2, -1000).u8(0); },
       "input file bad.bgl: NDB record list at -872 lies outside the file, left out\n"},
      {"record list without an end", [](Bgl& g) { g.begin_section(14); g.band(1, 2, 10).u8(0).raw(record(4, 42, 1)); },
       "input file bad.bgl: NDB record list runs past the end of the file, rest left out\n"},
      {"record length below its head", [](Bgl& g) { add_band_section(g, 9, {record_with_u16(5, 14, 10, 5, 1)}); },
       "input file bad.bgl: Sect. 9 static visual record of kind 5 at 138 has bad length 5, rest of list left out\n"},
      {"one-byte length 0", [](Bgl& g) { Bytes r = record(4, 8, 1); r[1] = 0; add_band_section(g, 16, {r}); },
       "input file bad.bgl: Markers, LandMe, etc. record of kind 4 at 138 has bad length 0, rest of list left out\n"},
      {"record length past the end", [](Bgl& g) { g.begin_section(13); g.band(1, 2, 10).u8(0).raw(record_with_u16(4, 12, 10, 900, 1)); },
       "input file bad.bgl: ATIS record list runs past the end of the file, rest left out\n"},
      {"synth index without an end", [](Bgl& g) { g.begin_section(3); g.u8(0x16).u16(1).i32(7); },
       "input file bad.bgl: Synth 3 blocks directory runs past the end of the file, rest left out\n"},
      {"menu group of length 0", [](Bgl& g) { g.begin_section(11); g.u8(1).u16(0).i32(8).u8(0).u8(0); },
       "input file bad.bgl: Airport menu group record at 128 has bad length 0, rest left out\n"},
      {"menu group shorter than its head", [](Bgl& g) { g.begin_section(11); g.u8(1).u16(3).i32(8).u8(0).u8(0); },
       "input file bad.bgl: Airport menu group record at 128 has bad length 3, rest left out\n"},
      {"menu group past the end", [](Bgl& g) { g.begin_section(11); g.u8(1).u16(400).i32(8).u8(0).u8(0); },
       "input file bad.bgl: Airport menu directory runs past the end of the file, rest left out\n"},
      {"menu entry list outside", [](Bgl& g) { g.begin_section(11); g.u8(1).u16(7).i32(-500).u8(0); },
       "input file bad.bgl: Airport menu record list at -372 lies outside the file, left out\n"},
  };
  for (const BrokenCase& c : cases) {
    Bgl g;
    c.build(g);
    link_with_good(g.bytes, c.what);
    // The console is that of the second run, where bad.bgl was the last input.
    EXPECT_TRUE(has(console, c.message)) << c.what << "\n" << console;
  }
}

TEST_F(RobustnessTest, GoodGroupsBeforeABadOneAreKept) {
  Bgl g;
  g.begin_section(11);
  // Length 8 is the 7-byte head plus the one letter. Entry offset 16 skips both groups (8 + 7
  // bytes) and the end byte at 15.
  g.u8(1).u16(8).i32(16).text("A");          // a sound group
  g.u8(1).u16(0).i32(16);                    // a group whose walk would never move on
  g.u8(0).raw(record_with_u16(3, 4, 1, 4, 1)).u8(0);
  link_with_good(g.bytes, "menu");
  const Bytes out = read("out.bgl");
  const std::int32_t start = field(out, bgl::kMenuOffset);
  // Zero means that the output has no menu section, and the checks below would then read the
  // header instead.
  ASSERT_NE(start, 0);
  EXPECT_EQ(out[start], 1);
  EXPECT_EQ(out[start + 8], 0);  // one group, then the end of the directory
  // The entry offset sits behind the kind byte and the 16-bit length. It shrinks from 16 to 9,
  // because the written directory holds only the 8-byte group and its end byte.
  EXPECT_EQ(field(out, start + 3), 9);
}

TEST_F(RobustnessTest, EveryTruncation) {
  const Bytes whole = rich_file().bytes;
  // Runs from the empty file up to one byte short of the whole, so cuts fall inside the header,
  // the directories and the records alike.
  for (std::size_t len = 0; len < whole.size(); ++len) {
    link_with_good(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(len)),
                   "cut at " + std::to_string(len));
    // Stops at the first fatal failure, as the following lengths would mostly repeat it.
    if (HasFatalFailure()) return;
  }
}

TEST_F(RobustnessTest, EveryByteDamaged) {
  const Bytes whole = rich_file().bytes;
  for (std::size_t at = 0; at < whole.size(); ++at) {
    // Zero is the byte that ends directories and lists, and it can also turn a length into 0. 0xFF
    // as the top byte of an offset makes it negative.
    for (std::uint8_t v : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x15}}) {
      // Starts from the whole file each time, so that exactly one byte differs and a failure can
      // be pinned to the position in its message.
      Bytes bad = whole;
      // The byte already has this value, so the file would not be damaged at all.
      if (bad[at] == v) continue;
      bad[at] = v;
      link_with_good(bad, "byte " + std::to_string(at) + " = " + std::to_string(v));
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace torbind_test
