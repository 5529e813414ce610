// The hand-over from the season menu to the next race (or its qualifying): the
// start arrow's request, the music fade, the loading overlay and the one-shot
// timer that runs the level loader. One hand-over runs at a time: requests made
// while one is in flight (a second tap within the 100 ms) are ignored, and a
// hand-over whose screen is left before its timer runs (the back key, the Menu
// button) is called off, so the loader never builds a race over a changed season.
#include "database/db_access.h"
#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/timers.h"
#include "race/qualifying.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/game_state.h"

namespace kv {

namespace {
pf::TimerId pendingStep = 0;

void setLoaderOverlay(bool shown) {
  if (auto* g = loaderGroup.get()) {
    g->isVisible = shown;
    if (shown) g->toFront();
  }
}
}  // namespace

bool handOverPending() { return pendingStep != 0 && pf::timerActive(pendingStep); }

// Starts a loader step 100 ms from now behind the loading overlay, unless one is
// already on its way. The music fades out over 5000 ms across the change.
bool startLoaderStep(const std::function<void()>& step) {
  if (handOverPending()) {
    pf::log("Hand-over already under way; request ignored");
    return false;
  }
  pf::fadeVolume(sndChannelBgMusic, 0, 5000);
  setLoaderOverlay(true);
  pendingStep = pf::performWithDelay(100, [step] {
    pendingStep = 0;
    step();
  });
  return true;
}

bool cancelHandOver() {
  if (!handOverPending()) return false;
  pf::cancelTimer(pendingStep);
  pendingStep = 0;
  setLoaderOverlay(false);
  // The screen the player went to keeps its music: the fade-out is given back.
  pf::setVolume(sndChannelBgMusic, thePlayer.MusicVolume / 100.0);
  pf::log("Hand-over called off: its screen was left");
  return true;
}

bool doLevelLoad(int dest) {
  if (handOverPending()) {
    pf::log("Hand-over already under way; request ignored");
    return true;
  }
  levelLoaderDest = dest;
  startLoaderStep([] { levelLoader(); });
  return true;
}

void requestRaceStart() {
  if (!objMainMenu.RaceButtonActive) return;  // the season is complete
  // The question is asked only where qualifying can be driven: the switch is on,
  // the year has tyre sets and the race has the other cars' plans.
  if (!qualifyingOffered()) {
    doLevelLoad(levelLoaderTypeRace);
    return;
  }
  QualStatusRecord status;
  const int stage = getQualStatusDB(&status);
  if (stage == qualStageUnread) tellReadFailed();
  else if (stage == 6) doLevelLoad(levelLoaderTypeRace);
  else if (stage == 0)
    showMenuDialog(menuDialogTypeQual, "Do you want to qualify, or skip and go straight to the race?", 0);
  else
    showMenuDialog(menuDialogTypeQual,
                   "Qualifying is underway [Stage: " + status.StageDescTxt + " " + status.StageTimeTxt +
                       "]. Re-join, or skip and go straight to the race?",
                   0);
}

}  // namespace kv
