#include "online/system_events.h"

#include "database/db_access.h"
#include "online/marketing.h"
#include "online/notifications.h"
#include "platform/alert.h"
#include "platform/log.h"
#include "race/qual_record.h"
#include "platform/services.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/game_state.h"

namespace kv {

namespace {
void onGameNetworkEvent(const pf::GameNetworkEvent& e) {
  if (e.type != "init" && e.type != "login") return;
  loggedIntoGN = !e.isError;
  if (e.isError) pf::showAlert("Error", e.errorMessage);
}

void chooseGameNetwork() {
  if (device.isApple) {
    gameNetwork = "gamecenter";
    pf::gameNetwork().initialize(gameNetwork, onGameNetworkEvent);
  } else if (device.isGoogle) {
    gameNetwork = "google";
    if (thePlayer.GameNetworkPreference == 1 && droidStoreType != droidStoreTypeSamsung)
      pf::gameNetwork().initialize(gameNetwork, onGameNetworkEvent);
  }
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
    // The qualifying maps' car movers run on the engine's timers: they stop while the
    // engine is still there.
    resetQualRecord();
    closeDB();
    marketingOnSystemEvent(eventType);
  }
  return true;
}

}  // namespace kv
