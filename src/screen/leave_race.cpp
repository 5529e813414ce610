// Leaving the race screen for the season menu: the loading overlay covers the old
// screen, and 100 ms later the screen is closed, the season saved and the menu built.
#include "events/event_services.h"
#include "menu/main_menu.h"
#include "caranim/car_animator.h"
#include "platform/audio.h"
#include "platform/timers.h"
#include "race/qual_record.h"
#include "race/season_store.h"
#include "race/widget_access.h"
#include "screen/screen_internal.h"
#include "screen/screen_services.h"
#include "screen/screen_widgets.h"
#include "shell/constants.h"
#include "shell/game_state.h"

namespace kv {

void leaveRaceScreenSoon(SimulatorMessageDialog& d) {
  if (d.LeaveRequested) return;
  d.LeaveRequested = true;
  if (auto* loader = loaderGroup.get()) {
    loader->isVisible = true;
    loader->toFront();
    // Nothing under the overlay may be used while the screen is being left.
    swallowTouches(loader);
  }
  pf::performWithDelay(100, [] { menuLoader(); });
}

void removeQualScreen() {
  // Every car mover stops with the screen; the record stays until the next showQual.
  for (auto* view : {&objQual.QualSetupObj, &objQual.QualRunObj})
    if (view->carAnim) view->carAnim->cancelMovers();
  pf::stop(sndChannelSfxBg);
  objQual.RaceBgGroup.remove();
  groupQual.remove();
  groupQualSetup.remove();
  groupQualRun.remove();
}

bool hideSimulator() {
  if (myGameStatus == gameStatusQual) {
    if (currEventType != 0) hideEvent(objQual);
    removeQualScreen();
  } else {
    hideEvent(objRace);
  }
  eventHold = false;
  currEventType = 0;
  myGameStatus = gameStatusMainMenu;
  saveSeason();
  objRace.RaceBgGroup.remove();
  groupRace.remove();
  return true;
}

bool menuLoader() {
  hideSimulator();
  showMainMenu();
  setVisibleOf(loaderGroup, false);
  return true;
}

}  // namespace kv
