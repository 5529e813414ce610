/*
 * Writes reminder texts from the player, team and season in memory, schedules three of them, and
 * sends the player's tags to the push service. Both actions return true without doing either job
 * unless NotificationOffered is 1. createNotification cancels the pending reminders before it
 * schedules, so a repeated call restarts the three from the present time instead of adding more.
 */
#include "online/notifications.h"

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/services.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/season_record.h"

namespace kv {

namespace {
constexpr int64_t kDaySeconds = 24 * 60 * 60;
}

bool tagPlayerForNotifications() {
  if (thePlayer.NotificationOffered != 1) return true;
  pf::pushNotifications().sendTags({{"Build", versionString},
                                    {"DBVersion", std::to_string(dbVersion)},
                                    {"Language", pf::locale()},
                                    {"UniqueID", thePlayer.UniqueID},
                                    {"SeasonCount", std::to_string(theSeasonsComp.size())}});
  return true;
}

std::vector<std::string> reminderTexts() {
  std::vector<std::string> texts;
  const int year = theSeason.YearID;
  const TeamRecord* team = nullptr;
  // A year or team that is not loaded leaves `team` null, and the texts without names are used
  // instead.
  if (auto y = theTeams.find(year); y != theTeams.end())
    if (auto t = y->second.find(thePlayer.Team); t != y->second.end()) team = &t->second;
  if (team && !thePlayer.Name.empty()) {
    const std::string& T = team->TeamName;
    const std::string& N = thePlayer.Name;
    texts.push_back(T + " needs their driver for the next race, " + N + "! See if you can reach the podium.");
    texts.push_back("BREAKING NEWS: " + T + " drive " + N + " goes missing mid season. Will you return to your team?");
    texts.push_back("BREAKING NEWS: " + T + " consider using team mascot as " + N +
                    " has been a no show over last couple of days");
  } else {
    texts.push_back("All the races of 2018 are ready to play, can you do better than your favourite pros?");
    texts.push_back("F1 scouts are looking for new drivers all the time, could you make the big time?");
  }
  // This text joins either set above, so the list holds 2 to 4 entries and is never empty, which
  // the draw in createNotification relies on. The index is checked with has() before the race is
  // read.
  if (auto races = theRaces.find(year); races != theRaces.end() && theSeason.RaceIndex <= 19 &&
                                        races->second.has(theSeason.RaceIndex))
    texts.push_back("The teams are looking forward to the next race in " + races->second[theSeason.RaceIndex].Country +
                    "!");
  return texts;
}

bool createNotification() {
  const std::vector<std::string> texts = reminderTexts();
  if (thePlayer.NotificationOffered != 1) return true;
  pf::LocalNotifications& notifications = pf::localNotifications();
  notifications.cancelAll();
  int64_t when = pf::systemUnixSeconds();
  // `when` carries over from one round to the next, so the steps of 1, 2 and 3 days add up.
  for (int i = 1; i <= 3; ++i) {
    when += i * kDaySeconds;  // 1, 3 and 6 days on, at the same time of day
    // The upper bound is the last index: 3 when there are four texts. The draws are independent,
    // so one text can come up more than once among the three reminders.
    const auto pick = pf::rng().between(0, static_cast<int64_t>(texts.size()) - 1);
    notifications.schedule(when, texts[static_cast<size_t>(pick)], 0);
  }
  return true;
}

}  // namespace kv
