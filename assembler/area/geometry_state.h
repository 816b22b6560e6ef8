// Geometry state of the run: the table of the points that the point lists
// defined, from which the polygon statements compute their planes.
#pragma once

#include <memory>

#include "assembler/area/vectors.h"

inline constexpr int kAutoVectorPoints = 400;

struct GeometryState {
  // The AutoVectorTable: kAutoVectorPoints points, allocated by the first
  // point list of the run and kept (not cleared) until the run ends. Which
  // of its entries belong to the open block says AreaState::next_point_index.
  std::unique_ptr<ShortVector[]> auto_vectors;
};
