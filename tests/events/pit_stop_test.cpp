// The player's pit stop on a shown race: countdown and clock timing, the drive-in,
// the wheel order, the grade, the tyres fitted once, the report once and the close.
#include "events/event_rules.h"
#include "events_fixture.h"
#include "online/game_network.h"
#include "race/race_context.h"
#include "race/flags.h"

using namespace kv;

class PitStop : public EventRace {
 protected:
  void SetUp() override {
    EventRace::SetUp();
    showRaceOf();
    const CalendarRace& race = currentCalendarRace();
    objRace.Laps.Curr = 10;
    setRaceFlagStatus(flagStatusGreen, objRace);
    me().Tyre.Index = race.OptionTyreIndex;
    me().Tyre.NextChange = race.PrimeTyreIndex;
    me().NewScoreDelta = 0;
    score0 = me().CurrLapScore;
    history0 = me().Tyre.History.size();
    showEvent(eventTypePitStop, objRace);
  }
  EventRecord& stop() { return event(eventTypePitStop); }
  bool targetShown() { return shown(pf::Ref<pf::DisplayObject>(stop().PitTapper)); }

  double score0 = 0;
  int history0 = 0;
};

TEST_F(PitStop, CountdownClockAndTimeOutTiming) {
  ASSERT_EQ(currEventType, eventTypePitStop);
  const int submitted = leaderboardSubmissionCount();
  int closedAt = 0;
  for (int frame = 1; frame <= 800 && closedAt == 0; ++frame) {
    const bool runningBefore = stop().IntroDone && stop().FinishTime == 0;
    const int tickBefore = stop().Timer;
    stepEvent(1);
    if (currEventType == 0) {
      closedAt = stop().Timer;
      break;
    }
    const int tick = stop().Timer;
    ASSERT_EQ(tick, frame);
    if (tick < kPlayStart) {
      ASSERT_EQ(textOf(stop().CountEmbTxt), countdownTextAt(tick)) << "tick " << tick;
    }
    ASSERT_EQ(stop().IntroDone, tick >= kPlayStart && tick < kPlayTimeOut) << "tick " << tick;
    // The clock runs only while play runs.
    const std::string clock = textOf(stop().TimerTxt);
    ASSERT_EQ(clock, runningBefore ? playClockText(tickBefore - kPlayStart) : "0:00") << "tick " << tick;
  }
  EXPECT_EQ(closedAt, kLastCloseTick);
  EXPECT_EQ(stop().FinishTime, kPlayTimeOut);
  EXPECT_FALSE(eventHold);
  // A time-out still fits the tyres, costs the pit time and grades -5; all once.
  EXPECT_EQ(me().Tyre.Index, currentCalendarRace().PrimeTyreIndex);
  EXPECT_EQ(me().Tyre.NextChange, 0);
  EXPECT_EQ(me().Tyre.History.size(), history0 + 1);
  EXPECT_EQ(me().Tyre.NumPitStops, 1);
  EXPECT_EQ(me().Tyre.TotalPitTime, timeToPit);
  EXPECT_EQ(me().Tyre.CurrWear, 10);
  EXPECT_DOUBLE_EQ(me().CurrLapScore, score0 - timeToPit);
  EXPECT_EQ(me().NewScoreDelta, -5);
  EXPECT_TRUE(me().Tyre.MandatoryChangeComplete);
  EXPECT_EQ(leaderboardSubmissionCount(), submitted + 1);
  EXPECT_EQ(objRace.Laps.Actions[10].P, 1);
  EXPECT_EQ(textOf(objRace.Tyre.StatusDisplayTxt), "100%");
  EXPECT_EQ(textOf(stop().FinishTxt2), getText("Event:48"));
}

TEST_F(PitStop, FastTappingOnTheWheelsInOrder) {
  me().NewScoreDelta = -50;  // a pit-lane limiter result still pending
  while (!targetShown() && stop().Timer < 400) stepEvent(1);
  // On a screen 480 high the car needs 19 frames of play; the target shows in the 20th.
  EXPECT_EQ(stop().Timer, kPlayStart + 20);
  std::vector<std::pair<float, float>> served;
  for (int tap = 1; tap <= 4; ++tap) {
    served.push_back({stop().PitTapper->x, stop().PitTapper->y});
    ASSERT_TRUE(pf::tapOn("PitTapper")) << "tap " << tap;
  }
  EXPECT_FALSE(targetShown());
  EXPECT_FALSE(pf::tapOn("PitTapper"));
  // Front left and rear right first (either way round), then front right and rear left.
  auto isDiagonal = [](std::pair<float, float> p) { return (p.first == 94 && p.second == 137) || (p.first == 229 && p.second == 374); };
  EXPECT_TRUE(isDiagonal(served[0]) && isDiagonal(served[1]) && served[0] != served[1]);
  EXPECT_TRUE(!isDiagonal(served[2]) && !isDiagonal(served[3]) && served[2] != served[3]);

  stepEvent(1);
  ASSERT_EQ(stop().FinishTime, kPlayStart + 21);
  EXPECT_EQ(me().NewScoreDelta, -40);
  EXPECT_EQ(textOf(stop().FinishTxt1), getText("Event:42") + " " + playClockText(21) + " " + getText("Event:43"));
  EXPECT_EQ(textOf(stop().FinishTxt2), getText("Event:44"));
  while (currEventType == eventTypePitStop && stop().Timer < 800) stepEvent(1);
  EXPECT_EQ(stop().Timer, eventCloseTick(kPlayStart + 21));
  EXPECT_EQ(stop().Timer % kEventSecond, 0);
  EXPECT_EQ(me().Tyre.NumPitStops, 1) << "the tyres are fitted once";
  EXPECT_EQ(me().NewScoreDelta, -40) << "graded once";

  // The record serves the next stop from a fresh countdown.
  objRace.Laps.Curr = 20;
  me().Tyre.NextChange = currentCalendarRace().OptionTyreIndex;
  showEvent(eventTypePitStop, objRace);
  EXPECT_EQ(stop().Timer, 0);
  EXPECT_EQ(textOf(stop().CountEmbTxt), "5");
  EXPECT_FALSE(targetShown());
  EXPECT_FALSE(stop().PitExited);
}
