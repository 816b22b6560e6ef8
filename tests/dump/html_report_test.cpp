// The report page and the static map: the data block against the decoded
// files, a page that needs nothing from outside, texts from hostile files, a
// damaged file, and the --html/--svg command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "common/console.h"
#include "dump/cli.h"
#include "dump/decoded_file.h"
#include "dump/html/page_template.h"
#include "dump/html_report.h"
#include "dump/markup.h"
#include "dump/page_pack.h"
#include "dump/mini_json.h"
#include "support/assemble.h"

namespace {

namespace fs = std::filesystem;
using mini_json::Value;

// The path the compiler was given for this source ends in tests/dump/, so three parent_path steps
// drop the file name, dump and tests and leave the root of the tree. Moving this file to another
// depth means changing the number of steps. If the compiler was given a relative path, the result
// is relative too, and the tests then depend on the working directory.
fs::path repo() { return fs::path(__FILE__).parent_path().parent_path().parent_path(); }

// Binary mode keeps line ends as they are on disk, so what is searched or parsed is what was
// written. A file that cannot be opened gives an empty string, not an error, so the failure shows
// up only in the checks that follow.
std::string read_text(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A failed assembly is recorded with the assembler's console text, but EXPECT does not stop the
// test: the caller still gets whatever bytes there are.
std::vector<std::uint8_t> example_bgl(const char* relative) {
  const AsmResult r = assemble(read_text(repo() / relative));
  EXPECT_EQ(r.exit_code, 0) << r.console;
  return r.bgl;
}

std::string page_of(const std::vector<const tordump::DecodedFile*>& files) {
  Console out;
  tordump::write_html_report(files, out);
  return out.text();
}

// The data block as the page's script reads it.
Value data_of(const std::string& page) {
  // This must match the opening tag in the page template character for character, attribute order
  // included.
  const std::string open = "<script type=\"application/json\" id=\"tvx-data\">";
  const std::size_t from = page.find(open);
  EXPECT_NE(from, std::string::npos);
  const std::size_t start = from + open.size();
  // The first closing tag after the opening one ends the block, just as a browser would end it. A
  // file text that reached the page with an unescaped "</script>" would therefore cut the JSON
  // short, and the parse below would fail.
  const std::size_t end = page.find("</script>", start);
  mini_json::Parser p(std::string_view(page).substr(start, end - start));
  Value v = p.parse();
  EXPECT_TRUE(p.ok) << "the data block is not JSON";
  return v;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". The tag names and attributes counted in these tests cannot overlap themselves.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Both sources are assembled, decoded and rendered again for each test, so no test sees changes
// made by another.
class ReportOfExamples : public ::testing::Test {
 protected:
  void SetUp() override {
    airfield_bytes = example_bgl("examples/airfield.scn");
    hangar_bytes = example_bgl("tests/browser/hangar.scn");
    airfield = tordump::decode_bgl(airfield_bytes, "airfield.bgl");
    hangar = tordump::decode_bgl(hangar_bytes, "hangar.bgl");
    // The order here fixes the indexes used below: data["files"][0] is the airfield and
    // data["files"][1] the hangar.
    page = page_of({&airfield, &hangar});
    data = data_of(page);
  }
  std::vector<std::uint8_t> airfield_bytes, hangar_bytes;
  tordump::DecodedFile airfield, hangar;
  std::string page;
  Value data;
};

TEST_F(ReportOfExamples, EveryPositionedRecordAndBlockIsOneEntryAtItsDecodedPlace) {
  ASSERT_EQ(data["files"].size(), 2u);
  const tordump::DecodedFile* decoded[] = {&airfield, &hangar};
  for (std::size_t fi = 0; fi < 2; ++fi) {
    const tordump::DecodedFile& f = *decoded[fi];
    const Value& file = data["files"][fi];
    EXPECT_EQ(file["n"].text, f.path);
    std::map<std::string, int> decoded_kinds, page_kinds;
    for (const tordump::Record& r : f.records)
      if (r.positioned) ++decoded_kinds[r.kind];
    // Entry i of the page stands for record i of the decoder, so the sizes must agree before the
    // loop may index both. Records without a position keep an entry as well; leaving them out
    // would shift all later ones.
    ASSERT_EQ(file["rec"].size(), f.records.size());
    for (std::size_t i = 0; i < f.records.size(); ++i) {
      const tordump::Record& r = f.records[i];
      const Value& e = file["rec"][i];
      // An entry holds the number of its kind, not the name; the table of names sits at the top of
      // the data block and serves all files.
      EXPECT_EQ(data["kinds"][static_cast<std::size_t>(e[0].number)].text, r.kind);
      EXPECT_EQ(e[2].number, r.offset);
      EXPECT_EQ(e[4].text, r.ident);
      EXPECT_EQ(e[5].text, r.name);
      // Without a position both coordinates must be null, not zero, which would be a real place on
      // the map. The continue also skips the field checks, so those cover positioned records only.
      if (!r.positioned) {
        EXPECT_TRUE(e[6].is_null() && e[7].is_null()) << r.kind;
        continue;
      }
      ++page_kinds[r.kind];
      // The tolerance leaves room for coordinates rounded when written as text; a millionth of a
      // degree of latitude is about 11 centimetres on the ground.
      EXPECT_NEAR(e[6].number, r.lat, 1e-6) << r.kind << " " << r.ident;
      EXPECT_NEAR(e[7].number, r.lon, 1e-6) << r.kind << " " << r.ident;
      EXPECT_EQ(e[8].is_null(), !r.has_course);
      // The hover box shows the text dump's fields: names from the layout, values in order.
      const Value& layout = file["lay"][static_cast<std::size_t>(e[9].number)];
      // Names and units come from the layout that e[9] picks out of the file's own table, and the
      // entry carries only the values. Both are matched by place, so a value in the wrong order
      // would appear under another field's name.
      ASSERT_EQ(e[10].size(), r.fields.size());
      for (std::size_t k = 0; k < r.fields.size(); ++k) {
        EXPECT_EQ(layout[k][0].text, r.fields[k].name);
        EXPECT_EQ(layout[k][1].text, r.fields[k].unit);
        EXPECT_EQ(e[10][k].text, r.fields[k].value);
      }
    }
    EXPECT_EQ(page_kinds, decoded_kinds);
    ASSERT_EQ(file["blk"].size(), f.blocks.size());
    for (std::size_t i = 0; i < f.blocks.size(); ++i) {
      const tordump::AreaBlock& b = f.blocks[i];
      const Value& e = file["blk"][i];
      EXPECT_EQ(e[0].text, tordump::area_kind_name(b.kind));
      // A reference point and a rectangle are independent of each other: a block may have either,
      // both or neither, and each missing part must be null. The rectangle starts with north and
      // ends with west, like the header frame checked at the end.
      EXPECT_EQ(e[4].is_null(), !b.has_reference);
      if (b.has_reference) {
        EXPECT_NEAR(e[4].number, b.lat, 1e-6);
        EXPECT_NEAR(e[5].number, b.lon, 1e-6);
        EXPECT_EQ(e[6].number, b.range);
      }
      EXPECT_EQ(e[7].is_null(), !b.has_rectangle);
      if (b.has_rectangle) {
        EXPECT_NEAR(e[7][0].number, b.north, 1e-6);
        EXPECT_NEAR(e[7][3].number, b.west, 1e-6);
      }
    }
  }
  // The example holds every kind of radio aid the map draws.
  for (const char* kind : {"VOR", "ILS", "NDB", "OM", "MM", "ATIS"})
    EXPECT_TRUE(std::any_of(airfield.records.begin(), airfield.records.end(),
                            [&](const tordump::Record& r) { return r.positioned && r.kind == kind; }))
        << kind;
  EXPECT_NEAR(data["files"][0]["hd"][0].number, airfield.header.north, 1e-6);
  EXPECT_NEAR(data["files"][0]["hd"][3].number, airfield.header.west, 1e-6);
}

// The details of a block: [lines, points, polygons, problems], unpacked.
Value details_of(const Value& file, const Value& block) {
  // A block's entry says where its details are in two steps: item 10 is the number of the packed
  // chunk, item 11 the place inside that chunk once it is unpacked and parsed.
  const std::string text = tordump::unpack(file["ch"][static_cast<std::size_t>(block[10].number)].text);
  mini_json::Parser p(text);
  const Value chunk = p.parse();
  EXPECT_TRUE(p.ok) << "a packed chunk is not JSON";
  return chunk[static_cast<std::size_t>(block[11].number)];
}

TEST_F(ReportOfExamples, BlockLinesPointsAndPolygonsMatchTheDisassembly) {
  const tordump::AreaBlock& b = hangar.blocks.at(0);
  const Value e = details_of(data["files"][1], data["files"][1]["blk"][0]);
  ASSERT_FALSE(b.disassembly.polygons.empty());
  // Offsets come back from the gaps between lines.
  ASSERT_EQ(e[0].size(), b.disassembly.lines.size());
  // The page stores the gap since the end of the previous line instead of the offset, so offsets
  // have to be summed up in order. After a line at 0 of length 12, a line at 20 is stored with gap
  // 8, and 12 + 8 gives 20 again. One wrong gap or length shifts all the offsets after it.
  double end = 0;
  for (std::size_t i = 0; i < b.disassembly.lines.size(); ++i) {
    const DisasmLine& l = b.disassembly.lines[i];
    const double offset = end + e[0][i][0].number;
    EXPECT_EQ(offset, l.offset) << i;
    // A line with a label is shown as a colon and the label, in place of its statement.
    EXPECT_EQ(e[0][i][2].text, l.label.empty() ? l.statement : ":" + l.label);
    end = offset + e[0][i][1].number;
  }
  // The points are one flat list with three numbers each, so point n starts at 3 * n, with x
  // first.
  ASSERT_EQ(e[1].size(), 3 * b.disassembly.points.size());
  ASSERT_EQ(e[2].size(), b.disassembly.polygons.size());
  for (std::size_t i = 0; i < b.disassembly.polygons.size(); ++i) {
    const BlockPolygon& p = b.disassembly.polygons[i];
    EXPECT_EQ(e[2][i][0].number, p.offset);
    // A polygon is its offset followed by one number per point, hence the extra item.
    ASSERT_EQ(e[2][i].size(), p.points.size() + 1);
    for (std::size_t k = 0; k < p.points.size(); ++k) {
      // The decoder names a polygon's points by their index, the page by their place in the point
      // list. If the point with index 7 is the first in the list, the page stores 0. The check
      // goes from the place back to the index, and at() throws if the place lies outside the list.
      const std::size_t place = static_cast<std::size_t>(e[2][i][k + 1].number);
      EXPECT_EQ(b.disassembly.points.at(place).index, p.points[k]);
      EXPECT_EQ(e[1][3 * place].number, b.disassembly.points[place].x);
    }
  }
}

TEST(ReportChunks, EveryBlockFindsItsOwnDetailsAcrossChunks) {
  tordump::DecodedFile f;
  f.path = "many.bgl";
  f.is_bgl = true;
  for (int i = 0; i < 3000; ++i) {  // several chunks of packed details
    tordump::AreaBlock b;
    b.offset = static_cast<std::uint32_t>(1000 + 300 * i);
    // The block's number is part of the statement, and is also its point's x below, so details
    // fetched from a wrong chunk or place cannot pass for the right ones.
    b.disassembly.lines.push_back({0, 12, "", "AREA( 5 N47:30 E8:33 " + std::to_string(i) + " )", "", false});
    b.disassembly.lines.push_back({12, 50, "", "DBX( " + std::string(100, '0' + i % 10) + " )", "", true});
    b.disassembly.points.push_back({static_cast<double>(i), 0.5, -2, 7});
    f.blocks.push_back(std::move(b));
  }
  const Value data = data_of(page_of({&f}));
  const Value& file = data["files"][0];
  // With fewer than three chunks the test would not show that the numbering holds from one chunk
  // to the next, so a larger chunk size or better packing may call for more blocks here.
  ASSERT_GT(file["ch"].size(), 2u);
  // Each chunk is unpacked once and kept; going through details_of would unpack a whole chunk
  // again for each of the 3000 blocks.
  std::vector<Value> chunks;
  for (const Value& c : file["ch"].items) {
    const std::string text = tordump::unpack(c.text);
    mini_json::Parser p(text);
    chunks.push_back(p.parse());
    ASSERT_TRUE(p.ok);
  }
  // The lookups below prove that each block finds its details; the total proves that the chunks
  // hold no entries beyond those.
  std::size_t entries = 0;
  for (const Value& c : chunks) entries += c.size();
  EXPECT_EQ(entries, f.blocks.size());
  for (std::size_t i = 0; i < f.blocks.size(); ++i) {
    const Value& blk = file["blk"][i];
    const Value& d = chunks.at(static_cast<std::size_t>(blk[10].number))[static_cast<std::size_t>(blk[11].number)];
    ASSERT_EQ(d[0][0][2].text, f.blocks[i].disassembly.lines[0].statement) << i;
    EXPECT_EQ(d[0][1].size(), 5u);  // [gap, length, text, comment, raw]
    EXPECT_EQ(d[1][0].number, static_cast<double>(i));
    EXPECT_EQ(d[1][1].number, 0.5);
  }
  // Bad input gives an empty string instead of an exception. The first text has characters outside
  // the base64 alphabet; the second is well-formed base64 for three zero bytes, but not packed
  // data.
  EXPECT_EQ(tordump::unpack("not base64!"), "");
  EXPECT_EQ(tordump::unpack("AAAA"), "");
}

TEST_F(ReportOfExamples, PageNeedsNothingFromOutside) {
  for (const char* marker : {"@TITLE@", "@CSS@", "@JS@", "@DATA@"}) EXPECT_EQ(count(page, marker), 0u) << marker;
  // Also catches addresses that start with "//" and take over the page's own scheme, attributes
  // without quotes, and blanks around the equals sign.
  const std::regex external(R"((src|href|action)\s*=\s*["']?\s*(https?:|//))", std::regex::icase);
  EXPECT_FALSE(std::regex_search(page, external));
  EXPECT_EQ(page.find("http:"), std::string::npos);  // not even a namespace name
  EXPECT_EQ(page.find("https:"), std::string::npos);
  for (const char* outside : {"<link", "@import", "url(", "<iframe", "fetch(", "XMLHttpRequest", "@font-face"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  EXPECT_NE(page.find("Content-Security-Policy"), std::string::npos);
  // The style and the script must appear unchanged, so filling in the template may not escape or
  // reformat them.
  EXPECT_NE(page.find(std::string(tordump::kPageCss)), std::string::npos);  // style and script inline
  EXPECT_NE(page.find(std::string(tordump::kPageJs)), std::string::npos);
}

// The texts try to leave each context they may land in: quotes end an attribute, "</script>" ends
// the data block, and "<!--" opens a comment. Underscores stand where markup would have blanks,
// which keeps each piece one word of the source line.
const char kHostileSource[] =
    "HEADER( 1 N47:35 N47:25 E8:40 E8:25 )\n"
    "VOR( 113.50 1 1F 0 <\"'&> <script>alert(\"v\")</script> N47:30:15 E8:33:20 400 2 )\n"
    "ILS( 110.30 1 1F 270 '\"<i> </script><b_x=\"'> N47:30 E8:34 100 2 N47:30:05 E8:33:50 1400 3 )\n"
    "NDB( 385.5 1 <\"> <script>\"n'</script> N47:31 E8:30 150 )\n"
    "ATIS( 7 N47:30 E8:33 118.30 9 27L 36R 18C <script>alert'a'</script>\"<!-- )\n"
    "MENU( <script>m\"'</script> )\n"
    "MENUENTRY( N47:30 E8:33 1400 270 118.30 121.9 0 110.30 0 <img_src=x_onerror=\"alert'1'\"> {main} )\n";

TEST(ReportEscaping, NoTextFromAFileBecomesMarkup) {
  const AsmResult r = assemble(kHostileSource);
  ASSERT_EQ(r.exit_code, 0) << r.console;
  const std::string name = "<script>alert('f')</script>\"&.bgl";
  const tordump::DecodedFile f = tordump::decode_bgl(r.bgl, name);
  // The file name is the first entry because it is checked on its own below; the rest are the
  // idents and names that came through the decoder with a quote or an angle bracket in them.
  std::vector<std::string> texts = {name};
  for (const tordump::Record& rec : f.records) {
    for (const std::string* t : {&rec.ident, &rec.name})
      if (t->find_first_of("<\"'") != std::string::npos) texts.push_back(*t);
  }
  // Guards the checks below against passing for lack of input: if the assembler or decoder dropped
  // these texts, nothing hostile would reach the page.
  ASSERT_GE(texts.size(), 8u) << "the source should give hostile idents, names, ATIS and menu texts";

  const std::string page = page_of({&f});
  // Only the template's own elements: a file text opens or closes nothing.
  EXPECT_EQ(count(page, "<script"), count(std::string(tordump::kPageHtml), "<script"));
  EXPECT_EQ(count(page, "</script"), count(std::string(tordump::kPageHtml), "</script"));
  // Inside a script element, "<!--" followed by "<script" makes an HTML parser ignore the next
  // closing tag, so this text must not appear even within the data block.
  EXPECT_EQ(count(page, "<!--"), 0u);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("<i>"), std::string::npos);
  // ...and every text still arrives whole in the data block.
  const Value data = data_of(page);
  EXPECT_EQ(data["files"][0]["n"].text, name);
  std::vector<std::string> in_data;
  for (const Value& rec : data["files"][0]["rec"].items) in_data.push_back(rec[4].text), in_data.push_back(rec[5].text);
  // Starts at 1 since texts[0] is the file name, compared just above.
  for (std::size_t i = 1; i < texts.size(); ++i)
    EXPECT_NE(std::find(in_data.begin(), in_data.end(), texts[i]), in_data.end()) << texts[i];

  // The map is XML and is escaped by different rules from the JSON block, so the same file is
  // tried there separately.
  Console svg;
  tordump::write_svg_map({&f}, svg);
  EXPECT_EQ(svg.text().find("<script"), std::string::npos);
  EXPECT_EQ(svg.text().find("<img"), std::string::npos);
  EXPECT_NE(svg.text().find(tordump::xml_text(name)), std::string::npos);
}

TEST(ReportEscaping, Texts) {
  // The json column includes the surrounding quotes, which append_json_string writes itself. Bytes
  // that are not valid UTF-8 are taken one by one as Latin-1, so a lone E9 becomes U+00E9, and the
  // five bytes of the last case become five characters. Control characters turn into visible text
  // such as \x01 in the xml column, as XML 1.0 does not allow that character even as a reference;
  // the newline stays.
  struct Case {
    std::string in, json, xml;
  } cases[] = {
      {"a\"b\\c", R"("a\"b\\c")", "a&quot;b\\c"},
      {"</script><!--", R"("\u003c/script\u003e\u003c!--")", "&lt;/script&gt;&lt;!--"},
      {"&'", R"("\u0026'")", "&amp;&#39;"},
      {"\x01\n\x7f", R"("\u0001\n\u007f")", "\\x01\n\\x7F"},
      {"\xE9t\xE9", R"("\u00e9t\u00e9")", "&#xE9;t&#xE9;"},        // Latin-1 bytes
      {"\xC3\xA9", "\"\xC3\xA9\"", "\xC3\xA9"},                      // UTF-8 kept
      {"\xE2\x80\xA8", R"("\u2028")", "\xE2\x80\xA8"},              // a line end to old script parsers
      {"\xC0\xAF\xED\xA0\x80", R"("\u00c0\u00af\u00ed\u00a0\u0080")", "&#xC0;&#xAF;&#xED;&#xA0;&#x80;"},  // overlong, surrogate
  };
  for (const Case& c : cases) {
    std::string json;
    tordump::append_json_string(json, c.in);
    EXPECT_EQ(json, c.json);
    EXPECT_EQ(tordump::xml_text(c.in), c.xml);
  }
}

TEST(ReportDamaged, APageOfWhatCouldBeReadWithTheProblems) {
  std::vector<std::uint8_t> bytes = example_bgl("examples/airfield.scn");
  const tordump::DecodedFile whole = tordump::decode_bgl(bytes, "whole.bgl");
  ASSERT_TRUE(whole.problems.empty());
  // Only three bytes of that section remain, while the header and the sections before it are
  // whole. The decoder thus has both something to report and records to keep.
  bytes.resize(whole.sections.back().offset + 3);  // the last section by offset is cut
  const tordump::DecodedFile cut = tordump::decode_bgl(bytes, "cut.bgl");
  // Ten equal bytes stand for a file that is no BGL at all. It must still get its entry on the
  // page, with a null header and its problems, and not push out the file beside it.
  const tordump::DecodedFile junk = tordump::decode_bgl(std::vector<std::uint8_t>(10, 0x41), "junk.bgl");
  ASSERT_FALSE(cut.problems.empty());
  ASSERT_FALSE(cut.records.empty());

  const Value data = data_of(page_of({&cut, &junk}));
  const Value& c = data["files"][0];
  ASSERT_EQ(c["pr"].size(), cut.problems.size());
  for (std::size_t i = 0; i < cut.problems.size(); ++i) {
    EXPECT_EQ(c["pr"][i][0].number, cut.problems[i].offset);
    EXPECT_EQ(c["pr"][i][1].text, cut.problems[i].message);
  }
  EXPECT_EQ(c["rec"].size(), cut.records.size());
  const Value& j = data["files"][1];
  EXPECT_FALSE(j["bgl"].boolean);
  EXPECT_TRUE(j["hd"].is_null());
  EXPECT_EQ(j["pr"].size(), junk.problems.size());
  EXPECT_GT(j["pr"].size(), 0u);
}

TEST(SvgMap, OneSymbolPerPositionedEntryWithItsIdent) {
  const std::vector<std::uint8_t> bytes = example_bgl("examples/airfield.scn");
  const tordump::DecodedFile f = tordump::decode_bgl(bytes, "airfield.bgl");
  Console out;
  tordump::write_svg_map({&f}, out);
  const std::string& svg = out.text();
  std::size_t expected = 0;
  for (const tordump::Record& r : f.records) {
    if (!r.positioned) continue;
    ++expected;
    if (!r.ident.empty()) {
      // The ident is searched for unescaped, which works as long as the example's idents hold no
      // character that XML escapes.
      EXPECT_NE(svg.find(">" + r.ident + "</text>"), std::string::npos) << r.ident;
    }
  }
  // A block with both a reference point and a rectangle still counts as one symbol; a block with
  // neither is not drawn.
  for (const tordump::AreaBlock& b : f.blocks) expected += (b.has_reference || b.has_rectangle) ? 1 : 0;
  EXPECT_EQ(count(svg, "class=\"sym\""), expected);
  EXPECT_EQ(count(svg, "data-kind=\"VOR\""), 1u);
  EXPECT_NE(svg.find("stroke-dasharray=\"8 4\""), std::string::npos);  // the header frame
  EXPECT_NE(svg.find(" NM ("), std::string::npos);                     // the scale bar
  // A coordinate that went through a bad calculation would be printed as "nan", and the map would
  // lose that shape without any error.
  EXPECT_EQ(svg.find("nan"), std::string::npos);
}

// The command line, in a directory of its own.
class PictureCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the path keeps tests that run at the same time in separate processes out
    // of each other's files; leftovers of an earlier run are removed before the directory is made.
    dir = fs::temp_directory_path() / ("tordump_pictures_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    bytes = example_bgl("examples/airfield.scn");
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before a
    // test reads the file.
    std::ofstream(dir / "a.bgl", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Only the first 200 bytes are written, which makes b.bgl the damaged input.
    std::ofstream(dir / "b.bgl", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 200);
  }
  void TearDown() override { fs::remove_all(dir); }
  int run(std::vector<std::string> args) {
    for (std::string& a : args) {  // file names into the test's directory, also behind "--opt="
      // Finds where a file name would start. In "--html=r.html" that is 7, just after the equals
      // sign. In "--html" find gives npos, and adding 1 wraps it to 0, the same start as for a
      // plain argument.
      const std::size_t name = a.rfind("--", 0) == 0 ? a.find('=') + 1 : 0;
      // An option with nothing after the equals sign must reach the program as it is, or the test
      // of "--svg=" would not see an empty name.
      if (name != 0 && name == a.size()) continue;
      // A dot is what marks a file name, so file names in these tests need an extension and bare
      // options stay untouched.
      if (a.find('.', name) != std::string::npos) a = a.substr(0, name) + (dir / a.substr(name)).string();
    }
    // Each run starts with empty consoles, so a message found afterwards belongs to that run.
    out.clear(), err.clear();
    return tordump::run(args, out, err);
  }
  fs::path dir;
  std::vector<std::uint8_t> bytes;
  Console out, err;
};

TEST_F(PictureCommandLine, WritesThePageAndTheMapOfSeveralFiles) {
  EXPECT_EQ(run({"--html", "r.html", "--svg=m.svg", "a.bgl"}), 0) << err.text();
  EXPECT_EQ(data_of(read_text(dir / "r.html"))["files"].size(), 1u);
  EXPECT_NE(read_text(dir / "m.svg").find("</svg>"), std::string::npos);
  // A damaged second file: the page is written all the same, with its problems, and the run fails.
  EXPECT_EQ(run({"--html=r.html", "a.bgl", "b.bgl"}), 1);
  EXPECT_NE(err.text().find("b.bgl"), std::string::npos);
  const Value data = data_of(read_text(dir / "r.html"));
  // The first run left a page with one file under the same name, so two files prove that the
  // failing run wrote it anew.
  ASSERT_EQ(data["files"].size(), 2u);
  EXPECT_GT(data["files"][1]["pr"].size(), 0u);
}

TEST_F(PictureCommandLine, RefusesAnOutputThatNamesAnInputAndWrongLines) {
  // Naming an input as output must be refused before anything is opened for writing; the sizes
  // checked after each run show that the inputs were not replaced.
  EXPECT_EQ(run({"--html", "b.bgl", "a.bgl", "b.bgl"}), 1);
  EXPECT_NE(err.text().find("would overwrite the input"), std::string::npos);
  EXPECT_EQ(fs::file_size(dir / "b.bgl"), 200u);
  EXPECT_EQ(run({"--svg", "a.bgl", "a.bgl"}), 1);
  EXPECT_EQ(fs::file_size(dir / "a.bgl"), bytes.size());
  EXPECT_FALSE(fs::exists(dir / "r.html"));

  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--html"}, "option '--html' needs a file name"},
      {{"--svg=", "a.bgl"}, "option '--svg' needs a file name"},
      {{"--html", "r.html"}, "no input file"},
      {{"--html", "r.html", "--json", "a.bgl"}, "option '--json' cannot be combined"},
      {{"--html", "x.svg", "--svg", "x.svg", "a.bgl"}, "name the same file"},
  };
  for (const Case& c : cases) {
    // A wrong command line gives 2, while a refused output or a damaged file gives 1, so scripts
    // can tell them apart.
    EXPECT_EQ(run(c.args), 2) << c.message;
    EXPECT_NE(err.text().find(c.message), std::string::npos) << err.text();
  }
  // Some of the wrong lines above name a good output file, yet none may leave one behind: the
  // whole line is checked before writing starts.
  EXPECT_FALSE(fs::exists(dir / "r.html"));
  EXPECT_FALSE(fs::exists(dir / "x.svg"));
}

}  // namespace
