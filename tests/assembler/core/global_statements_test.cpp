// HEADER(, LATRANGE(, COPYRIGHT( and GENINCL(: the file header, the latitude
// band, the trailer text and the 180-byte side files.
#include "assembler/core/global_statements.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assembler/core/state.h"
#include "common/bgl.h"
#include "common/console.h"
#include "support/assemble.h"

namespace {

// Put in front of the statement under test, so that a run with a correct statement ends with exit
// code 0.
constexpr const char kValidHeader[] = "HEADER( 1 N1 S1 E1 W1 )\n";

// Latitude >> 7 and longitude units of whole degrees, as the header stores them.
constexpr std::int32_t kN20 = 2222611, kS10 = -1111306, kE40 = 477218588, kW30 = -357913941;
// Longitudes divide the full circle into 2^32 units, so E40 is 40 / 360 * 2^32 = 477218588. These
// two lie near 180 degrees, where it matters which of them is taken as east.
constexpr std::int32_t kE170 = 2028178999, kW170 = -2028178999;

// A file shorter than n gives an empty string, so the comparison fails instead of reading before
// the start.
std::string tail(const std::vector<std::uint8_t>& bgl, std::size_t n) {
  if (bgl.size() < n) return {};
  return std::string(bgl.end() - static_cast<std::ptrdiff_t>(n), bgl.end());
}

std::string trailer_with(const std::string& copyright) { return std::string(kBanner) + " --- " + copyright; }

// ---- HEADER( --------------------------------------------------------------------

TEST(GlobalHeader, StoresTypeAndBoundsInTheFileHeader) {
  // Without a star the bounds are sorted: the larger latitude is north and the larger longitude
  // east, in whatever order they are written. With the star they are taken as they stand, so W170
  // becomes the east bound. 70001 - 65536 = 4465 is what fits the 16-bit type. A missing blank
  // before the closing parenthesis is an error just as a missing parenthesis is. A second HEADER(
  // replaces the first.
  struct Case {
    const char* source;
    std::int16_t type;
    std::int32_t north, south, east, west;
    bool param_error;
  } cases[] = {
      {"HEADER( 1 S10 N20 W30 E40 )\n", 1, kN20, kS10, kE40, kW30, false},
      {"HEADER( 1 N20 S10 E40 W30 )\n", 1, kN20, kS10, kE40, kW30, false},
      {"HEADER( 1 * N20 S10 W170 E170 )\n", 1, kN20, kS10, kW170, kE170, false},
      {"HEADER( 1 S10 N20 W170 E170 )\n", 1, kN20, kS10, kE170, kW170, false},
      {"HEADER( 70001 S10 N20 W30 E40 )\n", 4465, kN20, kS10, kE40, kW30, false},  // low 16 bits
      {"HEADER( 2 S10 N20 W30 E40\n", 2, kN20, kS10, kE40, kW30, true},            // values kept
      {"HEADER( 2 S10 N20 W30 E40)\n", 2, kN20, kS10, kE40, kW30, true},
      {"HEADER( 5 N1 S1 E1 W1 )\nHEADER( 1 S10 N20 W30 E40 )\n", 1, kN20, kS10, kE40, kW30, false},
  };
  for (const auto& c : cases) {
    AsmResult r = assemble(c.source);
    // The header fields read below lie in the first 128 bytes, so the file must be at least that
    // long.
    ASSERT_GE(r.bgl.size(), 128u) << c.source;
    EXPECT_EQ(file_i16(r.bgl, bgl::kTypeCode), c.type) << c.source;
    EXPECT_EQ(file_i32(r.bgl, bgl::kNorthBound), c.north) << c.source;
    EXPECT_EQ(file_i32(r.bgl, bgl::kSouthBound), c.south) << c.source;
    EXPECT_EQ(file_i32(r.bgl, bgl::kEastBound), c.east) << c.source;
    EXPECT_EQ(file_i32(r.bgl, bgl::kWestBound), c.west) << c.source;
    bool reported = r.console.find("Parameter error in line ") != std::string::npos;
    EXPECT_EQ(reported, c.param_error) << c.source << r.console;
    EXPECT_EQ(r.exit_code, c.param_error ? 1 : 0) << c.source << r.console;
  }
}

// The global statements that act once do nothing outside the first pass.
TEST(GlobalStatements, OnlyLatRangeActsOutsideTheFirstPass) {
  // The handlers are called directly, so the pass is whatever the test sets and no other statement
  // touches the state.
  Console console;
  AssemblerState s(console);
  s.pass_id = PassId::Visual;
  handle_header(s, "1 S10 N20 W30 E40 )");
  handle_copyright(s, "text )");
  std::string dir = ::testing::TempDir() + "/global_pass4";
  std::filesystem::create_directories(dir);
  std::string side = dir + "/side.bgl";
  // A file left by an earlier run would make the check for its absence fail.
  std::filesystem::remove(side);
  handle_genincl(s, (side + " 1 N1 S1 E1 W1 N1 S1 E1 W1 )").c_str());
  handle_latrange(s, "N40 N50 )");

  // The comparison takes in the zero bytes and the length, so it also requires the header to be
  // 128 bytes long.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.header), sizeof s.header), std::string(128, '\0'));
  EXPECT_STREQ(s.copyright_text, "");
  EXPECT_FALSE(std::filesystem::exists(side));
  EXPECT_NE(s.lat_range_high, 0);
  EXPECT_FALSE(s.param_error);
  EXPECT_TRUE(console.text().empty());
  std::filesystem::remove_all(dir);
}

// ---- LATRANGE( -------------------------------------------------------------------

TEST(GlobalLatRange, StoresHighWordsOfTheLargerAndSmallerLatitude) {
  // The header keeps latitude >> 7 and this statement latitude >> 16, so the values differ by nine
  // more bits: N20 is 2222611 / 512 = 4341.04, stored as 4341, and S10 is -1111306 / 512 =
  // -2170.5, stored as -2171. For the same reason the smallest southern latitude gives -1, not 0.
  struct Case {
    const char* ops;
    std::int16_t high, low;
    bool param_error;
  } cases[] = {
      {"N40 N50 )", 10852, 8682, false},
      {"N50 N40 )", 10852, 8682, false},
      {"S10 N20 )", 4341, -2171, false},  // the high word of a negative latitude rounds down
      {"S0:0:1 S0:0:1 )", -1, -1, false},
      {"N40 )", 8682, 0, true},         // ) after the first latitude; the missing one reads 0
      {"N40 N50", 10852, 8682, true},
      {"N40 N50)", 10852, 8682, true},
  };
  for (const auto& c : cases) {
    Console console;
    AssemblerState s(console);
    s.pass_id = PassId::Ndb;
    handle_latrange(s, c.ops);
    EXPECT_EQ(s.lat_range_high, c.high) << c.ops;
    EXPECT_EQ(s.lat_range_low, c.low) << c.ops;
    EXPECT_EQ(s.param_error, c.param_error) << c.ops;
    // The handler only sets param_error; it does not count the error itself.
    EXPECT_EQ(s.error_count, 0) << c.ops;
  }
}

// ---- COPYRIGHT( ------------------------------------------------------------------

TEST(GlobalCopyright, TextStandsAtTheEndOfTheFile) {
  // At most 64 characters are stored. The rest of a word cut there is passed over, and then the
  // closing parenthesis must follow. So 64 x with yz is accepted, but 60 x with \" abcdefg hij\"
  // keeps \" abc\", passes over defg and fails at hij.
  const std::string sixty_four(64, 'x');
  struct Case {
    std::string statement;
    std::string stored;  // empty: no " --- " part in the trailer
    bool param_error;
  } cases[] = {
      {"COPYRIGHT( (c_1999) my {own} scenery )", "(c_1999", true},  // the text ends at the first )
      {"COPYRIGHT( my_{own} scenery   )", "my_{own} scenery", false},
      {"COPYRIGHT( " + sixty_four + " )", sixty_four, false},
      {"COPYRIGHT( " + sixty_four + "yz )", sixty_four, false},           // cut inside the last word
      {"COPYRIGHT( " + std::string(60, 'x') + " abcdefg hij )", std::string(60, 'x') + " abc", true},
      {"COPYRIGHT( " + sixty_four + " more )", sixty_four, true},
      {"COPYRIGHT( no close", "no close", true},
      {"COPYRIGHT( text)", "text", true},
      {"COPYRIGHT( )", "", true},  // the check moves past the ')' where nothing was copied
      {"COPYRIGHT( ) )", "", false},
      {"COPYRIGHT( \xC4rger )", "", false},  // a text beginning with a high byte stays out of the trailer
      {"COPYRIGHT( first )\nCOPYRIGHT( second )", "second", false},
  };
  for (const auto& c : cases) {
    AsmResult r = assemble(std::string(kValidHeader) + c.statement + "\n");
    if (c.stored.empty()) {
      EXPECT_EQ(tail(r.bgl, std::string(kBanner).size()), kBanner) << c.statement;
      // A zero byte right before the banner shows that the trailer starts with it. The byte is
      // built as a one-character string because a literal starting with a zero would read as
      // empty.
      EXPECT_EQ(tail(r.bgl, std::string(kBanner).size() + 1), std::string(1, '\0') + kBanner) << c.statement;
    } else {
      EXPECT_EQ(tail(r.bgl, trailer_with(c.stored).size()), trailer_with(c.stored)) << c.statement;
    }
    bool reported = r.console.find("Parameter error in line ") != std::string::npos;
    EXPECT_EQ(reported, c.param_error) << c.statement << '\n' << r.console;
  }
}

// ---- GENINCL( and GENEXCL( ---------------------------------------------------------

std::vector<std::uint8_t> expected_side_file(std::int16_t value, const std::int32_t first[4],
                                             const std::int32_t second[4]) {
  // The parts are a 128-byte header, 32 bytes of identification, the byte 3 at 160, a 16-bit value
  // and four 32-bit bounds. They end at 163 + 16 = 179, so the last byte of the 180 stays zero.
  std::vector<std::uint8_t> f(180, 0);
  bgl::put_i16(f.data(), 1);
  for (int i = 0; i < 4; ++i) bgl::put_i32(f.data() + 2 + 4 * i, first[i]);
  // The header field at 114 holds the offset at which the byte 3 and its operands begin.
  bgl::put_i32(f.data() + 114, 160);
  // The limit of 32 keeps a longer text from running into the byte at 160.
  for (std::size_t i = 0; kIdentText[i] != '\0' && i < 32; ++i) f[128 + i] = static_cast<std::uint8_t>(kIdentText[i]);
  f[160] = 3;
  bgl::put_i16(f.data() + 161, value);
  for (int i = 0; i < 4; ++i) bgl::put_i32(f.data() + 163 + 4 * i, second[i]);
  return f;
}

TEST(GlobalGenIncl, WritesTheSideFileByteForByte) {
  // The arrays are in file order: north, south, east, west. In the starred one east and west stay
  // as written, while the others are sorted.
  const std::int32_t first[4] = {kN20, kS10, kE40, kW30};
  const std::int32_t starred[4] = {kN20, kS10, kW170, kE170};
  const std::int32_t second[4] = {kN20, kS10, kE170, kW170};
  struct Case {
    const char* statement;
    // The value is read as hexadecimal with or without 0x and cut to its low 16 bits, so 12345
    // becomes 0x2345. Saturation gives a largest long, whose low bits are all ones and read as -1,
    // or a smallest long, whose low bits are 0. Text without digits gives 0.
    std::int16_t value;
    const std::int32_t* first;
    const std::int32_t* second;
    bool param_error;
  } cases[] = {
      {"GENINCL( side.bgl 1F S10 N20 W30 E40 N20 S10 E170 W170 )", 0x1F, first, second, false},
      {"GENEXCL( side.bgl 0x1f N20 S10 E40 W30 S10 N20 W170 E170 )", 0x1F, first, second, false},
      {"GENINCL( side.bgl -1 * N20 S10 W170 E170 N20 S10 E170 W170 )", -1, starred, second, false},
      {"GENINCL( side.bgl 12345 S10 N20 W30 E40 N20 S10 E170 W170 )", 0x2345, first, second, false},
      {"GENINCL( side.bgl zz S10 N20 W30 E40 N20 S10 E170 W170 )", 0, first, second, false},
      {"GENINCL( side.bgl +0X1F S10 N20 W30 E40 N20 S10 E170 W170 )", 0x1F, first, second, false},
      {"GENINCL( side.bgl -0x10 S10 N20 W30 E40 N20 S10 E170 W170 )", -16, first, second, false},
      // Out of range: the value saturates as strtol does instead of wrapping.
      {"GENINCL( side.bgl 123456789ABCDEF0123 S10 N20 W30 E40 N20 S10 E170 W170 )", -1, first, second, false},
      {"GENINCL( side.bgl -123456789ABCDEF0123 S10 N20 W30 E40 N20 S10 E170 W170 )", 0, first, second, false},
      {"GENINCL( side.bgl 1F S10 N20 W30 E40 N20 S10 E170 W170", 0x1F, first, second, true},  // written anyway
  };
  for (const auto& c : cases) {
    AsmResult r = assemble(std::string(kValidHeader) + c.statement + "\n");
    // Comparing hex text covers the length as well, and a failure shows readable bytes.
    EXPECT_EQ(hex(read_file(r.dir + "/side.bgl")), hex(expected_side_file(c.value, c.first, c.second)))
        << c.statement;
    bool reported = r.console.find("Parameter error in line ") != std::string::npos;
    EXPECT_EQ(reported, c.param_error) << c.statement << '\n' << r.console;
  }
}

// The main output must be identical with and without the statements. Both write the same side
// file, so the value 2 shows that the second replaced the first.
TEST(GlobalGenIncl, LeavesTheMainOutputAloneAndTheLastStatementWins) {
  AsmResult plain = assemble(kValidHeader);
  AsmResult with = assemble(std::string(kValidHeader) +
                            "GENINCL( side.bgl 1 N1 S1 E1 W1 N1 S1 E1 W1 )\n"
                            "GENINCL( side.bgl 2 N1 S1 E1 W1 N1 S1 E1 W1 )\n");
  EXPECT_EQ(with.exit_code, 0) << with.console;
  EXPECT_EQ(hex(with.bgl), hex(plain.bgl));
  std::vector<std::uint8_t> side = read_file(with.dir + "/side.bgl");
  ASSERT_EQ(side.size(), 180u);
  EXPECT_EQ(bgl::get_i16(side.data() + 161), 2);
}

// The source is read in several passes, but the file is written only in the first, so the message
// may appear once. The search for the parameter error starts at the message and so also checks
// their order.
TEST(GlobalGenIncl, UnwritableFileIsReportedOnce) {
  AsmResult r = assemble(std::string(kValidHeader) + "GENINCL( no/such/dir/side.bgl 1 N1 S1 E1 W1 N1 S1 E1 W1 )\n");
  EXPECT_EQ(r.exit_code, 1);
  const std::string message = "cannot write \"no/such/dir/side.bgl\"\n";
  std::size_t at = r.console.find(message);
  ASSERT_NE(at, std::string::npos) << r.console;
  EXPECT_EQ(r.console.find(message, at + 1), std::string::npos) << "reported in more than one pass";
  EXPECT_NE(r.console.find("Parameter error in line ", at), std::string::npos);
}

// A side file must never replace a file of the run itself.
TEST(GlobalGenIncl, RefusesToOverwriteTheSourceOutputOrAnOpenInclude) {
  struct Case {
    // The spelling with ./ names the same file as src.scn, so comparing the names as text would
    // not be enough.
    const char* side_name;
    const char* message;
  } cases[] = {
      {"src.scn", "file is the source file, not overwritten"},
      {"./src.scn", "file is the source file, not overwritten"},
      {"out.bgl", "file is the output file, not overwritten"},
      {"inc.scn", "file is being read, not overwritten"},
  };
  for (const auto& c : cases) {
    std::string statement = std::string("GENINCL( ") + c.side_name + " 1 N1 S1 E1 W1 N1 S1 E1 W1 )\n";
    std::string source = std::string(kValidHeader) + "INCLUDE( inc.scn )\n";
    // The GENINCL( stands inside inc.scn itself, so that file is still open when the statement
    // names it as its target.
    AsmResult r = assemble(source, {{"inc.scn", statement}});
    EXPECT_EQ(r.exit_code, 1) << c.side_name;
    EXPECT_NE(r.console.find(std::string("  -> ") + c.message + "\n"), std::string::npos)
        << c.side_name << '\n' << r.console;
    std::vector<std::uint8_t> src = read_file(r.dir + "/src.scn");
    EXPECT_EQ(std::string(src.begin(), src.end()), source) << c.side_name;
    std::vector<std::uint8_t> inc = read_file(r.dir + "/inc.scn");
    EXPECT_EQ(std::string(inc.begin(), inc.end()), statement) << c.side_name;
    // A side file has exactly 180 bytes, so a longer out.bgl cannot be one.
    ASSERT_GT(r.bgl.size(), 180u) << c.side_name;
    EXPECT_EQ(file_i16(r.bgl, bgl::kTypeCode), 1) << c.side_name;
  }

  // the source named by a path longer than any fixed name field
  std::string long_path;
  // 150 times ./ adds 300 characters and still leads to the same src.scn.
  for (int i = 0; i < 150; ++i) long_path += "./";
  const std::string source = std::string(kValidHeader) + "GENINCL( src.scn 1 N1 S1 E1 W1 N1 S1 E1 W1 )\n";
  AsmResult r = run_in_dir({long_path + "src.scn", "out.bgl"}, {{"src.scn", source}});
  EXPECT_NE(r.console.find("  -> file is the source file, not overwritten\n"), std::string::npos) << r.console;
  std::vector<std::uint8_t> src = read_file(r.dir + "/src.scn");
  EXPECT_EQ(std::string(src.begin(), src.end()), source);
}

}  // namespace
