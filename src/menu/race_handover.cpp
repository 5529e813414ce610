// The hand-over from the season menu to the next race (or its qualifying): the
// start arrow's request, the music fade, the loading overlay and the one-shot
// timer that runs the level loader. One hand-over runs at a time: requests made
// while one is in flight (a second tap within the 100 ms) are ignored.
#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/timers.h"
#include "race/qualifying.h"
#include "shell/constants.h"
#include "shell/game_state.h"

namespace kv {

namespace {
bool pending = false;
}  // namespace

bool handOverPending() { return pending; }

// Starts a loader step 100 ms from now behind the loading overlay, unless one is
// already on its way. The music fades out over 5000 ms across the change.
bool startLoaderStep(const std::function<void()>& step) {
  if (pending) {
    pf::log("Hand-over already under way; request ignored");
    return false;
  }
  pending = true;
  pf::fadeVolume(sndChannelBgMusic, 0, 5000);
  if (auto* g = loaderGroup.get()) {
    g->isVisible = true;
    g->toFront();
  }
  pf::performWithDelay(100, [step] {
    pending = false;
    step();
  });
  return true;
}

bool doLevelLoad(int dest) {
  if (pending) {
    pf::log("Hand-over already under way; request ignored");
    return true;
  }
  levelLoaderDest = dest;
  startLoaderStep([] { levelLoader(); });
  return true;
}

void requestRaceStart() {
  if (!objMainMenu.RaceButtonActive) return;  // the season is complete
  if constexpr (!QualAvailable) {
    doLevelLoad(levelLoaderTypeRace);
  } else {
    const int stage = getQualStatusDB();
    if (stage == 6) doLevelLoad(levelLoaderTypeRace);
    else if (stage == 0)
      showMenuDialog(menuDialogTypeQual, "Do you want to qualify, or skip and go straight to the race?", 0);
    else
      showMenuDialog(menuDialogTypeQual,
                     "Qualifying is underway [Stage: " + std::to_string(stage) +
                         "]. Re-join, or skip and go straight to the race?",
                     0);
  }
}

}  // namespace kv
