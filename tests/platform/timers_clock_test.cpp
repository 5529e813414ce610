// Timers and transitions on the one clock: due times, repeats, cancellation,
// completion and targets that are removed.
#include <string>
#include <vector>

#include "widgets_test_support.h"

using namespace pf;

namespace {

using TimersTest = pftest::EngineTest;

// Each test schedules work on the virtual clock, then steps it with frames() or runMs(), so
// callbacks run inside updateTimers() and real time plays no part. A frame is about 33.3 ms, and
// due times are only noticed at frame ends. Callbacks write to locals captured by reference, which
// the expectations read between steps. Plain timers come first, then transitions and value tweens
// on the same clock.
TEST_F(TimersTest, OneShotFiresOnceWhenDue) {
  int fired = 0;
  performWithDelay(100, [&] { ++fired; });
  frames(2);  // 66.7 ms
  EXPECT_EQ(fired, 0);
  frames(1);  // 100 ms
  EXPECT_EQ(fired, 1);
  frames(30);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(activeTimerCount(), 0u);
}

TEST_F(TimersTest, RepeatingTimerRunsItsIterationsOrForever) {
  int three = 0, forever = 0;
  performWithDelay(100, [&] { ++three; }, 3);
  TimerId f = performWithDelay(100, [&] { ++forever; }, 0);
  // runMs() adds one frame, reaching about 1033 ms at most: the tenth repeat is due at 1000 and
  // the eleventh at 1100.
  runMs(1000);
  EXPECT_EQ(three, 3);
  EXPECT_EQ(forever, 10);
  EXPECT_TRUE(timerActive(f));
}

TEST_F(TimersTest, DelayShorterThanAFrameFiresOncePerFrame) {
  int fired = 0;
  // Missed repeats are not made up: five frames span 166 ms but give five calls.
  performWithDelay(1, [&] { ++fired; }, 0);
  frames(5);
  EXPECT_EQ(fired, 5);
}

TEST_F(TimersTest, CancelledTimerNeverFiresEvenFromAnotherCallbackInTheSameFrame) {
  int fired = 0;
  TimerId victim = 0;
  // Captured by reference because victim gets its id only on the next line. Both timers fall due
  // in the frame ending at 66.7 ms, and the earlier one must still stop the later.
  performWithDelay(50, [&] { cancelTimer(victim); });
  victim = performWithDelay(60, [&] { ++fired; });
  frames(3);
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(cancelTimer(victim));
}

TEST_F(TimersTest, TransitionMovesToItsTargetsAndCompletesOnce) {
  auto box = newRect(nullptr, 0, 0, 10, 10);
  int done = 0;
  TransitionSpec params;
  params.timeMs = 300;
  params.alpha = 0.0f;
  // x and y hold the centre, so a 10-wide box at left 0 starts at x = 5.
  params.x = 105.0f;
  params.onComplete = [&] { ++done; };
  transitionTo(box, params);
  runMs(150);
  EXPECT_GT(box->alpha, 0.0f);
  EXPECT_LT(box->alpha, 1.0f);
  runMs(200);
  EXPECT_FLOAT_EQ(box->alpha, 0.0f);
  EXPECT_FLOAT_EQ(box->x, 105.0f);
  EXPECT_FLOAT_EQ(box->y, 5.0f);  // untouched
  runMs(200);
  EXPECT_EQ(done, 1);
}

TEST_F(TimersTest, CancelledTransitionStopsWhereItIsWithoutCompletion) {
  auto box = newRect(nullptr, 0, 0, 10, 10);
  bool done = false;
  TransitionSpec params;
  params.timeMs = 300;
  params.xScale = 3.0f;
  params.onComplete = [&] { done = true; };
  TransitionId id = transitionTo(box, params);
  runMs(100);
  float partway = box->xScale;
  EXPECT_TRUE(cancelTransition(id));
  runMs(400);
  EXPECT_FLOAT_EQ(box->xScale, partway);
  EXPECT_FALSE(done);

  // No frame runs between start and cancel, so the scale must still equal partway.
  transitionTo(box, params);
  cancelTransitionsOf(box.get());
  runMs(400);
  EXPECT_FLOAT_EQ(box->xScale, partway);
}

TEST_F(TimersTest, RemovedObjectEndsItsTransitionSilently) {
  auto box = newRect(nullptr, 0, 0, 10, 10);
  bool done = false;
  TransitionSpec params;
  params.timeMs = 300;
  params.alpha = 0.0f;
  params.onComplete = [&] { done = true; };
  transitionTo(box, params);
  runMs(100);
  box.remove();
  runMs(400);
  EXPECT_FALSE(done);
  EXPECT_EQ(activeTimerCount(), 0u);
  EXPECT_EQ(transitionTo(box, params), 0);  // nothing to move
}

TEST_F(TimersTest, DelayedTransitionStartsFromTheValuesAtItsStart) {
  auto box = newRect(nullptr, 0, 0, 10, 10);
  TransitionSpec params;
  params.delayMs = 200;
  params.timeMs = 100;
  params.x = 0.0f;
  transitionTo(box, params);
  frames(3);  // 100 ms
  box->x = 50;  // moved by the game before the transition began
  frames(4);    // 233 ms: a third of the way
  // The transition begins at 200 ms, so 33.3 of its 100 ms have passed and x is 50 * 2/3 = 33.3.
  // Had it kept the x of 5 from the call, x would be near 3.3.
  EXPECT_NEAR(box->x, 50.0f * 2 / 3, 0.5f);
  runMs(200);
  EXPECT_FLOAT_EQ(box->x, 0.0f);
}

TEST_F(TimersTest, ValueTweenReportsEveryFrameAndEndsExactlyOnTarget) {
  std::vector<double> seen;
  bool done = false;
  tweenValue(1.0, 0.0, 100, [&](double v) { seen.push_back(v); }, [&] { done = true; });
  runMs(300);
  ASSERT_GE(seen.size(), 3u);
  // Sorted when read backwards means the values never rise on the way from 1 to 0.
  EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));
  EXPECT_DOUBLE_EQ(seen.back(), 0.0);
  EXPECT_TRUE(done);
}

}  // namespace
