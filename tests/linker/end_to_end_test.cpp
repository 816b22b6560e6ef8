// Two sources assembled by the assembler and merged by the linker.
#include <gtest/gtest.h>

#include "assembler/driver/driver.h"
#include "common/bgl.h"
#include "common/console.h"
#include "linker_test_support.h"

namespace torbind_test {
namespace {

class EndToEnd : public LinkerTest {
 protected:
  // Writes the source, runs the assembler in this process and leaves name.bgl in the fixture's
  // directory for the linker. The assertion inside returns from this helper alone, so after a
  // failure here the test body still goes on.
  void assemble(const std::string& name, const std::string& source) {
    write_text(name + ".scn", source);
    // The paths need named strings because argv keeps their c_str() pointers until run_torvex
    // returns.
    std::string src = name + ".scn", out = name + ".bgl";
    const char* argv[] = {"torvex", src.c_str(), out.c_str()};
    Console c;
    ASSERT_EQ(run_torvex(3, argv, c), 0) << c.text();
  }
};

// Both VORs use 113.90, so stations from two files meet in one frequency slot, while b's ILS on
// 110.30 takes a slot of its own.
TEST_F(EndToEnd, AssembledFilesMergeSectionBySection) {
  assemble("a",
           "HEADER( 1 N47:35 N47:25 E8:40 E8:25 )\nLATRANGE( N47 N48 )\n"
           "VOR( 113.90 1 1F 0 AAA First N47:30 E8:30 400 2 )\n"
           "NDB( 385 1 A Alpha N47:31 E8:30 150 )\n"
           "AREA( 5 N47:30 E8:33 40 )\n JUMP( :x )\n DBX( 01 02 )\n:x\n RETURN\nENDA\n"
           "MENU( First )\nMENUENTRY( N47 E8 0 0 118 118 0 110 0 One )\n");
  assemble("b",
           "HEADER( 2 N46:35 N46:25 E7:40 E7:25 )\n"
           "VOR( 113.90 1 1F 0 BBB Second N46:30 E7:30 400 2 )\n"
           "ILS( 110.30 1 1F 270 IBB Loc N46:30 E7:34 100 2 N46:30 E7:33 1400 3 )\n"
           "AREA( 5 N46:30 E7:33 40 )\n RETURN\nENDA\n"
           "MENU( Second )\nMENUENTRY( N46 E7 0 0 118 118 0 110 0 Two )\n");
  Bytes a = read("a.bgl"), b = read("b.bgl");
  ASSERT_EQ(run({"out.bgl", "a.bgl", "b.bgl"}), 0) << console;
  Bytes out = read("out.bgl");
  ASSERT_FALSE(out.empty()) << console;
  EXPECT_EQ(check_well_formed(out), "");

  // header: smallest type, outermost bounds, index covering both inputs
  EXPECT_EQ(bgl::get_i16(out.data() + bgl::kTypeCode), 1);
  // File a lies wholly north of b (47:25 to 47:35 against 46:25 to 46:35), so the two bounds must
  // come from different inputs.
  EXPECT_EQ(bgl::get_i32(out.data() + bgl::kNorthBound), bgl::get_i32(a.data() + bgl::kNorthBound));
  EXPECT_EQ(bgl::get_i32(out.data() + bgl::kSouthBound), bgl::get_i32(b.data() + bgl::kSouthBound));
  // The low end comes from b's ILS on 110.30 and the high end from the VORs on 113.90.
  EXPECT_EQ(bgl::get_i16(out.data() + bgl::kFirstFreqIndex), bgl::freq_index(11030));
  EXPECT_EQ(bgl::get_i16(out.data() + bgl::kLastFreqIndex), bgl::freq_index(11390));

  // every station and every visual block of both inputs is in the output
  auto contains = [&](const Bytes& hay, const std::string& needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
  };
  for (const char* text : {"First", "Second", "Alpha", "Loc", "One", "Two"}) EXPECT_TRUE(contains(out, text)) << text;
  // A header offset of 0 means that the section is absent.
  for (std::size_t field : {bgl::kVorIlsOffset, bgl::kVisualOffset, bgl::kMenuOffset, bgl::kNdbOffset})
    EXPECT_NE(bgl::get_i32(out.data() + field), 0) << field;
  // The 2 counts the bands on 113.90, one from each input.
  EXPECT_NE(console.find("  113.90  ->  2"), std::string::npos) << console;
}

}  // namespace
}  // namespace torbind_test
