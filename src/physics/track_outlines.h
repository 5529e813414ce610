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
  // The road's centre line in picture coordinates, in the direction of driving.
  std::vector<Point> centre{};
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
  // Cars drive up the picture: the centre from the bottom up.
  for (size_t i = left.size(); i-- > 0;) t.centre.push_back({(left[i].x + right[i].x) / 2, left[i].y});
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
  // Entry from the left edge climbing at 30 degrees from the vertical, one
  // hairpin of radius 150 round the centre c, and the run down the right side
  // to the finish. The entry's centre line passes the car's start (9, 765).
  TrackOutline t{"trackhairpin1", "hairpinPhysics", 720, 960, 1, {}, {}};
  const double hw = 70, R = 150, s30 = 0.5, c30 = std::sqrt(3.0) / 2;
  const Point start{9, 765};
  const double climb = 922 - 3.732 * R;  // along the entry to the bend
  const Point c{start.x + s30 * climb + c30 * R, start.y - c30 * climb + s30 * R};
  auto at = [&](double r, double deg) {  // deg: 0 right, 90 up (screen y down)
    double a = deg * kPi / 180;
    return Point{c.x + r * std::cos(a), c.y - r * std::sin(a)};
  };
  auto rayToBorder = [&](double deg) {
    const double a = deg * kPi / 180, dx = std::cos(a), dy = -std::sin(a);
    double k = 1e9;
    if (dx < -1e-12) k = std::min(k, -c.x / dx);
    if (dx > 1e-12) k = std::min(k, (t.width - c.x) / dx);
    if (dy < -1e-12) k = std::min(k, -c.y / dy);
    if (dy > 1e-12) k = std::min(k, (t.height - c.y) / dy);
    return Point{c.x + k * dx, c.y + k * dy};
  };
  // Where a line through p at 30 degrees (up and right) meets x = 0.
  auto entryAtLeftEdge = [&](Point p) { return Point{0, p.y + p.x * c30 / s30}; };
  const double bendFrom = 150;  // the entry meets the bend at 150 degrees, the bend ends at 0
  // Outer wall (TrackTop): beside the entry, ten fans over the bend, beside the run down.
  const Point outerIn = at(R + hw, bendFrom), outerEntry = entryAtLeftEdge(outerIn);
  const Point fanStart = rayToBorder(bendFrom);
  t.fixtures.push_back({"TrackTop", {outerEntry, fanStart, outerIn}});
  std::vector<Point> outerArc;
  const int fans = 10;
  for (int k = 0; k <= fans; ++k) outerArc.push_back(at(R + hw, bendFrom - bendFrom * k / fans));
  const Point corners[] = {{0, 0}, {t.width, 0}};
  for (int k = 0; k < fans; ++k) {
    const double a0 = bendFrom - bendFrom * k / fans, a1 = bendFrom - bendFrom * (k + 1) / fans;
    Fixture f{"TrackTop", {outerArc[size_t(k)], rayToBorder(a0)}};
    // A fan whose rays end on two sides of the picture takes the corner between them.
    for (const Point& q : corners) {
      const double qa = std::atan2(c.y - q.y, q.x - c.x) * 180 / kPi;
      if (qa < a0 - 1e-9 && qa > a1 + 1e-9) f.shape.push_back(q);
    }
    f.shape.push_back(rayToBorder(a1));
    f.shape.push_back(outerArc[size_t(k) + 1]);
    t.fixtures.push_back(f);
  }
  const double outerX = c.x + R + hw, innerX = c.x + R - hw;
  t.fixtures.push_back({"TrackTop", {{outerX, c.y}, {t.width, c.y}, {t.width, t.height}, {outerX, t.height}}});
  // The tongue inside the bend (TrackBottom): the cap under the inner arc, then
  // the ground between the entry and the run down, to the bottom edge.
  const Point innerIn = at(R - hw, bendFrom), innerEntry = entryAtLeftEdge(innerIn);
  std::vector<Point> cap;
  for (int k = 0; k <= 6; ++k) cap.push_back(at(R - hw, bendFrom - bendFrom * k / 6));
  t.fixtures.push_back({"TrackBottom", cap});
  t.fixtures.push_back({"TrackBottom", {innerEntry, innerIn, {innerIn.x, t.height}, {0, t.height}}});
  t.fixtures.push_back({"TrackBottom", {innerIn, {innerX, c.y}, {innerX, t.height}, {innerIn.x, t.height}}});
  // The road's edges, for the kerbs, and its centre line from the start.
  std::vector<Point> outer = {outerEntry};
  for (const Point& p : outerArc) outer.push_back(p);
  outer.push_back({outerX, t.height});
  std::vector<Point> inner = {innerEntry};
  for (const Point& p : cap) inner.push_back(p);
  inner.push_back({innerX, t.height});
  t.roadEdges = {outer, inner};
  t.centre = {entryAtLeftEdge(at(R, bendFrom))};
  for (int k = 0; k <= 12; ++k) t.centre.push_back(at(R, bendFrom - bendFrom * k / 12));
  t.centre.push_back({c.x + R, t.height});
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
    // Circuit 18's own chicane: two columns and five rows, a sweep right and back.
    const std::vector<Point> centre = {{100, 0},   {100, 480},  {150, 620},  {290, 820},  {290, 960},
                                       {250, 1060}, {75, 1360}, {75, 1600}};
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
