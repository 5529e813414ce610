// Minimal version of the menu services the race calls; see menu_services.h.
#include "menu/menu_services.h"

#include "menu/main_menu.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/timers.h"
#include "race/race_setup.h"
#include "race/season_store.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/season_record.h"

namespace kv {

bool processUpgrades() {
  auto y = theTeams.find(theSeason.YearID);
  if (y == theTeams.end()) return true;
  for (auto& [id, team] : y->second) {
    // A higher engineer level slows the player's loss: level 1 takes 10 / 2 = 5 off each upgrade
    // per call, level 4 only 1.25. Every other team loses 2.5.
    const double n = id == theSeason.TeamID ? 2.0 * thePlayer.EngineerLevel : 4.0;
    for (auto& slot : team.Upgrades) {
      slot.UpgradeValue -= 10.0 / n;
      // Stops the value going below zero and clears tiny floating-point remainders.
      if (slot.UpgradeValue < 0.001) slot.UpgradeValue = 0;
    }
  }
  return true;
}

// Fills the first slot whose Type is 0, the mark of a free one. With no free slot the text is
// dropped, and the result is still true.
bool addNews(int newsType, const std::string& text) {
  for (auto& slot : theSeason.NewsPending) {
    if (slot.Type == 0) {
      slot.Type = newsType;
      slot.String = text;
      return true;
    }
  }
  return true;
}

bool processEngineerUpgrade() {
  // A start of 0 means no upgrade is running. The wait grows with the present level: 180 seconds
  // at level 3.
  if (thePlayer.EngineerUpgradeStart > 0 &&
      pf::clock().unixSeconds() - thePlayer.EngineerUpgradeStart >= 60LL * thePlayer.EngineerLevel) {
    thePlayer.EngineerUpgradeStart = 0;
    thePlayer.EngineerLevel += 1;
    saveSeason();
  }
  return true;
}

bool showChampionshipTables() { return true; }

bool levelLoader() {
  hideMainMenu();
  if (levelLoaderDest != levelLoaderTypeQual || !QualAvailable) showRace(theSeason.RaceIndex);
  if (auto* g = loaderGroup.get()) g->isVisible = false;
  return true;
}

bool doLevelLoad() {
  pf::fadeVolume(sndChannelBgMusic, 0, 5000);
  if (auto* g = loaderGroup.get()) {
    g->isVisible = true;
    g->toFront();
  }
  // The delay leaves time for the loader group to be drawn before levelLoader hides it again.
  pf::performWithDelay(100, [] { levelLoader(); });
  return true;
}

}  // namespace kv
