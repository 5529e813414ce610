// Turns a circuit's stored outline (the SVG path subset of the circuit seeds)
// into sampled points in the direction of travel, starting at the start line,
// with the two sector ends: the same reading the game's car path uses, so the
// pictures' sectors match where the qualifying cars are.
#pragma once
#include <string>
#include <vector>

#include "canvas.h"

namespace art {

struct CircuitOutline {
  std::vector<Pt> points;  // 100 per segment, from the start line on
  size_t sector1 = 0;      // index where sector 2 begins
  size_t sector2 = 0;      // index where sector 3 begins
};

// Empty points when the path is not in the subset (M/m, C/c, S/s, L/l, Z/z).
CircuitOutline readCircuitOutline(const std::string& path, bool backward, double startPos, double sector1Start,
                                  double sector2Start);

}  // namespace art
