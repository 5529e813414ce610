// The running season and the player row between memory and the game database:
// createSeason, loadSeason, saveSeason, savePlayer and the empty drivers' table.
// A save and a creation each run in one transaction, so the file always holds
// either the old state or the new one.
#pragma once
#include "shell/list1.h"
#include "shell/season_record.h"

namespace kv {

// Writes the player row and sends the push tags. False when the row could not be written.
bool savePlayer();
// Writes the season, the teams' upgrades and offers, the drivers' points and the
// player row in one transaction. False (and nothing written) when a statement fails.
bool saveSeason();
bool loadSeason(int seasonID);
bool createWorldChampsTable(int yearID);
// The new season's id, or 0 when it could not be stored (the old state stays).
int createSeason(int teamID, int driverID, int yearID);

// The drivers' table of a year with no points: two seats per team in team order.
List1<WorldChampsEntry> emptyWorldChampsTable(int yearID);

}  // namespace kv
