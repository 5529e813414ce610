// A whole season headless: every race from its Start to the results through the
// frame tick with every frame processed, the season saved to a real database file
// after each race. Reports frames per second, the season's time and the heap
// allocations made while the races run (per lap).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "counting_allocator.h"
#include "database/db_access.h"
#include "database/db_setup.h"
#include "game_world.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/timers.h"
#include "race/headless_race.h"
#include "race/race_record.h"
#include "race/season_store.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/load_data.h"
#include "shell/season_record.h"
#include "shell/startup.h"

namespace {

void BM_WholeSeason(benchmark::State& state) {
  static benchworld::GameWorld world("season", false);
  const int year = benchworld::GameWorld::nineteenRaceYear();
  if (!world.ready || year == 0) {
    state.SkipWithError("no database or no 19-race season year");
    return;
  }
  long long frames = 0, laps = 0, raceAllocations = 0, races = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pf::rng().seed64(42 + races);
    const int teamID = kv::theTeamsByNum[year][5].ID;
    kv::theSeason.Salary = 190000;
    kv::theSeason.ID = kv::createSeason(teamID, kv::theTeams[year][teamID].TeamMember[2].ID, year);
    kv::thePlayer.Team = teamID;
    kv::myGameStatus = kv::gameStatusMainMenu;
    state.ResumeTiming();

    kv::ScriptedPlayer player;
    while (kv::theSeason.RaceIndex <= static_cast<int>(kv::theRaces[year].size())) {
      if (!kv::loadNextRace()) break;
      // The race model's allocations (the frame tick itself) are counted over laps 2 to
      // N - 1: after set-up and the first lap's warm-up, before the finish.
      struct Probe : kv::TickProbe {
        void beforeTick() override {
          counting = kv::objRace.Laps.Curr >= 2 && kv::objRace.Laps.Curr < kv::objRace.Laps.Num &&
                     kv::objRace.Flag.Status != kv::flagStatusChequered;
        }
        void afterTick() override { counting = false; }
      } probe;
      kv::setTickProbe(&probe);
      const long long before = allocations.load();
      const kv::RaceRunStats stats = kv::runShownRace(player);
      kv::setTickProbe(nullptr);
      raceAllocations += allocations.load() - before;
      counting = false;
      frames += stats.frames;
      laps += kv::objRace.Laps.Num - 2;
      ++races;
      if (!kv::leaveResults()) break;
    }
  }
  state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  state.counters["races"] = double(races) / double(state.iterations());
  state.counters["frames_per_season"] = double(frames) / double(state.iterations());
  state.counters["allocs_per_lap"] = laps ? double(raceAllocations) / double(laps) : 0;
}

}  // namespace

BENCHMARK(BM_WholeSeason)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
