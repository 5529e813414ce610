// The race schedule frame by frame on a staged race: when team orders are
// announced, when the scheduled events open, and that nothing opens twice or under
// a hold. Also the framework's closing with nothing open.
#include "events_fixture.h"
#include "platform/audio.h"
#include "race/flags.h"
#include "race/race_context.h"
#include "race/race_text.h"
#include "screen/screen_services.h"
#include "shell/utilities.h"

using namespace kv;

class Schedule : public EventRace {
 protected:
  void SetUp() override {
    EventRace::SetUp();
    nextRace();
  }
  // A race of 50 laps under the green flag, the start lights closed.
  void nextRace() {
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

// The back key's question lets the race run on: an event due on a lap whose
// opening instant passes under it comes on the next lap (the radio said "next
// lap"), or is called off when that lap is already taken. The pause holds the race,
// and with it the instant: the event opens on its own lap once the pause ends.
class OpeningMoment : public Schedule {
 protected:
  // Only `type` is due, on lap 31; the other one-off events have been shown already.
  EventRecord& dueOn31(int type) {
    mateAdjacent(false);
    for (int t : {int(eventTypeAvoid), objRace.DriveChallenge, int(eventTypeOrders)}) {
      event(t).WarningSent = -1;
      event(t).NumComplete = t == type ? 0 : 1;
    }
    event(type).WarningSent = 31;
    atLap(31, true);
    return event(type);
  }
  // The avoid challenge, the race's chicane or hairpin, team orders.
  static int typeOf(int which) {
    return which == 0 ? eventTypeAvoid : which == 1 ? objRace.DriveChallenge : eventTypeOrders;
  }
};

TEST_F(OpeningMoment, UnderTheBackKeysQuestionTheEventComesOnTheNextLap) {
  thePlayer.DrivePreference = 1;
  // A fresh race for each case: a one-off event is gone once it has opened.
  for (int which = 0; which < 3; ++which, nextRace()) {
    const int type = typeOf(which);
    SCOPED_TRACE("event type " + std::to_string(type));
    EventRecord& rec = dueOn31(type);
    ASSERT_TRUE(onKeyEvent("up", "back"));
    ASSERT_TRUE(objRace.MenuMessageDialog.Group->isVisible);
    ASSERT_FALSE(eventHold) << "the race runs on behind the question";
    triggerEvent(objRace, 150);
    EXPECT_EQ(currEventType, 0) << "nothing opens under the question";
    EXPECT_EQ(rec.WarningSent, 32);
    EXPECT_EQ(rec.NumComplete, 0);
    ASSERT_TRUE(SimulatorButtonCancelListener());
    atLap(31, false);
    triggerEvent(objRace, 150);
    EXPECT_EQ(currEventType, 0);
    atLap(32, true);
    triggerEvent(objRace, 150);
    EXPECT_EQ(currEventType, type) << "it opens on the next lap's instant";
    EXPECT_EQ(rec.NumComplete, 1);
    hideEvent(objRace);
  }
}

TEST_F(OpeningMoment, UnderTheBackKeysQuestionAnEventWhoseNextLapIsTakenIsCalledOff) {
  thePlayer.DrivePreference = 1;
  EventRecord& rec = dueOn31(eventTypeAvoid);
  stop().WarningSent = 32;  // a stop called for the next lap
  ASSERT_TRUE(onKeyEvent("up", "back"));
  triggerEvent(objRace, 150);
  EXPECT_EQ(currEventType, 0);
  EXPECT_EQ(rec.WarningSent, -1) << "to be announced again for a later free lap";
  EXPECT_EQ(stop().WarningSent, 32);
}

TEST_F(OpeningMoment, UnderThePauseTheEventOpensOnItsOwnLapOnceThePauseEnds) {
  thePlayer.DrivePreference = 1;
  // A fresh race for each case: a one-off event is gone once it has opened.
  for (int which = 0; which < 3; ++which, nextRace()) {
    const int type = typeOf(which);
    SCOPED_TRACE("event type " + std::to_string(type));
    EventRecord& rec = dueOn31(type);
    ASSERT_TRUE(pauseRace());
    ASSERT_TRUE(eventHold);
    for (int frame = 0; frame < 30; ++frame) triggerEvent(objRace, 150);  // the held counter keeps its instant
    EXPECT_EQ(currEventType, 0) << "nothing opens under the pause";
    EXPECT_EQ(rec.WarningSent, 31);
    ASSERT_TRUE(SimulatorButtonOKListener());
    ASSERT_FALSE(eventHold);
    triggerEvent(objRace, 150);
    EXPECT_EQ(currEventType, type) << "the instant lasted through the pause";
    EXPECT_EQ(rec.NumComplete, 1);
    hideEvent(objRace);
  }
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
