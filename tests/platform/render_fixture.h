// Shared set-up for drawing tests: SDL without video, real fonts, a clean stage,
// an offscreen canvas to draw on, and small PNG fixtures written on the fly.
#pragma once
#include <unistd.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/timers.h"

namespace rendertest {

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::setLogQuiet(true);
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG);
    ASSERT_TRUE(pf::initFonts());
    pf::resetStage();
    pf::resetTimers();
    tmp_ = std::filesystem::temp_directory_path() /
           ("kv_render_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(tmp_);
    std::filesystem::create_directories(tmp_);
    savedRes_ = pf::resourceDirs();
  }
  void TearDown() override {
    pf::resetStage();
    pf::resetTimers();
    pf::setResourceDirs(savedRes_);
    pf::setScreenRenderer(nullptr);
    pf::setLogCapture(false);
    pf::setHomeDir("");
    pf::contentArea().visible = {0, 0, 320, 480};
    std::filesystem::remove_all(tmp_);
  }

  std::string tmp(const std::string& name) const { return (tmp_ / name).string(); }

  // A resource folder of its own, searched before the real ones.
  std::string useResourceFolder() {
    auto dirs = savedRes_;
    dirs.insert(dirs.begin(), tmp_.string());
    pf::setResourceDirs(dirs);
    return tmp_.string();
  }

  // Writes a PNG made of equal cells in a grid, one colour each, row by row.
  static void writeGrid(const std::string& path, int cellW, int cellH, int cols, const std::vector<pf::Color>& cells) {
    int rows = (static_cast<int>(cells.size()) + cols - 1) / cols;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, cellW * cols, cellH * rows, 32, SDL_PIXELFORMAT_ARGB8888);
    for (size_t i = 0; i < cells.size(); ++i) {
      SDL_Rect r{static_cast<int>(i % cols) * cellW, static_cast<int>(i / cols) * cellH, cellW, cellH};
      const pf::Color& c = cells[i];
      SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
  }

  std::filesystem::path tmp_;
  std::vector<std::string> savedRes_;
};

// A sprite sequence by its parts (the struct's own order is long to spell out).
inline pf::SpriteSequence seq(const std::string& name, int start, int count, double timeMs = 0, int loops = 0,
                              std::vector<int> frames = {}) {
  pf::SpriteSequence s;
  s.name = name;
  s.start = start;
  s.count = count;
  s.timeMs = timeMs;
  s.loopCount = loops;
  s.frames = std::move(frames);
  return s;
}

// Colours are compared with a tolerance: edges are antialiased and blending rounds.
inline ::testing::AssertionResult near(pf::Color got, pf::Color want, int tol = 6) {
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                       << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}

// The first pixel where two pictures of one size differ, as text; empty when equal.
inline std::string firstDifference(SDL_Surface* a, SDL_Surface* b) {
  for (int y = 0; y < a->h; ++y) {
    auto* ra = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
    auto* rb = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
    for (int x = 0; x < a->w; ++x)
      if (ra[x] != rb[x]) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "(%d, %d): %08x against %08x", x, y, ra[x], rb[x]);
        return buf;
      }
  }
  return {};
}

inline const pf::Color kBlack{0, 0, 0, 255};
inline const pf::Color kRed{255, 0, 0, 255};
inline const pf::Color kGreen{0, 255, 0, 255};
inline const pf::Color kBlue{0, 0, 255, 255};
inline const pf::Color kWhite{255, 255, 255, 255};
inline const pf::Color kMagenta{255, 0, 255, 255};

}  // namespace rendertest
