// The driving tracks: the collision outlines keep the counts, sides, extents and
// polygon rules the physics body needs, the cars' start and finish positions lie
// on the road, and the tile pictures show road exactly where the outline has none.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "physics/track_outlines.h"

namespace fs = std::filesystem;

namespace {

using tracks::Point;
using tracks::TrackOutline;

struct Expected {
  const char* module;
  const char* body;
  std::map<std::string, int> sides;
  double extentX, extentY;  // at the stored scale
};
const Expected kExpected[] = {
    {"pitentry1", "bgPitEntry", {{"TrackLeft", 13}, {"TrackRight", 14}}, 2880, 5120},
    {"track18", "track18physics", {{"TrackLeft", 13}, {"TrackRight", 12}}, 720, 1600},
    {"trackchicane", "bgTrackChicane", {{"TrackLeft", 5}, {"TrackRight", 6}}, 360, 1280},
    {"trackchicane2", "bgTrackChicane2", {{"TrackLeft", 5}, {"TrackRight", 5}}, 360, 1280},
    {"trackdrivertest", "DriverTestPhysics", {{"TrackLeft", 6}, {"TrackRight", 6}}, 360, 2560},
    {"trackhairpin1", "hairpinPhysics", {{"TrackTop", 12}, {"TrackBottom", 3}}, 720, 960},
};

Point toPicture(const TrackOutline& t, Point p) { return {p.x / t.storedScale + t.width / 2, p.y / t.storedScale + t.height / 2}; }

bool inside(const std::vector<Point>& poly, Point p) {
  for (size_t i = 0; i < poly.size(); ++i) {
    Point a = poly[i], b = poly[(i + 1) % poly.size()];
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0) return false;
  }
  return true;
}
bool onRoad(const TrackOutline& t, Point picture) {
  for (const auto& f : t.fixtures) {
    std::vector<Point> poly;
    for (Point p : f.shape) poly.push_back(toPicture(t, p));
    if (inside(poly, picture)) return false;
  }
  return true;
}

TEST(AssetTracks, OutlinesKeepTheirCountsSidesAndExtents) {
  ASSERT_EQ(tracks::trackOutlines().size(), 6u);
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.module);
    const TrackOutline* t = tracks::findTrackOutline(e.module);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->body, e.body);
    std::map<std::string, int> sides;
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& f : t->fixtures) {
      ++sides[f.side];
      for (Point p : f.shape) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
    }
    EXPECT_EQ(sides, e.sides);
    EXPECT_NEAR(x1 - x0, e.extentX, 1e-6);
    EXPECT_NEAR(y1 - y0, e.extentY, 1e-6);
    EXPECT_NEAR(x0 + x1, 0, 1e-6) << "the body's origin is the picture's centre";
    EXPECT_NEAR(y0 + y1, 0, 1e-6);
  }
}

TEST(AssetTracks, EveryFixtureIsAConvexClockwisePolygonOfThreeToEightVertices) {
  for (const auto& t : tracks::trackOutlines())
    for (size_t k = 0; k < t.fixtures.size(); ++k) {
      const auto& s = t.fixtures[k].shape;
      SCOPED_TRACE(t.module + " fixture " + std::to_string(k + 1));
      ASSERT_GE(s.size(), 3u);
      ASSERT_LE(s.size(), 8u);
      for (size_t i = 0; i < s.size(); ++i) {
        Point a = s[i], b = s[(i + 1) % s.size()], c = s[(i + 2) % s.size()];
        double turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        EXPECT_GT(turn, 0) << "vertex " << i + 2 << " is not a clockwise convex corner on a y-down screen";
      }
    }
}

// Start and finish positions of the driving layouts, in picture coordinates
// (the content position less the grid's top left: the grid's bottom row sits on
// the screen's bottom edge, 480).
TEST(AssetTracks, StartsAndFinishLinesLieOnTheRoad) {
  struct Spot {
    const char* module;
    double x, y;
  };
  const Spot spots[] = {
      {"trackchicane", 150, 444 + 800},   {"trackchicane", 120, -560 + 800},
      {"trackchicane2", 210, 444 + 800},  {"trackchicane2", 230, -560 + 800},
      {"track18", 75, 380 + 1120},        {"track18", 125, -880 + 1120},
      {"trackhairpin1", 9, 285 + 480},    {"trackhairpin1", 470, 281 + 480},
      {"pitentry1", 210 + 360, 444 + 800}, {"pitentry1", 200, -560 + 800},
      {"trackdrivertest", 150, 444 + 2080}, {"trackdrivertest", 120, -1840 + 2080},
  };
  for (const Spot& s : spots) {
    SCOPED_TRACE(std::string(s.module) + " at " + std::to_string(s.x) + ", " + std::to_string(s.y));
    EXPECT_TRUE(onRoad(*tracks::findTrackOutline(s.module), {s.x, s.y}));
  }
  // The test drive's slalom cones stand on its straight.
  const TrackOutline& test = *tracks::findTrackOutline("trackdrivertest");
  for (Point cone : {Point{95, 2560 - 390}, Point{205, 2560 - 690}, Point{155, 2560 - 1050}})
    EXPECT_TRUE(onRoad(test, cone)) << cone.x << ", " << cone.y;
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// A generated picture as RGBA pixels (null when it cannot be read).
Surface loadPicture(const std::string& path) {
  SDL_Surface* raw = IMG_Load((fs::path(KELVANOR_GENERATED_RES_DIR) / path).string().c_str());
  SDL_Surface* rgb = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (raw) SDL_FreeSurface(raw);
  return Surface(rgb, SDL_FreeSurface);
}

std::array<int, 3> pixelAt(const SDL_Surface& s, int x, int y) {
  const Uint8* px = static_cast<const Uint8*>(s.pixels) + y * s.pitch + x * 4;
  return {px[0], px[1], px[2]};
}

// Asphalt is the dark grey of the road; grass, gravel and trees are not.
bool isAsphalt(const std::array<int, 3>& c) {
  return std::abs(c[0] - c[1]) < 25 && std::abs(c[1] - c[2]) < 25 && c[1] < 120;
}

// The tiles: no asphalt at the middle of any wall polygon, asphalt on the
// road's centre line, on each layout's own pictures.
TEST(AssetTracks, TilesShowRoadExactlyWhereTheOutlineHasNoWall) {
  IMG_Init(IMG_INIT_JPG);
  struct Layout {
    const char* module;
    std::string prefix;
    int tilesWide;
  };
  const Layout layouts[] = {{"trackchicane", "images/tracks/TrackChicane1-", 1},
                            {"trackchicane2", "images/tracks/TrackChicane2-", 1},
                            {"track18", "images/tracks/18/Track18-", 2},
                            {"trackhairpin1", "images/tracks/TrackHairpin1-", 2},
                            {"pitentry1", "images/tracks/PitEntry1-", 2}};
  for (const Layout& l : layouts) {
    const TrackOutline& t = *tracks::findTrackOutline(l.module);
    std::map<int, Surface> tiles;
    auto pixel = [&](Point p) {
      int col = static_cast<int>(p.x / 360), row = static_cast<int>(p.y / 320);
      int k = row * l.tilesWide + col + 1;
      if (!tiles.count(k)) tiles.emplace(k, loadPicture(l.prefix + std::to_string(k) + ".jpg"));
      const SDL_Surface* s = tiles.at(k).get();
      if (!s) return std::array<int, 3>{-1, -1, -1};
      int x = std::clamp(static_cast<int>(p.x) - col * 360, 0, s->w - 1), y = std::clamp(static_cast<int>(p.y) - row * 320, 0, s->h - 1);
      return pixelAt(*s, x, y);
    };
    for (size_t k = 0; k < t.fixtures.size(); ++k) {
      Point mid{0, 0};
      for (Point p : t.fixtures[k].shape) mid = {mid.x + p.x / t.fixtures[k].shape.size(), mid.y + p.y / t.fixtures[k].shape.size()};
      auto c = pixel(toPicture(t, mid));
      EXPECT_TRUE(c[0] >= 0 && !isAsphalt(c)) << l.module << " fixture " << k + 1 << " shows road";
    }
    // Road centre: halfway between the two edges at their shared heights.
    const auto& a = t.roadEdges[0];
    const auto& b = t.roadEdges[1];
    if (t.module != "trackhairpin1") {
      for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        Point mid{(a[i].x + b[i].x) / 2, std::min((a[i].y + b[i].y) / 2, t.height - 1)};
        auto c = pixel(mid);
        EXPECT_TRUE(isAsphalt(c)) << l.module << " centre " << mid.x << ", " << mid.y << " is not asphalt";
      }
    }
  }
}

// The pit lane's painted speed-limit line lies where the limiter reads the speed:
// on the finish line at F = -(BgHeight - 720) = -560 for the pit entry's 1280-high
// grid, whose top stands at 480 - 1280 = -800 on the content screen, so 240 down
// the picture. Read down the lane's straight (x 160, clear of its centre dashes).
TEST(AssetTracks, ThePitLaneLinePaintedWhereTheSpeedIsRead) {
  IMG_Init(IMG_INIT_JPG);
  const float F = -(1280 - 720), top = 480 - 1280, measured = F - top;
  std::vector<int> whiteRows;
  for (int tileRow = 0; tileRow < 2; ++tileRow) {  // the straight: picture y 0 to 600
    const Surface tile = loadPicture("images/tracks/PitEntry1-" + std::to_string(tileRow * 2 + 1) + ".jpg");
    ASSERT_TRUE(tile);
    for (int y = 0; y < 320 && tileRow * 320 + y < 600; ++y) {
      const auto c = pixelAt(*tile, 160, y);
      if (c[0] > 215 && c[1] > 215 && c[2] > 215) whiteRows.push_back(tileRow * 320 + y);
    }
  }
  ASSERT_FALSE(whiteRows.empty()) << "no line painted across the lane";
  EXPECT_NEAR(whiteRows.front(), measured - 3, 1);
  EXPECT_NEAR(whiteRows.back(), measured + 2, 1);
}

}  // namespace
