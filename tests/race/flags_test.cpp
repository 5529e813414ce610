// The flag's states and wave, the safety-car incident, the yellow-flag period lap
// by lap and the field bunching behind the safety car.
#include <gtest/gtest.h>

#include <map>

#include "events/event_services.h"
#include "race/flags.h"
#include "race/frame_tick.h"
#include "race/headless_race.h"
#include "race/race_context.h"
#include "race/race_setup.h"
#include "race/standings.h"
#include "race_fixture.h"

using namespace kv;

class Flags : public RaceWorld {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    signWith(7, 3);
    ASSERT_TRUE(showRace(8));
  }
};

TEST_F(Flags, StatusSpriteWaveAndLapChanged) {
  FlagPanel& f = objRace.Flag;
  objRace.Laps.Curr = 4;
  f.Timer = 50;
  setRaceFlagStatus(flagStatusGreen, objRace);
  EXPECT_EQ(f.Sprite->sequence(), "Green");
  EXPECT_EQ(f.StartAnim, 50);
  EXPECT_EQ(f.LapChanged, 4);
  f.Timer = 80;
  setRaceFlagStatus(flagStatusYellow, objRace);
  EXPECT_EQ(f.Sprite->sequence(), "Green");  // yellow changes neither sprite nor wave
  EXPECT_EQ(f.StartAnim, 50);
  setRaceFlagStatus(flagStatusChequered, objRace);
  EXPECT_EQ(f.Sprite->sequence(), "Chequered");
  EXPECT_EQ(f.StartAnim, 80);
  // The wave shows for 165 frames, fading in over the first ten.
  f.StartAnim = f.Timer = 100;
  doFlagAnimation(objRace);  // s = 1
  EXPECT_TRUE(f.Sprite->isVisible);
  EXPECT_FLOAT_EQ(f.Sprite->alpha, 0.1f);
  EXPECT_FLOAT_EQ(f.Sprite->rotation, 164.0f / 165 * 60 - 45);
  for (int i = 2; i < 165; ++i) doFlagAnimation(objRace);
  EXPECT_TRUE(f.Sprite->isVisible);
  EXPECT_FLOAT_EQ(f.Sprite->alpha, 0.0f);
  doFlagAnimation(objRace);  // s = 165
  EXPECT_FALSE(f.Sprite->isVisible);
}

TEST_F(Flags, YellowPeriodTimeline) {
  // Lap by lap: S incident (flag yellow, processed green), S+1 yellow sprite and the
  // length drawn, green again after the lap S + Length + 1.
  for (uint64_t seed : {1, 2, 3, 4}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_TRUE(showRace(8));
    pf::rng().seed64(seed);
    const int S = 6;
    objRace.SCLap = S;
    std::map<int, int> flagAfterLap;
    std::map<int, std::string> spriteAfterLap;
    int lap = 0;
    ScriptedPlayer player;
    player.pitLap = 0;
    runShownRace(player, 500000, [&] {
      if (objRace.Laps.Curr != lap) {
        flagAfterLap[lap] = objRace.Flag.Status;
        spriteAfterLap[lap] = objRace.Flag.Sprite->sequence();
        lap = objRace.Laps.Curr;
      }
    });
    const int length = objRace.Flag.Length;
    ASSERT_TRUE(length == 3 || length == 4);
    EXPECT_EQ(flagAfterLap[S - 1], flagStatusGreen);
    EXPECT_EQ(flagAfterLap[S], flagStatusYellow);
    EXPECT_EQ(spriteAfterLap[S], "Green");
    EXPECT_EQ(spriteAfterLap[S + 1], "Yellow");
    for (int l = S; l <= S + length; ++l) EXPECT_EQ(flagAfterLap[l], flagStatusYellow) << "lap " << l;
    EXPECT_EQ(flagAfterLap[S + length + 1], flagStatusGreen);
    int stopped = 0;
    for (const auto& e : objRace.Standings) stopped += e.Outlap == S ? 1 : 0;
    EXPECT_TRUE(stopped == 1 || stopped == 2);
  }
}

TEST_F(Flags, TheFieldBunchesBehindTheSafetyCar) {
  objRace.Laps.Curr = 10;
  objRace.Flag.Status = flagStatusYellow;
  objRace.Flag.LapChanged = 8;
  objRace.Flag.Length = 4;  // lap 10 is an ordinary yellow lap
  for (auto& e : objRace.Standings) e.Tyre.CurrWear = 10;  // nobody pits
  // Gaps of 1, 3, 50, 200 and 400 behind the car ahead.
  const int gaps[] = {1, 3, 50, 200, 400};
  double score = 5000;
  for (int i = 1; i <= objRace.Standings.size(); ++i) {
    objRace.Standings[i].CurrLapScore = score;
    score -= gaps[(i - 1) % 5];
  }
  const RaceSimulatorRecord before = objRace;
  processYellowLap();
  // Each car closes on the car ahead as that car already stands after bunching: from
  // no more than 100 behind it ends 2 to 5 behind; from more than 150 it gains 100 to 150.
  for (int i = 2; i <= objRace.Standings.size(); ++i) {
    const double g = objRace.Standings[i - 1].CurrLapScore - before.Standings[i].CurrLapScore;
    const double gained = objRace.Standings[i].CurrLapScore - before.Standings[i].CurrLapScore;
    const double gapAfter = objRace.Standings[i - 1].CurrLapScore - objRace.Standings[i].CurrLapScore;
    if (g <= 100) {
      EXPECT_GE(gapAfter, 2) << i;
      EXPECT_LE(gapAfter, 5) << i;
    } else if (g > 150) {
      EXPECT_GE(gained, 100) << i;
      EXPECT_LE(gained, 150) << i;
    }
  }
  EXPECT_EQ(objRace.Laps.Curr, 11);
}

TEST_F(Flags, SafetyCarWithNoEligibleCarChangesNothing) {
  objRace.Laps.Curr = 5;
  for (auto& e : objRace.Standings)
    if (!isPlayerCar(e)) retireCar(e, 2);
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    pf::rng().seed64(seed);
    runSafetyCarIncident(5);
    EXPECT_NE(objRace.Flag.Status, flagStatusYellow);
    for (const auto& e : objRace.Standings) EXPECT_NE(e.Outlap, 5);
  }
}

TEST_F(Flags, UnderTheYellowFlagACalledStopOpensAtOnceUnlessTheRaceForbidsIt) {
  const int lastLap = currentCalendarRace().LapNum;
  struct Case {
    const char* what;
    int lap;
    int dueOffset;     // the stop's due lap relative to this lap
    int lastOpened;    // LastTriggered relative to this lap (1: never)
    bool held, otherOpen, retired;
    bool opens;
  };
  for (const Case& c : {Case{"called for the next lap", 10, 1, 1, false, false, false, true},
                        Case{"due this lap", 10, 0, 1, false, false, false, true},
                        Case{"due two laps on", 10, 2, 1, false, false, false, false},
                        Case{"opened the lap before", 10, 0, -1, false, false, false, false},
                        Case{"the race held (pause)", 10, 1, 1, true, false, false, false},
                        Case{"another event open", 10, 1, 1, false, true, false, false},
                        Case{"the player out", 10, 1, 1, false, false, true, false},
                        Case{"the last lap: the call stands", lastLap, 0, 1, false, false, false, true}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(showRace(8));
    EventRecord& stop = objRace.Event[eventTypePitStop];
    EventRecord& orders = objRace.Event[eventTypeOrders];
    objRace.Flag.Status = flagStatusYellow;
    objRace.Laps.Curr = c.lap;
    objRace.Timer = c.lap * 149;  // the lap's opening instant
    stop.WarningSent = c.lap + c.dueOffset;
    stop.LastTriggered = c.lastOpened == 1 ? 0 : c.lap + c.lastOpened;
    orders.WarningSent = c.lap;  // due on this lap as well
    eventHold = c.held;
    if (c.otherOpen) showEvent(eventTypeWeatherForecast, objRace);
    if (c.retired) retireCar(*playerRaceEntry(), c.lap - 1);
    const int openBefore = currEventType;

    processYellowFrame(150);
    if (c.opens) {
      EXPECT_EQ(currEventType, eventTypePitStop);
      EXPECT_EQ(stop.LastTriggered, c.lap);
      EXPECT_EQ(orders.WarningSent, -1) << "the event due on the stop's lap gives way";
    } else {
      EXPECT_EQ(currEventType, openBefore);
      EXPECT_EQ(orders.WarningSent, c.lap);
    }
    hideEvent(objRace);
  }
}
