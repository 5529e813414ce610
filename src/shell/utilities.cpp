/*
 * Turns times, gaps and money into display text, and routes events, achievements, the back key and
 * run-time errors to whatever handles them. The formatters round once, through roundHalfUp, and
 * then split the whole number with integer arithmetic. makeAnalyticsCall sends an event to
 * analytics first and then, cut at its first colon, to gravAddEvent. The key handler chooses its
 * action by myGameStatus, and the answer of onUnhandledError decides whether the run goes on.
 */
#include "shell/utilities.h"

#include <cmath>
#include <cstdio>

#include "online/marketing.h"
#include "platform/alert.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/services.h"
#include "menu/main_menu.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"
#include "race/qual_record.h"
#include "race/race_record.h"
#include "race/race_setup.h"
#include "screen/screen_services.h"

namespace kv {


namespace {

std::string twoDigits(long long v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", v);
  return buf;
}

}  // namespace

// Halves upward, the rounding every shown amount uses.
long long roundHalfUp(double v) {
  // Halves go towards positive infinity, not away from zero: 2.5 gives 3, but -2.5 gives -2.
  const double r = std::floor(v + 0.5);
  // Not-a-number has to be caught here: it fails both comparisons below and would reach the cast,
  // which is undefined for a value that long long cannot hold.
  if (std::isnan(r)) return 0;
  // As a double this literal becomes 2^63, one more than the largest long long, so >= also stops
  // the first value that does not fit.
  if (r >= 9223372036854775807.0) return std::numeric_limits<long long>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<long long>::min();
  return static_cast<long long>(r);
}

std::string formatTime(std::optional<double> frames, int timeType) {
  if (!frames) return "NO TIME SET";
  // Work in whole hundredths so a remainder that rounds up carries into the
  // seconds and minutes instead of showing as ".100".
  const long long hundredths = roundHalfUp(std::max(0.0, *frames) * 100.0 / 30.0);
  // 1835 frames make 6117 hundredths: 1 minute, 61 % 60 = 1 second and 17 hundredths, shown as
  // "1:01.17". Without the tenths type the hundredths are cut off, not rounded into the seconds.
  const long long minutes = hundredths / 6000;
  const long long seconds = (hundredths / 100) % 60;
  std::string text = std::to_string(minutes) + ":" + twoDigits(seconds);
  if (timeType == timeTypeTenths) text += "." + twoDigits(hundredths % 100);
  return text;
}

// Seconds are not split into minutes: a gap of 750 tenths reads "75.00". A negative gap counts as
// zero.
std::string scoreToTime(double gapTenths) {
  const long long hundredths = roundHalfUp(std::max(0.0, gapTenths) * 10.0);
  return std::to_string(hundredths / 100) + "." + twoDigits(hundredths % 100);
}

std::string numberToCurrency(double amount) {
  const long long whole = roundHalfUp(amount);
  // The magnitude as unsigned: the most negative amount has no positive twin.
  const unsigned long long magnitude = whole < 0 ? 0ULL - static_cast<unsigned long long>(whole) : whole;
  std::string digits = std::to_string(magnitude);
  std::string grouped;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in wherever a multiple of three digits is still to come: 1234567 gets one at i
    // = 1 and i = 4. The test for i > 0 keeps 123456 from starting with a comma.
    if (i > 0 && (n - i) % 3 == 0) grouped += ',';
    grouped += digits[static_cast<size_t>(i)];
  }
  // The sign comes from the rounded amount, so -0.4 shows as "$0" and -1234.5 as "-$1,234".
  return std::string(whole < 0 ? "-" : "") + "$" + grouped;
}

// Changes the caller's options in place and returns the same object, so a second call would shift
// the text again. Without a height, 7.5 is taken as half of it.
TextOptions& textAdjuster(TextOptions& options) {
  if (options.x != 0) options.x -= options.width / 2;
  if (options.y != 0) options.y -= options.height ? *options.height / 2 : 7.5;
  return options;
}

std::string getFirstPart(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return text;
  return text.substr(0, colon);
}

// Cuts at the first colon only: "a:b:c" gives "b:c". With no colon, or one at either end, the
// whole text comes back, so an id such as "race_finished" is both its own first part and its own
// rest.
std::string getTheRest(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return text;
  return text.substr(colon + 1);
}

bool isNightTrack(int yearID, int racePosition) {
  if (yearID == 1) return racePosition == 13 || racePosition == 17;
  if (yearID == 2) return racePosition == 3 || racePosition == 14 || racePosition == 19;
  return false;
}

// For "design" events, fields must be a JSON object, since value() throws on any other kind, null
// included.
bool makeAnalyticsCall(const std::string& kind, const FieldRecord& fields) {
  if (kind != "design") return true;
  const std::string eventId = fields.value("event_id", std::string());
  const FieldRecord area = fields.contains("area") ? fields["area"] : FieldRecord();
  // The analytics value is the area. The service takes numbers only, so a text
  // area (a language code) travels as the event id's last part instead of being
  // lost in a value the service would reject.
  if (area.is_number()) pf::analytics().designEvent(eventId, area.get<double>());
  else if (area.is_string() && !area.get<std::string>().empty())
    pf::analytics().designEvent(eventId + ":" + area.get<std::string>(), std::nullopt);
  else pf::analytics().designEvent(eventId, std::nullopt);
  pf::log("String: " + eventId + " First part: " + getFirstPart(eventId));
  // The marketing record has area and value in it even when the caller gave none; they are then
  // null.
  FieldRecord marketing = {{"detail", getTheRest(eventId)}};
  marketing["area"] = area;
  marketing["value"] = fields.contains("value") ? fields["value"] : FieldRecord();
  if (eventId == "race_finished") {
    for (const char* key : {"RaceNum", "YearID", "Season", "RaceTotal", "Standing"})
      if (fields.contains(key)) marketing[key] = fields[key];
  }
  gravAddEvent(getFirstPart(eventId), marketing);
  return true;
}

bool makeFlurryCall(const std::string& eventName, const FieldRecord& fields) {
  gravAddEvent(eventName, fields);
  return true;
}

// An unknown type gives an empty id, which updateGNAchievement takes as nothing to send.
std::string gameCenterAchievementId(int achievementType) {
  switch (achievementType) {
    case GNAchTypeWinner: return "ov.win";
    case GNAchTypePodium: return "ov.podium";
    case GNAchTypeTop10: return "ov.top10";
    case GNAchTypeTop20: return "ov.top20";
    case GNAchTypeSeason: return "ov.season";
    default: return "";
  }
}

std::string googleAchievementId(int achievementType) {
  if (achievementType < GNAchTypeWinner || achievementType > GNAchTypeSeason) return "";
  return pf::setting("game_network.achievement." + std::to_string(achievementType));
}

bool onGameNetworkRequestResult(const std::string& resultType) {
  if (resultType == "resetAchievements") pf::log("Achievement set");
  return true;
}

// Returns true on every path, even when nothing was sent, so the result does not tell whether an
// achievement was unlocked. While loggedIntoGN is false the call is dropped, not kept for later.
bool updateGNAchievement(int achievementType, double percentComplete) {
  if (!loggedIntoGN) return true;
  if (device.isApple) {
    const std::string id = gameCenterAchievementId(achievementType);
    if (!id.empty()) pf::gameNetwork().unlockAchievement(id, percentComplete, /*showBanner=*/true);
    onGameNetworkRequestResult("unlockAchievement");
  } else if (device.isGoogle) {
    // The Google branch sends a full 100 whatever the progress, so an unfinished season must stop
    // here or it would unlock early. The Apple branch passes the real percentage on.
    if (achievementType == GNAchTypeSeason && percentComplete < 100) return true;
    const std::string id = googleAchievementId(achievementType);
    if (!id.empty()) pf::gameNetwork().unlockAchievement(id, 100, false);
  }
  return true;
}

bool onKeyEvent(const std::string& phase, const std::string& keyName) {
  pf::log("Key event: phase=" + phase + " key=" + keyName);
  // Acting on "up" alone makes one press count once, not again for its other phases.
  if (keyName != "back" || phase != "up") return false;
  if (myGameStatus == gameStatusMainMenu) {
    myGameStatus = gameStatusMainMenuTop;
    showMainMenu();
    return true;
  }
  if (myGameStatus == gameStatusRace) {
    pf::stop(sndChannelSfx);
    // No eventHold here: the race runs on behind the dialog until it is answered.
    showSimulatorMessageDialog(objRace, raceDialogTypeQuit, getText("Util:04"));
    return true;
  }
  if (myGameStatus == gameStatusQual) {
    // As in the race: the question to leave, with the clock running on behind it until
    // it is answered. Once the screen is being left, or the grid's dialog is up (it
    // stays until Done), the key changes nothing.
    const SimulatorMessageDialog& d = objQual.MenuMessageDialog;
    // An info dialog counts as the grid only while its group exists and is visible; the type alone
    // could be left from a dialog already closed.
    const bool gridShown = d.Group && d.Group->isVisible && d.DialogType == raceDialogTypeInfo;
    if (!d.LeaveRequested && !gridShown) {
      pf::stop(sndChannelSfx);
      showSimulatorMessageDialog(objQual, raceDialogTypeQualQuit, getText("Race:47"));
    }
    return true;
  }
  return false;
}

bool onUnhandledError(const ErrorEvent& event) {
  pf::log("Unhandled error: " + event.errorMessage);
  static std::vector<int64_t> recent;  // frames of the latest errors
  const int64_t now = pf::currentFrame();
  recent.push_back(now);
  // The current error is already in the list, so the third one inside the window ends the run. An
  // error exactly three seconds old still counts.
  std::erase_if(recent, [now](int64_t f) { return now - f > 3 * pf::kFramesPerSecond; });
  const bool outOfMemory = event.errorMessage.find("bad_alloc") != std::string::npos;
  if (outOfMemory || recent.size() >= 3) {
    pf::log("The game stops: it cannot carry on safely after this error");
    // The list is static and outlives this call, so it is emptied to let a later start in the same
    // process count from zero.
    recent.clear();
    return false;
  }
  pf::showAlert("Unhandled ERROR", event.errorMessage, {"OK"});
  return true;
}

bool handleButtonEvent(const std::string& phase, int buttonId) {
  if (phase == "began") {
    pf::PlayOptions options;
    options.channel = sndChannelUI;
    pf::play(sfxHolder.ClickSound, options);
  } else if (phase == "ended" && buttonId == buttonTypeSelectRace) {
    // The menu goes away before the race is tried and comes back if showRace returns false, so a
    // refused race does not leave the player without a screen.
    hideMainMenu();
    if (!showRace(theSeason.RaceIndex)) showMainMenu();
  }
  return true;
}

void saveRaceWeekend() {}
void createRaceWeekend() {}

}  // namespace kv
