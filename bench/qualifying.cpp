// Qualifying headless: the first opening of a session (the screen, 73 planned runs
// computed and stored, 280 tyre sets allocated), resuming a stored session in Q3
// (every run rebuilt from the database and the passed stages replayed), and a whole
// session at the top clock speed through the frame tick, with the heap allocations
// made per frame.
#include <benchmark/benchmark.h>


#include "counting_allocator.h"
#include "game_world.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/timers.h"
#include "race/frame_tick.h"
#include "race/qualifying.h"
#include "race/season_store.h"
#include "shell/season_record.h"

namespace {

constexpr int kYear = 3;  // the year with planned runs

benchworld::GameWorld& world() {
  static benchworld::GameWorld w("qualifying", false);
  return w;
}

// A new year-3 season with the player in team 6: its first race has no session yet.
// That race is on circuit 1, whose plans are 75 runs (79 are those of circuits 3 to
// 19); the two of the player's own seat are left out, so 73 are driven.
void newSeason() {
  const int teamID = kv::theTeamsByNum[kYear][6].ID;
  kv::theSeason.Salary = 190000;
  kv::theSeason.ID = kv::createSeason(teamID, kv::theTeams[kYear][teamID].TeamMember[2].ID, kYear);
  kv::thePlayer.Team = teamID;
}

void leave() {
  kv::groupQual.remove();
  kv::resetQualRecord();
  pf::resetTimers();
  pf::resetStage();
  kv::eventHold = false;
  kv::myGameStatus = kv::gameStatusMainMenu;
}

void BM_QualFirstOpening(benchmark::State& state) {
  if (!world().ready) return state.SkipWithError("no database");
  long long plans = 0, sets = 0;
  for (auto _ : state) {
    state.PauseTiming();
    newSeason();
    state.ResumeTiming();
    kv::showQual(kv::theSeason.RaceIndex);
    state.PauseTiming();
    plans = 0;
    sets = 0;
    for (const auto& [team, seats] : kv::objQual.Activity)
      for (const auto& [seat, runs] : seats) plans += runs.size();
    for (const auto& [team, seats] : kv::objQual.TyreSet)
      for (const auto& [seat, list] : seats) sets += list.size();
    leave();
    state.ResumeTiming();
  }
  state.counters["plans"] = double(plans);
  state.counters["tyre_sets"] = double(sets);
}
BENCHMARK(BM_QualFirstOpening)->Unit(benchmark::kMillisecond);

void BM_QualResumeInQ3(benchmark::State& state) {
  if (!world().ready) return state.SkipWithError("no database");
  newSeason();
  kv::showQual(kv::theSeason.RaceIndex);
  kv::objQual.Time.Value = 65000;
  kv::saveQual(kv::objQual);
  leave();
  for (auto _ : state) {
    kv::showQual(kv::theSeason.RaceIndex);
    while (kv::objQual.Stage < 5) kv::OnTimer();
    state.PauseTiming();
    leave();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QualResumeInQ3)->Unit(benchmark::kMillisecond);

void BM_WholeQualifyingAtTopSpeed(benchmark::State& state) {
  if (!world().ready) return state.SkipWithError("no database");
  long long frames = 0, counted = 0;
  allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    newSeason();
    kv::showQual(kv::theSeason.RaceIndex);
    kv::objQual.Time.Increment = 30;
    state.ResumeTiming();
    while (!kv::objQual.QualComplete) {
      // The allocations of the running session, the result's write left out.
      counting = kv::objQual.Stage < 6;
      kv::OnTimer();
      pf::clock().advance(pf::kFrameMs);
      pf::updateTimers();
      counting = false;
      ++frames;
      if (kv::objQual.Stage < 6) ++counted;
    }
    state.PauseTiming();
    leave();
    state.ResumeTiming();
  }
  state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  state.counters["allocs_per_frame"] = counted ? double(allocations.load()) / double(counted) : 0;
}
BENCHMARK(BM_WholeQualifyingAtTopSpeed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
