// Circuit pictures drawn from the circuit outlines of the game database: the
// run-view map, its three sector highlights and the full-screen intro picture.
#include <cmath>

#include "../asset_catalog.h"
#include "circuit_outline.h"
#include "database/circuit_paths.h"
#include "painters.h"
#include "palette.h"

namespace art {
namespace {

// CountryID of each circuit (RaceID 1..25): one country a circuit, but
// Germany's second circuit and the circuits added after 2013.
int countryOfCircuit(int raceId) {
  static const int later[] = {20, 9, 21, 22, 23, 24};  // RaceIDs 20..25
  // Up to 19 the two ids agree; beyond that 21, say, reads later[1], which is 9. The id must stay
  // within 1..25, the reach of the table.
  return raceId <= 19 ? raceId : later[raceId - 20];
}

// The whole name must match, such as "7-128" for race 7; null means no such seed, and outlineFor
// then returns an empty outline.
const kv::CircuitPathSeed* seedFor(int raceId, const std::string& suffix) {
  std::string name = std::to_string(raceId) + suffix;
  for (const auto& s : kv::circuitPathSeeds())
    if (name == s.name) return &s;
  return nullptr;
}

CircuitOutline outlineFor(int raceId) {
  const kv::CircuitPathSeed* s = seedFor(raceId, "-128");
  if (!s) return {};
  return readCircuitOutline(s->svgPath, std::string(s->direction) == "backward", s->startPos, s->sector1Start,
                            s->sector2Start);
}

// Takes the points from `from` up to but not including `to`.
Path polyline(const std::vector<Pt>& pts, size_t from, size_t to, bool closed) {
  Path p;
  for (size_t i = from; i < to; ++i) {
    if (i == from)
      p.moveTo(pts[i].x, pts[i].y);
    else
      p.lineTo(pts[i].x, pts[i].y);
  }
  if (closed) p.close();
  return p;
}

// A start line across the track at the first point, chequered.
void startLine(Canvas& c, const CircuitOutline& o, float width) {
  const auto& p = o.points;
  // The heading is taken to the sixth sample on, not the next one, so a tiny first step doesn't
  // decide the angle. Callers make sure there is at least one point.
  Pt a = p[0], b = p[std::min<size_t>(6, p.size() - 1)];
  float ang = std::atan2(b.y - a.y, b.x - a.x) * 180 / 3.14159265f;
  c.save();
  c.translate(a.x, a.y);
  c.rotate(ang);
  // After the rotation x runs along the track, so the chequers are two squares long and four
  // across: a width of 4 gives squares of 2, 4 along and 8 across.
  float sq = width / 2;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 4; ++j)
      c.fill(Path().rect(-sq + i * sq, -2 * sq + j * sq, sq, sq), (i + j) % 2 ? pal::ink : pal::white);
  c.restore();
}

// The map: dark kerb-like edge, light track, start line; `sector` 1..3
// highlights that sector, 0 none.
void drawMap(Canvas& c, const CircuitOutline& o, int sector, float w) {
  const auto& p = o.points;
  Path loop = polyline(p, 0, p.size(), true);
  // The wider dark stroke goes first, leaving 1.1 units showing on each side of the white one.
  c.stroke(loop, w + 2.2f, pal::ink);
  c.stroke(loop, w, pal::white);
  if (sector > 0) {
    static const unsigned colours[] = {0xd7263d, 0x028dd2, 0xf5b400};
    size_t from = sector == 1 ? 0 : sector == 2 ? o.sector1 : o.sector2;
    size_t to = sector == 1 ? o.sector1 : sector == 2 ? o.sector2 : p.size();
    // One point past the end makes the highlight meet the next sector. Sector 3 has no such point,
    // so it is cut at the list's size and joined to the first point instead.
    Path part = polyline(p, from, std::min(p.size(), to + 1), false);
    if (sector == 3) part.lineTo(p[0].x, p[0].y);
    c.stroke(part, w + 0.6f, rgb(colours[sector - 1]));
  }
  startLine(c, o, w + 1.5f);
}

void circuitPicture(Canvas& c, int raceId, int sector) {
  CircuitOutline o = outlineFor(raceId);
  if (o.points.empty()) return;
  drawMap(c, o, sector, 3.2f);
}

void introPicture(Canvas& c, int raceId) {
  const float w = 410, h = 605;
  c.fill(Path().rect(0, 0, w, h), linear({0, 0}, rgb(0x0d3b66), {0, h}, rgb(0x061a30)));
  // Stripes lean right by half the height, so they start well left of the picture to cover its top
  // left corner too.
  for (float x = -h; x < w + h; x += 70) {
    Path stripe;
    stripe.polygon({{x, h}, {x + 26, h}, {x + 26 + h * 0.5f, 0}, {x + h * 0.5f, 0}});
    c.fill(stripe, withAlpha(pal::white, 0.04f));
  }
  // The country's flag, large, over the map.
  c.save();
  c.translate(w / 2 - 90, 70);
  c.scaleBy(3, 3);
  countryFlag(c, countryOfCircuit(raceId));
  c.restore();
  CircuitOutline o = outlineFor(raceId);
  if (!o.points.empty()) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Pt q : o.points) {
      x0 = std::min(x0, q.x);
      x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y);
      y1 = std::max(y1, q.y);
    }
    // The smaller ratio fits both ways: an outline 100 by 100 gets min(3.3, 2.6) = 2.6. The shift
    // below then puts the middle of its bounds at (w / 2, 330).
    float s = std::min(330 / (x1 - x0), 260 / (y1 - y0));
    c.save();
    c.translate(w / 2 - (x0 + x1) / 2 * s, 330 - (y0 + y1) / 2 * s);
    c.scaleBy(s, s);
    // Dividing by s cancels the scaling, so the track is 10 units wide in the picture whatever the
    // outline's size.
    drawMap(c, o, 0, 10 / s);
    c.restore();
  }
  // A chequered band at the foot.
  float sq = w / 20;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 20; ++i)
      c.fill(Path().rect(i * sq, h - 110 + row * sq, sq, sq), ((i + row) % 2) ? pal::ink : pal::white);
  c.fill(Path().rect(0, h - 110 - 6, w, 4), pal::red);
}

}  // namespace

// The drawing functions run later, so they capture the loop numbers by value. The image number
// serves as the race id.
void addCircuits(Registry& r) {
  for (int i = 1; i <= assets::kCircuitImages; ++i) {
    std::string n = std::to_string(i);
    r["images/circuits/circuit" + n + ".png"] = [i](Canvas& c) { circuitPicture(c, i, 0); };
    for (int s = 1; s <= 3; ++s)
      r["images/circuits/circuit" + n + "S" + std::to_string(s) + ".png"] = [i, s](Canvas& c) { circuitPicture(c, i, s); };
    r["images/circuits/IntroScreen" + n + ".jpg"] = [i](Canvas& c) { introPicture(c, i); };
  }
}

}  // namespace art
