// The circuit path reader: one circuit map's centre line, stored as SVG path data in
// ovCircuitData, read into a closed list of points (each segment sampled at 100
// points), turned to the driving direction, started at the start line and marked
// with the two sector boundaries. The qualifying map's car animator runs on it.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kv {

struct PathPoint {
  double x = 0, y = 0;
};

// A read path: the points in driving order from the start line, and the point
// indexes (from 1) at which sectors 2 and 3 begin.
struct CircuitPath {
  std::vector<PathPoint> points;
  int sector1 = 0, sector2 = 0;
};

// One cubic segment: start, first and second control point, end.
struct BezierSegment {
  PathPoint src, srcCtrlPt, destCtrlPt, dest;
};

// 100 points on the segment at t = 0, 0.01 ... 0.99 (the end is the next one's start).
std::vector<PathPoint> drawCurve(const BezierSegment& segment);

// The segments of SVG path data (M/m, L/l, C/c, S/s, Z/z); the last one ends on the
// first point. Nothing, after the log lines "ERROR <letter>" and "ERROR IN SVG", for
// an unsupported command, or when the data has no move or no segment.
std::optional<std::vector<BezierSegment>> parseSvgPath(const std::string& data);

// Samples the segments and orients the list: reversed for "backward", rotated so
// that point startPos x 100 comes first, sectors marked at their values x 100.
CircuitPath buildCircuitPath(const std::vector<BezierSegment>& segments, const std::string& direction,
                             double startPos, double sector1Start, double sector2Start);

// The reader as the screens call it (pathModule.start).
struct PathModule {
  // The path stored under that name (the last matching row wins); nothing when no
  // row has the name or its path cannot be read.
  std::optional<CircuitPath> start(const std::string& pathName) const;
};
inline PathModule pathModule;

}  // namespace kv
