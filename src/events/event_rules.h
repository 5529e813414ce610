// The rules of the race events as plain functions of numbers: grades of the start
// lights and the pit stop, the play clock's text, the countdown, the forecast's
// blocks of laps, the team-orders outcomes and the mandatory tyre change. The
// events apply them to the race; tests read them as tables.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace kv {

// Ticks of the timed events: one shown second is 33 ticks.
inline constexpr int kEventSecond = 33;
inline constexpr int kPlayStart = 198;     // countdown 5..1, then "GO!" for one second
inline constexpr int kPlayTimeOut = 660;   // 462 ticks of play at most
inline constexpr int kResultTicks = 132;   // the result panel's time on screen
inline constexpr int kLastCloseTick = 792;
// The start lights step every 30 ticks and wait 30 ticks after the press.
inline constexpr int kLightStep = 30;

struct EventGrade {
  const char* textKey;  // dictionary key of the verdict
  int scoreDelta;       // score units added at the next lap
  bool good;            // the start pedal shows green (else red)
};

// A pedal press: lightsOut false for a press before lights out (a jump start).
EventGrade startLightsGrade(bool lightsOut, int reactionTicks);
// A pit stop of t ticks of play (drive-in included).
EventGrade pitStopGrade(int playTicks);

// Play time as seconds and hundredths at 33 ticks a second: 40 ticks read "1.21".
std::string playClockText(int playTicks);
// The countdown text showing at an event tick before play: "5" .. "1", then "GO!".
std::string countdownTextAt(int tick);
// The tick at which a timed event that ended at finishTime closes itself: the first
// multiple of 33 at least 132 ticks after the end, and never after tick 792.
int eventCloseTick(int finishTime);

// One block of the forecast's text: laps first..last, block number k (1..6).
struct ForecastBlock {
  int k = 0;
  int first = 0;
  int last = 0;
  bool writes = false;  // a block of one lap or none writes no line
  bool inReach = false; // the engineer sees this far
  int weather = 0;      // rounded mean weather type of its laps
};
// The blocks after lap L (1..lastLap) at an engineer level, with lapWeather(i) the
// forecast weather type of lap i.
std::vector<ForecastBlock> forecastBlocks(int L, int lastLap, int engineerLevel,
                                          const std::function<int(int)>& lapWeather);
// Whether block k of the forecast is within an engineer level's reach.
bool forecastInReach(int k, int engineerLevel);

// Team orders. id 1: the player ran ahead of his team-mate; follow or ignore; the
// draw 1 or 2 picks one of the choice's two outcomes.
struct OrdersResult {
  char outcome;           // 'A'..'H'
  double playerScore;     // new CurrLapScore of the player
  double mateScore;       // new CurrLapScore of the team-mate
  int playerDelta;        // added to the player's NewScoreDelta
};
OrdersResult teamOrdersResult(int id, bool follow, int draw, double playerScore, double mateScore);

// Whether fitting newCompound over fitted completes the change between two of the
// race's dry compounds (prime, option, qualifying).
bool completesMandatoryChange(int fitted, int newCompound, int prime, int option, int quali);

}  // namespace kv
