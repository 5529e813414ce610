// The race order and its tie-breaks, what the ticker rows show, and the
// championship tables.
#include <gtest/gtest.h>

#include <limits>

#include "race/race_setup.h"
#include "race/standings.h"
#include "race_fixture.h"

using namespace kv;

namespace {
// Builds a bare entry for the order tests. The default outlap of -1 means still running; any value
// from 0 up goes through retireCar, so lap 0 counts as a real retirement.
RaceStandingEntry car(int team, int seat, double score, int outlap = -1) {
  RaceStandingEntry e;
  e.TeamIndex = team;
  e.DriverIndex = seat;
  e.CurrLapScore = score;
  if (outlap >= 0) retireCar(e, outlap);
  return e;
}
}  // namespace

// Each pair is asked both ways round. A comparison that answered true in both directions would
// pass a one-way check, yet a sort needs a strict order.
TEST(RaceOrder, TieBreaks) {
  struct Case {
    const char* what;
    RaceStandingEntry first, second;
  };
  // The fields that should not decide a case point the other way. Team 9 seat 2 must win on score
  // against team 1 seat 1, and the retired cars placed second carry 900 so that falling back to
  // the score would fail. Among running cars the lower team id wins a tie, among cars retired on
  // the same lap the higher one.
  const Case cases[] = {
      {"higher score first", car(9, 2, 101), car(1, 1, 100)},
      {"equal scores: lower team id first", car(3, 2, 50), car(4, 1, 50)},
      {"equal scores in one team: seat 1 first", car(4, 1, 50), car(4, 2, 50)},
      {"running before retired", car(9, 2, -1000), car(1, 1, 900, 20)},
      {"later retirement first", car(1, 1, 0, 12), car(2, 1, 900, 11)},
      {"same retirement lap: higher team id first", car(7, 1, 0, 12), car(3, 1, 900, 12)},
      {"same retirement lap in one team: seat 1 first", car(7, 1, 0, 12), car(7, 2, 900, 12)},
      {"quitting before the start is a retirement on lap 0", car(9, 2, -1000), car(7, 2, 900, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(raceOrderBefore(c.first, c.second)) << c.what;
    EXPECT_FALSE(raceOrderBefore(c.second, c.first)) << c.what;
  }
}

TEST(RotationFixer, MapsIntoOneTurn) {
  // The result lies from 0 up to but not including 360, so 360 itself gives 0. Inputs more than a
  // turn out need more than one correction: -400 + 720 = 320 and 725 - 720 = 5.
  for (auto [in, out] : {std::pair{-90.0, 270.0}, {725.0, 5.0}, {-400.0, 320.0}, {360.0, 0.0}, {12.5, 12.5}})
    EXPECT_DOUBLE_EQ(rotationFixer(in), out) << in;
}

class TickerRows : public RaceWorld {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    signWith(7, 4);
    // A fatal failure here keeps the test body from running, so the tests can index the standings
    // and ticker rows without checking that a race was built.
    ASSERT_TRUE(showRace(2));
  }
  // Rows stay in the order of OriginalIndex while the standings are sorted, so the row for a place
  // is found through the car holding it. Call it again after a sort, since another car may hold
  // the place.
  const TickerRow& rowAt(int p) { return objRace.TickerV[objRace.Standings[p].OriginalIndex]; }
};

TEST_F(TickerRows, DataColumnByModeAndState) {
  objRace.Laps.Curr = 5;
  // These references name places in the list, not cars. All the set-up through them is done before
  // the first updateStandings, which may move other cars into those places.
  RaceStandingEntry& leader = objRace.Standings[1];
  RaceStandingEntry& second = objRace.Standings[2];
  leader.CurrLapScore = 500;
  // The gap shown is the score difference divided by ten: (500 - 487.7) / 10 = 1.23.
  second.CurrLapScore = 487.7;  // 1.23 s behind
  second.Tyre.History = List1<int>{11, 10, 9, 11, 10, 9};
  RaceStandingEntry& last = objRace.Standings[objRace.Standings.size()];
  retireCar(last, 3);
  objRace.Standings[3].Tyre.LapFitted = 5;  // pitted this lap
  // Retiring on lap 5 puts this car ahead of the one that went out on lap 3, so the two end up at
  // n - 1 and n.
  retireCar(objRace.Standings[3], 5);        // and retired: PIT still shows

  objRace.TickerMode = tickerModeTime;
  updateStandings(standingTypeRace, CompareAndUpdate);
  EXPECT_EQ(rowAt(1).TimeTxt->text(), "");
  EXPECT_EQ(rowAt(2).TimeTxt->text(), "+1.23");
  // Retired cars trail the field, the later retirement first; the one that pitted
  // on this lap shows PIT even though it has retired.
  const int n = objRace.Standings.size();
  EXPECT_EQ(objRace.Standings[n - 1].Outlap, 5);
  EXPECT_EQ(rowAt(n - 1).TimeTxt->text(), "PIT");
  EXPECT_EQ(rowAt(n).TimeTxt->text(), "OUT");

  objRace.TickerMode = tickerModeStops;
  updateStandings(standingTypeRace, CompareAndUpdate);
  EXPECT_EQ(rowAt(1).TimeTxt->text(), "0 pit");

  objRace.TickerMode = tickerModeTyres;
  updateStandings(standingTypeRace, CompareAndUpdate);
  int shown = 0;
  for (const auto& icon : rowAt(2).TyreSpriteArray) shown += icon->isVisible ? 1 : 0;
  EXPECT_EQ(shown, 5);  // six compounds used, five icons
  EXPECT_EQ(rowAt(2).TimeTxt->text(), "");
}

TEST_F(TickerRows, PositionMarkersShowChangesOnlyOnceStarted) {
  // Only the scores change hands; the entries keep their places until updateStandings sorts them,
  // which makes the top two trade positions.
  std::swap(objRace.Standings[1].CurrLapScore, objRace.Standings[2].CurrLapScore);
  updateStandings(standingTypeRace, CompareAndUpdate);  // before the start
  // The extra parentheses keep the preprocessor from splitting the braced colour at its commas
  // into further macro arguments.
  for (int p = 1; p <= 2; ++p) EXPECT_EQ(rowAt(p).PosIndicator->fill, (pf::Color{0, 0, 0, 255}));

  objRace.Laps.Curr = 1;
  std::swap(objRace.Standings[1].CurrLapScore, objRace.Standings[2].CurrLapScore);
  updateStandings(standingTypeRace, CompareAndUpdate);
  // The car that came up from second gets the green marker, the one that dropped from first the
  // red.
  EXPECT_EQ(rowAt(1).PosIndicator->fill, (pf::Color{40, 130, 40, 255}));
  EXPECT_EQ(rowAt(2).PosIndicator->fill, (pf::Color{217, 56, 51, 255}));
  // A re-sort that finds every car where it was turns every marker black.
  updateStandings(standingTypeRace, CompareAndUpdate);
  EXPECT_EQ(rowAt(1).PosIndicator->fill, (pf::Color{0, 0, 0, 255}));
}

TEST_F(TickerRows, PlayerPositionAndAbsence) {
  const int p = playerStanding(standingTypeRace);
  ASSERT_GT(p, 0);
  EXPECT_EQ(objRace.Position.Num, p);
  EXPECT_EQ(objRace.Position.DisplayTxt->text(), std::to_string(p));
  EXPECT_EQ(rowAt(p).NameTxt->text(), thePlayer.NameCode);
  myGameStatus = gameStatusMainMenu;
  // Places count from 1, so 0 means the player has none. Outside the race screen that is the
  // answer for the race order, even though the standings are still filled.
  EXPECT_EQ(playerStanding(standingTypeRace), 0);
  // No entry belongs to team -1, so the championship lookup gives 0 and the race entry is null;
  // callers have to test for both before indexing or dereferencing.
  thePlayer.Team = -1;
  EXPECT_EQ(playerStanding(standingTypeDriver), 0);
  EXPECT_EQ(playerRaceEntry(), nullptr);
}

TEST_F(TickerRows, ChampionshipTablesTieBreakAndSum) {
  auto& table = theSeason.WorldChamps;
  for (auto& e : table) e.Points = 0;
  // Two drivers of different teams on equal points: the lower team order first;
  // within one team seat 1 first.
  table[4].Points = 10;  // team 2 seat 2
  // Before the sort, a driver sits at 2 x (team - 1) + seat, here 2 x 2 + 1 = 5. updateStandings
  // sorts this same list, so afterwards table[1] is the leader.
  table[5].Points = 10;  // team 3 seat 1
  table[3].Points = 10;  // team 2 seat 1
  updateStandings(standingTypeDriver, CompareDontUpdate);
  EXPECT_EQ(table[1].TeamOrder, 2);
  EXPECT_EQ(table[1].DriverIndex, 1);
  EXPECT_EQ(table[2].TeamOrder, 2);
  EXPECT_EQ(table[2].DriverIndex, 2);
  EXPECT_EQ(table[3].TeamOrder, 3);
  ASSERT_FALSE(theSeason.WorldChampsManu.empty());
  EXPECT_EQ(theSeason.WorldChampsManu[1].TeamOrder, 2);
  // Both seats count for the team: 10 + 10 = 20 puts team 2 ahead of team 3 with 10.
  EXPECT_EQ(theSeason.WorldChampsManu[1].Points, 20);
  EXPECT_EQ(theSeason.WorldChampsManu.size(), theYears[7].NumDrivers / 2);
}

// Points of a damaged file can be anything: sums stop at the ends of int.
TEST_F(TickerRows, ChampionshipSumsSaturateInsteadOfWrapping) {
  auto& table = theSeason.WorldChamps;
  for (auto& e : table) e.Points = 0;
  table[1].Points = std::numeric_limits<int>::max();  // team 1 seat 1
  table[2].Points = 5;
  table[3].Points = std::numeric_limits<int>::min();  // team 2 seat 1
  table[4].Points = -5;
  // Taken before the sort, after which table[1] may be another driver.
  const int teamOne = table[1].TeamID;
  // The driver's own total must stop at the maximum when 25 is added, before the team sum adds the
  // second seat's 5 and has to stop there too.
  addChampionshipPoints(teamOne, 1, 25);
  updateStandings(standingTypeDriver, CompareDontUpdate);
  EXPECT_EQ(table[1].Points, std::numeric_limits<int>::max());
  ASSERT_FALSE(theSeason.WorldChampsManu.empty());
  EXPECT_EQ(theSeason.WorldChampsManu[1].ID, teamOne);
  EXPECT_EQ(theSeason.WorldChampsManu[1].Points, std::numeric_limits<int>::max());
  EXPECT_EQ(theSeason.WorldChampsManu.back().Points, std::numeric_limits<int>::min());
}

TEST_F(TickerRows, ConstructorsRowsFlagEachActiveUpgrade) {
  // The values are written only to the teams; updateStandings has to carry them into the
  // constructors' rows as flags, true for the odd slots at 4.5 and false for those at 0.
  for (auto& [id, team] : theTeams[7])
    for (int slot = 1; slot <= team.Upgrades.size(); ++slot) team.Upgrades[slot].UpgradeValue = slot % 2 == 1 ? 4.5 : 0;
  updateStandings(standingTypeDriver, CompareDontUpdate);
  ASSERT_FALSE(theSeason.WorldChampsManu.empty());
  for (const auto& row : theSeason.WorldChampsManu) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(row.Upgrades, (List1<bool>{true, false, true, false}));
  }
}
