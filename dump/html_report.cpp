// The report page: the decoded files as one compact JSON data block, put into
// the embedded page template.
#include "dump/html_report.h"

#include <algorithm>
#include <charconv>
#include <future>
#include <map>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "dump/html/page_template.h"
#include "dump/markup.h"
#include "dump/page_pack.h"

namespace tordump {

namespace {

constexpr int kDegreeDecimals = 6;  // about 0.1 m
constexpr int kLocalDecimals = 3;
constexpr std::size_t kChunkBytes = 256 * 1024;  // block details packed together

class DataWriter {
 public:
  std::string finish(const std::vector<const DecodedFile*>& files) {
    std::string o = "{\"tool\":\"tordump\",\"files\":";
    list(o, files, [&](const DecodedFile* f) { file(o, *f); });
    o += ",\"kinds\":";
    list(o, kinds_, [&](const std::string& k) { str(o, k); });
    o += '}';
    return o;
  }

 private:
  void num(std::string& o, double v, int decimals = kDegreeDecimals) { append_number(o, v, decimals); }
  void str(std::string& o, std::string_view s) { append_json_string(o, s); }
  void integer(std::string& o, long long v) {
    char buf[24];
    o.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
  }

  // A JSON array of `items`, each written by `write`.
  template <class Items, class Write>
  void list(std::string& o, Items&& items, Write write) {
    o += '[';
    bool first = true;
    for (auto&& item : items) {
      if (!first) o += ',';
      first = false;
      write(item);
    }
    o += ']';
  }
  // [[offset, message], ...] of the file's or a block's problems.
  template <class Problems>
  void problems(std::string& o, const Problems& ps) {
    list(o, ps, [&](const auto& p) { o += '[', integer(o, p.offset), o += ',', str(o, p.message), o += ']'; });
  }

  int kind_index(const std::string& kind) {
    auto [it, added] = kind_ids_.try_emplace(kind, static_cast<int>(kinds_.size()));
    if (added) kinds_.push_back(kind);
    return it->second;
  }

  // The layout (field names and units) of a field list, kept once per file.
  int layout_index(const std::vector<Field>& fields) {
    std::string key;
    for (const Field& f : fields) {
      key += f.name;
      key += '\x1f';
      key += f.unit;
      key += '\x1e';
    }
    auto [it, added] = layout_ids_.try_emplace(key, static_cast<int>(layouts_.size()));
    if (added) layouts_.push_back(&fields);
    return it->second;
  }

  void values(std::string& o, const std::vector<Field>& fields) {
    list(o, fields, [&](const Field& f) { str(o, f.value); });
  }

  // One file: its header bounds and sections, then the records and blocks,
  // then what they refer to: the layouts of their fields and the packed
  // chunks of block details.
  void file(std::string& o, const DecodedFile& f) {
    layouts_.clear();
    layout_ids_.clear();
    chunks_.clear();
    details_.clear();
    details_count_ = 0;
    o += "{\"n\":";
    str(o, f.path);
    o += ",\"sz\":";
    integer(o, static_cast<long long>(f.size));
    o += ",\"bgl\":";
    o += f.is_bgl ? "true" : "false";
    o += ",\"hd\":";
    const HeaderModel& h = f.header;
    if (f.is_bgl && h.present && (h.north_bound | h.south_bound | h.east_bound | h.west_bound) != 0) {
      o += '[';
      num(o, h.north), o += ',', num(o, h.south), o += ',', num(o, h.east), o += ',', num(o, h.west);
      o += ']';
    } else {
      o += "null";
    }
    o += ",\"sec\":";
    list(o, f.sections, [&](const Section& s) {
      o += '[';
      integer(o, s.number), o += ',', str(o, s.name), o += ',', integer(o, s.offset), o += ',', integer(o, s.size);
      o += ']';
    });
    o += ",\"pr\":";
    problems(o, f.problems);
    o += ",\"rec\":";
    list(o, f.records, [&](const Record& r) { record(o, r); });
    o += ",\"blk\":";
    list(o, f.blocks, [&](const AreaBlock& b) { block(o, b); });
    flush_details();
    o += ",\"ch\":";
    list(o, chunks_, [&](std::future<std::string>& c) { o += '"', o += c.get(), o += '"'; });
    o += ",\"lay\":";
    list(o, layouts_, [&](const std::vector<Field>* fields) {
      list(o, *fields, [&](const Field& f) { o += '[', str(o, f.name), o += ',', str(o, f.unit), o += ']'; });
    });
    o += '}';
  }

  // Block details wait in a JSON array until it is big enough to pack well.
  // Chunks are packed on other threads while the writer goes on, at most
  // one per processor at a time.
  void flush_details() {
    if (details_count_ == 0) return;
    details_ += ']';
    const std::size_t limit = std::max(1u, std::thread::hardware_concurrency());
    if (chunks_.size() >= limit) chunks_[chunks_.size() - limit].wait();
    chunks_.push_back(std::async(std::launch::async, [text = std::move(details_)] {
      std::string packed;
      append_packed(packed, text);
      return packed;
    }));
    details_ = std::string();
    details_.reserve(kChunkBytes + kChunkBytes / 4);
    details_count_ = 0;
  }

  // [kind, section, offset, length, ident, name, lat, lon, course, layout, values]
  void record(std::string& o, const Record& r) {
    o += '[';
    integer(o, kind_index(r.kind)), o += ',';
    integer(o, r.section), o += ',', integer(o, r.offset), o += ',', integer(o, r.length), o += ',';
    str(o, r.ident), o += ',', str(o, r.name), o += ',';
    if (r.positioned) {
      num(o, r.lat), o += ',', num(o, r.lon), o += ',';
    } else {
      o += "null,null,";
    }
    if (r.has_course) num(o, r.course, 2);
    else o += "null";
    o += ',';
    integer(o, layout_index(r.fields)), o += ',';
    values(o, r.fields);
    o += ']';
  }

  // [kind, section, offset, length, lat, lon, range, rect, layout, values,
  //  chunk, place]: the details, [lines, points, polygons, problems], are
  //  entry `place` of packed chunk `chunk`.
  void block(std::string& o, const AreaBlock& b) {
    o += '[';
    str(o, area_kind_name(b.kind)), o += ',';
    integer(o, b.section), o += ',', integer(o, b.offset), o += ',', integer(o, static_cast<long long>(b.bytes.size())), o += ',';
    if (b.has_reference) {
      num(o, b.lat), o += ',', num(o, b.lon), o += ',', integer(o, b.range), o += ',';
    } else {
      o += "null,null,0,";
    }
    if (b.has_rectangle) {
      o += '[', num(o, b.north), o += ',', num(o, b.south), o += ',', num(o, b.east), o += ',', num(o, b.west), o += "],";
    } else {
      o += "null,";
    }
    integer(o, layout_index(b.fields)), o += ',';
    values(o, b.fields);
    if (details_.size() >= kChunkBytes) flush_details();
    o += ',';
    integer(o, static_cast<long long>(chunks_.size())), o += ',', integer(o, details_count_);
    o += ']';
    details_ += details_count_++ ? ',' : '[';
    details_ += '[';
    disassembly(details_, b.disassembly);
    details_ += ']';
  }

  // Lines as [gap, length, text, comment, raw]: the gap is the distance from
  // the end of the line before, so offsets cost nothing in the usual case.
  void disassembly(std::string& o, const BlockDisassembly& d) {
    o += '[';
    std::int64_t end = 0;
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
      const DisasmLine& l = d.lines[i];
      if (i) o += ',';
      o += '[';
      integer(o, static_cast<std::int64_t>(l.offset) - end), o += ',', integer(o, l.length), o += ',';
      if (l.label.empty()) str(o, l.statement);
      else str(o, ":" + l.label);
      if (!l.comment.empty() || l.raw) o += ',', str(o, l.comment);
      if (l.raw) o += ",1";
      o += ']';
      end = static_cast<std::int64_t>(l.offset) + l.length;
    }
    o += "],[";
    std::unordered_map<int, int> place_of;  // point index -> place in the flat list
    for (std::size_t i = 0; i < d.points.size(); ++i) {
      const BlockPoint& p = d.points[i];
      if (i) o += ',';
      num(o, p.x, kLocalDecimals), o += ',', num(o, p.y, kLocalDecimals), o += ',', num(o, p.z, kLocalDecimals);
      place_of[p.index] = static_cast<int>(i);  // a later definition of an index wins
    }
    o += "],[";
    for (std::size_t i = 0; i < d.polygons.size(); ++i) {
      const BlockPolygon& p = d.polygons[i];
      if (i) o += ',';
      o += '[';
      integer(o, p.offset);
      for (int k : p.points) {
        auto it = place_of.find(k);
        o += ',';
        integer(o, it == place_of.end() ? -1 : it->second);
      }
      o += ']';
    }
    o += "],";
    problems(o, d.problems);
  }

  std::vector<std::future<std::string>> chunks_;  // packed, in base64
  std::string details_;
  int details_count_ = 0;
  std::vector<std::string> kinds_;
  std::map<std::string, int> kind_ids_;
  std::vector<const std::vector<Field>*> layouts_;
  std::unordered_map<std::string, int> layout_ids_;
};

std::string title_of(const std::vector<const DecodedFile*>& files) {
  std::string t = "tordump report:";
  for (std::size_t i = 0; i < files.size(); ++i) {
    t += i ? ", " : " ";
    t += files[i]->path;
  }
  return t;
}

}  // namespace

const char* area_kind_name(AreaKind kind) {
  switch (kind) {
    case AreaKind::Visual: return "AREA";
    case AreaKind::Area16: return "AREA16";
    case AreaKind::Dynamic: return "AREA15";
  }
  return "AREA";
}

std::string report_data(const std::vector<const DecodedFile*>& files) {
  return DataWriter().finish(files);
}

void write_html_report(const std::vector<const DecodedFile*>& files, Console& out) {
  const std::string data = report_data(files);
  const std::string title = xml_text(title_of(files));
  struct Marker {
    std::string_view name;
    std::string_view text;
  };
  const Marker markers[] = {{"@TITLE@", title}, {"@CSS@", kPageCss}, {"@JS@", kPageJs}, {"@DATA@", data}};
  std::string_view rest = kPageHtml;
  while (!rest.empty()) {
    std::size_t at = rest.find('@');
    const Marker* hit = nullptr;
    while (at != std::string_view::npos) {
      for (const Marker& m : markers)
        if (rest.substr(at, m.name.size()) == m.name) hit = &m;
      if (hit) break;
      at = rest.find('@', at + 1);
    }
    if (!hit) {
      out.write(rest.data(), rest.size());
      break;
    }
    out.write(rest.data(), at);
    out.write(hit->text.data(), hit->text.size());
    rest.remove_prefix(at + hit->name.size());
  }
}

}  // namespace tordump
