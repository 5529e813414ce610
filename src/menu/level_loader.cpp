// The loader steps that run behind the loading overlay: menu to race, menu to the
// new player's test drive, and back from the test drive to the offer list.
#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "platform/log.h"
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
    // Qualifying is not part of this build (QualAvailable is off): the race follows.
    showRace(theSeason.RaceIndex);
  }
  hideLoaderOverlay();
  return true;
}

// Back from the test drive: the offer list.
bool driverTestUnLoader() {
  myGameStatus = gameStatusMainMenuOffer;
  showMainMenu();
  hideLoaderOverlay();
  return true;
}

bool driverTestLoader() {
  const int team = objMainMenu.DriverTestTeamIndex;  // read before the menu goes
  hideMainMenu();
  // The test drive itself is not part of this build yet: the player goes on to
  // the offer list as after a finished drive.
  pf::log("Test drive with team " + std::to_string(team) + " not available; on to the offers");
  return driverTestUnLoader();
}

bool startDriverTest() { return startLoaderStep([] { driverTestLoader(); }); }

}  // namespace kv
