// The race frame: the clock and its holds, the intro and the first-race tip, the
// results opening, and the ways a race ends (finish, quit, back key) being
// rewarded once.
#include <gtest/gtest.h>

#include "events/event_services.h"
#include "race/flags.h"
#include "race/frame_tick.h"
#include "race/headless_race.h"
#include "race/race_context.h"
#include "race/race_finish.h"
#include "race/race_setup.h"
#include "race/standings.h"
#include "race_fixture.h"
#include "screen/screen_services.h"
#include "shell/utilities.h"

using namespace kv;

class RaceFrame : public RaceWorld {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    signWith(7, 5);
    ASSERT_TRUE(showRace(2));
  }
  // Runs the race on from where it stands, events closed as a player would.
  RaceRunStats runToResults() {
    ScriptedPlayer p;
    p.pitLap = 0;
    return runShownRace(p);
  }
};

TEST_F(RaceFrame, TheStartLightsHoldTheClockAtOneOnLapOne) {
  startRace();
  EXPECT_TRUE(eventHold);
  EXPECT_EQ(currEventType, eventTypeStart);
  for (int i = 0; i < 40; ++i) runFrame();
  EXPECT_EQ(objRace.Laps.Curr, 1);
  EXPECT_EQ(objRace.Laps.DisplayTxt->text(), "1/" + std::to_string(objRace.Laps.Num));
  EXPECT_EQ(objRace.Timer, 1);
  hideEvent(objRace);
  setRaceFlagStatus(flagStatusGreen, objRace);
  for (int i = 0; i < 149; ++i) runFrame();
  EXPECT_EQ(objRace.Timer, 150);
  EXPECT_EQ(objRace.Laps.Curr, 2);  // lap 1 processed at 1 x 150
}

TEST_F(RaceFrame, APauseStretchesTheLapItFallsIn) {
  startRace();
  hideEvent(objRace);
  setRaceFlagStatus(flagStatusGreen, objRace);
  for (int i = 0; i < 100; ++i) runFrame();
  pauseRace();
  EXPECT_TRUE(eventHold);
  const int timer = objRace.Timer;
  for (int i = 0; i < 300; ++i) runFrame();
  EXPECT_EQ(objRace.Timer, timer);
  EXPECT_EQ(objRace.Laps.Curr, 1);
  SimulatorButtonOKListener();
  EXPECT_FALSE(eventHold);
  for (int i = 0; i < 150 - timer; ++i) runFrame();
  EXPECT_EQ(objRace.Laps.Curr, 2);
}

TEST_F(RaceFrame, IntroEndsOnFrameHundredWithTheFirstRaceTipOnce) {
  for (int f = 1; f <= 99; ++f) runFrame();
  EXPECT_TRUE(objRace.Intro.Group);
  EXPECT_NEAR(objRace.Intro.IntroImage->xScale, 0.94 + 65 * 0.001, 1e-4);
  runFrame();
  EXPECT_FALSE(objRace.Intro.Group);
  EXPECT_FALSE(objRace.MenuMessageDialog.Group->isVisible);  // race 2: no tip

  ASSERT_TRUE(showRace(1));
  for (int f = 1; f <= 100; ++f) runFrame();
  EXPECT_TRUE(objRace.MenuMessageDialog.Group->isVisible);
  EXPECT_EQ(objRace.MenuMessageDialog.DialogType, raceDialogTypeInfo2);
  SimulatorButtonOKListener();
  for (int f = 1; f <= 100; ++f) runFrame();
  EXPECT_FALSE(objRace.MenuMessageDialog.Group->isVisible);
}

TEST_F(RaceFrame, ResultsOpenOnceAfterTwoSecondsAndDoneLeavesOnce) {
  RaceRunStats stats = runToResults();
  ASSERT_TRUE(stats.reachedResults);
  EXPECT_GT(pf::clock().unixSeconds() - objRace.FinishTime, 2);
  for (const auto& row : objRace.TickerV) EXPECT_NE(row.Home, RowHome::Moving);
  // Every save of the season is counted on file.
  ASSERT_EQ(execSilent("CREATE TABLE saves (n INTEGER)"), 0);
  ASSERT_EQ(execSilent("CREATE TRIGGER counted AFTER UPDATE ON ovSeason BEGIN INSERT INTO saves VALUES (1); END"), 0);
  // OK hides the dialog; in the 100 ms before the menu comes back it must not reopen,
  // and a second press of Done must not leave the screen twice.
  SimulatorButtonOKListener();
  handleResultsOKButtonEvent();
  runFrame();
  EXPECT_FALSE(objRace.MenuMessageDialog.Group->isVisible);
  handleResultsOKButtonEvent();
  EXPECT_TRUE(runFramesUntil([] { return myGameStatus == gameStatusMainMenu; }, 20));
  for (int i = 0; i < 10; ++i) runFrame();
  EXPECT_EQ(selectNumber("SELECT COUNT(*) FROM saves"), 1);
  EXPECT_EQ(theSeason.RaceIndex, 2);  // the season stood at its first race
}

TEST_F(RaceFrame, AQuitAfterTheFlagChangesNothing) {
  ASSERT_TRUE(runToResults().reachedResults);
  const long long cash = thePlayer.Cash;
  const int points = theSeason.Points, index = theSeason.RaceIndex, bux = thePlayer.Bux;
  onKeyEvent("up", "back");
  SimulatorButtonOKListener();  // confirms the quit
  askQuitRace();
  SimulatorButtonOKListener();
  EXPECT_EQ(thePlayer.Cash, cash);
  EXPECT_EQ(theSeason.Points, points);
  EXPECT_EQ(theSeason.RaceIndex, index);
  EXPECT_EQ(thePlayer.Bux, bux);
  EXPECT_FALSE(objRace.DNF);
}

TEST_F(RaceFrame, TheBackKeyLeavesTheResultsInPlace) {
  // The quit question may not take the one dialog over the results: the player
  // would be left on a finished race with no way out.
  ASSERT_TRUE(runToResults().reachedResults);
  for (int press = 0; press < 2; ++press) {
    onKeyEvent("up", "back");
    runFrame();
    EXPECT_TRUE(objRace.MenuMessageDialog.Group->isVisible);
    EXPECT_EQ(objRace.MenuMessageDialog.DialogType, raceDialogTypeInfo);
  }
  handleResultsOKButtonEvent();
  EXPECT_TRUE(runFramesUntil([] { return myGameStatus == gameStatusMainMenu; }, 20));
}

TEST_F(RaceFrame, QuittingBeforeTheStartRetiresThePlayerOnLapZero) {
  const long long cash = thePlayer.Cash;
  askQuitRace();
  SimulatorButtonOKListener();
  const int n = objRace.Standings.size();
  const RaceStandingEntry& last = objRace.Standings[n];
  EXPECT_TRUE(isPlayerCar(last));
  EXPECT_FALSE(isRunning(last));
  EXPECT_EQ(last.Outlap, 0);
  EXPECT_TRUE(objRace.DNF);
  EXPECT_EQ(objRace.Flag.Status, flagStatusChequered);
  EXPECT_EQ(objRace.Laps.Curr, objRace.Laps.Num + 1);
  EXPECT_EQ(thePlayer.Cash - cash, prizeForPlace(n, n));  // no salary
  EXPECT_TRUE(eventHold);  // the race is over: the hold lasts until the screen closes
}

TEST_F(RaceFrame, ClosingAnotherDialogKeepsAnOpenEventsHold) {
  startRace();
  hideEvent(objRace);
  setRaceFlagStatus(flagStatusGreen, objRace);
  showEvent(eventTypePitStop, objRace);
  ASSERT_TRUE(eventHold);
  onKeyEvent("up", "back");  // the quit dialog over the pit stop
  SimulatorButtonCancelListener();
  EXPECT_TRUE(eventHold);
  pauseRace();
  SimulatorButtonOKListener();
  EXPECT_TRUE(eventHold);
  hideEvent(objRace);
  EXPECT_FALSE(eventHold);
}

TEST_F(RaceFrame, SeasonSummaryPlurals) {
  theSeason.Points = 0;
  for (auto& e : theSeason.WorldChamps) e.Points = 0;
  theSeason.TwentyCount = 1;
  theSeason.TenCount = 2;
  theSeason.PodiumCount = 1;
  theSeason.WinCount = 2;
  const int R = theRaces[7].size();
  auto k = [](const char* key) { return getText(key); };
  thePlayer.Language = "en";
  EXPECT_EQ(seasonSummaryText(), k("Main:34") + " 0 " + k("Main:35") + " " + std::to_string(R) + " " + k("Main:36") +
                                     " 1" + k("Main:37") + ", 2" + k("Main:38") + "s, " + k("Main:47") + "1 " +
                                     k("Main:39") + " " + k("Main:40") + " 2 " + k("Main:41") + "s. " + k("Main:42"));
  thePlayer.Language = "fr";
  EXPECT_EQ(seasonSummaryText().find(k("Main:41") + "s"), std::string::npos);
  thePlayer.Language = "de";
  EXPECT_EQ(seasonSummaryText().find(k("Main:38") + "s"), std::string::npos);
}
