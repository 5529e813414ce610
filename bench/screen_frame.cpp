// One race frame on the full race screen, headless at 640 x 960 (twice the content
// size): the tick (ticker glide, radio, flag, laps and their standings) and the
// drawing of every widget. A frame should stay under 4 ms of CPU.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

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



// A race of the latest year under way: lights out, every car running.
void showRunningRace() {
  const int year = 7, teamID = kv::theTeamsByNum[year][5].ID;
  kv::theSeason.Salary = 100000;
  kv::theSeason.ID = kv::createSeason(teamID, kv::theTeams[year][teamID].TeamMember[2].ID, year);
  kv::thePlayer.Team = teamID;
  kv::theSeason.RaceIndex = 2;
  kv::showRace(2);
  for (int i = 0; i < 101; ++i) kv::runFrame();
  kv::startRace();
  kv::hideEvent(kv::objRace);
  kv::setRaceFlagStatus(kv::flagStatusGreen, kv::objRace);
}

// A racing frame: events and the end of the race would stop it being one.
void keepRacing() {
  if (kv::currEventType != 0) kv::hideEvent(kv::objRace);
  if (kv::objRace.Laps.Curr >= kv::objRace.Laps.Num) kv::objRace.Laps.Curr = 1;
}

// Runs the race screen in its benchmark: tick, draw or both per iteration.
void raceScreenFrames(benchmark::State& state, bool tick, bool draw) {
  static benchworld::GameWorld world("screen", true);
  if (!world.ready) {
    state.SkipWithError("no database");
    return;
  }
  pf::rng().seed64(7);
  pf::SoftwareCanvas canvas(640, 960, true);
  pf::setScreenRenderer(&canvas.renderer());
  showRunningRace();
  for (auto _ : state) {
    keepRacing();
    if (tick) kv::runFrame();
    if (draw) {
      canvas.renderer().drawStage();
      SDL_RenderFlush(canvas.renderer().sdl());
    }
  }
  double objects = 0;
  pf::forEachObject(pf::stage(), [&](pf::DisplayObject&) { objects += 1; });
  state.counters["objects"] = objects;
  pf::setScreenRenderer(nullptr);
  kv::groupRace.remove();
  kv::objRace.RaceBgGroup.remove();
}

void BM_RaceScreenFrame(benchmark::State& state) { raceScreenFrames(state, true, true); }
void BM_RaceScreenTickOnly(benchmark::State& state) { raceScreenFrames(state, true, false); }
void BM_RaceScreenDrawOnly(benchmark::State& state) { raceScreenFrames(state, false, true); }
BENCHMARK(BM_RaceScreenFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceScreenTickOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceScreenDrawOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
