// The events' rules as tables: clock and countdown timing, grade boundaries, the
// forecast's blocks, the team-orders outcomes and the mandatory tyre change.
#include <gtest/gtest.h>

#include "events/event_rules.h"

using namespace kv;

// Checks the event rules as pure functions: timing first, then grades, forecast, team orders and
// tyre change, with inputs passed in directly, including the random draw and the weather, so
// results repeat exactly. An event counts down to tick 198, plays until 660 at the latest and
// closes on a whole second of 33 ticks. A finish at 232 gives 232 + 132 = 364, which moves up to
// 396, while 231 lands on 363 and stays. The play clock starts from 0 at tick 198, so its longest
// reading is 462 ticks, or 14.00.
TEST(EventTiming, CountdownClockAndClosingTicks) {
  struct Case {
    int tick;
    const char* countdown;
  };
  for (const Case& c : {Case{0, "5"}, {32, "5"}, {33, "4"}, {66, "3"}, {99, "2"}, {132, "1"}, {164, "1"},
                        {165, "GO!"}, {197, "GO!"}, {198, "GO!"}})
    EXPECT_EQ(countdownTextAt(c.tick), c.countdown) << "tick " << c.tick;

  struct Clock {
    int playTicks;
    const char* text;
  };
  for (const Clock& c : {Clock{0, "0.00"}, {1, "0.03"}, {32, "0.97"}, {33, "1.00"}, {40, "1.21"}, {66, "2.00"},
                         {462, "14.00"}})
    EXPECT_EQ(playClockText(c.playTicks), c.text) << c.playTicks << " ticks";

  struct Close {
    int finish;
    int closes;
  };
  // The first multiple of 33 at least 132 ticks after the end; a time-out closes at 792.
  for (const Close& c : {Close{219, 363}, {231, 363}, {232, 396}, {264, 396}, {659, 792}, {660, 792}})
    EXPECT_EQ(eventCloseTick(c.finish), c.closes) << "finished at " << c.finish;
  EXPECT_EQ(kPlayTimeOut - kPlayStart, 462);
}

// Bands are 8 ticks wide after the first, ending at 8, 16 and 24. Going before the lights are out
// costs 25 whatever the reaction, so an early 0 does not count as a perfect start. A start worth 0
// still counts as good; only the -25 grade does not.
TEST(EventGrades, StartLightsBoundaries) {
  struct Case {
    bool lightsOut;
    int reaction;
    int delta;
    const char* key;
  };
  for (const Case& c : {Case{true, 0, 3, "Event:76"}, {true, 8, 3, "Event:76"}, {true, 9, 2, "Event:77"},
                        {true, 16, 2, "Event:77"}, {true, 17, 0, "Event:78"}, {true, 24, 0, "Event:78"},
                        {true, 25, -25, "Event:79"}, {true, 400, -25, "Event:79"}, {false, 0, -25, "Event:79"},
                        {false, 5, -25, "Event:79"}}) {
    const EventGrade g = startLightsGrade(c.lightsOut, c.reaction);
    EXPECT_EQ(g.scoreDelta, c.delta) << c.reaction << (c.lightsOut ? "" : " early");
    EXPECT_STREQ(g.textKey, c.key);
    EXPECT_EQ(g.good, c.delta > -25);
  }
}

// The verdict keys and scores match those of the timed driving challenges, but the limits are
// fixed tick counts instead of distances from a base: 66 ticks, or 2.00 seconds, is the last
// perfect stop and 99, or 3.00, the last that gains anything.
TEST(EventGrades, PitStopBoundaries) {
  struct Case {
    int ticks;
    int delta;
    const char* key;
  };
  for (const Case& c : {Case{21, 10, "Event:44"}, {66, 10, "Event:44"}, {67, 5, "Event:45"}, {72, 5, "Event:45"},
                        {73, 3, "Event:46"}, {78, 3, "Event:46"}, {79, 1, "Event:47"}, {99, 1, "Event:47"},
                        {100, -5, "Event:48"}, {462, -5, "Event:48"}}) {
    const EventGrade g = pitStopGrade(c.ticks);
    EXPECT_EQ(g.scoreDelta, c.delta) << c.ticks << " ticks";
    EXPECT_STREQ(g.textKey, c.key);
  }
}

namespace {

// Turns the blocks into one line for comparison, marking those out of the engineer's reach with a
// question mark. Blocks that write nothing are left out, so they need a check of their own, and
// each entry ends in a space that the expected strings must carry too.
std::string describe(const std::vector<ForecastBlock>& blocks) {
  std::string s;
  for (const ForecastBlock& b : blocks) {
    if (!b.writes) continue;
    s += std::to_string(b.first) + "-" + std::to_string(b.last) + (b.inReach ? "" : "?") + " ";
  }
  return s;
}

}  // namespace

// Blocks start on the lap after the current one and end on multiples of five, except that the
// sixth runs to the finish and the race's end cuts any block short. From lap 23 the first is
// 24-25; from lap 1 of 50 the sixth is 26-50. A block of a single lap writes nothing, hence the
// empty result at lap 49.
TEST(ForecastBlocks, LapRangesAndReach) {
  auto dry = [](int) { return 2; };
  struct Case {
    int lap, laps, level;
    const char* blocks;
  };
  for (const Case& c : {
           Case{1, 50, 2, "2-5 6-10? 11-15? 16-20? 21-25? 26-50? "},
           Case{1, 50, 10, "2-5 6-10 11-15 16-20 21-25 26-50 "},
           Case{23, 50, 6, "24-25 26-30 31-35 36-40? 41-45? 46-50? "},
           Case{4, 50, 4, "6-10 11-15? 16-20? 21-25? 26-50? "},  // the block of lap 5 alone writes nothing
           Case{44, 50, 1, "46-50? "},
           Case{49, 50, 10, ""},
           Case{50, 50, 10, ""},
           Case{1, 8, 10, "2-5 6-8 "},
           Case{2, 4, 10, "3-4 "},
       }) {
    EXPECT_EQ(describe(forecastBlocks(c.lap, c.laps, c.level, dry)), c.blocks)
        << "lap " << c.lap << " of " << c.laps << ", engineer " << c.level;
  }
  // Lap 4: the lap-5 block is still counted, so 6-10 is block 2 and needs level 4.
  auto blocks = forecastBlocks(4, 50, 4, dry);
  ASSERT_GE(blocks.size(), 2u);
  EXPECT_FALSE(blocks[0].writes);
  EXPECT_EQ(blocks[1].k, 2);
  EXPECT_TRUE(blocks[1].inReach);

  // Block k needs engineer level 2k, but no more than 10: block 4 fails at 7 and opens at 8, and
  // block 6 opens at 10 where doubling would ask for 12.
  struct Reach {
    int k, level;
    bool seen;
  };
  for (const Reach& r : {Reach{1, 1, false}, {1, 2, true}, {2, 3, false}, {2, 4, true}, {3, 6, true},
                         {4, 7, false}, {4, 8, true}, {5, 9, false}, {6, 10, true}})
    EXPECT_EQ(forecastInReach(r.k, r.level), r.seen) << "block " << r.k << " level " << r.level;
}

TEST(ForecastBlocks, WeatherIsTheRoundedMeanOfTheBlock) {
  // Laps 2..5 read 1, 2, 2, 3 (mean 2); laps 6..10 read 5, 5, 6, 6, 6 (5.6 -> 6);
  // laps 11..12 read 3, 4 (3.5 rounds up to 4).
  const int weather[] = {0, 9, 1, 2, 2, 3, 5, 5, 6, 6, 6, 3, 4};
  auto blocks = forecastBlocks(1, 12, 10, [&](int lap) { return weather[lap]; });
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].weather, 2);
  EXPECT_EQ(blocks[1].weather, 6);
  EXPECT_EQ(blocks[2].weather, 4);
}

// Following an order swaps the two cars and widens the gap, as in A, where 500 and 498 become 496
// and 502. Ignoring it leaves both scores alone and lets the draw decide between -5 and 5, with
// the winning draw reversed between the two orders. C and D differ only in their letter.
TEST(TeamOrders, OutcomesAToH) {
  struct Case {
    int id;
    bool follow;
    int draw;
    char outcome;
    double player, mate;
    int delta;
  };
  // Ahead: player 500, team-mate 498. Behind: player 498, team-mate 500.
  for (const Case& c : {Case{1, true, 1, 'A', 496, 502, 0}, {1, true, 2, 'B', 498, 502, -5},
                        {2, true, 1, 'C', 502, 496, 0}, {2, true, 2, 'D', 502, 496, 0},
                        {1, false, 1, 'E', 500, 498, -5}, {1, false, 2, 'F', 500, 498, 5},
                        {2, false, 1, 'G', 498, 500, 5}, {2, false, 2, 'H', 498, 500, -5}}) {
    const double sp = c.id == 1 ? 500 : 498, sm = c.id == 1 ? 498 : 500;
    const OrdersResult r = teamOrdersResult(c.id, c.follow, c.draw, sp, sm);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.playerScore, c.player) << c.outcome;
    EXPECT_EQ(r.mateScore, c.mate) << c.outcome;
    EXPECT_EQ(r.playerDelta, c.delta) << c.outcome;
  }
}

// Both tyres must be among the three dry ids passed in, and they must differ. The wet ids are not
// passed, so a change to or from one fails, and going dry, wet, dry does not complete the rule at
// either step.
TEST(MandatoryTyreChange, OnlyBetweenTwoDryCompounds) {
  const int P = 2, O = 3, Q = 4, Inter = 5, Wet = 6;
  struct Case {
    int fitted, next;
    bool completes;
  };
  for (const Case& c : {Case{O, P, true}, {Q, P, true}, {P, O, true}, {Q, O, true}, {P, Q, true}, {O, Q, true},
                        {O, O, false}, {P, P, false}, {O, Wet, false}, {O, Inter, false},
                        {Wet, P, false},  // back from the wet tyre counts against the wet one
                        {Inter, O, false}})
    EXPECT_EQ(completesMandatoryChange(c.fitted, c.next, P, O, Q), c.completes) << c.fitted << " -> " << c.next;
}
