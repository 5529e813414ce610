// What a finished race pays by place: points (doubled in one race), prize money,
// salary, premium currency, the season's counters and the result record.
#include <gtest/gtest.h>

#include "race/race_finish.h"
#include "race/results_view.h"
#include "race/race_setup.h"
#include "race/standings.h"
#include "race_fixture.h"

using namespace kv;

TEST(PlaceRewards, PointsPrizeAndBuxTables) {
  struct Case {
    int place, n, year, race;
    int points;
    long long prize;
    int bux;
  };
  // The prize is 10,000 for each place from the player's down to last, but only as far as 15th:
  // 15th of 20 gives 6 x 10,000 = 60,000 and 16th gives nothing. Points double in race 19 of year
  // 2 alone, so its winner gets 50 while race 18 of the same year still pays 25.
  const Case cases[] = {
      {1, 22, 7, 1, 25, 220000, 2},  {1, 22, 2, 19, 50, 220000, 2}, {2, 22, 2, 19, 36, 210000, 2},
      {3, 20, 7, 5, 15, 180000, 1},  {5, 20, 7, 5, 10, 160000, 1},  {6, 20, 7, 5, 8, 150000, 0},
      {10, 22, 2, 19, 2, 130000, 0}, {11, 22, 7, 5, 0, 120000, 0},  {15, 20, 7, 5, 0, 60000, 0},
      {16, 20, 7, 5, 0, 0, 0},       {1, 22, 2, 18, 25, 220000, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("place " + std::to_string(c.place) + " of " + std::to_string(c.n) + ", year " +
                 std::to_string(c.year) + " race " + std::to_string(c.race));
    EXPECT_EQ(pointsForPlace(c.place, c.year, c.race), c.points);
    EXPECT_EQ(prizeForPlace(c.place, c.n), c.prize);
    EXPECT_EQ(buxForPlace(c.place), c.bux);
  }
}

// Each test starts with race 1 of year 7 set up under green, with a salary of 20,000 a race. A
// test that signs another team or needs another race calls showRace again before finishAt.
class Finish : public RaceWorld {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    signWith(7, 5, 20000);
    ASSERT_TRUE(showRace(1));
    objRace.Flag.Status = flagStatusGreen;
  }
  // Puts the player at `place`, having started from `grid`, and finishes the race.
  void finishAt(int place, int grid) {
    objRace.StartingPos = grid;
    const int n = objRace.Standings.size();
    int score = 1000;
    int p = playerStanding(standingTypeRace);
    // Copied before the erase, which leaves n - 1 other cars in their old order.
    RaceStandingEntry me = objRace.Standings[p];
    objRace.Standings.erase(p);
    List1<RaceStandingEntry> field;
    for (int i = 1, k = 1; i <= n; ++i) {
      // k moves on only when another car is taken, so it never runs past the n - 1 left. With
      // place 3, the third entry is the player and the fourth is the other cars' third.
      RaceStandingEntry e = i == place ? me : objRace.Standings[k++];
      // Strictly falling scores (1000, 999, ...) agree with the list order, so ranking by score
      // gives the same places without ties.
      e.CurrLapScore = score--;
      field.push_back(e);
    }
    objRace.Standings = field;
    objRace.Laps.Curr = objRace.Laps.Num + 1;
    finishRace();
  }
};

TEST_F(Finish, AWinPaysEverythingAndCountsEverything) {
  // Balances are compared as differences, so the test does not depend on what the player starts
  // with.
  const long long cash = thePlayer.Cash;
  const int bux = thePlayer.Bux;
  finishAt(1, 4);
  const int n = objRace.Standings.size();
  EXPECT_EQ(theSeason.Points, 25);
  EXPECT_EQ(thePlayer.Cash - cash, 10000LL * n + 20000);  // prize and one race's salary
  // Two for first place by buxForPlace and one for climbing from 4th.
  EXPECT_EQ(thePlayer.Bux - bux, 3);                       // a win, and places gained
  EXPECT_EQ(theSeason.WinCount, 1);
  EXPECT_EQ(theSeason.PodiumCount, 1);
  EXPECT_EQ(theSeason.TenCount, 1);
  EXPECT_EQ(theSeason.TwentyCount, 1);
  EXPECT_TRUE(objRace.PodiumFinish);
  EXPECT_EQ(objRace.Result.positionString, "1");
  EXPECT_EQ(objRace.Result.championshipPointsValue, "25");
  EXPECT_EQ(objRace.Result.buxValue, "3");
  EXPECT_EQ(objRace.Result.racePayValue, "$20,000");
  EXPECT_EQ(thePlayer.NewRaceMessageString, objRace.Result.myString);
  EXPECT_NE(objRace.FinishTime, 0);
  EXPECT_EQ(theSeason.RaceIndex, 2);
  // The winner's headline names the player.
  EXPECT_EQ(theSeason.NewsPending[1].Type, newsTypeNew);
  // rfind from position 0 matches only at the start of the text.
  EXPECT_EQ(theSeason.NewsPending[1].String.rfind(thePlayer.Name, 0), 0u);
}

TEST_F(Finish, GainingTwelvePlacesEarnsOneBuxAndNamesTheGain) {
  // Eighth place itself earns none, so the one gained comes from the climb of 12, the same bonus a
  // climb of 3 brings.
  const int bux = thePlayer.Bux;
  finishAt(8, 20);
  EXPECT_EQ(thePlayer.Bux - bux, 1);
  EXPECT_EQ(objRace.Result.myString, getText("Race:30") + " 12 " + getText("Race:31"));
  EXPECT_EQ(theSeason.Points, 4);
  EXPECT_EQ(theSeason.PodiumCount, 0);
  EXPECT_EQ(theSeason.TenCount, 1);
}

TEST_F(Finish, PolishUnitWords) {
  for (auto [gain, key] : {std::pair{1, "Main:59"}, {3, "Main:60"}, {5, "Race:31"}}) {
    // The previous pass finished its race, so each gain gets a newly set-up one.
    ASSERT_TRUE(showRace(1));
    thePlayer.Language = "pl";
    finishAt(12, 12 + gain);
    EXPECT_EQ(objRace.Result.myString, getText("Race:30") + " " + std::to_string(gain) + " " + getText(key));
  }
}

TEST_F(Finish, ARetiredPlayerIsPaidThePlaceButNoSalary) {
  const long long cash = thePlayer.Cash;
  // Must be set before finishAt, which runs finishRace itself.
  objRace.DNF = true;
  finishAt(14, 14);
  const int n = objRace.Standings.size();
  // The place prize alone: 14th of 20 would be 7 x 10,000 = 70,000, with no 20,000 on top.
  EXPECT_EQ(thePlayer.Cash - cash, 10000LL * (n - 14 + 1));
  EXPECT_EQ(objRace.Result.myString, getText("Race:29") + "\n" + getText("Race:40"));
  EXPECT_TRUE(objRace.Result.positionString.empty());
  EXPECT_TRUE(objRace.Result.racePayValue.empty());
  EXPECT_TRUE(objRace.Result.buxValue.empty());
}

TEST_F(Finish, SalaryIsTheSeasonSalaryOverTheCalendarsRaces) {
  // 2015 has 19 races in its calendar but 20 in its seeded count: set and paid by 19.
  signWith(3, 2, 15000);
  ASSERT_TRUE(showRace(1));
  const long long cash = thePlayer.Cash;
  // 16th place wins no prize, so the cash difference is salary alone. A season's 19 x 15,000 =
  // 285,000 divided by 20 would give 14,250 instead.
  finishAt(16, 16);
  EXPECT_EQ(thePlayer.Cash - cash, 15000);
}

TEST_F(Finish, NoNextRaceNewsAfterTheLastRace) {
  const int last = theRaces[7].size();
  // finishRace moves this index on by one, so it ends one past the calendar.
  theSeason.RaceIndex = last;
  ASSERT_TRUE(showRace(last));
  finishAt(3, 3);
  EXPECT_EQ(theSeason.RaceIndex, last + 1);
  int queued = 0;
  for (const auto& slot : theSeason.NewsPending) queued += slot.Type != 0 ? 1 : 0;
  EXPECT_EQ(queued, 1);  // the winner's headline only
}

// While races remain, the next race is announced with one blank after "Next race:".
TEST_F(Finish, TheNextRaceHeadlineHasOneBlankAfterItsLead) {
  finishAt(3, 3);
  // The fixture finishes race 1, so the headline is about calendar position 2, the number written
  // in the text.
  const CalendarRace& next = theRaces[7][2];
  const std::string want = "Next race: " + next.Name + ", " + next.Country + " " + getText("Race:26") + " 2 " +
                           getText("Race:27");
  bool found = false;
  // Searches every slot, since the winner's headline is queued as well.
  for (const auto& slot : theSeason.NewsPending) found = found || slot.String == want;
  EXPECT_TRUE(found) << want;
}

TEST(ResultsGrid, ArrowsPageBetweenTheGridsEnds) {
  // 22 cars fill five columns: -160, -310, -460, -610; 20 cars four: down to -460.
  float x = 0;
  std::vector<float> stops;
  // Each result is fed back as the next start, like repeated presses; the fifth finds the grid at
  // its end and stays at -610.
  for (int i = 0; i < 5; ++i) stops.push_back(x = resultsPagePosition(x, -1, 22));
  EXPECT_EQ(stops, (std::vector<float>{-160, -310, -460, -610, -610}));
  EXPECT_FLOAT_EQ(resultsPagePosition(-460, -1, 20), -460);
  // The left arrow brings the grid back only as far as -160.
  EXPECT_FLOAT_EQ(resultsPagePosition(0, 1, 22), -160);
  // An ordinary step back of 150, which lands exactly on the limit.
  EXPECT_FLOAT_EQ(resultsPagePosition(-310, 1, 22), -160);
}
