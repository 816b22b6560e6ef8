#include "dump/disasm_header.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "common/bgl.h"
#include "common/bgl_instructions.h"
#include "dump/disasm_numbers.h"

namespace {

// The 16-bit edges are the high 16 bits of 32-bit coordinates after the
// rounding of the statement: AREA16( rounds its north and east edges to the
// nearest cell and its south and west edges down, AREA15( takes the high 16
// bits as they are. A coordinate in the lower half of its cell gives the
// edge under every one of these.
constexpr std::int64_t kEdgeCell = 65536;
constexpr std::int64_t kEdgeHalf = kEdgeCell / 2;
// An area-16 edge against the coordinates of a reference point: latitude
// edges count 512 units of 1/128, longitude edges the high 16 bits.
constexpr int kLatitudeEdgeShift = 9;
constexpr int kLongitudeEdgeShift = 16;

enum class EdgeRounding { Nearest, Down };

struct Interval {
  std::int64_t lo, hi;
};

// The coordinates that give `edge` under `rounding`.
Interval edge_cell(std::int16_t edge, EdgeRounding rounding) {
  const std::int64_t low = std::int64_t{edge} * kEdgeCell;
  if (rounding == EdgeRounding::Nearest) return {low - kEdgeHalf, low + kEdgeHalf - 1};
  return {low, low + kEdgeCell - 1};
}
Interval lower_half(std::int16_t edge) {
  const std::int64_t low = std::int64_t{edge} * kEdgeCell;
  return {low, low + kEdgeHalf - 1};
}

struct Problems {
  std::vector<BlockProblem>& list;
  void add(std::uint32_t offset, const char* format, long a = 0, long b = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    list.push_back({offset, text});
  }
};

std::string or_problem(std::optional<std::string> text, Problems& problems, std::uint32_t offset) {
  if (text) return *text;
  problems.add(offset, "no coordinate text gives the header field at %ld", offset);
  return "0";
}

std::optional<std::string> coordinate_text(bool latitude, Interval cell) {
  return latitude ? disasm::latitude_text(cell.lo, cell.hi, 0) : disasm::longitude_text(cell.lo, cell.hi, 0);
}
std::int64_t coordinate_value(bool latitude, const std::string& text) {
  return latitude ? bgl::parse_source_latitude(text, 0) : bgl::parse_source_longitude(text, 0);
}

// Two edges written as a pair of coordinates that the statement puts in
// order, the larger first, unless `kept` (the `*` form): each as short as its
// cell allows, or, where the two texts would change places, both in the
// lower halves of their cells (one text for two equal edges).
std::string edge_pair(bool latitude, std::int16_t first, EdgeRounding first_rounding, std::int16_t second,
                      EdgeRounding second_rounding, bool kept, Problems& problems, std::uint32_t offset) {
  std::optional<std::string> a = coordinate_text(latitude, edge_cell(first, first_rounding));
  std::optional<std::string> b = coordinate_text(latitude, edge_cell(second, second_rounding));
  if (a && b && (kept || coordinate_value(latitude, *a) >= coordinate_value(latitude, *b))) return *a + " " + *b;
  a = coordinate_text(latitude, lower_half(first));
  b = first == second ? a : coordinate_text(latitude, lower_half(second));
  return or_problem(a, problems, offset) + " " + or_problem(b, problems, offset);
}

// North, south, east, west edges at `at` (stride `stride`) as the operands
// of a boundary: the latitudes are put in order by the statement, so north
// must not be below south; longitudes out of order take the `*` form
// (`kept_longitudes`).
std::string boundary_text(std::span<const std::uint8_t> block, std::size_t at, std::size_t stride, bool area16,
                          bool kept_longitudes, Problems& problems) {
  std::int16_t edge[4];
  for (std::size_t i = 0; i < 4; ++i) edge[i] = bgl::get_i16(block.data() + at + i * stride);
  const auto offset = static_cast<std::uint32_t>(at);
  if (edge[0] < edge[1]) problems.add(offset, "north edge %ld below the south edge %ld", edge[0], edge[1]);
  const EdgeRounding up = area16 ? EdgeRounding::Nearest : EdgeRounding::Down;
  return edge_pair(true, edge[0], up, edge[1], EdgeRounding::Down, false, problems, offset) + " " +
         edge_pair(false, edge[2], up, edge[3], EdgeRounding::Down, kept_longitudes, problems, offset);
}

void expect_zero(std::span<const std::uint8_t> block, std::size_t from, std::size_t to, Problems& problems) {
  for (std::size_t i = from; i < to; ++i) {
    if (block[i] != 0) {
      problems.add(static_cast<std::uint32_t>(i), "header byte %ld is 0x%02lX, not 0", static_cast<long>(i), block[i]);
      return;
    }
  }
}

void expect_length(std::uint32_t field, std::uint32_t expected, std::uint32_t offset, Problems& problems) {
  if (field != expected) problems.add(offset, "length field %ld, the block has %ld", field, expected);
}

std::string hex_byte(std::uint8_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "%X", v);
  return text;
}

std::size_t header_size(AreaKind kind) {
  switch (kind) {
    case AreaKind::Visual: return bgl::kVisualHeaderSize;
    case AreaKind::Area16: return bgl::kArea16HeaderSize;
    case AreaKind::Dynamic: return bgl::kDynamicHeaderSize;
  }
  return bgl::kVisualHeaderSize;
}

}  // namespace

const char* closing_statement(AreaKind kind) {
  switch (kind) {
    case AreaKind::Visual: return "ENDA";
    case AreaKind::Area16: return "END16";
    case AreaKind::Dynamic: return "END15";
  }
  return "ENDA";
}

HeaderLine disassemble_header(std::span<const std::uint8_t> block, AreaKind kind) {
  HeaderLine h;
  Problems problems{h.problems};
  h.length = static_cast<std::uint32_t>(header_size(kind));
  if (block.size() < h.length) {
    problems.add(0, "block of %ld bytes, shorter than its header of %ld", static_cast<long>(block.size()), h.length);
    return h;
  }
  h.complete = true;
  const auto size = static_cast<std::uint32_t>(block.size());
  const std::uint8_t* p = block.data();
  switch (kind) {
    case AreaKind::Visual: {
      const std::int32_t lat = bgl::get_i32(p + bgl::kVisualLatitude);
      const std::int32_t lon = bgl::get_i32(p + bgl::kVisualLongitude);
      constexpr std::uint8_t kAreaTypes[] = {5, 8, 11};
      h.errors += std::find(std::begin(kAreaTypes), std::end(kAreaTypes), p[0]) == std::end(kAreaTypes);
      h.errors += p[bgl::kVisualRange] == 0;
      h.statement = "AREA( " + hex_byte(p[0]) + " " +
                    or_problem(disasm::latitude_text(lat, lat, 7), problems, bgl::kVisualLatitude) + " " +
                    or_problem(disasm::longitude_text(lon, lon, 0), problems, bgl::kVisualLongitude) + " " +
                    std::to_string(p[bgl::kVisualRange]) + " )";
      expect_length(bgl::get_u16(p + bgl::kVisualLength), size, bgl::kVisualLength, problems);
      break;
    }
    case AreaKind::Area16: {
      if (p[0] != bgl::kArea16Tag) problems.add(0, "area-16 tag 0x%02lX", p[0]);
      h.statement =
          "AREA16( " + boundary_text(block, bgl::kArea16North, bgl::kArea16EdgeStride, true, false, problems) + " )";
      const std::int16_t east = bgl::get_i16(p + bgl::kArea16North + 2 * bgl::kArea16EdgeStride);
      const std::int16_t west = bgl::get_i16(p + bgl::kArea16North + 3 * bgl::kArea16EdgeStride);
      if (east < west) problems.add(bgl::kArea16North, "east edge %ld west of the west edge %ld", east, west);
      h.has_bounds = true;
      for (std::size_t i = 0; i < 4; ++i) {
        const std::int32_t edge = bgl::get_i16(p + bgl::kArea16North + i * bgl::kArea16EdgeStride);
        h.bounds[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(edge) << (i < 2 ? kLatitudeEdgeShift : kLongitudeEdgeShift));
      }
      for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t gap = bgl::kArea16North + 2 + i * bgl::kArea16EdgeStride;
        expect_zero(block, gap, gap + 1, problems);
      }
      expect_length(bgl::get_u16(p + bgl::kArea16Length), size, bgl::kArea16Length, problems);
      break;
    }
    case AreaKind::Dynamic: {
      if (p[0] != bgl::kDynamicTag) problems.add(0, "dynamic area tag 0x%02lX", p[0]);
      auto edge = [&](std::size_t at, int i) { return bgl::get_i16(p + at + 2 * static_cast<std::size_t>(i)); };
      auto kept = [&](std::size_t at) { return edge(at, 2) < edge(at, 3); };
      auto boundary = [&](std::size_t at) {
        return std::string(kept(at) ? "* " : "") + boundary_text(block, at, 2, false, kept(at), problems);
      };
      std::string text = "AREA15( " + boundary(bgl::kDynamicFirstBounds);
      static constexpr std::int16_t kWiden[4] = {bgl::kWidenLatitude, -bgl::kWidenLatitude, bgl::kWidenLongitude,
                                                 -bgl::kWidenLongitude};
      bool same = true;
      bool widened = true;
      for (int i = 0; i < 4; ++i) {
        const std::int16_t a = edge(bgl::kDynamicFirstBounds, i);
        const std::int16_t b = edge(bgl::kDynamicSecondBounds, i);
        same = same && a == b;
        widened = widened && static_cast<std::int16_t>(a + kWiden[i]) == b;
      }
      if (widened) {
        text += " &";
      } else if (!same) {
        text += " " + boundary(bgl::kDynamicSecondBounds);
        // The second boundary is checked to enclose the first.
        const std::size_t f = bgl::kDynamicFirstBounds;
        const std::size_t s2 = bgl::kDynamicSecondBounds;
        h.errors += edge(s2, 0) < edge(f, 0) || edge(f, 1) < edge(s2, 1) || edge(s2, 2) < edge(f, 2) ||
                    edge(f, 3) < edge(s2, 3);
      }
      h.statement = text + " )";
      expect_zero(block, bgl::kDynamicReserved, bgl::kDynamicHeaderSize, problems);
      expect_length(bgl::get_u16(p + bgl::kDynamicLength), static_cast<std::uint16_t>(size - bgl::kDynamicLengthBias),
                    bgl::kDynamicLength, problems);
      break;
    }
  }
  return h;
}
