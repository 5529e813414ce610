// The racing cars: one small flat-shaded 3D model painted in each team's
// livery, projected from above (top view, nose up) and from the front-left
// (three-quarter view). The 73 car images are the 11 teams across the seven
// season years; a team keeps its colours from year to year while the details
// of the livery change.
#include <algorithm>
#include <array>
#include <cmath>

#include "../asset_catalog.h"
#include "painters.h"
#include "palette.h"

namespace art {
namespace {

constexpr float kPi = 3.14159265f;

struct V3 {
  float x, y, z;  // x forward, y to the car's left, z up (metres)
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 norm(V3 a) {
  float l = std::sqrt(dot(a, a));
  return l > 0 ? V3{a.x / l, a.y / l, a.z / l} : a;
}

struct Face {
  std::vector<V3> pts;
  Color col;
  bool outline = false;
};
struct Ball {
  V3 centre;
  float r;
  Color col;
  Color visor;
};
struct Model {
  std::vector<Face> faces;
  std::vector<Ball> balls;
};

// ---- Liveries ----------------------------------------------------------------

struct Livery {
  Color primary, secondary, accent, helmet;
};
// By TeamID 1..11.
const std::array<std::array<unsigned, 4>, 11> kTeamColours = {{
    {0xd7141a, 0xf4f4f4, 0x1c2430, 0xffd400},  // 1 red and white
    {0xaeb8c2, 0x00a19c, 0x1c2430, 0x00a19c},  // 2 silver and teal
    {0x152a5c, 0xffc400, 0xd7263d, 0xf4f4f4},  // 3 navy, yellow and red
    {0xff8000, 0x1e88e5, 0xf4f4f4, 0xff8000},  // 4 orange and blue
    {0x1b1b1b, 0xd4af37, 0xd4af37, 0xd4af37},  // 5 black and gold
    {0x5ec8f2, 0xf4f4f4, 0x0d3b66, 0x0d3b66},  // 6 sky blue and white
    {0xf4f4f4, 0xc8102e, 0x1c2430, 0xc8102e},  // 7 white and red
    {0x0a7a3d, 0xffd400, 0xf4f4f4, 0xffd400},  // 8 green and yellow
    {0x6a2c91, 0xf4f4f4, 0xff4fa0, 0xf4f4f4},  // 9 purple and white
    {0x0f4d2e, 0x9be22d, 0x1c2430, 0x9be22d},  // 10 dark green and lime
    {0xff5fa2, 0x14213d, 0xf4f4f4, 0x14213d},  // 11 pink and navy
}};

// The team and season year of a car image index, by the numbering of the seed:
// each year's teams take the next numbers in TeamID order (TeamID 11 sits out
// 2015, TeamID 10 is gone from 2017).
struct CarId {
  int year, team;
};
CarId carOf(int imageIndex) {
  for (int year = 1; year <= 7; ++year) {
    int first = assets::kFirstCarImageOfYear[year], next = assets::kFirstCarImageOfYear[year + 1];
    if (imageIndex >= next) continue;
    std::vector<int> teams;
    for (int t = 1; t <= 11; ++t) {
      if (year == 3 && t == 11) continue;
      if (year >= 5 && t == 10) continue;
      teams.push_back(t);
    }
    return {year, teams[static_cast<size_t>(imageIndex - first)]};
  }
  return {7, 1};
}

Livery liveryOf(CarId id) {
  const auto& c = kTeamColours[static_cast<size_t>(id.team - 1)];
  return {rgb(c[0]), rgb(c[1]), rgb(c[2]), rgb(c[3])};
}

// ---- Model -------------------------------------------------------------------

void box(Model& m, V3 lo, V3 hi, Color col) {
  V3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
             {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  const int f[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 3, 7, 4}};
  for (const auto& q : f) m.faces.push_back({{p[q[0]], p[q[1]], p[q[2]], p[q[3]]}, col});
}

void wheel(Model& m, float x, float y, float r, float w) {
  const int n = 14;
  std::vector<V3> inner, outer;
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * i / n;
    inner.push_back({x + r * std::cos(a), y - w / 2, r + r * std::sin(a)});
    outer.push_back({x + r * std::cos(a), y + w / 2, r + r * std::sin(a)});
  }
  Color rubber = pal::tyreRubber;
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    m.faces.push_back({{inner[i], inner[j], outer[j], outer[i]}, rubber});
  }
  m.faces.push_back({inner, rgb(0x2c3137)});
  m.faces.push_back({outer, rgb(0x2c3137)});
  // Rim discs a little inside each side wall.
  for (float side : {-1.0f, 1.0f}) {
    std::vector<V3> rim;
    for (int i = 0; i < n; ++i) {
      float a = 2 * kPi * i / n;
      rim.push_back({x + r * 0.62f * std::cos(a), y + side * (w / 2 + 0.002f), r + r * 0.62f * std::sin(a)});
    }
    m.faces.push_back({rim, rgb(0x8c97a3)});
  }
}

// The body is lofted through cross-sections along the car.
struct Station {
  float x, halfW, zBottom, zTop;
};

Model carModel(CarId id) {
  Livery l = liveryOf(id);
  Model m;
  Color black = rgb(0x1f242a);
  // Floor.
  box(m, {-1.95f, -0.72f, 0.04f}, {1.0f, 0.72f, 0.08f}, black);
  // Body stations from tail to nose; the sidepods widen the middle.
  const std::vector<Station> st = {
      {-2.05f, 0.16f, 0.16f, 0.50f}, {-1.55f, 0.30f, 0.10f, 0.62f}, {-0.95f, 0.66f, 0.08f, 0.60f},
      {-0.10f, 0.70f, 0.08f, 0.58f}, {0.30f, 0.42f, 0.10f, 0.62f},  {0.95f, 0.28f, 0.12f, 0.52f},
      {1.75f, 0.17f, 0.12f, 0.36f},  {2.15f, 0.09f, 0.12f, 0.24f},
  };
  // Which stretches carry the second colour changes with the year, so each
  // season's car of a team looks new while keeping the team's colours.
  int pattern = (id.year + id.team) % 3;
  for (size_t i = 0; i + 1 < st.size(); ++i) {
    const Station& a = st[i];
    const Station& b = st[i + 1];
    auto ring = [](const Station& s) {
      float w = s.halfW, h = s.zTop - s.zBottom;
      return std::vector<V3>{{s.x, -w, s.zBottom}, {s.x, -w, s.zBottom + h * 0.7f}, {s.x, -w * 0.55f, s.zTop},
                             {s.x, w * 0.55f, s.zTop}, {s.x, w, s.zBottom + h * 0.7f}, {s.x, w, s.zBottom}};
    };
    auto ra = ring(a), rb = ring(b);
    bool pod = i == 2 || i == 3;
    bool nose = i >= 5;
    Color sideCol = pattern == 0 ? (pod ? l.secondary : l.primary)
                  : pattern == 1 ? (nose || pod ? l.secondary : l.primary)
                                 : l.secondary;
    Color topCol = pattern == 2 ? (pod ? l.secondary : l.primary) : l.primary;
    for (size_t k = 0; k + 1 < ra.size(); ++k) {
      bool top = k == 2;
      bool shoulder = k == 1 || k == 3;
      Color col = top ? topCol : shoulder ? mix(topCol, sideCol, 0.5f) : sideCol;
      if (top && i >= 6) col = pattern == 1 ? l.secondary : l.accent;  // nose tip
      m.faces.push_back({{ra[k], ra[k + 1], rb[k + 1], rb[k]}, col});
    }
    if (i == 0) m.faces.push_back({ra, l.primary});
    if (i + 2 == st.size()) m.faces.push_back({rb, l.accent});
  }
  // Engine cover fin and the air intake above the driver.
  m.faces.push_back({{{-1.95f, 0, 0.55f}, {-0.45f, 0, 0.92f}, {-0.25f, 0, 0.92f}, {-0.25f, 0, 0.62f}}, l.primary});
  box(m, {-0.55f, -0.12f, 0.60f}, {-0.22f, 0.12f, 0.93f}, l.primary);
  box(m, {-0.24f, -0.09f, 0.80f}, {-0.20f, 0.09f, 0.90f}, black);
  // Cockpit opening.
  m.faces.push_back({{{-0.20f, -0.22f, 0.625f}, {0.42f, -0.18f, 0.63f}, {0.42f, 0.18f, 0.63f}, {-0.20f, 0.22f, 0.625f}}, black});
  // Front wing with endplates, rear wing with endplates.
  box(m, {1.95f, -1.02f, 0.06f}, {2.25f, 1.02f, 0.12f}, l.accent);
  box(m, {1.78f, -0.98f, 0.16f}, {2.00f, 0.98f, 0.19f}, l.primary);
  for (float y : {-1.02f, 0.98f}) box(m, {1.80f, y, 0.04f}, {2.28f, y + 0.04f, 0.28f}, l.accent);
  box(m, {-2.20f, -0.72f, 0.82f}, {-1.92f, 0.72f, 0.92f}, l.primary);
  box(m, {-2.12f, -0.72f, 0.72f}, {-1.98f, 0.72f, 0.78f}, l.accent);
  for (float y : {-0.76f, 0.72f}) box(m, {-2.24f, y, 0.30f}, {-1.86f, y + 0.04f, 0.96f}, l.accent);
  // Wheels: front axle 1.31 m ahead of the centre, rear 1.70 m behind, 0.85 m out.
  for (float y : {-0.85f, 0.85f}) {
    wheel(m, 1.31f, y, 0.30f, 0.30f);
    wheel(m, -1.70f, y, 0.33f, 0.40f);
  }
  // Side-pod number plate.
  m.balls.push_back({{0.02f, 0, 0.70f}, 0.13f, l.helmet, pal::ink});
  return m;
}

// ---- Projection ----------------------------------------------------------------

struct Camera {
  float yaw, pitch;  // degrees; yaw turns the car about z, pitch tips the view down
  bool topDown;
};

struct Projected {
  float sx, sy, depth;
};
Projected project(const Camera& cam, V3 p) {
  if (cam.topDown) return {-p.y, -p.x, p.z};
  float ya = cam.yaw * kPi / 180, pa = cam.pitch * kPi / 180;
  // Turn about z, then view along +x' with z up on the screen, tipped by pitch.
  float x1 = p.x * std::cos(ya) - p.y * std::sin(ya);
  float y1 = p.x * std::sin(ya) + p.y * std::cos(ya);
  float sx = -y1;
  float sy = -(p.z * std::cos(pa) - x1 * std::sin(pa));
  float depth = -x1 * std::cos(pa) - p.z * std::sin(pa);
  return {sx, sy, -depth};
}
V3 viewDir(const Camera& cam) {
  if (cam.topDown) return {0, 0, 1};
  float ya = cam.yaw * kPi / 180, pa = cam.pitch * kPi / 180;
  // Direction towards the viewer in model space.
  V3 d{std::cos(pa), 0, std::sin(pa)};
  return {d.x * std::cos(ya) + d.y * std::sin(ya), -d.x * std::sin(ya) + d.y * std::cos(ya), d.z};
}

// Draws the model with its centre at (cx, cy), `ppm` pixels (logical units) per metre.
void render(Canvas& c, const Model& m, const Camera& cam, float cx, float cy, float ppm) {
  const V3 light = norm({0.4f, 0.5f, 1.0f});
  const V3 eye = viewDir(cam);
  struct Item {
    float depth;
    const Face* face;
    const Ball* ball;
  };
  std::vector<Item> items;
  for (const Face& f : m.faces) {
    float d = 0, top = -1e9f;
    for (V3 p : f.pts) {
      Projected q = project(cam, p);
      d += q.depth;
      top = std::max(top, q.depth);
    }
    // Sort on the mean depth, ties broken by the nearest corner.
    items.push_back({d / f.pts.size() + top * 0.001f, &f, nullptr});
  }
  for (const Ball& b : m.balls) items.push_back({project(cam, b.centre).depth + 0.05f, nullptr, &b});
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });

  for (const Item& it : items) {
    if (it.ball) {
      Projected q = project(cam, it.ball->centre);
      float x = cx + q.sx * ppm, y = cy + q.sy * ppm, r = it.ball->r * ppm;
      c.fill(Path().circle(x, y, r), radial({x - r * 0.3f, y - r * 0.4f}, r * 1.3f, lighten(it.ball->col, 0.35f), darken(it.ball->col, 0.2f)));
      if (cam.topDown)
        c.fill(Path().roundRect(x - r * 0.6f, y - r * 0.85f, r * 1.2f, r * 0.5f, r * 0.2f), it.ball->visor);
      else
        c.fill(Path().roundRect(x - r * 0.9f, y - r * 0.35f, r * 1.1f, r * 0.45f, r * 0.2f), it.ball->visor);
      continue;
    }
    const Face& f = *it.face;
    V3 n = norm(cross(f.pts[1] - f.pts[0], f.pts[2] - f.pts[0]));
    if (dot(n, eye) < 0) n = {-n.x, -n.y, -n.z};
    float shade = 0.62f + 0.38f * std::max(0.0f, dot(n, light));
    Color col = f.col;
    col = {col.r * shade, col.g * shade, col.b * shade, col.a};
    std::vector<Pt> poly;
    for (V3 p : f.pts) {
      Projected q = project(cam, p);
      poly.push_back({cx + q.sx * ppm, cy + q.sy * ppm});
    }
    Path path;
    path.polygon(poly);
    c.fill(path, col);
    // A hairline in the face colour closes the seams between neighbouring faces.
    c.stroke(path, 0.35f, col);
  }
}

const Camera kTop{0, 90, true};
const Camera kThreeQuarter{-38, 24, false};

// Top view, nose up, centred in a w x h box; 175 x 350 is the XL size whose
// wheels sit on the pit-stop targets.
void topView(Canvas& c, int imageIndex, float x, float y, float w, float h) {
  Model m = carModel(carOf(imageIndex));
  float ppm = std::min(w / 175.0f, h / 350.0f) * 78.8f;
  // Soft shadow under the car.
  c.fill(Path().roundRect(x + w * 0.12f, y + h * 0.04f, w * 0.76f, h * 0.94f, w * 0.2f), withAlpha(pal::ink, 0.18f));
  render(c, m, kTop, x + w / 2, y + h / 2, ppm);
}

void threeQuarterView(Canvas& c, int imageIndex, float x, float y, float w, float h) {
  Model m = carModel(carOf(imageIndex));
  // Fit the projected model (every livery has the same shape) into the box.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const Face& f : m.faces)
    for (V3 p : f.pts) {
      Projected q = project(kThreeQuarter, p);
      x0 = std::min(x0, q.sx);
      x1 = std::max(x1, q.sx);
      y0 = std::min(y0, q.sy);
      y1 = std::max(y1, q.sy);
    }
  float ppm = std::min(w * 0.94f / (x1 - x0), h * 0.86f / (y1 - y0));
  float cx = x + w / 2 - (x0 + x1) / 2 * ppm, cy = y + h * 0.47f - (y0 + y1) / 2 * ppm;
  c.fill(Path().ellipse(x + w / 2, y + h * 0.72f, w * 0.42f, h * 0.14f), withAlpha(pal::ink, 0.2f));
  render(c, m, kThreeQuarter, cx, cy, ppm);
}

}  // namespace

void addCars(Registry& r) {
  for (int i = 1; i <= assets::kCarImages; ++i) {
    std::string n = std::to_string(i);
    r["images/cars/Car" + n + "-XL.png"] = [i](Canvas& c) { topView(c, i, 0, 0, 175, 350); };
    r["images/cars/Car" + n + "-3DXL.png"] = [i](Canvas& c) { threeQuarterView(c, i, 0, 0, 212, 117); };
  }
  for (int year = 1; year <= 7; ++year) {
    int first = assets::kFirstCarImageOfYear[year];
    int count = assets::kFirstCarImageOfYear[year + 1] - first;
    r["images/cars/CarSS3D" + assets::yearSuffix(year) + ".png"] = [first, count](Canvas& c) {
      forEachFrame(c, 91, 50, 3, count, [first](Canvas& f, int k) { threeQuarterView(f, first + k - 1, 0, 0, 91, 50); });
    };
    r["images/cars/CarSS" + assets::yearSuffix(year) + ".png"] = [first, count](Canvas& c) {
      forEachFrame(c, 18, 36, 4, count, [first](Canvas& f, int k) { topView(f, first + k - 1, 0, 0, 18, 36); });
    };
  }
}

}  // namespace art
