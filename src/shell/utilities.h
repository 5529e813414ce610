// Small shared helpers: formatting of times, gaps and money, the centred-text
// position fix, the night-race test, the analytics and marketing event wrappers,
// game-network achievements, the back key and the unhandled-error alert.
#pragma once
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace kv {

// A record of named fields handed to analytics and marketing calls.
using FieldRecord = nlohmann::json;

// Frames (30 a second) as "m:ss" (timeTypeSeconds) or "m:ss.hh" (timeTypeTenths);
// no frame count gives "NO TIME SET". Rounds to hundredths first, so the
// hundredths never read 100.
std::string formatTime(std::optional<double> frames, int timeType);
// A race gap in tenths of a second as "s.hh", rounded to hundredths first.
std::string scoreToTime(double gapTenths);
// "$" and the nearest whole number with "," between groups of three digits.
std::string numberToCurrency(double amount);

// Sums and differences of stored numbers (money, Bux, counts): an edited file
// may hold anything, so the result is held at the type's end instead of wrapping.
template <typename T>
  requires std::is_integral_v<T> && std::is_signed_v<T>
T saturatingAdd(T a, T b) {
  T out;
  if (!__builtin_add_overflow(a, b, &out)) return out;
  return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}
template <typename T>
  requires std::is_integral_v<T> && std::is_signed_v<T>
T saturatingSub(T a, T b) {
  T out;
  if (!__builtin_sub_overflow(a, b, &out)) return out;
  return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}
// The nearest whole number, halves upward; beyond the 64-bit range (or not a
// number) it is held at the end (0 for not a number).
long long roundHalfUp(double v);

// A text's placement described by its centre; textAdjuster turns it into the
// top-left corner a new text object is placed by (0 stays 0).
struct TextOptions {
  double x = 0;
  double y = 0;
  double width = 0;
  std::optional<double> height;
};
TextOptions& textAdjuster(TextOptions& options);

// The part of an event id before its first colon, and the part after it.
std::string getFirstPart(const std::string& text);
std::string getTheRest(const std::string& text);

// Night races of the early seasons, which the race screen darkens.
bool isNightTrack(int yearID, int racePosition);

// "design" events go to analytics and the marketing hook; other kinds do nothing.
bool makeAnalyticsCall(const std::string& kind, const FieldRecord& fields);
bool makeFlurryCall(const std::string& eventName, const FieldRecord& fields = nullptr);

bool updateGNAchievement(int achievementType, double percentComplete);
// The game-network ids of an achievement (Game Center, and the store-issued one
// from the settings for the Google network).
std::string gameCenterAchievementId(int achievementType);
std::string googleAchievementId(int achievementType);
// Listener of game-network requests: logs "Achievement set" for "resetAchievements".
bool onGameNetworkRequestResult(const std::string& resultType);

// The hardware key listener: only "back" in phase "up" is handled, on the season
// menu (back to the top menu) and in a race (the quit dialog).
bool onKeyEvent(const std::string& phase, const std::string& keyName);

// Listener of unhandled run-time errors. Logs the error's own text and shows it in
// the "Unhandled ERROR" alert with one "OK". Returns true to carry on; false
// when going on is not safe (out of memory, or the same trouble three times
// within three seconds, which would only pile up alerts), and the run then ends.
struct ErrorEvent {
  std::string errorMessage;
};
bool onUnhandledError(const ErrorEvent& event);

// Touch handler of the old race buttons; nothing in the game uses it.
bool handleButtonEvent(const std::string& phase, int buttonId);
void saveRaceWeekend();
void createRaceWeekend();

}  // namespace kv

