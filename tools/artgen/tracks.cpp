// Tiles of the driving-challenge tracks. Each track is drawn whole from its
// road layout (src/physics/track_outlines.h): grass where the collision outline puts
// walls, asphalt where the road is, kerbs along the edges, then cut into tiles
// of 360 x 320 counted row by row. Night tracks get a lights overlay per tile.
#include <algorithm>
#include <cmath>

#include "../asset_catalog.h"
#include "physics/track_outlines.h"
#include "painters.h"
#include "palette.h"

namespace art {
namespace {

using tracks::TrackOutline;

Pt toPicture(const TrackOutline& t, tracks::Point p) {
  return {static_cast<float>(p.x / t.storedScale + t.width / 2), static_cast<float>(p.y / t.storedScale + t.height / 2)};
}

std::vector<Pt> edge(const std::vector<tracks::Point>& e) {
  std::vector<Pt> out;
  for (auto p : e) out.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
  return out;
}

// The road: the first edge, then the second edge walked back.
Path roadPath(const TrackOutline& t) {
  std::vector<Pt> pts = edge(t.roadEdges[0]);
  std::vector<Pt> back = edge(t.roadEdges[1]);
  pts.insert(pts.end(), back.rbegin(), back.rend());
  return Path().polygon(pts);
}

bool insideAnyWall(const TrackOutline& t, Pt p) {
  for (const auto& f : t.fixtures) {
    bool in = true;
    size_t n = f.shape.size();
    for (size_t i = 0; i < n && in; ++i) {
      Pt a = toPicture(t, f.shape[i]), b = toPicture(t, f.shape[(i + 1) % n]);
      // Clockwise on a y-down screen: inside lies to the right of every edge.
      in = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) >= 0;
    }
    if (in) return true;
  }
  return false;
}

float distanceToEdges(const TrackOutline& t, Pt p) {
  float best = 1e9f;
  for (const auto& e : t.roadEdges)
    for (size_t i = 0; i + 1 < e.size(); ++i) {
      Pt a{static_cast<float>(e[i].x), static_cast<float>(e[i].y)}, b{static_cast<float>(e[i + 1].x), static_cast<float>(e[i + 1].y)};
      float vx = b.x - a.x, vy = b.y - a.y, l2 = vx * vx + vy * vy;
      float u = l2 > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / l2, 0.0f, 1.0f) : 0;
      best = std::min(best, std::hypot(p.x - a.x - u * vx, p.y - a.y - u * vy));
    }
  return best;
}

// Red and white kerb blocks laid along a polyline.
void kerb(Canvas& c, const std::vector<Pt>& line, float width) {
  float along = 0;
  const float block = 14;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    Pt a = line[i], b = line[i + 1];
    float len = std::hypot(b.x - a.x, b.y - a.y);
    for (float s = 0; s < len;) {
      float step = std::min(block - std::fmod(along, block), len - s);
      Pt p{a.x + (b.x - a.x) * s / len, a.y + (b.y - a.y) * s / len};
      Pt q{a.x + (b.x - a.x) * (s + step) / len, a.y + (b.y - a.y) * (s + step) / len};
      bool red = static_cast<int>(along / block) % 2 == 0;
      c.stroke(Path().moveTo(p.x, p.y).lineTo(q.x, q.y), width, red ? pal::kerbRed : pal::kerbWhite);
      s += step;
      along += step;
    }
  }
}

void drawTrack(Canvas& c, const TrackOutline& t) {
  float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
  // Grass with mown stripes, everywhere; the road goes on top.
  c.fill(Path().rect(0, 0, w, h), pal::grass);
  for (float y = 0; y < h; y += 80) c.fill(Path().rect(0, y, w, 40), withAlpha(pal::grassDark, 0.55f));
  Scatter s(static_cast<unsigned>(t.fixtures.size() * 31 + static_cast<size_t>(t.height)));
  // Trees and tyre stacks well away from the road.
  for (int i = 0; i < static_cast<int>(w * h / 9000); ++i) {
    Pt p{s.range(0, w), s.range(0, h)};
    if (!insideAnyWall(t, p) || distanceToEdges(t, p) < 40) continue;
    float r = s.range(9, 16);
    c.fill(Path().circle(p.x + 3, p.y + 4, r), withAlpha(pal::ink, 0.25f));
    c.fill(Path().circle(p.x, p.y, r), rgb(0x2f7d32));
    c.fill(Path().circle(p.x - r * 0.3f, p.y - r * 0.3f, r * 0.55f), rgb(0x43a047));
  }
  // Run-off: a gravel band just outside the kerbs.
  for (const auto& e : t.roadEdges) {
    Path line;
    auto pts = edge(e);
    for (size_t i = 0; i < pts.size(); ++i) {
      if (i == 0) line.moveTo(pts[i].x, pts[i].y);
      else line.lineTo(pts[i].x, pts[i].y);
    }
    c.stroke(line, 34, pal::gravel);
  }
  Path road = roadPath(t);
  c.fill(road, pal::asphalt);
  // Fine asphalt grain.
  for (int i = 0; i < static_cast<int>(w * h / 60); ++i) {
    Pt p{s.range(0, w), s.range(0, h)};
    c.fill(Path().rect(p.x, p.y, 1.2f, 1.2f), withAlpha(s.next() < 0.5f ? pal::ink : pal::steel, 0.18f));
  }
  for (const auto& e : t.roadEdges) kerb(c, edge(e), 8);
  if (t.module == "pitentry1") {
    // The pit lane's speed-limit line, painted where the speed is read: on the
    // challenge's finish line, which lies half the content height (240) below the
    // track's top on every screen, 6 wide like the line the game draws over it.
    const float limitLine = 240;
    c.fill(Path().rect(130, limitLine - 3, 140, 6), pal::white);
    for (float y = 20; y < 560; y += 60) c.fill(Path().rect(197, y, 6, 30), withAlpha(pal::yellow, 0.9f));
  }
}

void drawLights(Canvas& c, const TrackOutline& t) {
  // Floodlight poles every so often beside the road, alternating sides, each
  // throwing a warm pool of light onto the track.
  for (size_t side = 0; side < t.roadEdges.size(); ++side) {
    auto pts = edge(t.roadEdges[side]);
    float along = side == 0 ? 0 : 120;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      Pt a = pts[i], b = pts[i + 1];
      float len = std::hypot(b.x - a.x, b.y - a.y);
      for (float s = std::fmod(240 - std::fmod(along, 240), 240); s < len; s += 240) {
        Pt p{a.x + (b.x - a.x) * s / len, a.y + (b.y - a.y) * s / len};
        c.fill(Path().circle(p.x, p.y, 110), radial(p, 110, withAlpha(rgb(0xfff3c4), 0.38f), withAlpha(rgb(0xfff3c4), 0)));
        c.fill(Path().circle(p.x, p.y, 6), rgb(0x2b333d));
        c.fill(Path().circle(p.x, p.y, 3.5f), rgb(0xfffbe6));
      }
      along += len;
    }
  }
}

void addLayout(Registry& r, const std::string& prefix, int variant, const char* module, int tilesWide, int tilesHigh,
               bool lights) {
  const TrackOutline* t = tracks::findTrackOutline(module);
  if (!t) return;
  std::string number = variant == 0 ? std::string() : std::to_string(variant);
  for (int k = 1; k <= tilesWide * tilesHigh; ++k) {
    float dx = -360.0f * ((k - 1) % tilesWide), dy = -320.0f * ((k - 1) / tilesWide);
    r[prefix + number + "-" + std::to_string(k) + ".jpg"] = [t, dx, dy](Canvas& c) {
      c.translate(dx, dy);
      drawTrack(c, *t);
    };
    if (lights)
      r[prefix + "Lights" + number + "-" + std::to_string(k) + ".png"] = [t, dx, dy](Canvas& c) {
        c.translate(dx, dy);
        drawLights(c, *t);
      };
  }
}

}  // namespace

void addTracks(Registry& r) {
  addLayout(r, "images/tracks/TrackChicane", 1, "trackchicane", 1, 4, true);
  addLayout(r, "images/tracks/TrackChicane", 2, "trackchicane2", 1, 4, true);
  addLayout(r, "images/tracks/18/Track18", 0, "track18", 2, 5, false);
  addLayout(r, "images/tracks/TrackHairpin", 1, "trackhairpin1", 2, 3, true);
  addLayout(r, "images/tracks/PitEntry", 1, "pitentry1", 2, 4, false);
}

}  // namespace art
