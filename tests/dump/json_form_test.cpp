// The JSON form parsed by a small strict reader and checked against the
// documented schema (docs/tordump.md): every object has exactly its keys with
// their types; text from the file is escaped.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <variant>

#include "dump/round_trip.h"

namespace {

// Writes assembled BGL data as JSON with tordump::write_json, parses that text back into a tree of
// Json nodes and walks the tree against a table of expected keys and types. Reader descends
// recursively through the text and reports most faults as test failures without stopping. check()
// then follows the tree by kind name, looking each object up in kSchema and calling itself for
// nested objects and arrays. The tests use this path for a whole scenery file, a truncated one, an
// empty one and one with awkward text. Json is declared before its definition because Object and
// Array name it as their element type.
struct Json;
using Object = std::map<std::string, Json>;
using Array = std::vector<Json>;
struct Json {
  // The first alternative is the default, so the empty Json that value() returns at the end of the
  // text reads as null.
  std::variant<std::nullptr_t, bool, double, std::string, Array, Object> v;
};

// A strict JSON reader: fails the test on anything malformed.
class Reader {
 public:
  explicit Reader(const std::string& t) : t_(t) {}
  Json document() {
    Json j = value();
    ws();
    EXPECT_EQ(i_, t_.size()) << "text after the document";
    return j;
  }

 private:
  void ws() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\t' || t_[i_] == '\r')) ++i_;
  }
  bool eat(char c) {
    ws();
    if (i_ < t_.size() && t_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  std::string string() {
    EXPECT_TRUE(eat('"'));
    std::string s;
    while (i_ < t_.size() && t_[i_] != '"') {
      const unsigned char c = static_cast<unsigned char>(t_[i_++]);
      EXPECT_GE(c, 0x20) << "raw control byte in a string";
      EXPECT_LT(c, 0x80) << "raw byte >= 0x80 in a string";
      if (c != '\\') {
        s += static_cast<char>(c);
        continue;
      }
      const char e = t_[i_++];
      if (e == 'u') {
        s += static_cast<char>(std::stoi(t_.substr(i_, 4), nullptr, 16));
        i_ += 4;
      } else {
        EXPECT_TRUE(e == '"' || e == '\\' || e == '/') << "escape \\" << e;
        s += e;
      }
    }
    ++i_;
    return s;
  }
  Json value() {
    ws();
    if (i_ >= t_.size()) {
      ADD_FAILURE() << "document ends early";
      return {};
    }
    const char c = t_[i_];
    if (c == '{') {
      ++i_;
      Object o;
      // The empty object is handled first because the loop below needs at least one key. A
      // trailing comma therefore fails: in {"a":1,} string() finds } where it expects a quote.
      if (!eat('}')) {
        do {
          ws();
          std::string k = string();
          EXPECT_TRUE(eat(':'));
          // Checked before the assignment, which would silently replace the earlier value.
          EXPECT_FALSE(o.count(k)) << "key " << k << " twice";
          o[k] = value();
        } while (eat(','));
        EXPECT_TRUE(eat('}'));
      }
      return {o};
    }
    if (c == '[') {
      ++i_;
      Array a;
      if (!eat(']')) {
        do a.push_back(value());
        while (eat(','));
        EXPECT_TRUE(eat(']'));
      }
      return {a};
    }
    if (c == '"') return {string()};
    for (const auto& [word, j] : {std::pair<const char*, Json>{"true", {true}}, {"false", {false}}, {"null", {nullptr}}}) {
      // Only the prefix is compared. Letters left over, as in truex, fail in the caller, which
      // expects a comma, a closing bracket or the end.
      if (t_.compare(i_, std::strlen(word), word) == 0) {
        i_ += std::strlen(word);
        return j;
      }
    }
    std::size_t used = 0;
    // std::stod throws when no number starts here, so an unknown character ends the test instead
    // of looping. Otherwise used is the count of characters to step over.
    const double d = std::stod(t_.substr(i_), &used);
    i_ += used;
    return {d};
  }
  // A reference, not a copy: the text must stay alive until document() has returned.
  const std::string& t_;
  std::size_t i_ = 0;
};

// Schema: for each object kind, its keys and their types ('s' string, 'n'
// number, 'b' bool, 'a' array of the named kind, 'o' object of the named kind,
// '?' may be absent, 'N' may be null).
using Schema = std::map<std::string, std::map<std::string, std::string>>;
// For example, "o:trailer?N" is an object checked as kind trailer that may be absent or null,
// while "n?" may be absent but must be a number when present.
const Schema kSchema = {
    {"file", {{"format", "s"}, {"version", "n"}, {"file", "s"}, {"size", "n"}, {"is_bgl", "b"},
              {"header", "o:header?"}, {"trailer", "o:trailer?N"}, {"sections", "a:section"},
              {"records", "a:record"}, {"blocks", "a:block"}, {"problems", "a:problem"}}},
    {"header", {{"type_code", "n"}, {"north", "n"}, {"south", "n"}, {"east", "n"}, {"west", "n"},
                {"ident_text", "s"}, {"fields", "a:field"}}},
    {"trailer", {{"offset", "n"}, {"copyright", "s"}}},
    {"section", {{"number", "n"}, {"name", "s"}, {"offset", "n"}, {"size", "n"}, {"directory", "a:entry"}}},
    {"entry", {{"offset", "n"}, {"kind", "s"}, {"fields", "a:field"}}},
    {"record", {{"section", "n"}, {"offset", "n"}, {"length", "n"}, {"kind", "s"}, {"ident", "s"}, {"name", "s"},
                {"positioned", "b"}, {"lat", "n?"}, {"lon", "n?"}, {"course", "n?"}, {"frequency_mhz", "n?"},
                {"fields", "a:field"}}},
    {"block", {{"section", "n"}, {"kind", "s"}, {"offset", "n"}, {"length", "n"}, {"lat", "n?"}, {"lon", "n?"},
               {"range", "n?"}, {"north", "n?"}, {"south", "n?"}, {"east", "n?"}, {"west", "n?"},
               {"fields", "a:field"}, {"lines", "a:line"}}},
    {"line", {{"offset", "n"}, {"length", "n"}, {"label", "s"}, {"statement", "s"}, {"comment", "s"}, {"raw", "b"}}},
    {"field", {{"name", "s"}, {"value", "s"}, {"unit", "s"}}},
    {"problem", {{"offset", "n"}, {"message", "s"}}},
};

// where is the path shown in failures, such as $.sections[2].directory[0]. The ASSERTs return from
// this call only, so the caller goes on with its other keys and elements.
void check(const Json& j, const std::string& kind, const std::string& where) {
  const auto* o = std::get_if<Object>(&j.v);
  ASSERT_TRUE(o) << where << " is not an object";
  const auto& keys = kSchema.at(kind);
  // Unknown keys are caught here and missing ones in the next loop; together they make the key
  // sets match, apart from optional keys.
  for (const auto& [k, v] : *o) EXPECT_TRUE(keys.count(k)) << where << ": key " << k << " not in the schema";
  for (const auto& [k, type] : keys) {
    auto it = o->find(k);
    if (it == o->end()) {
      EXPECT_NE(type.find('?'), std::string::npos) << where << ": key " << k << " missing";
      continue;
    }
    const Json& v = it->second;
    // For "o:trailer?N" the marker is at index 9, so 7 characters from index 2 give trailer.
    // Without a marker the length comes from npos and substr simply runs to the end.
    const std::string inner = type.find(':') != std::string::npos ? type.substr(2, type.find_first_of("?N", 2) - 2) : "";
    // Has to come before the switch, where a null would fail as not being an object.
    if (type.find('N') != std::string::npos && std::holds_alternative<std::nullptr_t>(v.v)) continue;
    switch (type[0]) {
      case 's': EXPECT_TRUE(std::holds_alternative<std::string>(v.v)) << where << "." << k; break;
      case 'n': EXPECT_TRUE(std::holds_alternative<double>(v.v)) << where << "." << k; break;
      case 'b': EXPECT_TRUE(std::holds_alternative<bool>(v.v)) << where << "." << k; break;
      case 'o': check(v, inner, where + "." + k); break;
      case 'a': {
        const auto* a = std::get_if<Array>(&v.v);
        ASSERT_TRUE(a) << where << "." << k << " is not an array";
        for (std::size_t i = 0; i < a->size(); ++i) check((*a)[i], inner, where + "." + k + "[" + std::to_string(i) + "]");
        break;
      }
    }
  }
}

Json json_of(const std::vector<std::uint8_t>& bgl, const std::string& name) {
  Console out;
  tordump::write_json(tordump::decode_bgl(bgl, name), {}, out);
  return Reader(out.text()).document();
}

TEST(JsonForm, FollowsTheSchema) {
  const auto bgl = run_in_dir({"approach.scn", "out.bgl"},
                              {{"approach.scn", golden::read_text("approach.scn")},
                               {"approach_nav.inc", golden::read_text("approach_nav.inc")},
                               {"approach_lights.mac", golden::read_text("approach_lights.mac")}}).bgl;
  const Json j = json_of(bgl, "approach.bgl");
  check(j, "file", "$");
  const auto& o = std::get<Object>(j.v);
  EXPECT_EQ(std::get<Array>(o.at("sections").v).size(), 8u);
  EXPECT_FALSE(std::get<Array>(o.at("blocks").v).empty());
  // a damaged file still gives a document of the same schema, with its problems
  auto cut = bgl;
  // Cutting the file in half leaves data missing that its header still refers to, so problems must
  // not be empty.
  cut.resize(cut.size() / 2);
  const Json d = json_of(cut, "cut.bgl");
  check(d, "file", "$");
  EXPECT_FALSE(std::get<Array>(std::get<Object>(d.v).at("problems").v).empty());
  // With no input bytes at all the result must still be a file object with every required key; its
  // arrays may be empty.
  check(json_of({}, "empty.bgl"), "file", "$");
}

TEST(JsonForm, TextFromTheFileIsEscaped) {
  // a name with a quote, a backslash and bytes >= 0x80; a file name with a control byte
  const auto bgl = assemble("HEADER( 1 N1 S1 E1 W1 )\nVOR( 113.50 1 1F 0 \"\\ \xE4\xFF N1 E1 1 1 )\n").bgl;
  Console out;
  tordump::write_json(tordump::decode_bgl(bgl, "a\tb.bgl"), {}, out);
  const std::string& t = out.text();
  EXPECT_NE(t.find("\"file\":\"a\\u0009b.bgl\""), std::string::npos);
  // The needle includes the closing quote, so ident must be exactly the two characters, each
  // written with a backslash before it.
  EXPECT_NE(t.find("\"ident\":\"\\\"\\\\\""), std::string::npos) << t.substr(0, 2000);
  EXPECT_NE(t.find("\"name\":\"\\u00e4\\u00ff\""), std::string::npos);
  // Parsing the same text again makes Reader fail on any raw control or high byte the searches
  // above did not look for.
  check(Reader(t).document(), "file", "$");
}

}  // namespace
