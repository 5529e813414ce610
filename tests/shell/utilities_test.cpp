// Formatting of times, gaps and money, text placement, event-id parts, night
// races, the back key and the 1-based list.
#include <gtest/gtest.h>

#include <limits>

#include "platform/log.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "shell/device_flags.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/list1.h"
#include "shell/utilities.h"

namespace {

// Times are counted at 30 frames a second: 1815 frames are 60.5 seconds, shown as "1:00.50".
// Despite its name, timeTypeTenths prints two decimals. Rounding has to happen before the split
// into minutes and seconds, or 1799.9 frames would show sixty seconds instead of a new minute.
TEST(FormatTime, FramesToText) {
  struct Case {
    // No value means that no time was set, which differs from a time of zero frames.
    std::optional<double> frames;
    int type;
    const char* text;
  } cases[] = {
      {std::nullopt, kv::timeTypeTenths, "NO TIME SET"},
      {0, kv::timeTypeTenths, "0:00.00"},
      {95, kv::timeTypeSeconds, "0:03"},
      {1815, kv::timeTypeTenths, "1:00.50"},
      {29.9, kv::timeTypeTenths, "0:01.00"},      // 99.67 hundredths round up into the second
      {1799.9, kv::timeTypeTenths, "1:00.00"},    // and on into the minute
      {1799.9, kv::timeTypeSeconds, "1:00"},
      {3, kv::timeTypeTenths, "0:00.10"},
      {36000, kv::timeTypeSeconds, "20:00"},      // no leading zero on the minutes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kv::formatTime(c.frames, c.type), c.text);
  }
}

// The gap is a tenth of the number given, so 12.3 becomes "1.23". Rounding carries into the whole
// seconds: 19.996 is 1.9996 seconds and shows as "2.00".
TEST(ScoreToTime, GapsInTenths) {
  struct Case {
    double gap;
    const char* text;
  } cases[] = {{0, "0.00"}, {12.3, "1.23"}, {5, "0.50"}, {19.996, "2.00"}, {100, "10.00"}, {9.9999, "1.00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kv::scoreToTime(c.gap), c.text);
  }
}

// Amounts from an edited file: the ends of the whole numbers and beyond show as
// the nearest end, never as a wrapped or undefined number.
TEST(NumberToCurrency, ExtremeAmountsShowTheNearestEnd) {
  // A double can hold the lowest 64-bit number exactly but not the highest, whose nearest double
  // is one too large. The upper end therefore has to be reached by a limit, not by converting the
  // amount. NaN has no nearest end and shows as zero.
  struct Case {
    double amount;
    const char* text;
  } cases[] = {{-9223372036854775808.0, "-$9,223,372,036,854,775,808"},
               {-1e300, "-$9,223,372,036,854,775,808"},
               {1e300, "$9,223,372,036,854,775,807"},
               {std::numeric_limits<double>::infinity(), "$9,223,372,036,854,775,807"},
               {std::numeric_limits<double>::quiet_NaN(), "$0"},
               {-1234.4, "-$1,234"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kv::numberToCurrency(c.amount), c.text);
  }
}

TEST(SaturatingArithmetic, HoldsAtTheEndsInsteadOfWrapping) {
  constexpr long long kMax = std::numeric_limits<long long>::max(), kMin = std::numeric_limits<long long>::min();
  EXPECT_EQ(kv::saturatingAdd(kMax, 1LL), kMax);
  EXPECT_EQ(kv::saturatingAdd(kMin, -1LL), kMin);
  EXPECT_EQ(kv::saturatingSub(kMin, 1LL), kMin);
  EXPECT_EQ(kv::saturatingSub(kMax, -1LL), kMax);
  // The true result is one more than kMax. Negating kMin first and then adding would already
  // overflow, so the subtraction needs a check of its own.
  EXPECT_EQ(kv::saturatingSub(0LL, kMin), kMax);
  // With int arguments the limits are those of int; a result widened to long long would be
  // 2147483648 and fail here.
  EXPECT_EQ(kv::saturatingAdd(2147483647, 1), 2147483647);
  // The lowest int is written as a difference because 2147483648 does not fit an int, so its
  // negation would have a wider type.
  EXPECT_EQ(kv::saturatingSub(-2147483647 - 1, 1), -2147483647 - 1);
  EXPECT_EQ(kv::saturatingAdd(40, -2), 38);
}

// Halves go up, so 2.5 gives "$3" where rounding to even would give 2. Rounding comes before
// grouping: 999999.5 must gain a digit and a second comma.
TEST(NumberToCurrency, RoundsAndGroups) {
  struct Case {
    double amount;
    const char* text;
  } cases[] = {{0, "$0"},        {999, "$999"},         {1000, "$1,000"},         {50000, "$50,000"},
               {10000.4, "$10,000"}, {2.5, "$3"},      {1234567, "$1,234,567"}, {999999.5, "$1,000,000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kv::numberToCurrency(c.amount), c.text);
  }
}

// Each position moves back by half the size: x is 100 - 50 / 2 = 75. A zero coordinate is left as
// it is, otherwise the first y would become -7.5 with the default height of 15.
TEST(TextAdjuster, CentreToTopLeftLeavesZeroAlone) {
  kv::TextOptions a{100, 0, 50, std::nullopt};
  // The result is ignored and a is read afterwards, which shows that the options are changed in
  // place.
  kv::textAdjuster(a);
  EXPECT_DOUBLE_EQ(a.x, 75);
  EXPECT_DOUBLE_EQ(a.y, 0);
  kv::TextOptions b{0, 40, 0, std::nullopt};
  EXPECT_DOUBLE_EQ(kv::textAdjuster(b).y, 32.5);  // 15 high when no height is given
  kv::TextOptions c{0, 40, 0, 20.0};
  EXPECT_DOUBLE_EQ(kv::textAdjuster(c).y, 30);
  EXPECT_DOUBLE_EQ(c.x, 0);
}

// The split is at the first colon, so later colons stay in the rest. Without a usable split both
// functions return the whole text. "Load:" falls between the two: the first part loses its colon,
// while the rest, which would be empty, is the full text.
TEST(EventIdParts, FirstPartAndRest) {
  struct Case {
    const char* text;
    const char* first;
    const char* rest;
  } cases[] = {
      {"NewUserIntro:04_Test:07_Finish_Stage_1", "NewUserIntro", "04_Test:07_Finish_Stage_1"},
      {"race_finished", "race_finished", "race_finished"},
      {"Load:", "Load", "Load:"},        // the only colon is the last character
      {":Load", ":Load", ":Load"},       // a colon in first place does not split
      {"Load:Language", "Load", "Language"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kv::getFirstPart(c.text), c.first);
    EXPECT_EQ(kv::getTheRest(c.text), c.rest);
  }
}

// Year and second number count together: 13 is a night race in year 1 but not in years 2 or 3, and
// 19 is one in year 2 but not in year 7.
TEST(NightTracks, OnlyTheEarlyYears) {
  const std::pair<int, int> night[] = {{1, 13}, {1, 17}, {2, 3}, {2, 14}, {2, 19}};
  for (auto [y, p] : night) EXPECT_TRUE(kv::isNightTrack(y, p)) << y << "," << p;
  const std::pair<int, int> day[] = {{1, 3}, {2, 13}, {7, 19}, {3, 13}, {1, 0}};
  for (auto [y, p] : day) EXPECT_FALSE(kv::isNightTrack(y, p)) << y << "," << p;
}

// Only the release of the back key counts. On the season menu it leads to the top menu; in a race
// or qualifying it is reported as handled too, but the status stays as it was.
TEST(BackKey, HandledOnTheSeasonMenuOnly) {
  kv::resetGameState();
  struct Case {
    int status;
    const char* key;
    const char* phase;
    bool handled;
    int statusAfter;
  } cases[] = {
      {kv::gameStatusMainMenu, "back", "up", true, kv::gameStatusMainMenuTop},
      {kv::gameStatusMainMenu, "back", "down", false, kv::gameStatusMainMenu},
      {kv::gameStatusMainMenu, "a", "up", false, kv::gameStatusMainMenu},
      {kv::gameStatusMainMenuTop, "back", "up", false, kv::gameStatusMainMenuTop},
      {kv::gameStatusMainMenuOffer, "back", "up", false, kv::gameStatusMainMenuOffer},
      {kv::gameStatusDriverTest, "back", "up", false, kv::gameStatusDriverTest},
      {kv::gameStatusRace, "back", "up", true, kv::gameStatusRace},
      {kv::gameStatusQual, "back", "up", true, kv::gameStatusQual},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.key + " " + c.phase);
    // Set anew for each case, since a handled key may have changed it.
    kv::myGameStatus = c.status;
    EXPECT_EQ(kv::onKeyEvent(c.phase, c.key), c.handled);
    EXPECT_EQ(kv::myGameStatus, c.statusAfter);
  }
  kv::resetGameState();
}

TEST(List1, CountsFromOneAndCatchesStrayIndexes) {
  kv::List1<int> list{10, 20, 30};
  EXPECT_EQ(list.size(), 3);
  EXPECT_EQ(list[1], 10);
  EXPECT_EQ(list[3], 30);
  pf::setLogCapture(true);
  pf::takeCapturedLog();
  list[0] = 99;  // lands on the spare, not on a real entry
  // Reads 0 and not the 99 just written, so a stray write does not show up in a later stray read.
  // Reading past the end does not lengthen the list either.
  EXPECT_EQ(list[4], 0);
  EXPECT_EQ((std::vector<int>{10, 20, 30}), list.items());
  const std::string log = pf::takeCapturedLog();
  EXPECT_NE(log.find("List index 0 outside 1..3"), std::string::npos);
  EXPECT_NE(log.find("List index 4 outside 1..3"), std::string::npos);
  pf::setLogCapture(false);
  // Unlike the index operator, ensure lengthens the list to reach the index, filling the gap:
  // entry 4 is now a real entry holding 0.
  list.ensure(5) = 50;
  EXPECT_EQ(list.size(), 5);
  EXPECT_EQ(list[4], 0);
  EXPECT_EQ(list[5], 50);
}

}  // namespace

namespace {

// Copies the arguments of each matching call in the order made, so the result stays usable after
// the services are reset.
std::vector<std::vector<std::string>> callsOf(const std::string& service, const std::string& name) {
  std::vector<std::vector<std::string>> out;
  for (const auto& c : pf::serviceCallsOf(service))
    if (c.name == name) out.push_back(c.args);
  return out;
}

TEST(Analytics, DesignEventsCarryTheirArea) {
  pf::setLogQuiet(true);
  pf::resetServices();
  kv::makeAnalyticsCall("design", {{"event_id", "Load:Language"}, {"area", "tr"}, {"value", 1}});
  kv::makeAnalyticsCall("design", {{"event_id", "NewsClick"}, {"area", 4}, {"value", 1}});
  kv::makeAnalyticsCall("design", {{"event_id", "NewUserIntro:01_Begin"}});
  // Another kind of call must leave no design event, which is why four calls give three events.
  kv::makeAnalyticsCall("user", {{"event_id", "Ignored"}});
  using Args = std::vector<std::string>;
  const auto calls = callsOf("analytics", "designEvent");
  ASSERT_EQ(calls.size(), 3u);
  // The service takes numbers only: a text area travels in the id, a number as the value.
  EXPECT_EQ(calls[0], (Args{"Load:Language:tr"}));
  EXPECT_EQ(calls[1].front(), "NewsClick");
  // Stops the test before calls[1][1] is read if the value is missing.
  ASSERT_EQ(calls[1].size(), 2u);
  // Compared as a number, so the test does not depend on how the value is written as text.
  EXPECT_EQ(std::stod(calls[1][1]), 4);
  EXPECT_EQ(calls[2], (Args{"NewUserIntro:01_Begin"}));
  pf::resetServices();
}

TEST(Achievements, ByNetworkAndSignIn) {
  pf::resetServices();
  kv::resetGameState();
  kv::updateGNAchievement(kv::GNAchTypeWinner, 100);  // not signed in: nothing
  EXPECT_TRUE(callsOf("game_network", "unlockAchievement").empty());

  kv::loggedIntoGN = true;
  kv::device.isApple = true;
  kv::updateGNAchievement(kv::GNAchTypeSeason, 25);  // Game Center shows progress
  auto calls = callsOf("game_network", "unlockAchievement");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].front(), "ov.season");

  // Clears the unlock recorded for Apple, so the next check for no calls sees only the Google
  // part.
  pf::resetServices();
  // Clears isApple along with the other flags; loggedIntoGN is separate and stays true from above.
  kv::device = {};
  kv::device.isAndroid = kv::device.isGoogle = true;
  // The Google id is read from the settings, while the Apple part got "ov.season" without one
  // being set here.
  pf::setSetting("game_network.achievement.5", "CgkI-season-id");
  kv::updateGNAchievement(kv::GNAchTypeSeason, 25);  // the Google network only unlocks at 100
  EXPECT_TRUE(callsOf("game_network", "unlockAchievement").empty());
  kv::updateGNAchievement(kv::GNAchTypeSeason, 100);
  calls = callsOf("game_network", "unlockAchievement");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].front(), "CgkI-season-id");
  pf::resetSettings();
  pf::resetServices();
  kv::resetGameState();
}

}  // namespace
