// The aggression dial's levels and the ticker rows' glide to their places.
#include <gtest/gtest.h>

#include <algorithm>

#include "race/race_setup.h"
#include "race/standings.h"
#include "race/ticker_dial.h"
#include "race_fixture.h"

using namespace kv;

TEST(AggressionDial, RoundsHalvesUpBeforeChoosingTheLevel) {
  // The pairs sit on either side of each boundary: 32.4 rounds to 32 and stays Low while 32.5
  // becomes 33 and is Medium; 65.4 rounds to 65 and 65.5 to 66, where High begins.
  for (auto [dial, level] : {std::pair{0.0, driverAgroLow}, {32.4, driverAgroLow}, {32.5, driverAgroMedium},
                             {65.4, driverAgroMedium}, {65.5, driverAgroHigh}, {100.0, driverAgroHigh}})
    EXPECT_EQ(aggressionForDial(dial), level) << dial;
}

class Ticker : public RaceWorld {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    signWith(7, 4);
    ASSERT_TRUE(showRace(3));
  }
};

TEST_F(Ticker, ARowGlidesWithShrinkingStepsAndStopsOnItsPlace) {
  TickerRow& row = objRace.TickerV[objRace.Standings[1].OriginalIndex];
  // The first place has no offset, so the leader's row belongs exactly at the base.
  const float place = objRace.TickerVBase;
  objRace.Laps.Curr = 1;
  row.Group->y = place + 150;
  std::vector<float> steps;
  float y = row.Group->y;
  // The limit of 200 frames makes a row that never settles fail the checks below instead of
  // hanging the test.
  for (int f = 0; f < 200 && row.Home != RowHome::Home; ++f) {
    processVTicker(objRace);
    if (row.Group->y != y) steps.push_back(y - row.Group->y);
    y = row.Group->y;
  }
  EXPECT_EQ(row.Home, RowHome::Home);
  EXPECT_FLOAT_EQ(row.Group->y, place);
  // 4 px while more than 100 away, 2 while more than 20, then 1.
  ASSERT_FALSE(steps.empty());
  EXPECT_FLOAT_EQ(steps.front(), 4);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), 4.0f), 13);  // 150 -> 98
  // From 98 the row takes 39 steps of 2 down to 20, which is no longer more than 20, so the last
  // 20 pixels go one at a time.
  EXPECT_EQ(std::count(steps.begin(), steps.end(), 1.0f), 20);
  // Before the start a row jumps to its place and its Home flag is left alone.
  objRace.Laps.Curr = 0;
  row.Group->y = place + 150;
  row.Home = RowHome::Unset;
  processVTicker(objRace);
  EXPECT_FLOAT_EQ(row.Group->y, place);
  EXPECT_EQ(row.Home, RowHome::Unset);
}

TEST_F(Ticker, TheDialSetsOnlyThePlayersAggression) {
  // Takes first place, or second if the player leads, so the car is never the player's. It is a
  // copy because a reference would show any change on both sides of the comparison.
  const RaceStandingEntry before = objRace.Standings[playerStanding(standingTypeRace) == 1 ? 2 : 1];
  objRace.DriverAgroDial.StyleNum = 80;
  updateDriverAgo(objRace);
  EXPECT_EQ(playerRaceEntry()->DriverAgro.Curr, driverAgroHigh);
  EXPECT_EQ(objRace.DriverAgroDial.StyleNumTxt->text(), "80");
  EXPECT_EQ(objRace.DriverAgroDial.StyleTxt->text(), getText("Race:12"));
  const RaceStandingEntry& other = objRace.Standings[playerStanding(standingTypeRace) == 1 ? 2 : 1];
  EXPECT_EQ(other.DriverAgro.Curr, before.DriverAgro.Curr);
}
