#include "online/system_events.h"

#include "database/db_access.h"
#include "online/marketing.h"
#include "online/notifications.h"
#include "platform/log.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/game_state.h"

namespace kv {

namespace {
void chooseGameNetwork() {
  if (device.isApple) {
    gameNetwork = "gamecenter";
  } else if (device.isGoogle && thePlayer.GameNetworkPreference == 1 && droidStoreType != droidStoreTypeSamsung) {
    gameNetwork = "google";
  }
  if (!gameNetwork.empty()) pf::log("Game network: " + gameNetwork);
}
}  // namespace

bool onSystemEvent(const std::string& eventType) {
  if (eventType == "applicationStart") {
    marketingOnSystemEvent(eventType);
    chooseGameNetwork();
  } else if (eventType == "applicationSuspend") {
    pf::log("Application suspended");
    scheduleReminderNotifications();
    marketingOnSystemEvent(eventType);
  } else if (eventType == "applicationResume") {
    marketingOnSystemEvent(eventType);
  } else if (eventType == "applicationExit") {
    pf::log("Application exit");
    scheduleReminderNotifications();
    closeDB();
    marketingOnSystemEvent(eventType);
  }
  return true;
}

}  // namespace kv
