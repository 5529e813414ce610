// The loader steps that run behind the loading overlay: menu to race, menu to the
// new player's test drive, and back from the test drive to the offer list.
#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "events/event_services.h"
#include "menu/menu_services.h"
#include "platform/log.h"
#include "race/qualifying.h"
#include "race/race_setup.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/season_record.h"

namespace kv {


namespace {
void hideLoaderOverlay() {
  if (auto* g = loaderGroup.get()) g->isVisible = false;
}
}  // namespace

bool levelLoader() {
  hideMainMenu();
  if (levelLoaderDest == levelLoaderTypeRace) {
    pf::log("###### levelLoader() RACE ######");
    showRace(theSeason.RaceIndex);
  } else if (levelLoaderDest == levelLoaderTypeQual) {
    pf::log("###### levelLoader() QUAL ######");
    showQual(theSeason.RaceIndex);
  }
  hideLoaderOverlay();
  return true;
}

// Back from the test drive: the offer list.
bool driverTestUnLoader() {
  destroyDriverTest();
  myGameStatus = gameStatusMainMenuOffer;
  showMainMenu();
  hideLoaderOverlay();
  return true;
}

bool driverTestLoader() {
  const int team = objMainMenu.DriverTestTeamIndex;  // read before the menu goes
  hideMainMenu();
  showDriverTest(team);
  hideLoaderOverlay();
  return true;
}

bool startDriverTest() { return startLoaderStep([] { driverTestLoader(); }); }

bool startDriverTestUnLoader() { return startLoaderStep([] { driverTestUnLoader(); }); }

}  // namespace kv
