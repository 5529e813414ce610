// The pace model's bounds and one green lap's scoring rules.
#include <gtest/gtest.h>

#include <functional>

#include "race/consumables.h"
#include "race/lap_model.h"
#include "race/race_context.h"
#include "race/race_setup.h"
#include "race/standings.h"
#include "race_fixture.h"

using namespace kv;

TEST(PaceBounds, WorkedExamplesAndPlayerCaps) {
  struct Case {
    int T, D;
    bool player;
    PaceBounds low, medium, high;
  };
  const Case cases[] = {
      {8, 7, false, {10, 30}, {30, 88}, {84, 105}},
      {2, 3, false, {3, 18}, {10, 52}, {49, 62}},
      {8, 7, true, {8, 26}, {24, 76}, {59, 85}},  // team 8 counts 6, driver 7 counts 6
      {5, 5, true, {7, 24}, {20, 70}, {67, 84}},  // team 5: the AI form of High
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("T=" + std::to_string(c.T) + " D=" + std::to_string(c.D) + (c.player ? " player" : " AI"));
    for (auto [agro, want] : {std::pair{driverAgroLow, c.low}, {driverAgroMedium, c.medium}, {driverAgroHigh, c.high}}) {
      const PaceBounds b = paceBounds(c.T, c.D, agro, c.player);
      EXPECT_EQ(b.low, want.low) << "aggression " << agro;
      EXPECT_EQ(b.high, want.high) << "aggression " << agro;
    }
  }
  // The player's team 7 counts as 6 and 9 as 7; the driver never counts above 6.
  EXPECT_EQ(paceBounds(7, 9, driverAgroMedium, true).low, 2 * 6 + 2 * 6);
  EXPECT_EQ(paceBounds(9, 3, driverAgroMedium, true).high, 100 - (10 - 7) * 6);
  EXPECT_EQ(paceBounds(9, 3, driverAgroMedium, false).high, 100 - (10 - 9) * 6);
}

class GreenLap : public RaceWorld {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    signWith(7, 5);
    ASSERT_TRUE(showRace(1));
    objRace.Laps.Curr = 1;
    objRace.Flag.Status = flagStatusGreen;
  }
};

// Runs one green lap from the same state and draws, after a change to the player's car.
double playerScoreAfterLap(const RaceSimulatorRecord& start, const std::function<void(RaceStandingEntry&)>& change) {
  objRace = start;
  change(*playerRaceEntry());
  pf::rng().seed64(5);
  processGreenLap();
  return playerRaceEntry()->CurrLapScore;
}

TEST_F(GreenLap, PendingEventBonusCountsForExactlyOneLap) {
  const RaceSimulatorRecord start = objRace;
  const double plain = playerScoreAfterLap(start, [](RaceStandingEntry&) {});
  const double bonus = playerScoreAfterLap(start, [](RaceStandingEntry& me) { me.NewScoreDelta = 10; });
  EXPECT_DOUBLE_EQ(bonus - plain, 10);
  EXPECT_EQ(playerRaceEntry()->NewScoreDelta, 0);
}

TEST_F(GreenLap, MandatoryChangePenaltyFallsOnlyOnTheSecondLastLap) {
  for (int fromEnd : {1, 2}) {
    SCOPED_TRACE("lap N - " + std::to_string(fromEnd));
    objRace.Laps.Curr = objRace.Laps.Num - fromEnd;
    const RaceSimulatorRecord start = objRace;
    const double fair = playerScoreAfterLap(start, [](RaceStandingEntry& me) { me.Tyre.MandatoryChangeComplete = true; });
    const double unfair = playerScoreAfterLap(start, [](RaceStandingEntry& me) { me.Tyre.MandatoryChangeComplete = false; });
    EXPECT_DOUBLE_EQ(fair - unfair, fromEnd == 1 ? 300 : 0);
    if (fromEnd == 1) {
      EXPECT_EQ(objRace.Turn.CurrMessage, getText("Main:16"));
    }
    objRace = start;
  }
}

TEST_F(GreenLap, OutOfFuelCarScoresNothingAndTrailsTheField) {
  // Car 1 of the order runs dry in this lap.
  RaceStandingEntry& victim = objRace.Standings[1];
  victim.FuelAmount = 0.01;
  const int team = victim.TeamIndex, seat = victim.DriverIndex;
  const double score = victim.CurrLapScore;
  processGreenLap();
  const RaceStandingEntry& last = objRace.Standings[objRace.Standings.size()];
  EXPECT_EQ(last.TeamIndex, team);
  EXPECT_EQ(last.DriverIndex, seat);
  EXPECT_FALSE(isRunning(last));
  EXPECT_EQ(last.Outlap, 1);
  EXPECT_DOUBLE_EQ(last.CurrLapScore, score);
  EXPECT_EQ(last.FuelAmount, 0);
}

// The AI fuel-short rule on a 50-lap race: short means no more than 3 litres over
// the percent of the race still to drive, the lap being driven included, from lap 5
// on. A car short of fuel drops from High at once and never raises its aggression;
// one that is not keeps High unless its 1-in-5 draw changes it.
TEST_F(GreenLap, AnAICarShortOfFuelNeverRaisesItsAggression) {
  struct Case {
    int lap;
    double fuel;
    bool shortOfFuel;
  };
  const Case cases[] = {
      {45, 15.1, false},  // 12 % still to drive (laps 45 to 50)
      {45, 14.9, true},
      {50, 5.1, false},   // the last lap is 2 % of the race
      {50, 4.9, true},
      {5, 93.0, true},    // 92 % to drive from lap 5
      {4, 0.5, false},    // before lap 5 the fuel is not looked at
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("lap " + std::to_string(c.lap) + ", " + std::to_string(c.fuel) + " litres");
    int stayedHigh = 0, lowRaised = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      pf::rng().seed64(seed);
      RaceStandingEntry car;
      car.FuelAmount = c.fuel;
      car.DriverAgro.Curr = driverAgroHigh;
      changeAIAggression(car, c.lap, 50);
      if (car.DriverAgro.Curr == driverAgroHigh) ++stayedHigh;
      car.DriverAgro.Curr = driverAgroLow;
      changeAIAggression(car, c.lap, 50);
      if (car.DriverAgro.Curr != driverAgroLow) ++lowRaised;
    }
    if (c.shortOfFuel) {
      EXPECT_EQ(stayedHigh, 0);
      EXPECT_EQ(lowRaised, 0);
    } else {
      EXPECT_GT(stayedHigh, 20);  // about four in five
      EXPECT_GT(lowRaised, 0);
    }
  }
}
