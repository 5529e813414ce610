// Circuit outlines. Circuit 1 is drawn by hand in its source coordinates; the
// others are laid out as corner points on a 100 x 60 grid and smoothed into
// cubic segments here, so a new layout is a row of points, not a page of numbers.
#include "database/circuit_paths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>

namespace kv {
namespace {

struct GridPoint {
  double x, y;
};

// The number of corners is also the number of segments, and the sector marks are fractions of it,
// so adding or removing a corner moves those marks too.
struct CircuitLayout {
  int raceId;
  const char* direction;
  std::vector<GridPoint> corners;  // one segment per corner point, in drawing order
};

// Each layout is a simple closed loop; the car runs along it in the given direction.
const std::vector<CircuitLayout>& circuitLayouts() {
  static const std::vector<CircuitLayout> layouts = {
      {2, "forward", {{10, 50}, {60, 52}, {85, 48}, {92, 35}, {80, 25}, {60, 28}, {45, 20}, {50, 8}, {30, 5}, {12, 12}, {5, 30}}},
      {3, "forward", {{5, 45}, {40, 50}, {70, 50}, {95, 45}, {95, 30}, {75, 30}, {60, 20}, {75, 10}, {55, 5}, {30, 12}, {20, 25}, {8, 30}}},
      {4, "forward", {{10, 10}, {50, 8}, {90, 10}, {95, 25}, {70, 30}, {85, 45}, {80, 55}, {40, 55}, {30, 40}, {15, 45}, {5, 30}}},
      {5, "forward", {{8, 52}, {80, 55}, {95, 45}, {88, 30}, {70, 28}, {60, 15}, {40, 8}, {20, 10}, {25, 25}, {12, 35}}},
      {6, "forward", {{10, 40}, {30, 48}, {55, 50}, {75, 55}, {92, 50}, {95, 38}, {80, 30}, {88, 18}, {70, 10}, {55, 18}, {40, 10}, {20, 15}, {25, 28}, {8, 28}}},
      {7, "forward", {{5, 30}, {20, 10}, {50, 5}, {80, 8}, {95, 20}, {90, 30}, {60, 32}, {85, 45}, {70, 55}, {30, 55}, {10, 48}}},
      {8, "forward", {{15, 55}, {50, 55}, {70, 48}, {90, 50}, {95, 35}, {80, 22}, {90, 10}, {65, 5}, {45, 15}, {30, 8}, {10, 15}, {20, 30}, {5, 40}}},
      {9, "forward", {{10, 15}, {45, 5}, {80, 10}, {95, 25}, {85, 40}, {95, 52}, {60, 55}, {50, 42}, {35, 52}, {10, 45}, {20, 30}}},
      {10, "forward", {{20, 50}, {70, 55}, {92, 45}, {85, 30}, {95, 15}, {70, 5}, {50, 15}, {35, 5}, {10, 12}, {5, 30}, {25, 35}}},
      {11, "forward", {{5, 50}, {30, 40}, {60, 35}, {90, 20}, {95, 8}, {80, 5}, {60, 15}, {40, 10}, {25, 20}, {10, 20}, {2, 35}}},
      {12, "forward", {{10, 50}, {85, 50}, {95, 40}, {90, 15}, {70, 8}, {40, 5}, {15, 10}, {5, 30}}},
      {13, "backward", {{10, 10}, {40, 10}, {40, 25}, {70, 25}, {70, 8}, {95, 10}, {95, 55}, {60, 55}, {55, 40}, {30, 45}, {10, 50}}},
      {14, "backward", {{5, 40}, {15, 55}, {80, 55}, {95, 45}, {90, 30}, {70, 35}, {60, 20}, {95, 10}, {60, 5}, {30, 12}, {20, 25}}},
      {15, "forward", {{10, 50}, {40, 55}, {60, 45}, {85, 50}, {95, 35}, {80, 20}, {60, 25}, {45, 10}, {20, 5}, {5, 20}, {20, 35}}},
      {16, "forward", {{10, 55}, {90, 55}, {95, 40}, {70, 35}, {90, 20}, {80, 5}, {50, 10}, {40, 25}, {20, 15}, {5, 30}}},
      {17, "backward", {{5, 20}, {30, 5}, {70, 5}, {95, 15}, {90, 30}, {70, 30}, {75, 45}, {95, 55}, {50, 55}, {30, 45}, {10, 45}}},
      {18, "backward", {{15, 55}, {60, 55}, {95, 50}, {90, 35}, {70, 30}, {60, 15}, {80, 5}, {40, 5}, {25, 15}, {10, 25}, {5, 45}}},
      {19, "backward", {{10, 20}, {30, 5}, {60, 10}, {90, 5}, {95, 25}, {75, 35}, {90, 50}, {60, 55}, {40, 45}, {20, 55}, {5, 40}}},
      {20, "forward", {{10, 50}, {70, 55}, {95, 40}, {80, 20}, {50, 25}, {40, 8}, {15, 10}, {5, 30}}},
      {21, "forward", {{5, 35}, {20, 10}, {45, 5}, {55, 20}, {80, 10}, {95, 25}, {85, 45}, {60, 40}, {50, 55}, {20, 55}}},
      {22, "forward", {{10, 55}, {95, 55}, {95, 35}, {80, 40}, {75, 20}, {90, 5}, {40, 5}, {35, 25}, {15, 20}, {5, 40}}},
      {23, "forward", {{10, 45}, {80, 50}, {95, 40}, {85, 25}, {60, 30}, {55, 15}, {75, 5}, {30, 5}, {20, 20}, {5, 25}}},
      {24, "backward", {{5, 50}, {95, 50}, {95, 35}, {60, 35}, {55, 20}, {70, 10}, {50, 5}, {30, 15}, {20, 5}, {5, 10}, {15, 30}}},
      {25, "forward", {{10, 50}, {50, 55}, {90, 50}, {95, 30}, {70, 25}, {80, 10}, {45, 5}, {35, 20}, {15, 15}, {5, 30}}},
  };
  return layouts;
}

// Grid to source drawing coordinates: the same frame circuit 1 is drawn in.
constexpr double kSourceLeft = 190.0, kSourceTop = 195.0;
// The 100 x 60 grid covers x from 190 to 650 and y from 195 to 417; a corner at (10, 50) lands on
// (236, 380).
constexpr double kSourceScaleX = 4.6, kSourceScaleY = 3.7;

struct Point {
  double x, y;
};
// The start is not stored: it is the end of the segment before, or the first corner, which is why
// writePath is given that point separately.
struct Segment {
  Point c1, c2, end;
};

// Closed Catmull-Rom spline through the corners: every joint is smooth, so
// any segment but the first may be written as a smooth (s) segment.
std::vector<Segment> smoothLoop(const std::vector<Point>& p) {
  // Segment i runs from corner i to corner i + 1 and the last one returns to corner 0, so n
  // corners give n segments and none give an empty list.
  const size_t n = p.size();
  std::vector<Segment> segs;
  for (size_t i = 0; i < n; ++i) {
    // n is added before 1 is taken off because size_t cannot go below zero: for i = 0 and n = 8
    // this is corner 7.
    const Point& prev = p[(i + n - 1) % n];
    const Point& a = p[i];
    const Point& b = p[(i + 1) % n];
    const Point& next = p[(i + 2) % n];
    // A Catmull-Rom tangent is half the line between a corner's neighbours and a Bezier handle a
    // third of the tangent, hence the sixth. With prev.x 0, a.x 20 and b.x 60, c1.x is 30. The
    // handles on both sides of a joint are equal and opposite, which a smooth segment's mirrored
    // control point relies on.
    segs.push_back({{a.x + (b.x - prev.x) / 6, a.y + (b.y - prev.y) / 6},
                    {b.x - (next.x - a.x) / 6, b.y - (next.y - a.y) / 6},
                    b});
  }
  return segs;
}

// Writes relative segments with a fixed number of decimals. The running point is
// kept in whole units of the last decimal, so the closing segment lands exactly
// on the first point however the rounding fell.
class PathWriter {
 public:
  PathWriter(int decimals, bool blankBetweenPairs) : decimals_(decimals), blanks_(blankBetweenPairs) {
    unit_ = std::pow(10.0, decimals);
  }

  // Must come before the first segment, since it sets both the running point and the point the
  // closing segment returns to. Either letter gives the same place in parseSvgPath, which reads a
  // first "m" as absolute.
  void moveTo(Point p, bool absolute) {
    start_ = cur_ = {toUnits(p.x), toUnits(p.y)};
    text_ += absolute ? 'M' : 'm';
    text_ += pair(cur_);
  }

  // Control points and end are all written as offsets from the segment's start, so cur_ may move
  // only after the last pair. A smooth segment drops c1, so the c2 of the segment before has to be
  // its mirror image.
  void segment(const Segment& s, bool smooth, bool closing) {
    // Taking start_ itself makes the end offsets of the whole loop add up to exactly zero.
    Units end = closing ? start_ : Units{toUnits(s.end.x), toUnits(s.end.y)};
    Units c2{toUnits(s.c2.x), toUnits(s.c2.y)};
    text_ += smooth ? 's' : 'c';
    if (!smooth) {
      Units c1{toUnits(s.c1.x), toUnits(s.c1.y)};
      text_ += pair(rel(c1));
      text_ += blanks_ ? " " : "";
      appendPair(rel(c2));
    } else {
      text_ += pair(rel(c2));
    }
    text_ += blanks_ ? " " : "";
    appendPair(rel(end));
    // The next offsets start from the rounded point, not the exact one, so rounding errors do not
    // add up along the path.
    cur_ = end;
  }

  std::string finish() { return text_ + "z"; }

 private:
  struct Units {
    std::int64_t x, y;
  };
  // With 3 decimals -0.0004 becomes plain 0, so number does not print "-0.000" and the sign tests
  // in pair and appendPair hold.
  std::int64_t toUnits(double v) const { return std::llround(v * unit_); }
  Units rel(Units p) const { return {p.x - cur_.x, p.y - cur_.y}; }
  std::string number(std::int64_t v) const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals_, static_cast<double>(v) / unit_);
    return buf;
  }
  std::string pair(Units p) const {
    std::string y = number(p.y);
    // In the compact form a minus sign does the comma's work: (1, -2) becomes "1.000-2.000" and
    // (1, 2) becomes "1.000,2.000". readNumbers splits both alike.
    return number(p.x) + (blanks_ || y[0] != '-' ? "," : "") + y;
  }
  // Without blanks, a positive number needs a comma to part it from the one before.
  void appendPair(Units p) {
    std::string s = pair(p);
    if (!blanks_ && s[0] != '-') text_ += ',';
    text_ += s;
  }

  int decimals_;
  bool blanks_;
  double unit_;
  Units start_{0, 0}, cur_{0, 0};
  std::string text_;
};

std::string writePath(const std::vector<Segment>& segs, Point first, int decimals, bool blanks,
                      bool absoluteMove) {
  PathWriter w(decimals, blanks);
  w.moveTo(first, absoluteMove);
  // Segments 2, 5, 8 and so on, counted from 0, are written as smooth ones; the first is not,
  // having no segment before it to mirror. The last is the closing one, so first must be the point
  // where it ends.
  for (size_t i = 0; i < segs.size(); ++i) w.segment(segs[i], i % 3 == 2, i + 1 == segs.size());
  return w.finish();
}

// Both axes share one scale, so shapes are kept. Mapping just the control points maps the whole
// curve, and handles that mirrored each other still do, so the result can go through writePath
// like the source segments.
Point mapPoint(Point p, double scale, double dx, double dy) { return {p.x * scale + dx, p.y * scale + dy}; }

std::vector<Segment> mapSegments(const std::vector<Segment>& segs, double scale, double dx, double dy) {
  std::vector<Segment> out;
  for (const Segment& s : segs)
    out.push_back({mapPoint(s.c1, scale, dx, dy), mapPoint(s.c2, scale, dx, dy), mapPoint(s.end, scale, dx, dy)});
  return out;
}

// Half-segment steps keep every position times 100 a whole number.
double halfStep(double v) { return std::round(v * 2.0) / 2.0; }

// Adjacent literals join into one string, and a line may end inside a number, as "-6.5" and "78"
// do here, so a blank added at a join would split it.
const char* kCircuit1Source =
    "M558.104,413.157c-31.261,0.745-171.817,3.405-180.486,3.405s-12.383-4.642-13.931-8.668s-4.739-6.5"
    "78-7.687-9.894c-2.948-3.316-4.667-6.000-10.000-10.000c-5.333-4.000-14.000-11.333-22.000-14.000c-"
    "8.000-2.667-16.333-4.000-26.000-2.000c-9.667,2.000-20.333,9.000-32.000,14.000s-26.333,16.000-38."
    "000,16.000c-11.667,0.000-25.333-7.333-32.000-16.000c-6.667-8.667-9.333-25.000-8.000-36.000c1.333"
    "-11.000,7.667-22.667,16.000-30.000c8.333-7.333,24.333-7.667,34.000-14.000s21.667-15.000,24.000-2"
    "4.000c2.333-9.000-5.000-20.667-10.000-30.000c-5.000-9.333-18.333-17.500-20.000-26.000c-1.667-8.5"
    "00,2.667-20.000,10.000-25.000c7.333-5.000,22.500-7.167,34.000-5.000s24.333,10.167,35.000,18.000c"
    "10.667,7.833,17.667,22.333,29.000,29.000c11.333,6.667,25.833,11.500,39.000,11.000c13.167-0.500,2"
    "7.333-7.667,40.000-14.000c12.667-6.333,23.167-17.500,36.000-24.000s26.833-12.000,41.000-15.000c1"
    "4.167-3.000,29.333-4.500,44.000-3.000c14.667,1.500,30.667,6.000,44.000,12.000c13.333,6.000,26.00"
    "0,15.000,36.000,24.000c10.000,9.000,18.833,19.000,24.000,30.000s7.667,24.333,7.000,36.000c-0.667"
    ",11.667-5.167,24.333-11.000,34.000c-5.833,9.667-17.667,15.667-24.000,24.000c-6.333,8.333-9.000,1"
    "8.333-14.000,26.000c-5.000,7.667-8.684,15.140-16.000,20.000S589.365,412.412,558.104,413.157z";
const char* kCircuit1Picture =
    "m101.601501,62.678425c-8.519577,0.203041 -46.825382,0.927979 -49.187954,0.927979s-3.374635,-1.26"
    "5099 -3.796511,-2.362304s-1.291565,-1.792794 -2.094938,-2.696412c-0.803373,-0.903619 -1.271807,-"
    "1.635180 -2.725300,-2.725300c-1.453493,-1.090120 -3.815420,-3.088674 -5.995660,-3.815420c-2.1802"
    "40,-0.726747 -4.451323,-1.090120 -7.085780,-0.545060c-2.634457,0.545060 -5.541443,2.452770 -8.72"
    "0960,3.815420s-7.176623,4.360480 -10.356140,4.360480c-3.179517,0.000000 -6.904093,-1.998554 -8.7"
    "20960,-4.360480c-1.816867,-2.361927 -2.543613,-6.813250 -2.180240,-9.811080c0.363373,-2.997830 2"
    ".089397,-6.177347 4.360480,-8.175900c2.271083,-1.998554 6.631563,-2.089397 9.266020,-3.815420s5."
    "904817,-4.087950 6.540720,-6.540720c0.635903,-2.452770 -1.362650,-5.632287 -2.725300,-8.175900c-"
    "1.362650,-2.543614 -4.996383,-4.769275 -5.450600,-7.085780c-0.454217,-2.316505 0.726747,-5.45060"
    "0 2.725300,-6.813250c1.998553,-1.362650 6.131925,-1.953132 9.266020,-1.362650s6.631563,2.770721 "
    "9.538550,4.905540c2.906987,2.134818 4.814697,6.086503 7.903370,7.903370c3.088673,1.816866 7.0403"
    "58,3.134095 10.628670,2.997830c3.588312,-0.136265 7.449153,-2.089397 10.901200,-3.815420c3.45204"
    "7,-1.726024 6.313612,-4.769275 9.811080,-6.540720s7.312888,-3.270360 11.173730,-4.087950c3.86084"
    "2,-0.817590 7.994213,-1.226385 11.991320,-0.817590c3.997107,0.408795 8.357587,1.635180 11.991320"
    ",3.270360c3.633733,1.635180 7.085780,4.087950 9.811080,6.540720c2.725300,2.452770 5.132648,5.178"
    "070 6.540720,8.175900s2.089397,6.631563 1.907710,9.811080c-0.181687,3.179516 -1.408072,6.631563 "
    "-2.997830,9.266020c-1.589758,2.634456 -4.814697,4.269636 -6.540720,6.540720c-1.726023,2.271083 -"
    "2.452770,4.996383 -3.815420,7.085780c-1.362650,2.089396 -2.366651,4.126240 -4.360480,5.450600s0."
    "917063,2.292522 -7.602497,2.495557z";
// The picture outline at 0.7 of its size: its start x of 101.601501 becomes 71.121051.
const char* kCircuit1Small =
    "m71.121051,43.874897c-5.963693,0.142125 -32.777701,0.649576 -34.431495,0.649576s-2.362317,-0.885"
    "559 -2.657631,-1.653603s-0.904095,-1.254956 -1.466456,-1.887489c-0.562362,-0.632533 -0.890265,-1"
    ".144626 -1.907710,-1.907710c-1.017446,-0.763084 -2.670794,-2.162071 -4.196962,-2.670794c-1.52616"
    "8,-0.508722 -3.115927,-0.763084 -4.960046,-0.381542c-1.844120,0.381542 -3.879011,1.716939 -6.104"
    "672,2.670794s-5.023637,3.052336 -7.249298,3.052336c-2.225662,0.000000 -4.832866,-1.398987 -6.104"
    "672,-3.052336c-1.271807,-1.653348 -1.780530,-4.769275 -1.526168,-6.867756c0.254361,-2.098481 1.4"
    "62577,-4.324142 3.052336,-5.723130c1.589758,-1.398987 4.642094,-1.462577 6.486214,-2.670794s4.13"
    "3371,-2.861565 4.578504,-4.578504c0.445132,-1.716939 -0.953855,-3.942600 -1.907710,-5.723130c-0."
    "953855,-1.780529 -3.497469,-3.338492 -3.815420,-4.960046c-0.317952,-1.621553 0.508722,-3.815420 "
    "1.907710,-4.769275c1.398987,-0.953855 4.292347,-1.367192 6.486214,-0.953855s4.642094,1.939506 6."
    "676985,3.433878c2.034890,1.494373 3.370287,4.260553 5.532359,5.532359c2.162071,1.271807 4.928250"
    ",2.193867 7.440069,2.098481c2.511818,-0.095385 5.214407,-1.462577 7.630840,-2.670794c2.416432,-1"
    ".208216 4.419528,-3.338492 6.867756,-4.578504s5.119021,-2.289252 7.821611,-2.861565c2.702589,-0."
    "572313 5.595949,-0.858469 8.393924,-0.572313c2.797974,0.286157 5.850310,1.144626 8.393924,2.2892"
    "52c2.543613,1.144626 4.960046,2.861565 6.867756,4.578504c1.907710,1.716939 3.592853,3.624649 4.5"
    "78504,5.723130s1.462577,4.642095 1.335397,6.867756c-0.127181,2.225662 -0.985651,4.642095 -2.0984"
    "81,6.486214c-1.112831,1.844120 -3.370288,2.988746 -4.578504,4.578504c-1.208217,1.589759 -1.71693"
    "9,3.497469 -2.670794,4.960046c-0.953855,1.462578 -1.656656,2.888369 -3.052336,3.815420s0.641944,"
    "1.604766 -5.321748,1.746890z";

}  // namespace

// Builds the rows on the first call and then returns the same list. Each circuit has three rows,
// which share direction, start and sector marks. The rows hold bare char pointers, so the strings
// behind them must last as long as the list.
const std::vector<CircuitPathSeed>& circuitPathSeeds() {
  static std::deque<std::string> texts;  // stable addresses for the generated paths
  static const std::vector<CircuitPathSeed> seeds = [] {
    // Start and sector marks count in segments: buildCircuitPath turns 0.5, 12 and 20.5 into
    // points 50, 1200 and 2050. These texts are literals and need no storage of their own.
    std::vector<CircuitPathSeed> rows = {
        {1, "1", "forward", 0.5, 12, 20.5, kCircuit1Source},
        {1, "1-128", "forward", 0.5, 12, 20.5, kCircuit1Picture},
        {1, "1-small", "forward", 0.5, 12, 20.5, kCircuit1Small},
    };
    // A deque does not move its strings when it grows at the end. In a vector a short name such as
    // "12-128" may sit inside the string object, and moving that would leave the row's pointer
    // dangling.
    static std::deque<std::string> names;
    for (const CircuitLayout& layout : circuitLayouts()) {
      std::vector<Point> pts;
      for (const GridPoint& g : layout.corners)
        pts.push_back({kSourceLeft + g.x * kSourceScaleX, kSourceTop + g.y * kSourceScaleY});
      std::vector<Segment> segs = smoothLoop(pts);

      // Fit the whole outline, control points included, centred on the run-view picture.
      double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
      // A Bezier curve stays within the hull of its control points, so this box holds the whole
      // outline, though it may be a little larger than the curve.
      for (const Segment& s : segs)
        for (Point p : {s.c1, s.c2, s.end}) {
          minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
          minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
      const double margin = 1.0;
      // The tighter side decides: if the width fits at 0.25 and the height at 0.3, 0.25 is used
      // for both. A layout needs some extent in each direction, or this divides by zero.
      double scale = std::min((kCircuitPictureWidth - 2 * margin) / (maxX - minX),
                              (kCircuitPictureHeight - 2 * margin) / (maxY - minY));
      // Taking off minX * scale brings the left edge to 0, then half of the unused width is added;
      // dy does the same for the height.
      double dx = (kCircuitPictureWidth - (maxX - minX) * scale) / 2 - minX * scale;
      double dy = (kCircuitPictureHeight - (maxY - minY) * scale) / 2 - minY * scale;
      std::vector<Segment> picture = mapSegments(segs, scale, dx, dy);
      // Scaled from the picture with no shift, so the margin and centring shrink along with it.
      std::vector<Segment> small = mapSegments(picture, kCircuitSmallScale, 0, 0);

      const double n = static_cast<double>(segs.size());
      // Eleven segments give 3.96 and 7.48, rounded to 4 and 7.5, so the sectors get 400, 350 and
      // 350 points.
      const double s1 = halfStep(n * 0.36), s2 = halfStep(n * 0.68);
      const std::string id = std::to_string(layout.raceId);
      struct Variant {
        std::string suffix;
        std::string path;
      };
      // The source path starts at corner 0. The mapped ones take the end of their last segment,
      // which is that same corner after mapping, as the loop closes there.
      for (Variant v : {Variant{"", writePath(segs, pts[0], 3, false, true)},
                        Variant{"-128", writePath(picture, picture.back().end, 6, true, false)},
                        Variant{"-small", writePath(small, small.back().end, 6, true, false)}}) {
        names.push_back(id + v.suffix);
        texts.push_back(v.path);
        // The pointers must come from the deques, after the push: v and its strings are gone at
        // the end of this round.
        rows.push_back({layout.raceId, names.back().c_str(), layout.direction, 0.5, s1, s2, texts.back().c_str()});
      }
    }
    return rows;
  }();
  return seeds;
}

}  // namespace kv
