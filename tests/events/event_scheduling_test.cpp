// The race schedule frame by frame on a staged race: when team orders are
// announced, when the scheduled events open, and that nothing opens twice or under
// a hold. Also the framework's closing with nothing open.
#include "events_fixture.h"
#include "platform/audio.h"
#include "race/flags.h"
#include "race/race_context.h"
#include "race/race_text.h"

using namespace kv;

class Schedule : public EventRace {
 protected:
  void SetUp() override {
    EventRace::SetUp();
    showRaceOf(7, 3, 2, 50);
    startRace();
    hideEvent(objRace);
    setRaceFlagStatus(flagStatusGreen, objRace);
  }
  // The race at lap `lap`, its frame counter on (or just past) the lap's opening instant.
  void atLap(int lap, bool instant) {
    objRace.Laps.Curr = lap;
    objRace.Timer = lap * 149 + (instant ? 0 : 1);
  }
  // The team-mate right behind the player, or far back.
  void mateAdjacent(bool adjacent) {
    for (auto& e : objRace.Standings) e.CurrLapScore = 100;
    me().CurrLapScore = 500;
    objRace.Standings[teamMateStanding()].CurrLapScore = adjacent ? 499 : 0;
    updateStandings(standingTypeRace, CompareAndUpdate);
  }
  EventRecord& orders() { return event(eventTypeOrders); }
  EventRecord& stop() { return event(eventTypePitStop); }
};

TEST_F(Schedule, TeamOrdersAreAnnouncedOnlyWhenEveryConditionHolds) {
  thePlayer.DrivePreference = 0;  // the challenges' own warnings aside
  struct Case {
    const char* what;
    int lap;
    bool adjacent;
    int flag;
    bool retired;
    int stopDueNextLap;  // pit stop already due on lap + 1
    bool warned;
  };
  for (const Case& c : {Case{"past 55 %", 28, true, flagStatusGreen, false, false, true},
                        Case{"before 55 %", 27, true, flagStatusGreen, false, false, false},
                        Case{"team-mate away", 30, false, flagStatusGreen, false, false, false},
                        Case{"one lap left", 49, true, flagStatusGreen, false, false, false},
                        Case{"second-last lap may still be announced", 48, true, flagStatusGreen, false, false, true},
                        Case{"yellow flag", 30, true, flagStatusYellow, false, false, false},
                        Case{"player out", 30, true, flagStatusGreen, true, false, false},
                        Case{"lap taken by the pit stop", 30, true, flagStatusGreen, false, true, false}}) {
    SCOPED_TRACE(c.what);
    orders().WarningSent = -1;
    orders().NumComplete = 0;
    stop().WarningSent = c.stopDueNextLap ? c.lap + 1 : -1;
    me().Retired = false;
    mateAdjacent(c.adjacent);
    if (c.retired) retireCar(me(), c.lap - 1);
    setRaceFlagStatus(c.flag, objRace);
    atLap(c.lap, false);
    objRace.Turn.NewMessage = "";
    objRace.Turn.NewMessageRank = 300;  // a warning overwrites whatever is pending
    triggerEvent(objRace, 150);
    EXPECT_EQ(orders().WarningSent, c.warned ? c.lap + 1 : -1);
    EXPECT_EQ(objRace.Turn.NewMessage, c.warned ? "MULTI-21" : "");
    EXPECT_EQ(currEventType, 0) << "a warning opens nothing";
  }
}

TEST_F(Schedule, AnAnnouncedEventOpensOnceAtItsInstantAndNeverUnderAHold) {
  mateAdjacent(false);
  orders().WarningSent = 31;
  atLap(31, false);
  triggerEvent(objRace, 150);
  EXPECT_EQ(currEventType, 0) << "not the opening instant";

  atLap(31, true);
  eventHold = true;  // the pause dialog is open on the instant
  triggerEvent(objRace, 150);
  EXPECT_EQ(currEventType, 0) << "nothing opens under a hold";
  eventHold = false;
  showEvent(eventTypeWeatherForecast, objRace);
  triggerEvent(objRace, 150);
  EXPECT_EQ(currEventType, eventTypeWeatherForecast) << "nor over another open event";
  hideEvent(objRace);

  // The instant lasted through the hold; now it opens, once.
  triggerEvent(objRace, 150);
  EXPECT_EQ(currEventType, eventTypeOrders);
  EXPECT_EQ(orders().NumComplete, 1);
  hideEvent(objRace);
  triggerEvent(objRace, 150);  // still the same frame counter
  EXPECT_EQ(currEventType, 0);
  EXPECT_EQ(orders().NumComplete, 1);
}

TEST_F(Schedule, APitStopOpensAtMostOnceInTwoLapsAndTakesItsLap) {
  thePlayer.DrivePreference = 0;  // no challenge warned in between
  mateAdjacent(false);
  stop().WarningSent = 20;
  orders().WarningSent = 20;
  atLap(20, true);
  triggerEvent(objRace, 150);
  ASSERT_EQ(currEventType, eventTypePitLimiter) << "the pit sequence begins with the limiter";
  EXPECT_EQ(stop().LastTriggered, 20);
  EXPECT_EQ(orders().WarningSent, -1) << "called off, to be announced again";
  hideEvent(objRace);
  triggerEvent(objRace, 150);
  EXPECT_EQ(currEventType, 0) << "not twice on one lap";

  // A change chosen on the lap of that stop is announced for the next lap but not made there.
  stop().WarningSent = 21;
  atLap(21, true);
  triggerEvent(objRace, 150);
  EXPECT_EQ(currEventType, 0);
  stop().WarningSent = 23;
  atLap(23, true);
  triggerEvent(objRace, 150);
  EXPECT_EQ(currEventType, eventTypePitLimiter);
}

TEST_F(Schedule, ClosingWithNothingOpenStillReleasesTheRace) {
  thePlayer.SfxVolume = 80;
  eventHold = true;
  currEventType = 0;
  EXPECT_TRUE(processEvent(0, objRace));
  EXPECT_TRUE(hideEvent(objRace));
  EXPECT_FALSE(eventHold);
  EXPECT_TRUE(pf::isFading(sndChannelSfxBg));
  for (int i = 0; i < 40; ++i) runFrame();
  EXPECT_NEAR(pf::getVolume(sndChannelSfxBg), 0.8 / 4, 1e-6);
}
