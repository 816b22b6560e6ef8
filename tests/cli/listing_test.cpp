// The listing: the file lines rebuild the whole output file, every byte a
// statement made is traced to it, and labels appear with their offsets.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "golden/golden_files.h"
#include "support/assemble.h"

namespace {

// Applies every "@OFFSET BYTES ; ORIGIN" line in order.
std::vector<std::uint8_t> rebuild(const std::string& listing) {
  std::vector<std::uint8_t> file;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] != '@') continue;
    std::size_t pos = std::stoul(line.substr(1, 8), nullptr, 16);
    std::istringstream bytes(line.substr(9, line.find(';') - 9));
    std::string b;
    while (bytes >> b) {
      if (file.size() <= pos) file.resize(pos + 1);
      file[pos++] = static_cast<std::uint8_t>(std::stoul(b, nullptr, 16));
    }
  }
  return file;
}

std::string listing_of(const AsmResult& r) {
  const std::vector<std::uint8_t> text = read_file(r.dir + "/out.lst");
  return std::string(text.begin(), text.end());
}

std::map<std::string, std::string> golden_files() {
  return {{"airfield.scn", golden::read_text("airfield.scn")},
          {"approach.scn", golden::read_text("approach.scn")},
          {"approach_nav.inc", golden::read_text("approach_nav.inc")},
          {"approach_lights.mac", golden::read_text("approach_lights.mac")}};
}

// Many visual blocks, so that the visual section is written in several
// chunks while the pass runs, and one block with labels and jumps.
std::string chunked_source() {
  std::string src = "HEADER( 1 N47:35 N47:25 E8:40 E8:25 )\nLATRANGE( N47:25 N47:35 )\n";
  std::string data = "DBX(";
  for (int i = 0; i < 200; ++i) {
    data += ' ';
    data += std::to_string(i % 100);
  }
  data += " )\n";
  for (int b = 0; b < 200; ++b) src += "AREA( 5 N47:30 E8:33 40 )\n  " + data + "ENDA\n";
  src += "AREA( 5 N47:30 E8:33 40 )\n  JUMP( :a )\n:b\n  DBX( 1 )\n:a\n  JUMP( :b )\nENDA\n";
  return src;
}

TEST(Listing, FileLinesRebuildTheWholeOutput) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> files;
  } cases[] = {
      {"example", {"-l", "out.lst", "airfield.scn", "out.bgl"}, golden_files()},
      {"include and macro files", {"--listing", "out.lst", "approach.scn", "out.bgl"}, golden_files()},
      {"visual chunks", {"-l", "out.lst", "src.scn", "out.bgl"}, {{"src.scn", chunked_source()}}},
      {"faulty statements", {"-l", "out.lst", "src.scn", "out.bgl"},
       {{"src.scn", "VOR( x )\nAREA( 5 N47:30 E8:33 40 )\nJUMP( :nowhere )\nENDA\nMENU( M )\n"
                    "MENUENTRY( N47:00 E9:00 1350 90 118.75 121.8 1 110.00 2 R )\n"}}},
      {"aborted run", {"-l", "out.lst", "src.scn", "out.bgl"}, {{"src.scn", std::string(40, '\n') + [] {
                                                                   std::string s;
                                                                   for (int i = 0; i < 40; ++i) s += "VOR( x )\n";
                                                                   return s;
                                                                 }()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AsmResult r = run_in_dir(c.args, c.files);
    ASSERT_FALSE(r.bgl.empty());
    const std::string listing = listing_of(r);
    ASSERT_FALSE(listing.empty());
    EXPECT_EQ(hex(rebuild(listing)), hex(r.bgl));
    EXPECT_NE(listing.find("\n== end\n"), std::string::npos);
  }
}

TEST(Listing, BytesAreTracedToTheirStatementsAndLabelsToTheirOffsets) {
  AsmResult r = run_in_dir({"-l", "out.lst", "approach.scn", "out.bgl"}, golden_files());
  const std::string listing = listing_of(r);
  // A record from the include file: its statement line and its file line.
  const std::size_t vor = listing.find("approach_nav.inc:2     VOR/ILS record     04 01");
  ASSERT_NE(vor, std::string::npos) << listing;
  const std::string number = listing.substr(listing.rfind('#', vor), listing.find(' ', listing.rfind('#', vor)) -
                                                                          listing.rfind('#', vor));
  EXPECT_NE(listing.find("04 01 00 00 1f ac e0 27 92 75 06 2c 01 ef fe 41  ; " + number + " approach_nav.inc:2"),
            std::string::npos);
  // Instructions of a macro file inside a block, with the offset in the block.
  EXPECT_NE(listing.find("approach_lights.mac:3  block 0 +0x0030    05 10"), std::string::npos);
  EXPECT_NE(listing.find("label :done = +0x0038"), std::string::npos);
  // The table of labels at the end, per block.
  const std::size_t table = listing.find("== labels per block");
  ASSERT_NE(table, std::string::npos);
  const std::string labels = listing.substr(table);
  EXPECT_NE(labels.find(":over001"), std::string::npos);
  EXPECT_NE(labels.find(":done                 +0x0038"), std::string::npos) << labels;
  EXPECT_NE(labels.find(":e16                  +0x0034"), std::string::npos);
  // The writers' bytes are named.
  for (const char* writer : {"; header placeholder", "; identification text", "; NDB writer: band head",
                             "; VOR/ILS writer: end mark", "; trailer", "; final header",
                             "; Synth writer: index rewritten with its offsets"})
    EXPECT_NE(listing.find(writer), std::string::npos) << writer;
  // A statement that writes nothing is a source line of the first pass only.
  std::size_t count = 0;
  for (std::size_t at = listing.find("| LATRANGE("); at != std::string::npos; at = listing.find("| LATRANGE(", at + 1))
    ++count;
  EXPECT_EQ(count, 1u);
}

TEST(Listing, MacroLinesThatWriteNothingAreListedOnce) {
  // Macro files are not read in the first pass, and are called twice here.
  AsmResult r = run_in_dir({"-l", "out.lst", "src.scn", "out.bgl"},
                           {{"src.scn", "HEADER( 1 N47:35 N47:25 E8:40 E8:25 )\nAREA( 5 N47:30 E8:33 40 )\n"
                                        "MACRO( m.mac 07 )\nMACRO( m.mac 07 )\nENDA\n"},
                            {"m.mac", "DBX( %1 )\n; between\nDBX( 08 )\n"}});
  const std::string listing = listing_of(r);
  std::size_t count = 0;
  for (std::size_t at = listing.find("| ; between"); at != std::string::npos; at = listing.find("| ; between", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << listing;
  EXPECT_NE(listing.find("m.mac:2"), std::string::npos);
}

TEST(Listing, ANameOfAnIncludeFileIsRefusedAndTheFileKept) {
  AsmResult r = run_in_dir({"-I", "sub", "-l", "sub/a.inc", "src.scn", "out.bgl"},
                           {{"src.scn", "INCLUDE( a.inc )\n"}, {"sub/a.inc", "; kept\n"}});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.console.find("listing file \"sub/a.inc\" is an input file, not overwritten"), std::string::npos)
      << r.console;
  const std::vector<std::uint8_t> kept = read_file(r.dir + "/sub/a.inc");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "; kept\n");
}

}  // namespace
