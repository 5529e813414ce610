// What the other subsystems call of the main menu: the menu record the frame tick
// moves, the upgrade wear the race finish runs, the pending news, the engineer
// check of every season-menu frame, the championship tables the standings fill
// and the hand-over from the menu to a race.
#pragma once
#include <functional>
#include <string>

#include "menu/menu_record.h"
#include "platform/widgets_scroll.h"
#include "shell/constants.h"

namespace kv {

// Every team's four upgrades wear off by one race's share.
bool processUpgrades();
// Queues a text for the season menu's news ticker in the first free slot (dropped when none is free).
bool addNews(int newsType, const std::string& text);
// Moves the pending news into the season menu's ticker.
bool showNews();
// The timed engineer upgrade: checked on every season-menu frame.
bool processEngineerUpgrade();
// Writes theSeason's two championship tables into the season menu's rows.
bool showChampionshipTables();
// Menu to race (or qualifying): music fades, the loading overlay shows, and 100 ms
// later levelLoader runs. Further requests are ignored until that hand-over is done.
bool doLevelLoad(int dest = levelLoaderTypeRace);
bool levelLoader();
// The end of the test drive: the loading overlay, and 100 ms later the drive is
// removed and the offer list shown. False (nothing done) while a hand-over is on its way.
bool startDriverTestUnLoader();
// True between a loader's start and its run (the one hand-over in flight).
bool handOverPending();
// Runs a loader step (menu to race, qualifying or the test drive, and back) 100 ms
// from now behind the loading overlay while the music fades out, unless a
// hand-over is already in flight (then false and nothing happens).
bool startLoaderStep(const std::function<void()>& step);
// Calls off the hand-over in flight, if any: its step never runs, the overlay
// hides and the music comes back. Every way out of the screen that started it
// calls this (showMainMenu does for the menu's screens). False when none was pending.
bool cancelHandOver();
// The listener every scroll view of the menu and the race screens shares: logs the
// phases and limits, and on release snaps the season-history strip (and the news
// viewer) to whole items.
bool scrollListener(const pf::ScrollEvent& event);
// Which offers of a season year are open, with each row's text, the salaries of the
// open ones and the unlock prices of the locked ones.
bool updateOfferStatus(int yearID);

}  // namespace kv
