// The static map: what the report page shows at its first view, as one SVG
// document with the graticule, scale bar, north arrow and legend.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dump/html_report.h"
#include "dump/markup.h"

namespace tordump {

namespace {

// The SVG text in render() and graticule() repeats 1200 and 900 as literals, so a change of size
// must be made there too.
constexpr double kWidth = 1200, kHeight = 900, kMargin = 50;
constexpr double kKmPerDegree = 111.2, kNmKm = 1.852;
constexpr std::size_t kFullLimit = 4000;  // more symbols: density cells instead
// Between this count and kFullLimit the symbols are drawn without labels.
constexpr std::size_t kLabelLimit = 600;
constexpr const char* kColours[] = {"#1f6fd1", "#d1491f", "#2a9d3c", "#9b3fc4", "#b08500", "#0f8c99", "#c41f6b", "#5f6b7a"};

// The extent starts inside out, with north below south, so the first finite point sets all four
// sides and empty() holds until then. A single point gives equal sides, which is not empty.
struct Extent {
  double n = -90, s = 90, e = -180, w = 180;
  void grow(double lat, double lon) {
    // An infinite coordinate would stretch the extent until nothing else on the map could be told
    // apart.
    if (!std::isfinite(lat) || !std::isfinite(lon)) return;
    n = std::max(n, lat), s = std::min(s, lat), e = std::max(e, lon), w = std::min(w, lon);
  }
  bool empty() const { return n < s; }
};

// The file member is an index into files_ and selects the symbol's colour.
struct Symbol {
  double lat, lon;
  std::string kind, label;
  std::size_t file;
};

// Four stored bounds of 0 count as no bounds; otherwise such a header would pull the extent to
// latitude 0, longitude 0.
bool header_has_bounds(const DecodedFile& f) {
  const HeaderModel& h = f.header;
  return f.is_bgl && h.present && (h.north_bound | h.south_bound | h.east_bound | h.west_bound) != 0;
}

// The constructor fixes one projection from everything that has a place, and the drawing methods
// then append to o_ through x() and y(). SVG paints in document order, so the order of calls in
// render() decides what covers what.
class SvgMap {
 public:
  explicit SvgMap(const std::vector<const DecodedFile*>& files) : files_(files) {
    Extent ext;
    for (const DecodedFile* f : files) {
      if (header_has_bounds(*f)) ext.grow(f->header.north, f->header.east), ext.grow(f->header.south, f->header.west);
      for (const Record& r : f->records)
        if (r.positioned) ext.grow(r.lat, r.lon);
      for (const AreaBlock& b : f->blocks) {
        if (b.has_reference) ext.grow(b.lat, b.lon);
        if (b.has_rectangle) ext.grow(b.north, b.east), ext.grow(b.south, b.west);
      }
    }
    // With nothing to show, the map is a square of two degrees around latitude 0, longitude 0.
    if (ext.empty()) ext = {1, -1, 1, -1};
    // The clamp keeps the cosine at about 0.17 or more; near a pole it would approach 0 and the
    // divisions by kx_ would blow up. Only the east-west scale uses this latitude, while the
    // centre clat_ stays unclamped.
    lat0_ = std::clamp((ext.n + ext.s) / 2, -80.0, 80.0);
    kx_ = std::cos(lat0_ * std::numbers::pi / 180);
    clat_ = (ext.n + ext.s) / 2, clon_ = (ext.e + ext.w) / 2;
    // The lower limit avoids a division by zero for a single point and caps the scale at 800 /
    // 0.01 = 80000 pixels per degree.
    const double dlat = std::max(ext.n - ext.s, 0.01), dlon = std::max(ext.e - ext.w, 0.01);
    // The smaller scale makes both directions fit inside the margins: two by two degrees at the
    // equator allow 400 pixels per degree in height and 550 in width, so 400 is taken.
    ppd_ = std::min((kHeight - 2 * kMargin) / dlat, (kWidth - 2 * kMargin) / (dlon * kx_));
  }

  std::string render() {
    o_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    o_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1200\" height=\"900\" viewBox=\"0 0 1200 900\" "
          "font-family=\"sans-serif\" font-size=\"11\">\n";
    o_ += "<rect width=\"1200\" height=\"900\" fill=\"#fbfcfd\"/>\n";
    graticule();
    frames();
    symbols();
    scale_bar();
    o_ += "<g transform=\"translate(1172 34)\"><path d=\"M0 -18L7 6L0 1L-7 6Z\" fill=\"#1c2430\"/>"
          "<text x=\"-4\" y=\"20\">N</text></g>\n";
    legend();
    o_ += "</svg>\n";
    // o_ is a member, so without the move the whole document would be copied.
    return std::move(o_);
  }

 private:
  // A degree of longitude is narrower than one of latitude by kx_: at 60 degrees it takes half the
  // pixels.
  double x(double lon) const { return (lon - clon_) * ppd_ * kx_ + kWidth / 2; }
  // SVG counts y downwards, hence the latitude is subtracted from the centre.
  double y(double lat) const { return (clat_ - lat) * ppd_ + kHeight / 2; }
  void n(double v) { append_number(o_, v, 1); }
  void attr(const char* name, double v) {
    o_ += ' ', o_ += name, o_ += "=\"", n(v), o_ += '"';
  }
  // "N47°30′", or "N47°30.5′" on a graticule finer than a minute.
  static std::string angle(double v, char pos, char neg) {
    // Rounding before the split lets the carry reach the degrees: 47.99999 becomes 28800 tenths
    // and reads 48°00′, not 47°60′. For 47.5 it is 28500 tenths, so 47°30′. A tiny negative value
    // that rounds to 0 takes the positive letter.
    const long tenths = std::lround(std::abs(v) * 600);  // tenths of a minute
    char buf[40];
    if (tenths % 10 == 0)
      std::snprintf(buf, sizeof buf, "%c%ld\xC2\xB0%02ld\xE2\x80\xB2", v < 0 && tenths ? neg : pos, tenths / 600, tenths % 600 / 10);
    else
      std::snprintf(buf, sizeof buf, "%c%ld\xC2\xB0%02ld.%ld\xE2\x80\xB2", v < 0 ? neg : pos, tenths / 600, tenths % 600 / 10, tenths % 10);
    return buf;
  }

  void graticule() {
    static constexpr double kSteps[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600};
    double step = 60;
    // Steps are in minutes, and the first that puts parallels at least 90 pixels apart wins. At
    // 400 pixels per degree 10 minutes give 67 pixels and 15 give 100, so 15 is used; if none is
    // wide enough the last step stays.
    for (double s : kSteps) {
      step = s;
      if (s * ppd_ / 60 >= 90) break;
    }
    step /= 60;
    // These are the edges of the whole canvas, not of the extent, so the lines also cross the
    // margins.
    const double north = clat_ + kHeight / 2 / ppd_, south = clat_ - kHeight / 2 / ppd_;
    const double west = clon_ - kWidth / 2 / (ppd_ * kx_), east = clon_ + kWidth / 2 / (ppd_ * kx_);
    o_ += "<g stroke=\"#d5dbe2\">\n";
    // Starting at a multiple of the step keeps the labels round: from 46.1 with a step of 0.25 the
    // first line is 46.25.
    for (double la = std::ceil(south / step) * step; la <= north; la += step) {
      o_ += "<line x1=\"0\" x2=\"1200\"", attr("y1", y(la)), attr("y2", y(la)), o_ += "/>";
      // The group's stroke would otherwise be inherited by the text and outline its letters.
      o_ += "<text fill=\"#7a8593\" stroke=\"none\" x=\"4\"", attr("y", y(la) - 3), o_ += '>';
      o_ += angle(la, 'N', 'S') + "</text>\n";
    }
    for (double lo = std::ceil(west / step) * step; lo <= east; lo += step) {
      o_ += "<line y1=\"0\" y2=\"900\"", attr("x1", x(lo)), attr("x2", x(lo)), o_ += "/>";
      o_ += "<text fill=\"#7a8593\" stroke=\"none\" y=\"896\"", attr("x", x(lo) + 3), o_ += '>';
      o_ += angle(lo, 'E', 'W') + "</text>\n";
    }
    o_ += "</g>\n";
  }

  // The style holds complete attributes, fill included, and goes into the tag as it is.
  void rect(double north, double south, double east, double west, const char* style, const char* colour) {
    o_ += "<rect", attr("x", x(west)), attr("y", y(north));
    // SVG does not allow a negative width or height, and one of 0 would draw nothing, so each side
    // is at least 1 pixel.
    attr("width", std::max(1.0, x(east) - x(west))), attr("height", std::max(1.0, y(south) - y(north)));
    o_ += ' ', o_ += style, o_ += " stroke=\"", o_ += colour, o_ += "\"/>\n";
  }

  void frames() {
    for (std::size_t i = 0; i < files_.size(); ++i) {
      const DecodedFile& f = *files_[i];
      // Colours go by file index and repeat from the ninth file on. symbols() and legend() use the
      // same formula, which ties a frame to its legend row.
      const char* c = kColours[i % std::size(kColours)];
      if (header_has_bounds(f))
        rect(f.header.north, f.header.south, f.header.east, f.header.west,
             "fill=\"none\" stroke-width=\"1.5\" stroke-dasharray=\"8 4\"", c);
      for (const AreaBlock& b : f.blocks) {
        // A rectangle takes precedence: the range circle appears only for a block without one.
        if (b.has_rectangle) {
          std::string style = std::string("fill=\"") + c + "\" fill-opacity=\"0.08\"";
          rect(b.north, b.south, b.east, b.west, style.c_str(), c);
        } else if (b.has_reference && b.range > 0) {
          o_ += "<circle fill=\"none\" stroke-dasharray=\"3 3\" stroke=\"", o_ += c, o_ += '"';
          // The range is taken as kilometres, so 111.2 would give a radius of one degree of
          // latitude.
          attr("cx", x(b.lon)), attr("cy", y(b.lat)), attr("r", b.range / kKmPerDegree * ppd_), o_ += "/>\n";
        }
      }
      for (const Record& r : f.records) {
        if (r.kind != "ILS" || !r.positioned || !r.has_course) continue;
        // The line is 10 NM long and runs from the station against the course: course 90 gives
        // bearing 270, so it leads off to the west.
        const double len = 10 * kNmKm / kKmPerDegree * ppd_, bearing = (r.course + 180) * std::numbers::pi / 180;
        o_ += "<path fill=\"none\" stroke-width=\"1.5\" stroke=\"", o_ += c, o_ += "\" d=\"M";
        n(x(r.lon)), o_ += ' ', n(y(r.lat)), o_ += 'L';
        // North is towards smaller y, so the cosine is subtracted.
        n(x(r.lon) + std::sin(bearing) * len), o_ += ' ', n(y(r.lat) - std::cos(bearing) * len), o_ += "\"/>\n";
      }
    }
  }

  // Shapes are drawn around 0,0 and name no colour: the caller supplies a group with the
  // translation, fill and stroke. A kind without a branch here, AREA16 among them, becomes a small
  // square.
  void shape(const std::string& kind) {
    if (kind == "VOR") o_ += "<path d=\"M-7 0L-3.5 -6L3.5 -6L7 0L3.5 6L-3.5 6Z\"/>";
    else if (kind == "ILS") o_ += "<path d=\"M0 -7L6.5 5L-6.5 5Z\"/>";
    else if (kind == "NDB") o_ += "<path d=\"M-6 0A6 6 0 1 1 6 0A6 6 0 1 1 -6 0ZM-1.5 0A1.5 1.5 0 1 1 1.5 0A1.5 1.5 0 1 1 -1.5 0Z\"/>";
    else if (kind == "OM" || kind == "MM" || kind == "IM") o_ += "<ellipse rx=\"7\" ry=\"3.5\"/>";
    else if (kind == "LANDME") o_ += "<path d=\"M0 -7L7 0L0 7L-7 0Z\"/>";
    else if (kind == "ATIS") o_ += "<rect x=\"-5.5\" y=\"-5.5\" width=\"11\" height=\"11\" rx=\"2\"/>";
    else if (kind == "AREA") o_ += "<path d=\"M-4 0A4 4 0 1 1 4 0A4 4 0 1 1 -4 0ZM-8 0L8 0M0 -8L0 8\"/>";
    else if (kind == "AREA15") o_ += "<path d=\"M0 -6L5.7 -1.9L3.5 4.9L-3.5 4.9L-5.7 -1.9Z\"/>";
    else if (kind == "MENUENTRY") o_ += "<path d=\"M-4 7L-4 -7L6 -3.5L-4 0\"/>";
    else o_ += "<rect x=\"-4\" y=\"-4\" width=\"8\" height=\"8\"/>";
  }

  // Null for a kind without a title; legend() then prints the kind itself.
  static const char* kind_title(const std::string& kind) {
    static const std::map<std::string, const char*> kTitles = {
        {"VOR", "VOR"}, {"ILS", "ILS (localizer course)"}, {"NDB", "NDB"}, {"OM", "Outer marker"},
        {"MM", "Middle marker"}, {"IM", "Inner marker"}, {"LANDME", "Landing aid"}, {"ATIS", "ATIS"},
        {"MENUENTRY", "Menu entry"}, {"AREA", "Area block (reference point, range)"},
        {"AREA16", "Area-16 block"}, {"AREA15", "Dynamic area"}};
    const auto it = kTitles.find(kind);
    return it == kTitles.end() ? nullptr : it->second;
  }

  // A label's place beside its symbol, clear of the other labels and
  // symbols: right or left, then rows above and below; the stations first.
  struct Box {
    double x0, y0, x1, y1;
    // The comparisons are strict, so boxes that only share an edge do not meet.
    bool meets(const Box& o) const { return x0 < o.x1 && x1 > o.x0 && y0 < o.y1 && y1 > o.y0; }
  };
  // A lower number is placed first and so gets the better spot. Kinds not in the list, such as
  // MENUENTRY, get 11 and come last; legend() sorts its rows by the same numbers.
  static int label_priority(const std::string& kind) {
    static const char* kOrder[] = {"VOR", "ILS", "NDB", "AREA", "AREA16", "AREA15", "LANDME", "OM", "MM", "IM", "ATIS"};
    for (std::size_t i = 0; i < std::size(kOrder); ++i)
      if (kind == kOrder[i]) return static_cast<int>(i);
    return static_cast<int>(std::size(kOrder));
  }
  // The result runs parallel to the input: entry i is the offset of label i from its symbol.
  // Placement is greedy, so a label once placed is not moved for a later one.
  std::vector<std::pair<double, double>> place_labels(const std::vector<Symbol>& all) const {
    std::vector<Box> boxes;
    // Every symbol reserves its square before any label is placed. Box i belongs to symbol i,
    // which the k == i test below relies on; label boxes are appended behind them.
    for (const Symbol& s : all) boxes.push_back({x(s.lon) - 8, y(s.lat) - 8, x(s.lon) + 8, y(s.lat) + 8});
    std::vector<std::size_t> order(all.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return label_priority(all[a].kind) < label_priority(all[b].kind); });
    // A label that finds no free spot keeps this offset, right of its symbol, and is drawn there
    // even if it overlaps.
    std::vector<std::pair<double, double>> at(all.size(), {10, 0});
    for (std::size_t i : order) {
      const Symbol& s = all[i];
      if (s.label.empty()) continue;
      // The width is estimated at 6.3 pixels a character: three letters take 22.9. symbols()
      // repeats this formula for the leader lines, so the two must stay equal.
      const double w = static_cast<double>(utf8_length(s.label)) * 6.3 + 4, sx = x(s.lon), sy = y(s.lat);
      bool found = false;
      // The rows are 13 pixels apart, the height of a label box, so labels in neighbouring rows
      // touch without overlapping. The nearest row is tried first, and in each row the right side
      // before the left.
      for (double dy : {0.0, -13.0, 13.0, -26.0, 26.0, -39.0, 39.0}) {
        for (double dx : {10.0, -10.0 - w}) {
          const Box b{sx + dx, sy + dy - 7, sx + dx + w, sy + dy + 6};
          if (b.x0 < 0 || b.x1 > kWidth || b.y0 < 0 || b.y1 > kHeight) continue;
          bool clear = true;
          // A label may touch the square of its own symbol but no other box.
          for (std::size_t k = 0; k < boxes.size() && clear; ++k)
            clear = (k == i) || !b.meets(boxes[k]);
          if (clear) {
            at[i] = {dx, dy}, boxes.push_back(b), found = true;
            break;
          }
        }
        if (found) break;
      }
    }
    return at;
  }
  static std::size_t utf8_length(const std::string& t) {
    // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter counts once.
    return static_cast<std::size_t>(std::count_if(t.begin(), t.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  }

  // The number of symbols selects the form: over 4000 become coloured cells, 601 to 4000 plain
  // symbols, and up to 600 symbols with labels.
  void symbols() {
    std::vector<Symbol> all;
    for (std::size_t i = 0; i < files_.size(); ++i) {
      for (const Record& r : files_[i]->records) {
        if (!r.positioned) continue;
        std::string label = r.ident;
        // Markers and ATIS without an ident show their kind even if they have a name; other
        // records show a name of up to 16 characters, or else the kind.
        if (label.empty() && (r.kind == "OM" || r.kind == "MM" || r.kind == "IM" || r.kind == "ATIS")) label = r.kind;
        if (label.empty()) label = !r.name.empty() && utf8_length(r.name) <= 16 ? r.name : r.kind;
        all.push_back({r.lat, r.lon, r.kind, label, i});
      }
    }
    // Area blocks last, drawn over what stands at their reference points.
    for (std::size_t i = 0; i < files_.size(); ++i) {
      for (const AreaBlock& b : files_[i]->blocks) {
        char off[16];
        std::snprintf(off, sizeof off, " 0x%06X", static_cast<unsigned>(b.offset));
        const std::string kind = area_kind_name(b.kind), label = kind + off;
        // The reference point wins over the rectangle's centre; a block with neither gets no
        // symbol.
        if (b.has_reference) all.push_back({b.lat, b.lon, kind, label, i});
        else if (b.has_rectangle) all.push_back({(b.north + b.south) / 2, (b.east + b.west) / 2, kind, label, i});
      }
    }
    if (all.size() > kFullLimit) {
      // The file is part of the key, so files that share a cell each paint it and their
      // half-transparent colours mix.
      std::map<std::tuple<int, int, std::size_t>, int> cells;
      // floor keeps cells left of or above the canvas apart: -3 / 8 goes to cell -1, where a plain
      // cast would put it in cell 0.
      for (const Symbol& s : all)
        ++cells[{static_cast<int>(std::floor(x(s.lon) / 8)), static_cast<int>(std::floor(y(s.lat) / 8)), s.file}];
      o_ += "<g fill-opacity=\"0.55\">\n";
      for (const auto& [key, count] : cells) {
        o_ += "<rect width=\"7\" height=\"7\"", attr("x", std::get<0>(key) * 8.0), attr("y", std::get<1>(key) * 8.0);
        o_ += " fill=\"", o_ += kColours[std::get<2>(key) % std::size(kColours)], o_ += "\"/>\n";
      }
      o_ += "</g>\n";
      return;
    }
    if (all.size() <= kLabelLimit) {
      // Labels come before the symbols in the document, so a symbol is never hidden by a label's
      // halo. The halo is a stroke in the background colour, painted beneath the letters.
      const std::vector<std::pair<double, double>> at = place_labels(all);
      o_ += "<g fill=\"#1c2430\" stroke=\"#fbfcfd\" stroke-width=\"3\" paint-order=\"stroke\">\n";
      for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].label.empty()) continue;
        const double dx = at[i].first, dy = at[i].second, sx = x(all[i].lon), sy = y(all[i].lat);
        // Rows at 0 and 13 pixels stand close enough to need no line; it starts with the rows at
        // 26.
        if (std::abs(dy) > 13) {  // a row away: a leader line to its symbol
          const double w = static_cast<double>(utf8_length(all[i].label)) * 6.3 + 4;
          o_ += "<line stroke-width=\"0.8\" stroke=\"", o_ += kColours[all[i].file % std::size(kColours)], o_ += '"';
          // The line ends 2 pixels short of the label's near edge: 8 pixels right of the symbol
          // for a label on the right, 8 left for one on the left.
          attr("x1", sx), attr("y1", sy), attr("x2", sx + (dx > 0 ? dx - 2 : dx + w + 2)), attr("y2", sy + dy - 1), o_ += "/>";
        }
        o_ += "<text", attr("x", sx + dx + 2), attr("y", sy + dy + 4), o_ += '>';
        // Idents and names come from the input and may hold markup characters, so they are not
        // appended to o_ directly.
        append_xml_text(o_, all[i].label), o_ += "</text>\n";
      }
      o_ += "</g>\n";
    }
    o_ += "<g fill=\"#fff\" stroke-width=\"1.6\">\n";
    for (const Symbol& s : all) {
      o_ += "<g class=\"sym\" data-kind=\"", o_ += xml_text(s.kind), o_ += "\" stroke=\"";
      o_ += kColours[s.file % std::size(kColours)], o_ += "\" transform=\"translate(";
      n(x(s.lon)), o_ += ' ', n(y(s.lat)), o_ += ")\">";
      shape(s.kind);
      o_ += "</g>\n";
    }
    o_ += "</g>\n";
  }

  void scale_bar() {
    static constexpr double kNice[] = {0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};
    // A nautical mile is taken as one minute of latitude, so the bar is exact for north-south
    // distances.
    const double px_per_nm = ppd_ / 60;
    // The list ascends, so the last length that fits into 160 pixels stays: at 400 pixels per
    // degree 20 NM take 133 pixels and 50 would take 333, so the bar shows 20.
    double nm = kNice[0];
    for (double v : kNice)
      if (v * px_per_nm <= 160) nm = v;
    const double len = nm * px_per_nm;
    o_ += "<g", o_ += " transform=\"translate(", n(kWidth - len - 24), o_ += " 870)\">";
    o_ += "<rect height=\"5\" fill=\"#fff\" stroke=\"#1c2430\"", attr("width", len / 2), o_ += "/>";
    o_ += "<rect height=\"5\" fill=\"#1c2430\" stroke=\"#1c2430\"", attr("x", len / 2), attr("width", len / 2), o_ += "/>";
    o_ += "<text y=\"-4\">", append_number(o_, nm, 2), o_ += " NM (", append_number(o_, nm * kNmKm, 2), o_ += " km)</text></g>\n";
  }

  void legend() {
    // The conditions below match those in symbols(), so the legend lists the kinds that have a
    // place on the map.
    std::set<std::string> kinds;
    for (const DecodedFile* f : files_) {
      for (const Record& r : f->records)
        if (r.positioned) kinds.insert(r.kind);
      for (const AreaBlock& b : f->blocks)
        if (b.has_reference || b.has_rectangle) kinds.insert(area_kind_name(b.kind));
    }
    // Each file and kind takes a row of 18 pixels: two files and three kinds give 102. The box
    // grows upwards from 10 pixels above the lower edge.
    const double height = 12 + 18.0 * static_cast<double>(kinds.size() + files_.size());
    o_ += "<g transform=\"translate(10 ", n(kHeight - height - 10), o_ += ")\">";
    o_ += "<rect width=\"300\" fill=\"#fff\" fill-opacity=\"0.9\" stroke=\"#c9d1da\"", attr("height", height), o_ += "/>\n";
    // This is the text baseline, and it runs on from the file rows into the kind rows.
    double row = 18;
    for (std::size_t i = 0; i < files_.size(); ++i, row += 18) {
      o_ += "<rect x=\"10\" width=\"12\" height=\"12\" fill=\"", o_ += kColours[i % std::size(kColours)], o_ += '"';
      attr("y", row - 10), o_ += "/><text x=\"30\"", attr("y", row), o_ += '>';
      append_xml_text(o_, files_[i]->path), o_ += "</text>\n";
    }
    std::vector<std::string> ordered(kinds.begin(), kinds.end());
    // The set delivers the kinds alphabetically, and the stable sort keeps that order among kinds
    // of equal priority.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const std::string& a, const std::string& b) { return label_priority(a) < label_priority(b); });
    for (const std::string& k : ordered) {
      o_ += "<g fill=\"#fff\" stroke=\"#1c2430\" transform=\"translate(16 ", n(row - 4), o_ += ")\">";
      shape(k);
      const char* title = kind_title(k);
      o_ += "</g><text x=\"30\"", attr("y", row), o_ += '>', append_xml_text(o_, title ? title : k), o_ += "</text>\n";
      row += 18;
    }
    o_ += "</g>\n";
  }

  // Only a reference is kept, so the vector and the files it points to must outlive the map
  // object.
  const std::vector<const DecodedFile*>& files_;
  double lat0_ = 0, kx_ = 1, clat_ = 0, clon_ = 0, ppd_ = 1000;
  std::string o_;
};

}  // namespace

// The pointers are followed without a test and must not be null. An empty list still gives a
// complete document.
void write_svg_map(const std::vector<const DecodedFile*>& files, Console& out) {
  const std::string svg = SvgMap(files).render();
  out.write(svg.data(), svg.size());
}

}  // namespace tordump
