// The road layouts of the driving-challenge tracks and the collision outlines
// that follow them: for each track picture, the road's edges (to draw the tiles)
// and the convex wall polygons beside the road (for the physics body), made
// from the same edges so the walls sit exactly where the picture's road ends.
// Header-only and standard library only, so the game's physics outlines and the
// tests can use it as it is.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tracks {

struct Point {
  double x, y;
};

// One wall polygon: the side of the road it covers and its vertices, clockwise
// on the screen (y down), in the body's frame (origin at the picture's centre)
// at the outline's stored scale.
struct Fixture {
  std::string side;  // "TrackLeft", "TrackRight", "TrackTop" or "TrackBottom"
  std::vector<Point> shape;
};

struct TrackOutline {
  std::string module;  // outline module name, e.g. "trackchicane"
  std::string body;    // body name, e.g. "bgTrackChicane"
  double width, height;  // picture size in display units (tiles of 360 x 320)
  double storedScale;    // stored units per display unit (4 for the pit entry)
  std::vector<Fixture> fixtures;
  // Road edges in picture coordinates (display units, origin top left).
  std::vector<std::vector<Point>> roadEdges;
};


namespace detail {

inline constexpr double kPi = 3.14159265358979323846;

// A road edge given as x against y, top (y 0) to bottom (y = picture height).
using EdgeProfile = std::vector<Point>;

// Splits the longest piece in two until the edge has `pieces` pieces: a wall
// side needs exactly that many fixtures.
inline EdgeProfile subdivide(EdgeProfile e, size_t pieces) {
  while (e.size() - 1 < pieces) {
    size_t best = 0;
    double len = -1;
    for (size_t i = 0; i + 1 < e.size(); ++i) {
      double l = e[i + 1].y - e[i].y;
      if (l > len) {
        len = l;
        best = i;
      }
    }
    Point mid{(e[best].x + e[best + 1].x) / 2, (e[best].y + e[best + 1].y) / 2};
    e.insert(e.begin() + static_cast<long>(best) + 1, mid);
  }
  return e;
}

// Trapezoids between an edge and the picture's left (or right) border.
inline void sideFixtures(std::vector<Fixture>& out, const EdgeProfile& edge, bool left, double width, const char* side) {
  for (size_t i = 0; i + 1 < edge.size(); ++i) {
    Point a = edge[i], b = edge[i + 1];
    Fixture f{side, {}};
    if (left)
      f.shape = {{0, a.y}, {a.x, a.y}, {b.x, b.y}, {0, b.y}};
    else
      f.shape = {{a.x, a.y}, {width, a.y}, {width, b.y}, {b.x, b.y}};
    out.push_back(f);
  }
}

// Picture coordinates to the body frame at the stored scale.
inline void toBodyFrame(TrackOutline& t) {
  for (Fixture& f : t.fixtures)
    for (Point& p : f.shape) p = {(p.x - t.width / 2) * t.storedScale, (p.y - t.height / 2) * t.storedScale};
}

// A straight-sided track running up the picture, its road between two edges.
inline TrackOutline corridor(const char* module, const char* body, double w, double h, double storedScale,
                      const EdgeProfile& left, const EdgeProfile& right, size_t leftCount, size_t rightCount) {
  TrackOutline t{module, body, w, h, storedScale, {}, {left, right}};
  sideFixtures(t.fixtures, subdivide(left, leftCount), true, w, "TrackLeft");
  sideFixtures(t.fixtures, subdivide(right, rightCount), false, w, "TrackRight");
  toBodyFrame(t);
  return t;
}

// Edges of a road of half-width hw whose centre line is x = c(y) at the given heights.
inline EdgeProfile offsetProfile(const std::vector<Point>& centre, double dx) {
  EdgeProfile e;
  for (Point p : centre) e.push_back({p.x + dx, p.y});
  return e;
}

// Chicane of one tile column and four rows (y 0..1280): a straight at the bottom
// tile, then an S; the bottom tile is a plain straight so the test drive can
// repeat it as its run-up.
inline std::vector<Point> chicaneCentre(int variant, double bottom) {
  if (variant == 1)
    return {{120, 0}, {120, 380}, {250, 520}, {250, 760}, {150, 900}, {150, bottom}};
  return {{230, 0}, {230, 380}, {110, 520}, {110, 760}, {210, 900}, {210, bottom}};
}

inline TrackOutline hairpin() {
  // Entry from the left edge heading up and to the right, a climb, the hairpin
  // round the centre (360, 360), and the run down the right side to the finish.
  TrackOutline t{"trackhairpin1", "hairpinPhysics", 720, 960, 1, {}, {}};
  const Point c{360, 360};
  const double rOut = 315, rIn = 165;
  auto at = [&](double r, double deg) {
    double a = deg * kPi / 180;
    return Point{c.x + r * std::cos(a), c.y - r * std::sin(a)};
  };
  // Outer wall: eight pieces over the arc, each out to the picture's border.
  const Point border[9] = {{0, 360}, {0, 360 - 360 * std::tan(kPi / 8)}, {0, 0}, {360 - 360 * std::tan(kPi / 8), 0},
                           {360, 0}, {360 + 360 * std::tan(kPi / 8), 0}, {720, 0}, {720, 360 - 360 * std::tan(kPi / 8)},
                           {720, 360}};
  std::vector<Point> outerArc;
  for (int k = 0; k <= 8; ++k) outerArc.push_back(at(rOut, 180 - 22.5 * k));
  for (int k = 0; k < 8; ++k) {
    size_t i = static_cast<size_t>(k);
    t.fixtures.push_back({"TrackTop", {outerArc[i], border[i], border[i + 1], outerArc[i + 1]}});
  }
  // Left of the climb: the vertical wall and the corner where the entry comes in.
  // The entry's edges run at 30 degrees from the vertical, through (-65, 752.5)
  // on the left and (65, 827.5) on the right.
  const double slantLeftY = 752.5 - (45 + 65) * std::sqrt(3.0);  // left edge meets x = 45
  const double leftExitY = 752.5 - 65 * std::sqrt(3.0);          // and the picture's edge
  t.fixtures.push_back({"TrackTop", {{0, 360}, {45, 360}, {45, 470}, {0, 470}}});
  t.fixtures.push_back({"TrackTop", {{0, 470}, {45, 470}, {45, slantLeftY}, {0, leftExitY}}});
  // Right of the descent.
  t.fixtures.push_back({"TrackTop", {{675, 360}, {720, 360}, {720, 660}, {675, 660}}});
  t.fixtures.push_back({"TrackTop", {{675, 660}, {720, 660}, {720, 960}, {675, 960}}});
  // The tongue inside the hairpin: the cap under the inner arc, then two blocks.
  const double slantRightY = 827.5 - (195 - 65) * std::sqrt(3.0);  // right edge meets x = 195
  const double rightExitY = 827.5 + 65 * std::sqrt(3.0);           // and the picture's edge
  std::vector<Point> cap;
  for (int k = 0; k <= 6; ++k) cap.push_back(at(rIn, 180 - 30 * k));
  t.fixtures.push_back({"TrackBottom", cap});
  t.fixtures.push_back({"TrackBottom", {{195, 360}, {525, 360}, {525, slantRightY}, {195, slantRightY}}});
  t.fixtures.push_back({"TrackBottom", {{195, slantRightY}, {525, slantRightY}, {525, 960}, {0, 960}, {0, rightExitY}}});
  // The road's edges, for the kerbs.
  std::vector<Point> outer = {{0, leftExitY}, {45, slantLeftY}};
  for (auto it = outerArc.begin(); it != outerArc.end(); ++it) outer.push_back(*it);
  outer.push_back({675, 960});
  std::vector<Point> inner = {{0, rightExitY}, {195, slantRightY}};
  for (const Point& p : cap) inner.push_back(p);
  inner.push_back({525, 960});
  t.roadEdges = {outer, inner};
  toBodyFrame(t);
  return t;
}

inline std::vector<TrackOutline> build() {
  std::vector<TrackOutline> all;
  const double hw = 65;
  for (int variant : {1, 2}) {
    auto centre = chicaneCentre(variant, 1280);
    all.push_back(corridor(variant == 1 ? "trackchicane" : "trackchicane2", variant == 1 ? "bgTrackChicane" : "bgTrackChicane2",
                           360, 1280, 1, offsetProfile(centre, -hw), offsetProfile(centre, hw), 5, variant == 1 ? 6 : 5));
  }
  {
    // Circuit 18's own chicane: two columns and five rows, winding right and back.
    const std::vector<Point> centre = {{100, 0},   {100, 220},  {400, 440},  {400, 600},  {200, 800},
                                       {200, 900}, {440, 1100}, {440, 1230}, {90, 1460}, {90, 1600}};
    all.push_back(corridor("track18", "track18physics", 720, 1600, 1, offsetProfile(centre, -70), offsetProfile(centre, 70), 13, 12));
  }
  all.push_back(hairpin());
  {
    // Pit entry: the lane leaves the racing line on the right and runs up the left.
    const std::vector<Point> centre = {{200, 0}, {200, 600}, {570, 1000}, {570, 1280}};
    all.push_back(corridor("pitentry1", "bgPitEntry", 720, 1280, 4, offsetProfile(centre, -70), offsetProfile(centre, 70), 13, 14));
  }
  {
    // Test drive: the first chicane on top of four more rows of its straight.
    auto centre = chicaneCentre(1, 2560);
    all.push_back(corridor("trackdrivertest", "DriverTestPhysics", 360, 2560, 1, offsetProfile(centre, -hw),
                           offsetProfile(centre, hw), 6, 6));
  }
  return all;
}

}  // namespace detail

// The six outlines: trackchicane, trackchicane2, track18, trackhairpin1,
// pitentry1, trackdrivertest.
inline const std::vector<TrackOutline>& trackOutlines() {
  static const std::vector<TrackOutline> all = detail::build();
  return all;
}

inline const TrackOutline* findTrackOutline(const std::string& module) {
  for (const auto& t : trackOutlines())
    if (t.module == module) return &t;
  return nullptr;
}

}  // namespace tracks
