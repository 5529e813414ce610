// The loader steps that run behind the loading overlay: menu to race, menu to the
// new player's test drive, and back from the test drive to the offer list.
#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "events/event_services.h"
#include "menu/menu_services.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "shell/career_records.h"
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
// A screen that could not be set up (the player has been told why): back where
// the hand-over came from, its music given back.
void backToSeasonMenu() {
  myGameStatus = gameStatusMainMenu;
  pf::setVolume(sndChannelBgMusic, thePlayer.MusicVolume / 100.0);
  showMainMenu();
}
}  // namespace

bool levelLoader() {
  hideMainMenu();
  if (levelLoaderDest == levelLoaderTypeRace) {
    pf::log("###### levelLoader() RACE ######");
    if (!showRace(theSeason.RaceIndex)) backToSeasonMenu();
  } else if (levelLoaderDest == levelLoaderTypeQual) {
    pf::log("###### levelLoader() QUAL ######");
    if (!showQual(theSeason.RaceIndex)) backToSeasonMenu();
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
