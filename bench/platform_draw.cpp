// Drawing a busy screen headless at 640 x 960: 200 objects (texts, sprites and
// shapes), some of them changing every frame as a race screen's do. A frame should
// stay under 4 ms of CPU.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/log.h"
#include "platform/renderer.h"

namespace {

struct BusyScene {
  std::vector<pf::Ref<pf::TextObject>> clocks;
  std::vector<pf::Ref<pf::DisplayObject>> spinners;
  std::vector<pf::Ref<pf::SpriteObject>> sprites;
};

BusyScene buildBusyScene() {
  BusyScene s;
  pf::resetStage();
  auto bg = pf::newRect(nullptr, 0, 0, 320, 480);
  bg->setFillColor(20, 24, 30);
  auto weather = pf::newImageSheet("images/WeatherSS.png", 52, 52, 9, 3);
  auto tyres = pf::newImageSheet("images/tyress.png", 60, 60, 11, 3);
  for (int i = 0; i < 199; ++i) {
    float x = 10 + static_cast<float>((i * 37) % 290), y = 10 + static_cast<float>((i * 53) % 450);
    switch (i % 3) {
      case 0: {  // texts: standings lines, a few of them clocks that change each frame
        auto t = pf::newText(nullptr, "P" + std::to_string(i % 22 + 1) + " Driver " + std::to_string(i), x, y,
                             i % 2 ? "CenturyGothic" : "CenturyGothic-Bold", 10 + i % 4);
        t->setFillColor(255, 255, 255);
        if (i % 15 == 0) s.clocks.push_back(t);
        break;
      }
      case 1: {  // sprites: weather and tyre icons at their on-screen sizes
        auto sp = pf::newSprite(nullptr, i % 2 ? weather : tyres, {pf::SpriteSequence{"all", 1, 9, {}, 900, 0}});
        sp->x = x;
        sp->y = y;
        sp->xScale = sp->yScale = 0.5f;
        s.sprites.push_back(sp);
        break;
      }
      default: {  // shapes: boxes, rounded boxes, circles and gauges' polygons
        pf::Ref<pf::DisplayObject> shape;
        if (i % 4 == 0) shape = pf::newCircle(nullptr, x, y, 12);
        else if (i % 4 == 1) shape = pf::newRoundedRect(nullptr, x, y, 40, 18, 5);
        else if (i % 4 == 2) shape = pf::newRect(nullptr, x, y, 30, 14);
        else shape = pf::newPolygon(nullptr, x, y, {0, -12, 10, 8, -10, 8});
        shape->setFillColor(40 + i % 200, 120, 200, 200);
        if (i % 5 == 0) {
          shape->setStrokeColor(255, 255, 255);
          shape->strokeWidth = 2;
        }
        if (i % 7 == 0) s.spinners.push_back(shape);
        break;
      }
    }
  }
  return s;
}

void BM_DrawBusyScene(benchmark::State& state) {
  pf::setLogQuiet(true);
  SDL_Init(0);
  IMG_Init(IMG_INIT_PNG);
  pf::initFonts();
  {
    pf::SoftwareCanvas canvas(640, 960, true);
    BusyScene scene = buildBusyScene();
    double now = 0;
    int64_t frame = 0;
    for (auto _ : state) {
      now += 1000.0 / 30;
      ++frame;
      for (auto& t : scene.clocks) t->setText("1:" + std::to_string(10 + frame % 50) + "." + std::to_string(frame % 10));
      for (auto& sp : scene.spinners) sp->rotation += 3;
      for (auto& sp : scene.sprites) sp->setFrame(1 + static_cast<int>(frame % 9));
      canvas.renderer().drawStage();
      SDL_RenderFlush(canvas.renderer().sdl());
    }
    state.counters["objects"] = static_cast<double>(pf::stage().numChildren());
    pf::resetStage();
  }
  pf::shutdownFonts();
  IMG_Quit();
  SDL_Quit();
}
BENCHMARK(BM_DrawBusyScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
