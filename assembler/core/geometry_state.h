// Geometry state of the run: the table of the points that the point lists
// defined, from which the polygon statements compute their planes.
#pragma once

#include <cstdint>
#include <memory>

// Three instruction words of a vector or point, in source and byte-code
// order (see assembler/area/vectors.h for the axes).
struct ShortVector {
  std::int16_t w0 = 0;
  std::int16_t w1 = 0;
  std::int16_t w2 = 0;
};

inline constexpr int kAutoVectorPoints = 400;

struct GeometryState {
  // The AutoVectorTable: kAutoVectorPoints points, allocated by the first
  // point list of the run and kept (not cleared) until the run ends. Which
  // of its entries belong to the open block says AreaState::next_point_index.
  std::unique_ptr<ShortVector[]> auto_vectors;
};
