// Memory of a long headless run that draws: twenty races (a whole season and the
// first race of the next) run through the frame tick, the race screen drawn at
// 640 x 960 on every 30th frame as a player's window would show it. Reports the
// resident memory after race 2 and after race 20 and the peak of the whole run:
// the caches of glyphs, texts and pictures must keep it flat.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "database/db_access.h"
#include "database/db_setup.h"
#include "game_world.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "race/headless_race.h"
#include "race/season_store.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/load_data.h"
#include "shell/season_record.h"
#include "shell/startup.h"

namespace {


double residentMegabytes() {
  long pages = 0, resident = 0;
  std::ifstream statm("/proc/self/statm");
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// What the game holds on the heap, apart from what the allocator keeps back after
// a free: a growth here is the game's data, a growth of the resident memory alone
// is the allocator's.
double heapInUseMegabytes() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double peakMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}


void startSeason(int year) {
  const int teamID = kv::theTeamsByNum[year][5].ID;
  kv::theSeason.Salary = 190000;
  kv::theSeason.ID = kv::createSeason(teamID, kv::theTeams[year][teamID].TeamMember[2].ID, year);
  kv::thePlayer.Team = teamID;
  kv::myGameStatus = kv::gameStatusMainMenu;
}

void BM_TwentyRacesDrawn(benchmark::State& state) {
  static benchworld::GameWorld world("memory", true);
  const int year = benchworld::GameWorld::nineteenRaceYear();
  if (!world.ready || year == 0) {
    state.SkipWithError("no database or no 19-race season year");
    return;
  }
  constexpr int kRaces = 20;
  pf::SoftwareCanvas canvas(640, 960, true);
  pf::setScreenRenderer(&canvas.renderer());
  double atRace2 = 0, atRace20 = 0, heapAtRace2 = 0, heapAtRace20 = 0;
  long long drawn = 0;
  for (auto _ : state) {
    pf::rng().seed64(42);
    kv::ScriptedPlayer player;
    long long frame = 0;
    int races = 0;
    auto drawEvery30th = [&] {
      if (++frame % 30 != 0) return;
      canvas.renderer().drawStage();
      SDL_RenderFlush(canvas.renderer().sdl());
      ++drawn;
    };
    while (races < kRaces) {
      if (races == 0 || kv::theSeason.RaceIndex > static_cast<int>(kv::theRaces[year].size())) startSeason(year);
      if (!kv::loadNextRace()) break;
      if (!kv::runShownRace(player, 500000, drawEvery30th).reachedResults || !kv::leaveResults()) break;
      ++races;
      if (races == 2) {
        atRace2 = residentMegabytes();
        heapAtRace2 = heapInUseMegabytes();
      }
      if (races == kRaces) {
        atRace20 = residentMegabytes();
        heapAtRace20 = heapInUseMegabytes();
      }
    }
    if (races < kRaces) state.SkipWithError("the season stopped early");
  }
  pf::setScreenRenderer(nullptr);
  state.counters["frames_drawn"] = static_cast<double>(drawn);
  state.counters["rss_race2_MB"] = atRace2;
  state.counters["rss_race20_MB"] = atRace20;
  state.counters["growth_pct"] = atRace2 > 0 ? (atRace20 - atRace2) / atRace2 * 100.0 : 0;
  state.counters["peak_MB"] = peakMegabytes();
  state.counters["heap_race2_MB"] = heapAtRace2;
  state.counters["heap_race20_MB"] = heapAtRace20;
  state.counters["heap_growth_pct"] = heapAtRace2 > 0 ? (heapAtRace20 - heapAtRace2) / heapAtRace2 * 100.0 : 0;
}

}  // namespace

BENCHMARK(BM_TwentyRacesDrawn)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
