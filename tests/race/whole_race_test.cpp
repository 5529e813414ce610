// Whole races and a whole season run headless through the frame tick, checking
// what must hold on every frame and after every race.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "events/event_rules.h"
#include "events/event_services.h"
#include "platform/input.h"

#include "race/frame_tick.h"
#include "race/headless_race.h"
#include "race/race_context.h"
#include "race/race_finish.h"
#include "race/race_setup.h"
#include "race/standings.h"
#include "shell/utilities.h"
#include "race_fixture.h"

using namespace kv;

namespace {

int tablePoints() {
  int drivers = 0;
  for (const auto& e : theSeason.WorldChamps) drivers += e.Points;
  return drivers;
}

int constructorsPoints() {
  int teams = 0;
  for (const auto& e : theSeason.WorldChampsManu) teams += e.Points;
  return teams;
}

// What holds on every frame of a race.
void checkRaceInvariants(const std::set<std::pair<int, int>>& field) {
  std::set<std::pair<int, int>> seen;
  bool retiredSeen = false;
  for (int i = 1; i <= objRace.Standings.size(); ++i) {
    const auto& e = objRace.Standings[i];
    seen.insert({e.TeamIndex, e.DriverIndex});
    if (!isRunning(e)) retiredSeen = true;
    ASSERT_FALSE(retiredSeen && isRunning(e)) << "a running car behind a retired one at " << i;
    ASSERT_GE(e.FuelAmount, 0);
    ASSERT_LE(e.FuelAmount, 100);
    ASSERT_GE(e.Tyre.CurrWear, 0);
    ASSERT_LE(e.Tyre.CurrWear, 10);
  }
  ASSERT_EQ(seen, field) << "the standings are not a permutation of the field";
}

}  // namespace

class WholeRace : public RaceWorld {};

TEST_F(WholeRace, RacesOverManySeedsKeepTheirInvariants) {
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    pf::rng().seed64(seed);
    const int year = 1 + int(seed % 7);
    signWith(year, 1 + int(seed % 5));
    const int raceNum = 1 + int(seed % 3);
    theSeason.RaceIndex = raceNum;
    const int pointsBefore = tablePoints();
    const int seasonPointsBefore = theSeason.Points;
    ASSERT_TRUE(showRace(raceNum));
    std::set<std::pair<int, int>> field;
    for (const auto& e : objRace.Standings) field.insert({e.TeamIndex, e.DriverIndex});
    ASSERT_EQ(int(field.size()), theYears[year].NumDrivers);

    ScriptedPlayer player;
    player.dial = double(seed * 37 % 101);  // some races on High run dry
    const RaceRunStats stats = runShownRace(player, 500000, [&] { checkRaceInvariants(field); });
    ASSERT_TRUE(stats.reachedResults);
    EXPECT_EQ(stats.finishCalls, 1);
    EXPECT_EQ(objRace.Laps.Curr, objRace.Laps.Num + 1);
    EXPECT_EQ(objRace.Flag.Status, flagStatusChequered);
    EXPECT_EQ(theSeason.RaceIndex, raceNum + 1);
    EXPECT_EQ(tablePoints() - pointsBefore, 101);
    const int place = playerStanding(standingTypeRace);
    EXPECT_EQ(theSeason.Points - seasonPointsBefore, pointsForPlace(place, year, raceNum));
    updateStandings(standingTypeDriver, CompareDontUpdate);
    EXPECT_EQ(constructorsPoints(), tablePoints());
    // The race was rewarded once; a second finish changes nothing.
    const long long cash = thePlayer.Cash;
    finishRace();
    EXPECT_EQ(thePlayer.Cash, cash);
    EXPECT_EQ(theSeason.RaceIndex, raceNum + 1);
  }
}

TEST_F(WholeRace, SlowRacePreferenceDoublesTheLapLength) {
  for (int pref : {0, 1}) {
    SCOPED_TRACE("speed preference " + std::to_string(pref));
    thePlayer.SpeedPreference = pref;
    signWith(7, 3);
    ASSERT_TRUE(showRace(4));
    const int fpl = pref ? 300 : 150;
    int lastLap = 0;
    ScriptedPlayer player;
    player.pitLap = 0;
    runShownRace(player, 2'000'000, [&] {
      if (objRace.Laps.Curr != lastLap && objRace.Flag.Status != flagStatusChequered && lastLap > 0) {
        // Lap L is processed on the frame on which the unheld clock reaches L x frames per lap.
        EXPECT_EQ(objRace.Timer, lastLap * fpl) << "lap " << lastLap;
      }
      lastLap = objRace.Laps.Curr;
    });
  }
}

TEST_F(WholeRace, ASeasonRunsToItsEndAndIsStoredComplete) {
  pf::rng().seed64(3);
  const int season = signWith(3, 4);  // 2015: 19 calendar races against 20 seeded
  const long long cash = thePlayer.Cash;
  ScriptedPlayer player;
  int raced = runRestOfSeason(player);
  EXPECT_EQ(raced, theRaces[3].size());
  EXPECT_EQ(theSeason.Complete, 1);
  ASSERT_EQ(theSeasonsComp.size(), 1);
  EXPECT_EQ(theSeasonsComp[1].SeasonID, season);
  EXPECT_EQ(tablePoints(), 101 * raced);
  // The whole salary is paid over the calendar's races.
  EXPECT_GE(thePlayer.Cash - cash, theSeason.Salary);
  const auto rows = selectRows("SELECT Complete, RaceIndex, Points FROM ovSeason WHERE SeasonID = ?", {dbValue(season)});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].integer("Complete"), 1);
  EXPECT_EQ(rows[0].integer("RaceIndex"), raced + 1);
  EXPECT_EQ(rows[0].integer("Points"), theSeason.Points);
}

TEST_F(WholeRace, TheScriptedPlayerPlaysEachEventThroughItsOwnControls) {
  for (bool follow : {true, false}) {
    SCOPED_TRACE(follow ? "following the orders" : "ignoring the orders");
    pf::rng().seed64(5);
    signWith(7, 3);
    theSeason.RaceIndex = 2;
    theRaces[7][2].LapNum = 30;
    thePlayer.StartTimeBest = 0;
    ASSERT_TRUE(showRace(2));
    objRace.SCLap = 0;  // no safety car: every lap green
    ScriptedPlayer player;
    player.pitLap = 8;
    player.reactionFrames = 5;
    player.wheelFrames = 2;
    player.followOrders = follow;
    std::vector<int> stopOpenedOn;
    int openBefore = 0;
    const RaceRunStats stats = runShownRace(player, 500000, [&] {
      if (currEventType == eventTypePitStop && openBefore != eventTypePitStop) stopOpenedOn.push_back(objRace.Laps.Curr);
      openBefore = currEventType;
      // The team-mate right behind from half distance on, so the orders come.
      if (objRace.Laps.Curr >= 15 && currEventType == 0 && objRace.Event[eventTypeOrders].NumComplete == 0) {
        objRace.Standings[teamMateStanding()].CurrLapScore = playerRaceEntry()->CurrLapScore - 1;
        updateStandings(standingTypeRace, CompareAndUpdate);
      }
    });
    ASSERT_TRUE(stats.reachedResults);
    EXPECT_EQ(thePlayer.StartTimeBest, 5) << "the pedal was pressed five frames after lights out";

    // The stop called on lap 8 was made through the pit-stop event on lap 9, once.
    const RaceStandingEntry& me = *playerRaceEntry();
    const CalendarRace& race = currentCalendarRace();
    EXPECT_EQ(stopOpenedOn, std::vector<int>{9});
    EXPECT_EQ(me.Tyre.NumPitStops, 1);
    ASSERT_EQ(me.Tyre.History.size(), 2);
    EXPECT_EQ(me.Tyre.History[2], me.Tyre.History[1] == race.PrimeTyreIndex ? race.OptionTyreIndex : race.PrimeTyreIndex);
    EXPECT_EQ(me.Tyre.Index, me.Tyre.History[2]);
    EXPECT_EQ(me.Tyre.LapFitted, 9);
    EXPECT_TRUE(me.Tyre.MandatoryChangeComplete);
    EXPECT_EQ(objRace.Laps.Actions[9].P, 1);
    const EventRecord& stop = objRace.Event[eventTypePitStop];
    EXPECT_EQ(pitStopGrade(stop.FinishTime - kPlayStart).scoreDelta, 10) << "two frames a wheel is a fast stop";

    const EventRecord& orders = objRace.Event[eventTypeOrders];
    EXPECT_EQ(orders.NumComplete, 1);
    EXPECT_NE(std::string(follow ? "ABCD" : "EFGH").find(orders.Outcome), std::string::npos) << orders.Outcome;
  }
}

// The start arrow, then the way back to the top menu one frame later, before the
// hand-over's timer has run: the race must not be built, and the season must not
// fall back to its first race (which would replay races and pay salaries again).
TEST_F(WholeRace, LeavingTheSeasonMenuDuringTheHandOverKeepsTheSeasonWhereItStands) {
  pf::rng().seed64(4);
  thePlayer.Language = "en";  // a player past the first run: no language question
  signWith(7, 3);
  ScriptedPlayer player;
  player.pitLap = 0;
  for (int race = 1; race <= 4; ++race) {
    ASSERT_TRUE(loadNextRace());
    ASSERT_TRUE(runShownRace(player).reachedResults);
    ASSERT_TRUE(leaveResults());
  }
  ASSERT_EQ(theSeason.RaceIndex, 5);
  const std::pair<const char*, std::function<void()>> waysOut[] = {
      {"the back key", [] { onKeyEvent("up", "back"); }},
      {"the Menu button", [] { pf::tapOn("MenuButtonTop"); }},
  };
  // Whatever a menu screen tells the player first is read and closed.
  auto readAndClose = [] {
    if (pf::tapOn("ButtonOK")) runFramesUntil([] { return false; }, 3);
  };
  int expected = 5;
  for (const auto& [way, leave] : waysOut) {
    SCOPED_TRACE(way);
    readAndClose();
    log();
    ASSERT_TRUE(pf::tapOn("RaceButton"));
    ASSERT_TRUE(handOverPending());
    runFrame();
    leave();
    runFramesUntil([] { return false; }, 10);
    EXPECT_EQ(myGameStatus, gameStatusMainMenuTop);
    EXPECT_FALSE(handOverPending());
    EXPECT_EQ(log().find("levelLoader() RACE"), std::string::npos);
    readAndClose();
    ASSERT_TRUE(pf::tapOn("MenuButtonContinue"));
    runFrame();
    ASSERT_EQ(myGameStatus, gameStatusMainMenu);
    EXPECT_EQ(theSeason.RaceIndex, expected);
    ASSERT_TRUE(loadNextRace());
    EXPECT_EQ(objRace.RaceNum, expected);
    ASSERT_TRUE(runShownRace(player).reachedResults);
    ASSERT_TRUE(leaveResults());
    ++expected;
    EXPECT_EQ(theSeason.RaceIndex, expected);
    EXPECT_EQ(selectNumber("SELECT RaceIndex FROM ovSeason WHERE SeasonID = " + std::to_string(theSeason.ID)),
              expected);
  }
}

// A safety car forced onto the second-last lap is still out at the finish: the race
// ends there all the same, rewarded once, and no lap is processed behind the results.
TEST_F(WholeRace, AYellowPeriodStillOutAtTheFinishEndsWithTheRace) {
  pf::rng().seed64(6);
  signWith(7, 3);
  theSeason.RaceIndex = 2;
  ASSERT_TRUE(showRace(2));
  const int laps = objRace.Laps.Num;
  objRace.SCLap = laps - 2;
  bool yellowAtTheFinish = false;
  ScriptedPlayer player;
  player.pitLap = 0;
  const RaceRunStats stats = runShownRace(player, 500000, [&] {
    if (!objRace.Rewarded) {
      yellowAtTheFinish = objRace.Flag.Status == flagStatusYellow;
      return;
    }
    ASSERT_EQ(objRace.Laps.Curr, laps + 1);
    ASSERT_EQ(objRace.Flag.Status, flagStatusChequered);
  });
  ASSERT_TRUE(stats.reachedResults);
  EXPECT_TRUE(yellowAtTheFinish);
  EXPECT_EQ(stats.finishCalls, 1);
  runFramesUntil([] { return false; }, 3 * framesPerLap());
  EXPECT_EQ(objRace.Laps.Curr, laps + 1);
  EXPECT_EQ(objRace.FinishCalls, 1);
}
