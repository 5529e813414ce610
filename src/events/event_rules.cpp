/*
 * Turns ticks, levels, laps and scores into grades, clock texts, forecast blocks and team-orders
 * outcomes. Everything is computed from the arguments and fixed tables, with no state between
 * calls. Grades come from band tables searched by one shared template, while the tick functions
 * share the 33-tick second.
 */
#include "events/event_rules.h"

#include <cmath>

namespace kv {

namespace {

// Upper bounds (inclusive) of the grade bands; the last band is everything beyond.
struct Band {
  int upTo;
  EventGrade grade;
};

// Bands must stay in rising order, because gradeOf takes the first whose bound is not exceeded.
constexpr Band kStartBands[] = {
    {8, {"Event:76", 3, true}},
    {16, {"Event:77", 2, true}},
    {24, {"Event:78", 0, true}},
};
constexpr EventGrade kJumpStart{"Event:79", -25, false};

constexpr Band kPitBands[] = {
    {66, {"Event:44", 10, true}},
    {72, {"Event:45", 5, true}},
    {78, {"Event:46", 3, true}},
    {99, {"Event:47", 1, true}},
};
constexpr EventGrade kSlowStop{"Event:48", -5, false};

// The array size is deduced, so a band can be added to a table without changing a count.
template <size_t N>
EventGrade gradeOf(const Band (&bands)[N], int value, const EventGrade& beyond) {
  for (const Band& b : bands)
    if (value <= b.upTo) return b.grade;
  return beyond;
}

}  // namespace

EventGrade startLightsGrade(bool lightsOut, int reactionTicks) {
  if (!lightsOut || reactionTicks < 0) return kJumpStart;
  // A reaction of 10 ticks falls in the second band and scores 2; beyond 24 the jump-start grade
  // applies too.
  return gradeOf(kStartBands, reactionTicks, kJumpStart);
}

EventGrade pitStopGrade(int playTicks) { return gradeOf(kPitBands, playTicks, kSlowStop); }

std::string playClockText(int playTicks) {
  if (playTicks < 0) playTicks = 0;
  const int seconds = playTicks / kEventSecond;
  // The remainder is at most 32 ticks, which rounds to 97, so the hundredths never reach 100 and
  // need no carry.
  const int hundredths = static_cast<int>(std::lround(playTicks % kEventSecond / double(kEventSecond) * 100));
  return std::to_string(seconds) + "." + (hundredths < 10 ? "0" : "") + std::to_string(hundredths);
}

std::string countdownTextAt(int tick) {
  const int step = tick / kEventSecond;  // 0 shows "5"
  if (step >= 5) return "GO!";
  return std::to_string(5 - step);
}

int eventCloseTick(int finishTime) {
  const int earliest = finishTime + kResultTicks;
  // Rounds up to a whole second: an end at 500 gives 632, which becomes 660.
  const int onBeat = (earliest + kEventSecond - 1) / kEventSecond * kEventSecond;
  return onBeat < kLastCloseTick ? onBeat : kLastCloseTick;
}

bool forecastInReach(int k, int engineerLevel) {
  static constexpr int kAbove[] = {1, 3, 5, 7, 9};  // blocks 1..4, then 5 and 6
  const int i = k < 1 ? 0 : (k > 5 ? 4 : k - 1);
  // The level must exceed the threshold: block 1 needs level 2, and blocks 5 and 6 need level 10.
  return engineerLevel > kAbove[i];
}

std::vector<ForecastBlock> forecastBlocks(int L, int lastLap, int engineerLevel,
                                          const std::function<int(int)>& lapWeather) {
  std::vector<ForecastBlock> blocks;
  int k = 0;
  for (int i = L; i <= lastLap; ++i) {
    // The first block starts right after L, later ones after multiples of five. From lap 3 of 20
    // the blocks are 4-5, 6-10, 11-15 and 16-20.
    if (i != L && i % 5 != 0) continue;
    if (++k > 6) break;
    ForecastBlock b;
    b.k = k;
    b.first = i + 1;
    const int nextFive = (i / 5 + 1) * 5;
    // The sixth block takes in all remaining laps, since no seventh follows.
    b.last = (b.first + 5 > lastLap || k == 6) ? lastLap : nextFive;
    b.writes = b.last > b.first;
    b.inReach = forecastInReach(k, engineerLevel);
    if (b.writes) {
      double sum = 0;
      for (int lap = b.first; lap <= b.last; ++lap) sum += lapWeather(lap);
      // Rounds the mean to the nearest type, halves going up: 2 and 3 give 3.
      b.weather = static_cast<int>(std::floor(sum / (b.last - b.first + 1) + 0.5));
    }
    blocks.push_back(b);
  }
  return blocks;
}

OrdersResult teamOrdersResult(int id, bool follow, int draw, double sp, double sm) {
  const bool first = draw == 1;
  if (follow) {
    // Following orders swaps the two scores and moves them apart: with 50 for the player and 47
    // for the mate, outcome A gives 45 and 52.
    if (id == 1) return first ? OrdersResult{'A', sm - 2, sp + 2, 0} : OrdersResult{'B', sm, sp + 2, -5};
    return first ? OrdersResult{'C', sm + 2, sp - 2, 0} : OrdersResult{'D', sm + 2, sp - 2, 0};
  }
  // Ignoring orders leaves both scores alone; only the player's pending change depends on the
  // draw.
  if (id == 1) return first ? OrdersResult{'E', sp, sm, -5} : OrdersResult{'F', sp, sm, 5};
  return first ? OrdersResult{'G', sp, sm, 5} : OrdersResult{'H', sp, sm, -5};
}

bool completesMandatoryChange(int c, int n, int P, int O, int Q) {
  // Both compounds must be among the three and sit in different roles, so a change to or from any
  // other compound does not count.
  return (n == P && (c == O || c == Q)) || (n == O && (c == P || c == Q)) || (n == Q && (c == P || c == O));
}

}  // namespace kv
