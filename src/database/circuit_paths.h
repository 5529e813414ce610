// Outlines of the 25 circuits, three drawing sizes each, as closed paths in the
// small SVG path subset the car path reader understands (M/m, C/c, S/s, L/l, Z/z).
// Self-contained on purpose: the art tools compile circuit_paths.cpp on its own
// to draw the circuit pictures from the very outlines the cars follow.
#pragma once
#include <vector>

namespace kv {

struct CircuitPathSeed {
  int raceId;            // circuit key, 1 to 25
  const char* name;      // lookup key: "7", "7-128" or "7-small"
  const char* direction; // "forward" or "backward"
  double startPos;       // start/finish line, in segments from the first point
  double sector1Start;   // end of sector 1, in segments from the line
  double sector2Start;   // end of sector 2, in segments from the line
  const char* svgPath;   // closed outline
};

// Drawing sizes of the three rows of a circuit.
constexpr double kCircuitPictureWidth = 128.0;  // the "-128" run-view picture
constexpr double kCircuitPictureHeight = 98.0;
constexpr double kCircuitSmallScale = 0.7;      // "-small" relative to "-128"

// Every row, ordered by RaceID, then source drawing, "-128", "-small".
const std::vector<CircuitPathSeed>& circuitPathSeeds();

}  // namespace kv
