// The source form: statements that the assembler turns back into the file's
// bytes. Every operand is written as a text whose conversion has been checked
// to give the stored bits; a record or value that no statement can write is
// left as a comment naming its offset.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "common/bgl.h"
#include "common/bgl_units.h"
#include "dump/record_fields.h"
#include "dump/writers.h"

namespace tordump {

using bgl::FieldType;

namespace {

std::string fmt(const char* f, auto... args) {
  char buf[128];
  std::snprintf(buf, sizeof buf, f, args...);
  return buf;
}

char ascii_upper(unsigned char c) { return static_cast<char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c); }

// A character that reads as itself inside a statement's parentheses: neither a
// blank or control byte, nor one that the text copies translate, nor the
// comment mark of the statement reader.
bool plain_char(unsigned char c) {
  return c > 0x20 && c != '_' && c != '{' && c != '}' && c != ';' && c != '(' && c != ')';
}

// The text of a translated field: blanks as '_', parentheses as braces.
std::optional<std::string> translated(const std::string& stored) {
  std::string out;
  for (unsigned char c : stored) {
    if (c == ' ') out += '_';
    else if (c == '(') out += '{';
    else if (c == ')') out += '}';
    else if (plain_char(c)) out += static_cast<char>(c);
    else return std::nullopt;
  }
  return out;
}

std::string trim_blanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The character that follows '%' in an ATIS message to give the byte b.
std::optional<char> atis_escape(unsigned char b) {
  for (int c = 0x21; c <= 0xFF; ++c) {
    if (c == ';' || c == '(' || c == ')' || (c >= 'a' && c <= 'z')) continue;
    const auto code = static_cast<unsigned char>((ascii_upper(static_cast<unsigned char>(c)) - 65) | 0x80);
    if (code == b) return static_cast<char>(c);
  }
  return std::nullopt;
}

std::optional<std::string> atis_message(const std::string& stored) {
  if (!stored.empty() && stored.back() == ' ') return std::nullopt;  // the encoder drops trailing blanks
  std::string out;
  for (unsigned char c : stored) {
    if (c >= 0x80) {
      auto e = atis_escape(c);
      if (!e) return std::nullopt;
      out += '%';
      out += *e;
    } else if (c == ' ') {
      out += '_';
    } else if (c == '(') {
      out += '{';
    } else if (c == ')') {
      out += '}';
    } else if (plain_char(c) && c != '%') {
      out += static_cast<char>(c);
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// A comment line of the source. The reader opens a statement's parenthesis at
// its first '(', comment or not, and then joins lines up to the next ')': so a
// comment carries brackets instead, and only printable characters.
std::string comment(const std::string& text) {
  std::string out = "; ";
  for (char c : printable(text)) out += c == '(' ? '[' : c == ')' ? ']' : c;
  return out;
}

class SourceWriter {
 public:
  SourceWriter(const DecodedFile& f, const WriteOptions& o, Console& out, Console& notes)
      : f_(f), o_(o), out_(out), notes_(notes) {}

  int run() {
    out_.printf("%s\n", comment("scenery source of " + f_.path + ", written by tordump").c_str());
    if (!f_.is_bgl) {
      cannot(0, "not a BGL file");
      return count_;
    }
    global_statements();
    for (int number : {0, 9, 1, 2, 3, 4, 5, 6, 14, 16, 13, 15, 11}) {
      if (!selected(o_, number)) continue;
      section(number);
    }
    unsupported_sections();
    return count_;
  }

 private:
  void cannot(std::uint64_t offset, const std::string& what) {
    ++count_;
    out_.printf("%s\n", comment(fmt("tordump: offset 0x%08llX: ", static_cast<unsigned long long>(offset)) + what).c_str());
    notes_.printf("tordump: %s: offset 0x%08llX: %s; left as a comment in the source\n", f_.path.c_str(),
                  static_cast<unsigned long long>(offset), what.c_str());
  }

  // ---- the file as a whole -----------------------------------------------------
  void global_statements() {
    const HeaderModel& h = f_.header;
    if (h.ident_text != kAssemblerIdentText) cannot(bgl::kHeaderSize, "identification text that the assembler does not write");
    if (h.type_code || h.north_bound || h.south_bound || h.east_bound || h.west_bound) {
      // The assembler shifts the latitudes right by 7 bits: any latitude in the
      // 128 units that shift to the stored value will do; the middle one is used.
      auto n = bgl::latitude_operand(static_cast<std::int64_t>(h.north_bound) * 128 + 64, 0, 0xFFFFFFFFu);
      auto s = bgl::latitude_operand(static_cast<std::int64_t>(h.south_bound) * 128 + 64, 0, 0xFFFFFFFFu);
      auto e = bgl::longitude_operand(h.east_bound, 0, 0xFFFFFFFFu);
      auto w = bgl::longitude_operand(h.west_bound, 0, 0xFFFFFFFFu);
      if (h.north_bound < h.south_bound || !n || !s || !e || !w) {
        cannot(bgl::kNorthBound, "header bounds that HEADER( cannot write");
      } else {
        out_.printf("HEADER( %d %s%s %s %s %s )\n", h.type_code, h.east_bound < h.west_bound ? "* " : "", n->c_str(),
                    s->c_str(), e->c_str(), w->c_str());
      }
    }
    int last = -1;
    for (int i = 0; i < bgl::kHeaderValueCount; ++i)
      if (h.header_values[i]) last = i;
    if (last >= 0) {
      std::string line = "HDVAL(";
      for (int i = 0; i <= last; ++i) line += " " + std::to_string(h.header_values[i]);
      out_.printf("%s )\n", line.c_str());
    }
    if (h.reserved) cannot(bgl::kReserved, "reserved header word that is not 0");
    latrange();
    if (!f_.has_trailer) {
      cannot(f_.size, "no trailer of the assembler");
    } else if (!f_.copyright.empty()) {
      const std::string& c = f_.copyright;
      bool ok = c.size() <= 64 && c.front() > ' ' && c.back() > ' ';
      for (unsigned char ch : c) ok = ok && ch >= 0x20 && ch != ')' && ch != ';';
      if (ok) {
        out_.printf("COPYRIGHT( %s )\n", c.c_str());
      } else {
        cannot(f_.trailer_offset, "copyright text that COPYRIGHT( cannot write");
      }
    }
  }

  std::optional<std::string> latrange_text(std::int16_t low, std::int16_t high) {
    auto a = bgl::latitude_operand(static_cast<std::int64_t>(high) * 65536 + 32768, 0, 0xFFFFFFFFu);
    auto b = bgl::latitude_operand(static_cast<std::int64_t>(low) * 65536 + 32768, 0, 0xFFFFFFFFu);
    if (!a || !b) return std::nullopt;
    return "LATRANGE( " + *a + " " + *b + " )";
  }

  // The band values: every band list carries the last LATRANGE( of its pass,
  // except section 9 when its first chunk was written in the middle of the
  // visual pass, right after the block that filled the store to 30,000 bytes.
  // MIF( acts only in the visual and section 16 passes, so a LATRANGE( behind
  // MIF( 0 ) serves the other passes alone.
  using Range = std::pair<std::int16_t, std::int16_t>;

  void latrange() {
    std::optional<Range> ranges[bgl::kSectionCount];
    for (const Section& s : f_.sections) {
      for (const DirectoryEntry& d : s.directory) {
        if (d.kind != "BAND" || d.fields.size() < 3) continue;
        const Range v(static_cast<std::int16_t>(std::stoi(d.fields[1].value)),
                      static_cast<std::int16_t>(std::stoi(d.fields[2].value)));
        auto& slot = ranges[s.number];
        if (!slot) {
          slot = v;
        } else if (*slot != v) {
          cannot(d.offset, fmt("section %d: band entries of latitude ranges other than the first; one LATRANGE( "
                               "serves them all", s.number));
          break;
        }
      }
    }
    std::optional<Range> other;  // the passes in which MIF( does not act
    for (int n = 0; n < bgl::kSectionCount; ++n) {
      if (n == 9 || n == 16 || !ranges[n]) continue;
      if (!other) other = ranges[n];
      else if (*other != *ranges[n])
        cannot(f_.header.section_offsets[n], fmt("latitude range of section %d that differs from the other sections", n));
    }
    const std::optional<Range> visual = ranges[9];
    const std::optional<Range> mif = ranges[16] ? ranges[16] : visual;
    if (!other) other = mif;
    if (!other) return;
    std::string last = range_statements(*mif, *other);
    if (visual && *visual != *mif) {
      // the block after which the first chunk of section 9 was written
      std::uint64_t total = 0;
      for (const AreaBlock& b : f_.blocks) {
        if (b.section != 9) continue;
        total += b.bytes.size();
        if (total >= 30000) {
          chunk_block_ = b.offset;
          break;
        }
      }
      if (!chunk_block_) {
        cannot(f_.header.section_offsets[9], "latitude range of section 9 that differs from the other sections");
      } else {
        emit_latrange(*visual);
        latrange_after_block_ = last;
        return;
      }
    }
    if (mif->first || mif->second || other->first || other->second) out_.printf("%s", last.c_str());
  }

  // The statements that leave `mif` in the visual and section 16 passes and
  // `other` in the rest, one per line.
  std::string range_statements(Range mif, Range other) {
    std::string text;
    auto add = [&](Range v) {
      auto t = latrange_text(v.first, v.second);
      if (!t) {
        cannot(0, "latitude range that LATRANGE( cannot write");
        return false;
      }
      text += *t + "\n";
      return true;
    };
    if (!add(mif) || mif == other) return text;
    text += "MIF( 0 )\n";
    if (add(other)) text += "MIFEND\n";
    else text.clear();
    return text;
  }

  void emit_latrange(Range v) {
    auto t = latrange_text(v.first, v.second);
    if (!t) {
      cannot(0, "latitude range that LATRANGE( cannot write");
      return;
    }
    out_.printf("%s\n", t->c_str());
  }

  void unsupported_sections() {
    for (const Section& s : f_.sections) {
      if (bgl::kSections[s.number].directory == bgl::DirectoryKind::None && selected(o_, s.number))
        cannot(s.offset, fmt("section %d, which no statement writes", s.number));
    }
  }

  // ---- sections ------------------------------------------------------------------
  void section(int number) {
    // records and blocks of the section in file order
    std::vector<std::pair<std::uint32_t, const void*>> items;
    if (number >= 1 && number <= 6) {
      synth_section(number);
      return;
    }
    for (const Record& r : f_.records)
      if (r.section == number) items.push_back({r.offset, &r});
    const std::size_t records = items.size();
    for (const AreaBlock& b : f_.blocks)
      if (b.section == number) items.push_back({b.offset, &b});
    if (items.empty()) return;
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Section 0 comes out in the order of the frequency index walk, which is
    // the order of its frequencies; the others in file order.
    if (number != 0)
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return items[a].first < items[b].first; });
    out_.printf("\n; section %d: %s\n", number, bgl::kSections[number].name);
    // Runs of blocks are written several at a time.
    std::vector<const AreaBlock*> run;
    auto write_run = [&] {
      write_in_order(
          run.size(), [&](std::size_t k, Console& sink) { block(*run[k], sink); },
          [&](std::size_t k) { return run[k]->bytes.size(); }, out_);
      run.clear();
    };
    for (std::size_t i : order) {
      if (i >= records) {
        run.push_back(static_cast<const AreaBlock*>(items[i].second));
        continue;
      }
      write_run();
      record(*static_cast<const Record*>(items[i].second));
    }
    write_run();
  }

  // Each index entry in index order, followed by its blocks.
  void synth_section(int number) {
    std::vector<std::vector<std::size_t>> blocks(f_.records.size());
    for (std::size_t i = 0; i < f_.records.size(); ++i)
      if (f_.records[i].section == number && f_.records[i].parent >= 0) blocks[static_cast<std::size_t>(f_.records[i].parent)].push_back(i);
    bool any = false;
    for (std::size_t i = 0; i < f_.records.size(); ++i) {
      const Record& r = f_.records[i];
      if (r.section != number || r.layout != &bgl::kSynthEntryLayout) continue;
      if (!any) out_.printf("\n; section %d: %s\n", number, bgl::kSections[number].name);
      any = true;
      record(r);
      for (std::size_t b : blocks[i]) record(f_.records[b]);
    }
  }

  // Reads nothing but the block and what run() set before the sections.
  void block(const AreaBlock& b, Console& out) const {
    const BlockDisassembly d = block_disassembly(b);
    std::string text;
    for (const DisasmLine& line : d.lines) {
      if (!line.comment.empty()) text += comment(line.comment) + "\n";
      if (!line.label.empty()) {
        text += ":" + line.label + "\n";
        continue;
      }
      text += line.statement + "\n";
    }
    if (b.section == 9 && chunk_block_ && b.offset == chunk_block_) text += latrange_after_block_;
    out.write(text.data(), text.size());
  }

  std::optional<std::string> operand(const Record& r, const bgl::FieldSpec& f, std::string& why) {
    const std::span<const std::uint8_t> bytes(r.bytes);
    const std::int64_t v = field_raw(f, bytes);
    switch (f.type) {
      case FieldType::Dec8: return std::to_string(v);
      case FieldType::Dec16: return std::to_string(v);
      case FieldType::Hex8:
      case FieldType::Hex16: return fmt("%llX", static_cast<unsigned long long>(v));
      case FieldType::Lat24: return bgl::latitude_operand(v, 8, 0xFFFFFF);
      case FieldType::Lon24: return bgl::longitude_operand(v, 8, 0xFFFFFF);
      case FieldType::Lat32: return bgl::latitude_operand(v, 0, 0xFFFFFFFFu);
      case FieldType::Lon32: return bgl::longitude_operand(v, 0, 0xFFFFFFFFu);
      case FieldType::Angle16: return bgl::angle_operand(v, 0xFFFF);
      case FieldType::GlideSine16: return bgl::glide_slope_operand(v);
      case FieldType::Real24x256: return bgl::scaled_256_operand(v, false, 0xFFFFFF);
      case FieldType::Real32x256: return bgl::scaled_256_operand(v, true, 0xFFFFFFFFu);
      case FieldType::FreqBcd16: {
        std::string t = bcd_frequency_text(static_cast<std::uint16_t>(v));
        if (t.empty()) return std::nullopt;
        return t;
      }
      case FieldType::NdbKhz16: {
        std::string t = fmt("%llX", static_cast<unsigned long long>(v));
        const std::uint8_t tenths = f.offset + 2u < bytes.size() ? bytes[f.offset + 2u] : 0;
        if (tenths == 0) return t;
        if (tenths > 15 || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        // the low 4 bits of the character after the point: digits, then J to O
        return t + "." + static_cast<char>(tenths <= 9 ? '0' + tenths : 'J' + (tenths - 10));
      }
      case FieldType::Halved8: return std::to_string(2 * bgl::sign_extend(static_cast<std::uint64_t>(v), 8));
      case FieldType::Runway8: {
        const auto b = static_cast<std::uint8_t>(v);
        if (b == 0) return std::nullopt;
        const int number = b & 0x3F;
        if (number >= 1 && number <= 36) return runway_text(b);
        return std::to_string(b);
      }
      case FieldType::Text: {
        std::string t = trim_blanks(field_text(f, bytes));
        auto out = translated(t);
        if (!out) return std::nullopt;
        return out->empty() ? "_" : *out;
      }
      case FieldType::TextToParen: return translated(trim_blanks(field_text(f, bytes)));
      case FieldType::TextZ: {
        const std::string t = field_text(f, bytes);
        if (r.layout == &bgl::kAtisLayout) {
          if (f.offset + t.size() + 1 != bytes.size()) {
            why = "message with bytes after its end";
            return std::nullopt;
          }
          return atis_message(t);
        }
        if (f.offset + t.size() + 1 != bytes.size() || t.size() > bgl::kMenuEntryTextMax) {
          why = "menu text of a length that MENUENTRY( does not write";
          return std::nullopt;
        }
        return translated(t);
      }
      default: return std::string();
    }
  }

  // The fields that the statement does not take must hold what it writes.
  bool implied_fields_hold(const Record& r, std::string& why) {
    const std::span<const std::uint8_t> bytes(r.bytes);
    for (const bgl::FieldSpec& f : r.layout->fields) {
      const std::int64_t v = field_raw(f, bytes);
      if ((f.type == FieldType::Zero8 || f.type == FieldType::Zero16) && v != 0) {
        why = fmt("field %s that is not 0", f.name);
        return false;
      }
      if (f.type == FieldType::Length8 && r.layout->size && v != r.layout->size) {
        why = fmt("record length %lld", static_cast<long long>(v));
        return false;
      }
    }
    if (r.layout->size && r.bytes.size() != r.layout->size) {
      why = "record of a length that its statement does not write";
      return false;
    }
    if (r.layout == &bgl::kMenuGroupLayout && r.bytes[27] != 0) {
      why = "menu group that MENU( does not write";
      return false;
    }
    if (r.layout == &bgl::kMenuGroupLayout && menu_groups_++ > 0) {
      why = "group: a source has one menu, so its entries join the first";
      return false;
    }
    return true;
  }

  void record(const Record& r) {
    if (!r.layout) {
      cannot(r.offset, fmt("record of kind %s, which no statement writes", std::to_string(r.bytes.empty() ? 0 : r.bytes[0]).c_str()));
      return;
    }
    std::string why;
    if (!implied_fields_hold(r, why)) {
      cannot(r.offset, r.kind + " " + why);
      return;
    }
    std::string line = r.layout->statement;
    const bool parens = line.back() == '(';
    if (r.layout == &bgl::kSynthEntryLayout) {
      if (r.group < 1 || r.group > 6) {
        cannot(r.offset, "synth group outside 1 to 6");
        return;
      }
      line += " " + std::to_string(r.group);
    }
    for (int index : r.layout->operands) {
      if (index == bgl::kDirectoryOperand) {
        if (r.layout == &bgl::kSynthEntryLayout) continue;
        if (!r.has_frequency) {
          cannot(r.offset, r.kind + " whose frequency cannot be told from the index");
          return;
        }
        line += fmt(" %d.%02d", r.frequency / 100, r.frequency % 100);
        continue;
      }
      const bgl::FieldSpec& f = r.layout->fields[static_cast<std::size_t>(index)];
      auto text = operand(r, f, why);
      if (!text) {
        cannot(r.offset + f.offset, r.kind + " field " + f.name + (why.empty() ? " that no operand writes" : ": " + why));
        return;
      }
      if (!text->empty()) line += " " + *text;
    }
    if (parens) line += " )";
    out_.printf("%s\n", line.c_str());
  }

  const DecodedFile& f_;
  const WriteOptions& o_;
  Console& out_;
  Console& notes_;
  int count_ = 0;
  int menu_groups_ = 0;
  std::uint32_t chunk_block_ = 0;
  std::string latrange_after_block_;
};

}  // namespace

int write_source(const DecodedFile& f, const WriteOptions& o, Console& out, Console& notes) {
  return SourceWriter(f, o, out, notes).run();
}

}  // namespace tordump
