// The generated pictures: every file of the asset catalog exists in the build's
// res/ folder with the size and sprite-sheet layout the game lays out, at 1x and
// @2x, with something drawn in every frame; and every picture path written in the
// game's source names a catalog file, so code and art cannot drift apart.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "../../tools/asset_catalog.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGenerated = KELVANOR_GENERATED_RES_DIR;

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface load(const fs::path& file) {
  SDL_Surface* raw = IMG_Load(file.string().c_str());
  if (!raw) return {nullptr, SDL_FreeSurface};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return {rgba, SDL_FreeSurface};
}

std::string hiRes(const std::string& path) {
  auto dot = path.rfind('.');
  return path.substr(0, dot) + "@2x" + path.substr(dot);
}

// A frame counts as drawn when it holds at least one visible pixel and more
// than one colour: a blank or flat-filled cell is a painter that failed.
bool frameIsDrawn(const SDL_Surface* s, int x0, int y0, int w, int h) {
  const auto* px = static_cast<const Uint8*>(s->pixels);
  bool visible = false;
  Uint32 first = 0;
  bool varied = false;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      Uint32 v;
      std::memcpy(&v, px + y * s->pitch + x * 4, 4);
      if (px[y * s->pitch + x * 4 + 3] > 0) visible = true;
      if (x == x0 && y == y0) first = v;
      else if (v != first) varied = true;
    }
  return visible && varied;
}

class AssetImages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }
};

TEST_F(AssetImages, EveryPictureHasItsSizeAndEveryFrameIsDrawn) {
  for (const auto& item : assets::imageCatalog()) {
    SCOPED_TRACE(item.path);
    Surface s = load(kGenerated / item.path);
    ASSERT_TRUE(s) << "missing or unreadable: " << IMG_GetError();
    EXPECT_EQ(s->w, item.width());
    EXPECT_EQ(s->h, item.height());
    if (s->w != item.width() || s->h != item.height()) continue;
    for (int f = 0; f < item.frames; ++f) {
      int x = (f % item.cols) * item.frameW, y = (f / item.cols) * item.frameH;
      EXPECT_TRUE(frameIsDrawn(s.get(), x, y, item.frameW, item.frameH)) << "frame " << f + 1 << " is blank";
    }
  }
}

TEST_F(AssetImages, HighResolutionPicturesAreTwiceTheSize) {
  for (const auto& item : assets::imageCatalog()) {
    if (!item.hiRes) continue;
    SCOPED_TRACE(hiRes(item.path));
    Surface s = load(kGenerated / hiRes(item.path));
    ASSERT_TRUE(s) << IMG_GetError();
    EXPECT_EQ(s->w, 2 * item.width());
    EXPECT_EQ(s->h, 2 * item.height());
  }
}

// Sheets whose layout other code counts on, spelled out once more here so a
// change to the catalog itself is caught.
TEST_F(AssetImages, SheetLayoutsMatchTheirUse) {
  struct Sheet {
    const char* path;
    int frameW, frameH, cols, rows, frames;
  };
  const Sheet sheets[] = {
      {"images/TitleFlagSS.png", 60, 32, 3, 8, 24},   {"images/tyress.png", 60, 60, 3, 4, 11},
      {"images/blueDialSS.png", 100, 85, 3, 3, 9},    {"images/SpeedControlSS.png", 30, 15, 1, 4, 4},
      {"images/WeatherSS.png", 52, 52, 3, 3, 9},      {"images/flagss.png", 52, 37, 4, 1, 4},
      {"images/lightss.png", 280, 163, 2, 3, 6},      {"images/TickerVBgSS.png", 80, 19, 1, 4, 4},
      {"images/XmasSS.png", 360, 48, 1, 2, 2},        {"images/RoadSS.jpg", 150, 120, 1, 1, 1},
      {"images/cars/CarSS3D.png", 91, 50, 3, 4, 11},  {"images/cars/CarSS3DY3.png", 91, 50, 3, 4, 10},
      {"images/cars/CarSS3DY7.png", 91, 50, 3, 4, 10}, {"images/cars/CarSS.png", 18, 36, 4, 3, 11},
      {"images/cars/CarSSY2.png", 18, 36, 4, 3, 11},  {"images/cars/CarSSY6.png", 18, 36, 4, 3, 10},
  };
  auto catalog = assets::imageCatalog();
  for (const Sheet& want : sheets) {
    SCOPED_TRACE(want.path);
    auto it = std::find_if(catalog.begin(), catalog.end(), [&](const auto& s) { return s.path == want.path; });
    ASSERT_NE(it, catalog.end());
    EXPECT_EQ(it->frameW, want.frameW);
    EXPECT_EQ(it->frameH, want.frameH);
    EXPECT_EQ(it->cols, want.cols);
    EXPECT_EQ(it->rows, want.rows);
    EXPECT_EQ(it->frames, want.frames);
  }
}

TEST_F(AssetImages, CatalogHoldsEveryNumberedFamily) {
  std::set<std::string> paths;
  for (const auto& s : assets::imageCatalog()) paths.insert(s.path);
  for (int i = 1; i <= 73; ++i) {
    EXPECT_TRUE(paths.count("images/cars/Car" + std::to_string(i) + "-XL.png")) << i;
    EXPECT_TRUE(paths.count("images/cars/Car" + std::to_string(i) + "-3DXL.png")) << i;
  }
  for (int i = 1; i <= 25; ++i)
    for (const char* suffix : {".png", "S1.png", "S2.png", "S3.png"})
      EXPECT_TRUE(paths.count("images/circuits/circuit" + std::to_string(i) + suffix)) << i << suffix;
  // Track tiles: prefix, variant, hyphen, tile number; circuit 18's carry no variant.
  for (const char* tile : {"images/tracks/TrackChicane2-4.jpg", "images/tracks/TrackChicaneLights1-1.png",
                           "images/tracks/18/Track18-10.jpg", "images/tracks/TrackHairpin1-6.jpg",
                           "images/tracks/TrackHairpinLights1-6.png", "images/tracks/PitEntry1-8.jpg"})
    EXPECT_TRUE(paths.count(tile)) << tile;
}

// Every team of a year has a livery of its own: no two frames of a year's car
// sheet look alike (a tenth of their pixels at least differ).
TEST_F(AssetImages, EachTeamOfAYearHasItsOwnLivery) {
  for (int year = 1; year <= 7; ++year) {
    std::string path = "images/cars/CarSS3D" + assets::yearSuffix(year) + ".png";
    SCOPED_TRACE(path);
    Surface s = load(kGenerated / path);
    ASSERT_TRUE(s);
    int teams = assets::kFirstCarImageOfYear[year + 1] - assets::kFirstCarImageOfYear[year];
    auto at = [&](int frame, int x, int y) {
      const Uint8* p = static_cast<const Uint8*>(s->pixels) + (y + frame / 3 * 50) * s->pitch + (x + frame % 3 * 91) * 4;
      return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    for (int a = 0; a < teams; ++a)
      for (int b = a + 1; b < teams; ++b) {
        int differ = 0;
        for (int y = 0; y < 50; ++y)
          for (int x = 0; x < 91; ++x) {
            auto p = at(a, x, y), q = at(b, x, y);
            differ += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
          }
        EXPECT_GT(differ, 91 * 50 / 10) << "teams " << a + 1 << " and " << b + 1 << " look alike";
      }
  }
}

// A sector picture is the circuit map with that sector marked: it differs from
// the plain map, and the three sectors differ from each other.
TEST_F(AssetImages, SectorPicturesMarkTheirOwnPartOfTheCircuit) {
  auto differing = [](const SDL_Surface* a, const SDL_Surface* b) {
    int n = 0;
    for (int y = 0; y < a->h; ++y)
      n += std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch, static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                       static_cast<size_t>(a->w) * 4) != 0;
    return n;  // rows that differ
  };
  for (int i = 1; i <= assets::kCircuitImages; ++i) {
    SCOPED_TRACE("circuit " + std::to_string(i));
    std::string base = "images/circuits/circuit" + std::to_string(i);
    Surface plain = load(kGenerated / (base + ".png"));
    Surface s1 = load(kGenerated / (base + "S1.png")), s2 = load(kGenerated / (base + "S2.png")),
            s3 = load(kGenerated / (base + "S3.png"));
    ASSERT_TRUE(plain && s1 && s2 && s3);
    EXPECT_GT(differing(plain.get(), s1.get()), 3);
    EXPECT_GT(differing(plain.get(), s2.get()), 3);
    EXPECT_GT(differing(plain.get(), s3.get()), 3);
    EXPECT_GT(differing(s1.get(), s2.get()), 3);
    EXPECT_GT(differing(s2.get(), s3.get()), 3);
  }
}

// The pit lane is bare asphalt between the garage floor (left) and the pit wall
// (right): the pit box's yellow lines laid over it are the only yellow, so a stray
// stroke of paint on the lane shows as one here.
TEST_F(AssetImages, ThePitLaneHoldsNoYellowOfItsOwn) {
  for (const char* path : {"images/PitBgWide.jpg", "images/PitBgHigh.jpg", "images/PitBgWide@2x.jpg"}) {
    SCOPED_TRACE(path);
    Surface s = load(kGenerated / path);
    ASSERT_TRUE(s);
    const int u = s->w / (std::string(path).find("Wide") != std::string::npos ? 360 : 320);
    int yellow = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 40 * u; x < s->w - 40 * u; ++x) {
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        yellow += p[0] > 150 && p[1] > 120 && p[2] < 100 && p[0] - p[2] > 80;
      }
    EXPECT_EQ(yellow, 0);
  }
}

// Every "images/..." literal in the game's source is a catalog file or, when the
// code appends a number or suffix, the start of one.
TEST_F(AssetImages, EveryPicturePathInTheSourceIsInTheCatalog) {
  std::set<std::string> paths;
  for (const auto& s : assets::imageCatalog()) paths.insert(s.path);
  const std::regex literal("\"(images/[^\"\\\\]*)\"");
  int seen = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(KELVANOR_SOURCE_DIR) / "src")) {
    auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    for (auto it = std::sregex_iterator(s.begin(), s.end(), literal); it != std::sregex_iterator(); ++it) {
      std::string p = (*it)[1];
      ++seen;
      bool whole = p.size() > 4 && (p.ends_with(".png") || p.ends_with(".jpg"));
      bool known = whole ? paths.count(p) > 0
                         : std::any_of(paths.begin(), paths.end(), [&](const std::string& c) { return c.starts_with(p); });
      EXPECT_TRUE(known) << p << " in " << entry.path().string();
    }
  }
  RecordProperty("picture_literals", seen);
}

}  // namespace
