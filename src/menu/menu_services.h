// What the race needs of the main menu: the season menu's ticker and car that the
// frame tick moves, its championship tables, the upgrade wear, the pending news and
// the hand-over from the menu to a race. Minimal version: the menu's own work
// builds the widgets behind these fields and completes the functions.
#pragma once
#include <string>

#include "platform/display.h"
#include "shell/list1.h"

namespace kv {

struct MenuCarRecord {
  pf::Ref<pf::DisplayObject> Sprite;  // may be absent
  float yHome = 0;
};

// The parts of the main menu's record the race code moves; built by the menu.
struct MainMenuRecord {
  List1<pf::Ref<pf::TextObject>> NewsTicker;
  MenuCarRecord Car;
  // ---- Widgets built by the main menu ----
  // ---- end of the main menu's block ----
};
inline MainMenuRecord objMainMenu;

// Every team's four upgrades wear off by one race's share.
bool processUpgrades();
// Queues a text for the season menu's news ticker in the first free slot (dropped when none is free).
bool addNews(int newsType, const std::string& text);
// The timed engineer upgrade: checked on every season-menu frame.
bool processEngineerUpgrade();
// Refreshes the season menu's two championship tables from theSeason.
bool showChampionshipTables();
// Menu to race: music fades, the loading overlay shows, and 100 ms later levelLoader runs.
bool doLevelLoad();
bool levelLoader();

}  // namespace kv
