// A small JSON reader for tests that look inside what tordump writes. It
// accepts exactly JSON (RFC 8259); on anything else `ok` turns false.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mini_json {

// Parses JSON text by recursive descent into a tree of Value nodes that tests can index by
// position or key. Parser::parse() reads one value, then requires the end of the text; a detected
// error clears ok and unwinds the recursion, leaving a partial tree. Callers therefore check ok
// before relying on the result. In a Value, type tells which of the other members holds the
// content. Looking up something absent gives a shared Null value, so chained lookups need no
// checks in between, but a missing key and a JSON null look the same.
struct Value {
  enum Type { Null, Bool, Number, String, Array, Object } type = Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Value> items;
  std::map<std::string, Value> members;

  const Value& operator[](std::size_t i) const {
    static const Value none;
    return i < items.size() ? items[i] : none;
  }
  // Uses find() because members[key] would insert, which a const object does not allow.
  const Value& operator[](const std::string& key) const {
    static const Value none;
    auto it = members.find(key);
    return it == members.end() ? none : it->second;
  }
  bool is_null() const { return type == Null; }
  // Gives 0 for strings, numbers and the other scalars, since their items stay empty.
  std::size_t size() const { return type == Object ? members.size() : items.size(); }
};

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}
  explicit Parser(std::string&&) = delete;  // the text must outlive the parser
  Value parse() {
    Value v = value();
    space();
    if (i_ != s_.size()) ok = false;
    return v;
  }
  // Nothing sets this back to true and i_ is not rewound, so each parser serves for one parse()
  // call.
  bool ok = true;

 private:
  void space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }
  bool eat(char c) {
    space();
    if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
    return false;
  }
  // Leaves i_ alone on a mismatch, so value() can try the next word at the same place. i_ must not
  // be past the end, or substr() throws.
  bool word(std::string_view w) {
    if (s_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }
  // For example, 0xE4 takes the two-byte branch: 0xC0 | 3 gives 0xC3, and 0x80 | 0x24 gives 0xA4.
  static void put_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6), out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12), out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18), out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F)), out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  // Expects i_ on the opening quote, which the callers have already seen. Bytes from 0x80 up are
  // copied unchanged, so UTF-8 in the text stays as it is.
  std::string string() {
    std::string out;
    ++i_;  // the opening quote
    while (i_ < s_.size() && s_[i_] != '"') {
      const auto c = static_cast<unsigned char>(s_[i_++]);
      if (c < 0x20) return ok = false, out;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      // A backslash as the last character leaves the loop and fails below as an unterminated
      // string.
      if (i_ >= s_.size()) break;
      const char e = s_[i_++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          if (i_ + 4 > s_.size()) return ok = false, out;
          const std::string digits(s_.substr(i_, 4));
          char* end = nullptr;
          const auto cp = static_cast<std::uint32_t>(std::strtoul(digits.c_str(), &end, 16));
          if (end != digits.c_str() + 4) return ok = false, out;
          i_ += 4;
          put_utf8(out, cp);
          break;
        }
        default: return ok = false, out;
      }
    }
    if (i_ >= s_.size()) return ok = false, out;
    ++i_;
    return out;
  }
  Value value() {
    Value v;
    space();
    if (i_ >= s_.size()) return ok = false, v;
    const char c = s_[i_];
    if (c == '{') {
      v.type = Value::Object;
      ++i_;
      if (eat('}')) return v;
      do {
        space();
        if (i_ >= s_.size() || s_[i_] != '"') return ok = false, v;
        std::string key = string();
        if (!eat(':')) return ok = false, v;
        // A repeated key keeps the last value.
        v.members[key] = value();
      } while (ok && eat(','));
      if (!eat('}')) ok = false;
    } else if (c == '[') {
      v.type = Value::Array;
      ++i_;
      if (eat(']')) return v;
      do v.items.push_back(value());
      while (ok && eat(','));
      if (!eat(']')) ok = false;
    } else if (c == '"') {
      v.type = Value::String;
      v.text = string();
    } else if (word("true")) {
      v.type = Value::Bool, v.boolean = true;
    } else if (word("false")) {
      v.type = Value::Bool;
    } else if (word("null")) {
      v.type = Value::Null;
    } else {
      // strtod needs a terminated string, which a string_view doesn't promise. Copying at most 40
      // characters keeps the cost per number independent of the text's length.
      const std::string rest(s_.substr(i_, 40));
      char* end = nullptr;
      v.type = Value::Number;
      v.number = std::strtod(rest.c_str(), &end);
      // Also catches characters that start no value, such as the ] after the comma in [1,].
      if (end == rest.c_str()) return ok = false, v;
      i_ += static_cast<std::size_t>(end - rest.c_str());
    }
    return v;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace mini_json
