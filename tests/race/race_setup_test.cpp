// The race set-up's draws: the weather forecast of every lap and the safety-car lap,
// with the numbers the game's rules give (not the set-up code's own constants), and
// the puncture limits of the lap model over whole races.
#include <gtest/gtest.h>

#include "race/lap_model.h"
#include "race/race_context.h"
#include "race/race_setup.h"
#include "race_fixture.h"

using namespace kv;

namespace {

constexpr int kYear = 3;  // 2015: a calendar of 19 races
constexpr int kLaps = 50;

class RaceSetUp : public RaceWorld {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    signWith(kYear, 4);
    ASSERT_EQ(theRaces[kYear].size(), 19);
  }
  void withCompletedSeason(bool yes) {
    theSeasonsComp.clear();
    if (yes) theSeasonsComp.push_back(CompletedSeasonRecord{});
  }
  // The forecast of calendar position raceNum, drawn with a seed.
  static const List1<int>& forecast(int raceNum, uint64_t seed) {
    pf::rng().seed64(seed);
    objRace.RaceNum = raceNum;
    objRace.Laps.Num = kLaps;
    drawWeatherForecast(raceNum);
    return objRace.Weather.LapForecast;
  }
  static int safetyCarLap(int raceNum, uint64_t seed) {
    pf::rng().seed64(seed);
    objRace.RaceNum = raceNum;
    drawSafetyCarLap(raceNum);
    return objRace.SCLap;
  }
};

TEST_F(RaceSetUp, WeatherTypesStayWithinTheirRaceBounds) {
  struct Case {
    const char* what;
    int raceNum;
    bool completedSeason;
    int highest;  // the highest type the forecast may reach
    bool wetSeen;  // over the seeds, some lap is wet
  };
  const Case cases[] = {
      {"first season, race 6 of 19 (below a third)", 6, false, 4, false},
      {"first season, race 7 of 19", 7, false, 9, true},
      {"a later season, race 1", 1, true, 9, true},
      {"race 4 sees types 1 and 2 only", 4, true, 2, false},
      {"race 17 sees types 1 and 2 only", 17, true, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withCompletedSeason(c.completedSeason);
    int highestSeen = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
      const List1<int>& f = forecast(c.raceNum, seed);
      ASSERT_EQ(f.size(), kLaps);
      int lastChange = 1;
      for (int lap = 1; lap <= kLaps; ++lap) {
        ASSERT_GE(f[lap], 1);
        ASSERT_LE(f[lap], c.highest) << "lap " << lap << ", seed " << seed;
        highestSeen = std::max(highestSeen, f[lap]);
        if (lap == 1 || f[lap] == f[lap - 1]) continue;
        // One step at a time, and a redraw comes 4 to 7 laps after the one before.
        ASSERT_EQ(std::abs(f[lap] - f[lap - 1]), 1) << "lap " << lap << ", seed " << seed;
        ASSERT_GE(lap - lastChange, 4) << "lap " << lap << ", seed " << seed;
        lastChange = lap;
      }
    }
    EXPECT_EQ(highestSeen >= 5, c.wetSeen);
    if (c.highest == 2) {
      EXPECT_EQ(highestSeen, 2);
    }
  }
}

// Lap 1 is wet with chance 6 in 10 times 5 in 9 (one third) at races 2, 11, 13 and
// 14, and 4 in 10 times 5 in 9 (two ninths) elsewhere.
TEST_F(RaceSetUp, TheFirstLapIsWetMoreOftenAtTheRainyRaces) {
  withCompletedSeason(true);
  struct Case {
    int raceNum;
    double chance;
  };
  for (const Case& c : {Case{2, 1.0 / 3}, Case{11, 1.0 / 3}, Case{3, 2.0 / 9}, Case{12, 2.0 / 9}}) {
    SCOPED_TRACE("race " + std::to_string(c.raceNum));
    int wet = 0;
    const int draws = 3000;
    for (uint64_t seed = 1; seed <= draws; ++seed) wet += forecast(c.raceNum, seed)[1] >= 5 ? 1 : 0;
    EXPECT_NEAR(double(wet) / draws, c.chance, 0.04);
  }
}

// The safety car comes with chance 7 in 10 at races 6, 7, 8, 13 and 19 and 3 in 10
// elsewhere, on a lap from 3 to the race's laps less 6; in the first season not at
// positions up to 30 % of the calendar (5 of 19).
TEST_F(RaceSetUp, TheSafetyCarLapFollowsItsChancesAndRange) {
  struct Case {
    const char* what;
    int raceNum;
    bool completedSeason;
    double chance;
  };
  const Case cases[] = {
      {"first season, race 5 of 19", 5, false, 0.0},  {"first season, race 6 of 19", 6, false, 0.7},
      {"first season, race 9", 9, false, 0.3},         {"a later season, race 1", 1, true, 0.3},
      {"a later season, race 13", 13, true, 0.7},      {"a later season, race 19", 19, true, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withCompletedSeason(c.completedSeason);
    const int lapNum = theRaces[kYear][c.raceNum].LapNum;
    int with = 0, first = lapNum, last = 0;
    const int draws = 2000;
    for (uint64_t seed = 1; seed <= draws; ++seed) {
      const int lap = safetyCarLap(c.raceNum, seed);
      if (lap == 0) continue;
      ++with;
      first = std::min(first, lap);
      last = std::max(last, lap);
    }
    EXPECT_NEAR(double(with) / draws, c.chance, 0.04);
    if (with > 0) {
      EXPECT_EQ(first, 3);
      EXPECT_EQ(last, lapNum - 6);
    }
  }
}

// Over whole races of green laps: no puncture in the first half, at most two in a
// race, at most one per car; with twenty cars over the second half at 1 in 200 a
// car-lap, races reach the limit of two.
TEST_F(RaceSetUp, PuncturesKeepToTheirLimits) {
  withCompletedSeason(true);
  int racesAtTheLimit = 0;
  const int races = 20;
  for (uint64_t seed = 1; seed <= races; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    pf::rng().seed64(seed);
    theSeason.RaceIndex = 3;
    ASSERT_TRUE(showRace(3));
    objRace.SCLap = 0;
    objRace.Flag.Status = flagStatusGreen;
    objRace.Laps.Curr = 1;
    const int laps = objRace.Laps.Num;
    while (objRace.Laps.Curr <= laps) {
      const int lap = objRace.Laps.Curr, before = objRace.TotalPunctures;
      processGreenLap();
      if (double(lap) / laps <= 0.5) {
        ASSERT_EQ(objRace.TotalPunctures, before) << "lap " << lap;
      }
      ASSERT_LE(objRace.TotalPunctures, 2);
    }
    for (const auto& e : objRace.Standings) ASSERT_LE(e.NumPunctures, 1);
    if (objRace.TotalPunctures == 2) ++racesAtTheLimit;
  }
  EXPECT_GE(racesAtTheLimit, races / 4);
}

}  // namespace
