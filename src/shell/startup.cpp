#include "shell/startup.h"

#include "database/db_access.h"
#include "database/db_schema.h"
#include "menu/main_menu.h"
#include "online/system_events.h"
#include "platform/alert.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/timers.h"
#include "race/frame_tick.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/load_app.h"
#include "shell/load_data.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

void setVersionGlobals() {
  versionPart1 = "4";
  versionPart2 = "0";
  versionPart3 = "0";
  versionPart4 = "d";
  versionString = versionPart1 + "." + versionPart2 + "." + versionPart3 + versionPart4;
  if (droidStoreType == droidStoreTypeSamsung) versionString += "S";
  versionWhatsNew = "\n\n* Compliance update for Google\n\nPlease be sure to report any problems using the Feedback button";
}

void DidReceiveRemoteNotification(const std::string& message) {
  pf::log("DidReceiveRemoteNotification:Messsage: " + message);
  pf::showAlert("Notification", message, {"OK"});
}

void startServices() {
  auto& analytics = pf::analytics();
  analytics.configureBuild(versionString);
  analytics.configureUserId(pf::deviceId());
  analytics.initialize(pf::setting("analytics.game_key"), pf::setting("analytics.game_secret"));

  pf::advertising().initialize(
      [](const pf::AdEvent& e) {
        pf::log("Ad event: " + e.phase);
        if (e.phase == "failed")
          pf::log("Ad failed: type=" + e.type + " isError=" + (e.isError ? "true" : "false") +
                  " response=" + e.response);
      },
      pf::setting(device.isAndroid ? "ads.app_key_android" : "ads.app_key_ios"), /*testMode=*/false);

  auto& push = pf::pushNotifications();
  push.setAutoRegister(false);
  push.initialize(pf::setting("push.app_id"), pf::setting("push.sender_id"),
                  [](const std::string& message, const std::string&, bool) { DidReceiveRemoteNotification(message); });
  if (device.isAndroid)
    push.sendTags({{"Build", versionString}, {"DBVersion", std::to_string(dbVersion)}, {"Language", pf::locale()}});
}

void buildLoaderOverlay() {
  loaderGroup = pf::newGroup();
  loaderGroup->name = "LoaderGroup";
  const float cx = virtualZeroX + virtualWidth / 2, cy = virtualZeroY + virtualHeight / 2;
  auto cover = pf::newRect(loaderGroup.get(), cx - virtualWidth / 2, cy - virtualHeight / 2, virtualWidth,
                           virtualHeight);
  cover->setFillColor(0, 0, 0);
  loadingText = pf::newText(loaderGroup.get(), getText("Main:01") + "...", 0, 0, font.bold, 20);
  loadingText->fill = {255, 255, 255, 255};  // on the black cover
  loadingText->x = cx;
  loadingText->y = cy;
  loaderGroup->isVisible = false;
}

void shutdownGame() {
  closeDB();
  resetGameState();
}

bool startGame(const StartupOptions& options) {
  // 1. Shared state and the device record.
  resetGameState();
  initDeviceFlags();
  // 2. Versions and the build's feature switches.
  setVersionGlobals();
  QualAvailable = pf::setting("qualifying.available") == "true";
  // 3.-6. Analytics, advertising and push.
  startServices();
  // 7. The modules are linked in; nothing to initialise.
  // 8. One generator for the whole run.
  pf::rng().seed64(options.seed ? *options.seed : static_cast<uint64_t>(pf::clock().unixSeconds()));
  // 9.-10. Listeners for the rest of the run.
  static pf::SystemListenerId systemListener = 0;  // one listener however often the game starts
  if (systemListener) pf::removeSystemEventListener(systemListener);
  systemListener = pf::addSystemEventListener([](const pf::SystemEvent& e) { onSystemEvent(e.type); });
  pf::setUnhandledErrorListener([](const std::string& message) { return onUnhandledError({message}); });
  // 11.-12. Application and career data.
  LoadApp();
  LoadData();
  if (!ovDB) {
    // No game file: dbSetup has told the player why, and there is no career to
    // show. The run ends once the message is read, short of menus it cannot fill.
    myTimer = pf::performWithDelay(1, [] { if (pf::openAlerts().empty()) pf::requestExit(1); }, 0);
    return true;
  }
  // 13.-14. The top menu.
  myGameStatus = gameStatusMainMenuTop;
  showMainMenu();
  // 15. The frame timer, for the rest of the run.
  myTimer = pf::performWithDelay(1, [] { OnTimer(); }, 0);
  // 16. The loading overlay, above the menu.
  buildLoaderOverlay();
  return true;
}

}  // namespace kv
