// The linker map: its parts cover the output without gap or overlap, each
// section is its directory plus the lists the map names, every list row
// points at the same bytes in its input and in the output, and left-out
// inputs carry their reason.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assembler/driver/driver.h"
#include "common/bgl.h"
#include "common/console.h"
#include "golden/golden_files.h"
#include "linker/driver.h"
#include "support/assemble.h"

namespace fs = std::filesystem;

namespace {

// What one link run leaves behind for a test to look at. The folder stays in dir, so a test can
// read the files in it or run the linker there again; map stays empty when the run wrote no
// out.map.
struct Linked {
  int exit_code = 0;
  std::string console;
  std::string map;
  std::string dir;
};

// Assembles the two golden sources into a.bgl and b.bgl, adds a damaged
// input, and links them with --map in the same folder.
Linked link_with_map(const std::vector<std::string>& extra_args) {
  // short.bgl holds 22 characters of plain text, fewer than the 128 bytes of a header, so the
  // linker has to leave the whole file out. The last argument names the file that run_in_dir reads
  // back.
  AsmResult a = run_in_dir({"airfield.scn", "a.bgl"},
                           {{"airfield.scn", golden::read_text("airfield.scn")},
                            {"approach.scn", golden::read_text("approach.scn")},
                            {"approach_nav.inc", golden::read_text("approach_nav.inc")},
                            {"approach_lights.mac", golden::read_text("approach_lights.mac")},
                            {"short.bgl", "too short for a header"}},
                           "a.bgl");
  Linked r;
  r.dir = a.dir;
  const fs::path old = fs::current_path();
  // The tools are given bare file names, so the process has to stand in the job's folder while
  // they run. The folder belongs to the whole process, hence the return to old before the function
  // ends.
  fs::current_path(a.dir);
  {
    // The assembler gets a console of its own so that r.console holds the linker's text alone.
    Console quiet;
    const char* argv[] = {"torvex", "approach.scn", "b.bgl"};
    run_torvex(3, argv, quiet);
  }
  // argv borrows the character data of extra_args, which outlives the call below.
  std::vector<const char*> argv{"torbind"};
  for (const std::string& s : extra_args) argv.push_back(s.c_str());
  Console out;
  r.exit_code = torbind::run_torbind(static_cast<int>(argv.size()), argv.data(), out);
  r.console = out.text();
  std::ifstream f("out.map");
  r.map.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  fs::current_path(old);
  return r;
}

TEST(LinkerMap, PartsAddUpAndEveryListIsTheInputsBytes) {
  Linked r = link_with_map({"--map", "out.map", "out.bgl", "a.bgl", "b.bgl", "short.bgl"});
  ASSERT_EQ(r.exit_code, 0) << r.console;
  const std::vector<std::uint8_t> out = read_file(r.dir + "/out.bgl");
  // Slot 0 is a filler, so that in[1] is a.bgl and in[2] is b.bgl.
  const std::vector<std::uint8_t> in[] = {{}, read_file(r.dir + "/a.bgl"), read_file(r.dir + "/b.bgl")};
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(r.map.substr(0, r.map.find('\n')), "Map of out.bgl: " + std::to_string(out.size()) + " bytes");

  std::istringstream lines(r.map);
  std::string line;
  std::int64_t next_part = 0;  // where the next layout part must start
  int sections_in_layout = 0;
  int section = -1;
  std::int64_t section_size = 0, section_sum = 0;
  int list_rows = 0;
  // A section's sum is complete only when the next heading arrives, so this runs at each "Section"
  // line and at the frequency index. With section still at -1 the first call checks nothing.
  auto close_section = [&] {
    if (section >= 0) {
      EXPECT_EQ(section_sum, section_size) << "section " << section;
    }
  };
  bool in_frequencies = false;
  std::vector<std::string> frequencies;
  while (std::getline(lines, line)) {
    unsigned long long off = 0;
    long long size = 0, records = 0;
    int number = 0;
    char name[64];
    // A section line yields three conversions. Header and identification lines carry no number, so
    // two are enough for them.
    if (std::sscanf(line.c_str(), "  0x%llx %lld  section %d", &off, &size, &number) == 3 ||
        std::sscanf(line.c_str(), "  0x%llx %lld  header", &off, &size) == 2 ||
        std::sscanf(line.c_str(), "  0x%llx %lld  identification", &off, &size) == 2) {
      // Each part has to start where the one before it ended: a part at 0x0 with size 128 demands
      // 0x80 for the next one. A gap and an overlap both break the equality, and the first part
      // must lie at 0.
      EXPECT_EQ(static_cast<std::int64_t>(off), next_part) << line;
      next_part = static_cast<std::int64_t>(off) + size;
      if (line.find("section") != std::string::npos) {
        ++sections_in_layout;
        // The offset in the map must also be the one stored for this section in the header of the
        // output file.
        EXPECT_EQ(file_i32(out, bgl::kSections[number].header_offset), static_cast<std::int32_t>(off)) << line;
      }
    } else if (std::sscanf(line.c_str(), "Section %d", &number) == 1) {
      close_section();
      section = number;
      const std::size_t at = line.find(" size ");
      ASSERT_NE(at, std::string::npos);
      // Skips the six characters of " size "; stoll then passes over padding and stops after the
      // digits.
      section_size = std::stoll(line.substr(at + 6));
      section_sum = 0;
    } else if (section >= 0 && (std::sscanf(line.c_str(), "  directory %lld", &size) == 1 ||
                                std::sscanf(line.c_str(), "  index and bands %lld", &size) == 1)) {
      // These bytes are made by the linker and have no place in an input, so they count towards
      // the section's size without a comparison.
      section_sum += size;
    } else if (unsigned long long out_off = 0;
               section >= 0 &&
               std::sscanf(line.c_str(), "  %63s 0x%llx 0x%llx %lld %lld", name, &off, &out_off, &size, &records) == 5) {
      // off is the list's place in the input and out_off its place in the output. The section >= 0
      // condition keeps rows under "Left out" from being read as lists, because the frequency
      // index has set section back to -1 by then.
      ++list_rows;
      section_sum += size;
      const std::string input = name;
      const std::vector<std::uint8_t>& src = input == "a.bgl" ? in[1] : in[2];
      ASSERT_TRUE(input == "a.bgl" || input == "b.bgl") << line;
      // Both ranges are proved to lie inside their files before the bytes are compared; ASSERT
      // leaves the test here instead of indexing past a vector.
      ASSERT_LE(out_off + static_cast<unsigned long long>(size), out.size()) << line;
      ASSERT_LE(off + static_cast<unsigned long long>(size), src.size()) << line;
      // the list's records as they stand in the input, then its closing zero
      EXPECT_EQ(hex(out, out_off, static_cast<std::size_t>(size - 1)), hex(src, off, static_cast<std::size_t>(size - 1)))
          << line;
      EXPECT_EQ(out[out_off + static_cast<unsigned long long>(size) - 1], 0) << line;
      EXPECT_GT(records, 0) << line;
    } else if (line == "Frequency index") {
      close_section();
      section = -1;
      in_frequencies = true;
    } else if (line == "Left out") {
      // Rows under this heading hold file names with a dot, which would otherwise be taken for
      // frequencies.
      in_frequencies = false;
    } else if (in_frequencies && line.find('.') != std::string::npos) {
      // Keeps the text up to two digits after the point: in "  113.50  x" the point is at index 5,
      // so the first 8 characters remain.
      frequencies.push_back(line.substr(0, line.find('.') + 3));
    }
  }
  EXPECT_EQ(next_part, static_cast<std::int64_t>(out.size())) << "the parts end where the file ends";
  // Lower bounds on what was parsed, since a map whose lines matched none of the formats would
  // pass the checks in the loop unseen.
  EXPECT_GE(sections_in_layout, 5);
  EXPECT_GE(list_rows, 10);

  // the frequency index of the map is the one the console announced
  ASSERT_FALSE(frequencies.empty());
  for (const std::string& f : frequencies) {
    std::string mhz = f.substr(f.find_first_not_of(' '));
    EXPECT_NE(r.console.find("  " + mhz + "  -> "), std::string::npos) << mhz;
  }
  EXPECT_NE(r.map.find("short.bgl            whole file   shorter than its 128-byte header"), std::string::npos)
      << r.map;
}

TEST(LinkerMap, SelectedSectionsOnlyAndTheRestLeftOutWithTheReason) {
  // -S1 keeps section 0, so the number of the switch is not the section's index.
  Linked r = link_with_map({"--quiet", "--map=out.map", "out.bgl", "-S1", "a.bgl", "b.bgl"});
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.console, "");
  EXPECT_NE(r.map.find("section 0 VOR and ILS"), std::string::npos);
  EXPECT_EQ(r.map.find("section 14"), std::string::npos);
  EXPECT_NE(r.map.find("a.bgl                NDB          not selected by -S"), std::string::npos) << r.map;
}

TEST(LinkerMap, DamagedPartsOfAnInputAreLeftOutWithTheirReport) {
  Linked first = link_with_map({"--quiet", "out.bgl", "a.bgl"});
  // a.bgl cut inside its last record lists: its header and directories stay
  // readable, the lists run past the end
  std::vector<std::uint8_t> a = read_file(first.dir + "/a.bgl");
  // Relies on a.bgl being longer than 900 bytes, because resize would pad a shorter one with
  // zeros.
  a.resize(900);
  std::ofstream(first.dir + "/cut.bgl", std::ios::binary)
      .write(reinterpret_cast<const char*>(a.data()), static_cast<std::streamsize>(a.size()));
  const fs::path old = fs::current_path();
  fs::current_path(first.dir);
  const char* argv[] = {"torbind", "--quiet", "--map", "cut.map", "out.bgl", "cut.bgl", "b.bgl"};
  Console out;
  EXPECT_EQ(torbind::run_torbind(7, argv, out), 0);
  fs::current_path(old);
  // The old folder is restored before this ASSERT, which may leave the test. It also makes sure
  // that the loop below has at least one report to check.
  ASSERT_NE(out.text().find("runs past the end of the file, rest left out"), std::string::npos) << out.text();
  const std::vector<std::uint8_t> map_bytes = read_file(first.dir + "/cut.map");
  const std::string map(map_bytes.begin(), map_bytes.end());
  const std::string left_out = map.substr(map.find("\nLeft out\n"));
  // every report of the run names its part and reason in the map
  std::istringstream reports(out.text());
  std::string report;
  while (std::getline(reports, report)) {
    const std::size_t colon = report.find(": ");
    // Cuts out the words between the first ": " and the first ", ". A report "P: R, rest left out"
    // gives R, which the map has to repeat.
    const std::string reason = report.substr(colon + 2, report.find(", ") - colon - 2);
    EXPECT_NE(left_out.find(reason), std::string::npos) << report << "\n" << left_out;
  }
}

TEST(LinkerMap, MapNamingAFileOfTheJobIsRefused) {
  // An input, the output, and an input spelled another way. Each round links afresh in a call of
  // its own, so out.bgl already exists when the clashing run starts.
  for (const char* clash : {"a.bgl", "out.bgl", "./b.bgl"}) {
    SCOPED_TRACE(clash);
    Linked first = link_with_map({"out.bgl", "a.bgl", "b.bgl"});
    // Taken before the refused run, to show afterwards that it neither emptied nor rewrote the
    // files.
    const std::vector<std::uint8_t> out_before = read_file(first.dir + "/out.bgl");
    const std::vector<std::uint8_t> a_before = read_file(first.dir + "/a.bgl");
    const fs::path old = fs::current_path();
    fs::current_path(first.dir);
    const char* argv[] = {"torbind", "--map", clash, "out.bgl", "a.bgl", "b.bgl"};
    Console out;
    EXPECT_EQ(torbind::run_torbind(6, argv, out), 1);
    fs::current_path(old);
    EXPECT_NE(out.text().find(std::string("map file ") + clash + " is "), std::string::npos) << out.text();
    EXPECT_NE(out.text().find("not overwritten"), std::string::npos);
    EXPECT_EQ(read_file(first.dir + "/out.bgl"), out_before);
    EXPECT_EQ(read_file(first.dir + "/a.bgl"), a_before);
  }
}

}  // namespace
