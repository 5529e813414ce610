// One frame of a driving challenge on the race screen, headless at 640 x 960: the
// tick with its physics step (the scripted player at the wheel) and the drawing.
// Each driving type should stay under 4 ms of CPU with drawing and under 0.2 ms
// for the tick and step alone.
#include <benchmark/benchmark.h>

#include "events/event_services.h"
#include "game_world.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "race/flags.h"
#include "race/headless_race.h"
#include "race/race_setup.h"
#include "race/scripted_driver.h"
#include "race/season_store.h"
#include "screen/screen_services.h"
#include "shell/constants.h"
#include "shell/season_record.h"

namespace {


// Opens the challenge afresh (built again where closing removed it) and runs its
// countdown, so the next frame is one of driving.
void openDriving(int type, kv::ScriptedDriver& driver) {
  kv::hideEvent(kv::objRace);
  if (type != kv::eventTypePitLimiter) {
    if (type != kv::eventTypeAvoid) kv::objRace.DriveChallenge = type;
    kv::createEvent(kv::thePlayer.Team, type, kv::objRace, {}, 160, 240, 1);
  }
  kv::showEvent(type, kv::objRace);
  for (int i = 0; i < 198; ++i) {
    driver.drive(type);
    kv::runFrame();
  }
}

void drivingFrames(benchmark::State& state, bool draw) {
  static benchworld::GameWorld world("event", true);
  if (!world.ready) {
    state.SkipWithError("no database");
    return;
  }
  const int type = static_cast<int>(state.range(0));
  pf::rng().seed64(7);
  pf::SoftwareCanvas canvas(640, 960, true);
  pf::setScreenRenderer(&canvas.renderer());
  pf::setMultitouch(true);
  benchworld::showRunningRace();
  kv::ScriptedDriver driver;
  openDriving(type, driver);
  for (auto _ : state) {
    const kv::EventRecord& rec = kv::objRace.Event[type];
    if (kv::currEventType != type || rec.FinishTime != 0) {
      state.PauseTiming();
      driver.letGo();
      openDriving(type, driver);
      state.ResumeTiming();
    }
    driver.drive(type);
    kv::runFrame();
    if (draw) {
      canvas.renderer().drawStage();
      SDL_RenderFlush(canvas.renderer().sdl());
    }
  }
  driver.letGo();
  pf::setScreenRenderer(nullptr);
  kv::hideSimulator();
  kv::groupRace.remove();
  kv::objRace.RaceBgGroup.remove();
}

void BM_DrivingFrame(benchmark::State& state) { drivingFrames(state, true); }
void BM_DrivingTickAndStep(benchmark::State& state) { drivingFrames(state, false); }
#define DRIVING_TYPES ArgName("type")->Arg(kv::eventTypeAvoid)->Arg(kv::eventTypeChicane)->Arg(kv::eventTypeHairpin)->Arg(kv::eventTypePitLimiter)
BENCHMARK(BM_DrivingFrame)->DRIVING_TYPES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrivingTickAndStep)->DRIVING_TYPES->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
