// One race frame on the full race screen, headless at 640 x 960 (twice the content
// size): the tick (ticker glide, radio, flag, laps and their standings) and the
// drawing of what changed, against a yardstick measured in the same run: one copy
// of a whole 640 x 960 picture to the output. A frame should stay under 1 ms of CPU
// and under ten yardsticks; the frame drawn whole every time is measured beside it.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <ctime>
#include <filesystem>
#include <unistd.h>

#include "database/db_access.h"
#include "database/db_setup.h"
#include "events/event_services.h"
#include "game_world.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "race/flags.h"
#include "race/headless_race.h"
#include "race/race_setup.h"
#include "race/season_store.h"
#include "screen/screen_services.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/load_data.h"
#include "shell/season_record.h"
#include "shell/startup.h"

namespace {

// A racing frame: events and the end of the race would stop it being one.
void keepRacing() {
  if (kv::currEventType != 0) kv::hideEvent(kv::objRace);
  if (kv::objRace.Laps.Curr >= kv::objRace.Laps.Num) kv::objRace.Laps.Curr = 1;
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The yardstick: one copy of a whole opaque 640 x 960 picture onto the canvas.
struct Yardstick {
  SDL_Renderer* sdl;
  SDL_Texture* tex = nullptr;
  explicit Yardstick(pf::SoftwareCanvas& canvas) : sdl(canvas.renderer().sdl()) {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!picture) return;
    SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 40, 90, 160, 255));
    tex = SDL_CreateTextureFromSurface(sdl, picture);
    SDL_FreeSurface(picture);
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  }
  ~Yardstick() {
    if (tex) SDL_DestroyTexture(tex);
  }
  void copy() {
    SDL_RenderCopy(sdl, tex, nullptr, nullptr);
    SDL_RenderFlush(sdl);
  }
  // CPU milliseconds of one copy, over many.
  double measure(int copies) {
    if (!tex) return 0;
    const double start = threadCpuMs();
    for (int i = 0; i < copies; ++i) copy();
    return (threadCpuMs() - start) / copies;
  }
};

enum class Drawing { None, Changes, Whole };

// Runs the race screen in its benchmark: tick, draw or both per iteration.
void raceScreenFrames(benchmark::State& state, bool tick, Drawing drawing) {
  static benchworld::GameWorld world("screen", true);
  if (!world.ready) {
    state.SkipWithError("no database");
    return;
  }
  pf::rng().seed64(7);
  pf::SoftwareCanvas canvas(640, 960, true);
  pf::setScreenRenderer(&canvas.renderer());
  canvas.renderer().setDrawOnlyChanges(drawing != Drawing::Whole);
  const double yardstick = Yardstick(canvas).measure(300);
  benchworld::showRunningRace();
  double redrawn = 0, restored = 0;
  const double start = threadCpuMs();
  for (auto _ : state) {
    keepRacing();
    if (tick) kv::runFrame();
    if (drawing != Drawing::None) {
      canvas.renderer().drawStage();
      SDL_RenderFlush(canvas.renderer().sdl());
      const auto facts = canvas.renderer().lastFrame();
      redrawn += static_cast<double>(facts.redrawn);
      restored += static_cast<double>(facts.pixelsRestored);
    }
  }
  const double perFrame = (threadCpuMs() - start) / static_cast<double>(state.iterations());
  double objects = 0;
  pf::forEachObject(pf::stage(), [&](pf::DisplayObject&) { objects += 1; });
  state.counters["objects"] = objects;
  state.counters["yardstick_ms"] = yardstick;
  state.counters["yardsticks"] = yardstick > 0 ? perFrame / yardstick : 0;
  if (drawing == Drawing::Changes) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["redrawn"] = redrawn / frames;
    state.counters["restored_pct"] = restored / frames / (640.0 * 960.0) * 100.0;
  }
  pf::setScreenRenderer(nullptr);
  kv::groupRace.remove();
  kv::objRace.RaceBgGroup.remove();
}

void BM_RaceScreenFrame(benchmark::State& state) { raceScreenFrames(state, true, Drawing::Changes); }
void BM_RaceScreenTickOnly(benchmark::State& state) { raceScreenFrames(state, true, Drawing::None); }
void BM_RaceScreenDrawOnly(benchmark::State& state) { raceScreenFrames(state, false, Drawing::Changes); }
void BM_RaceScreenFrameDrawnWhole(benchmark::State& state) { raceScreenFrames(state, true, Drawing::Whole); }
BENCHMARK(BM_RaceScreenFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceScreenTickOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceScreenDrawOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceScreenFrameDrawnWhole)->Unit(benchmark::kMillisecond);

void BM_FullPictureCopy(benchmark::State& state) {
  pf::SoftwareCanvas canvas(640, 960, false);
  Yardstick yardstick(canvas);
  for (auto _ : state) yardstick.copy();
}
BENCHMARK(BM_FullPictureCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
