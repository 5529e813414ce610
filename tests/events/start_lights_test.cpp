// The start lights on a shown race: grading of the pedal press, the best start,
// and the close 30 ticks after the press that hands over to the running race.
#include "events/event_rules.h"
#include "events_fixture.h"
#include "platform/toast.h"
#include "race/flags.h"

using namespace kv;

// Each test opens the lights event with startRace, advances its timer tick by tick with stepEvent,
// and taps the pedal between ticks, so every reaction time is an exact number of steps. The
// results are read back from the event record, the player's score delta and the stored best start.
// A race must be shown and started before the lights can be stepped.
class StartLights : public EventRace {
 protected:
  EventRecord& lights() { return event(eventTypeStart); }
  void stepToLightsOut() {
    // Stops on the very tick the lights go out, where SweetSpotStart equals Timer, so a following
    // stepEvent(n) makes the reaction exactly n ticks. The limit of 400 ends the loop if the
    // lights never reach 6.
    for (int i = 0; i < 400 && lights().Sequence != 6; ++i) stepEvent(1);
    ASSERT_EQ(lights().Sequence, 6);
    ASSERT_EQ(lights().SweetSpotStart, lights().Timer);
  }
  void pressPedal() { ASSERT_TRUE(pf::tapOn("StartPedal")); }
};

TEST_F(StartLights, APressBeforeTheFirstLightIsAJumpStartAndIsNotLost) {
  showRaceOf();
  startRace();
  ASSERT_EQ(currEventType, eventTypeStart);
  ASSERT_TRUE(eventHold);
  pressPedal();  // tick 0: before the lights even step
  EXPECT_EQ(me().NewScoreDelta, -25);
  EXPECT_EQ(textOf(objRace.Turn.DisplayTxt), getText("Event:79"));
  stepEvent(29);
  EXPECT_EQ(currEventType, eventTypeStart) << "the 30 ticks of grace run from the press";
  EXPECT_EQ(lights().Sequence, 1) << "after a jump start the lights never step on";
  stepEvent(1);
  EXPECT_EQ(currEventType, 0);
  EXPECT_FALSE(eventHold);
  EXPECT_FALSE(lights().Group) << "the start lights are destroyed when closed";
  EXPECT_EQ(objRace.Flag.Status, flagStatusGreen);
  EXPECT_EQ(thePlayer.StartTimeBest, 0);
  // The streamed front() is evaluated only when the check fails, so it is not called on an empty
  // history.
  EXPECT_TRUE(pf::toastHistory().empty()) << pf::toastHistory().front();
}

TEST_F(StartLights, ReactionGradesAndBestStart) {
  struct Case {
    int delay;       // ticks from lights out to the press
    int bestBefore;  // 0: none yet
    int delta;
    int bestAfter;
  };
  for (const Case& c : {Case{0, 0, 3, 0},      // the same tick as lights out: no best, which needs 1 tick
                        Case{40, 0, -25, 40},  // the first timed start becomes the best, whatever its grade
                        Case{9, 20, 2, 9}, Case{17, 12, 0, 12}, Case{24, 30, 0, 24}}) {
    SCOPED_TRACE("delay " + std::to_string(c.delay) + ", best " + std::to_string(c.bestBefore));
    showRaceOf();
    thePlayer.StartTimeBest = c.bestBefore;
    // SetUp clears the toasts once per test, not per case; without this, an earlier case's toast
    // would break the empty-history check below.
    pf::resetToast();
    startRace();
    stepToLightsOut();
    stepEvent(c.delay);
    pressPedal();
    EXPECT_EQ(me().NewScoreDelta, c.delta);
    stepEvent(30);
    EXPECT_EQ(currEventType, 0);
    EXPECT_EQ(thePlayer.StartTimeBest, c.bestAfter);
    if (c.bestAfter != c.bestBefore)
      EXPECT_EQ(pf::currentToast(),
                "New personal best start time " + formatTime(double(c.bestAfter), timeTypeTenths) + "s!");
    else
      EXPECT_TRUE(pf::toastHistory().empty());
  }
}

TEST_F(StartLights, WaitsForThePressAndASecondPressGradesAgain) {
  showRaceOf();
  thePlayer.StartTimeBest = 15;
  startRace();
  stepToLightsOut();
  stepEvent(300);
  EXPECT_EQ(currEventType, eventTypeStart) << "without a press the race does not begin";
  EXPECT_EQ(textOf(lights().TimerTxt), formatTime(300.0, timeTypeTenths) + " (" + getText("Event:102") + ": " +
                                            formatTime(15.0, timeTypeTenths) + ")");

  showRaceOf();
  startRace();
  stepToLightsOut();
  stepEvent(5);
  pressPedal();
  EXPECT_EQ(me().NewScoreDelta, 3);
  stepEvent(20);
  pressPedal();  // 25 ticks after lights out
  EXPECT_EQ(me().NewScoreDelta, -25) << "the later press replaces the bonus";
  // The first press alone would close the event 5 + 30 = 35 ticks after lights out. The second, at
  // 25, moves that to 55, so it is still open at 54.
  stepEvent(29);
  EXPECT_EQ(currEventType, eventTypeStart) << "the second press restarts the 30-tick wait";
  stepEvent(1);
  EXPECT_EQ(currEventType, 0);
}

TEST_F(StartLights, LightsStepEvery30TicksAndGoOutAtTheDrawnTick) {
  showRaceOf();
  startRace();
  const int out = 120 + 30 * lights().FinalLightTime;
  for (int tick = 1; tick <= out; ++tick) {
    stepEvent(1);
    // Integer division gives 1 up to tick 29, 2 at tick 30 and 5 at tick 120, held until out. With
    // FinalLightTime 2, out is 180.
    const int expected = tick >= out ? 6 : std::min(5, 1 + tick / 30);
    ASSERT_EQ(lights().Sequence, expected) << "tick " << tick;
  }
  EXPECT_EQ(lights().SweetSpotStart, out);
}
