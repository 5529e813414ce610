// The running season and the player row between memory and the game database:
// createSeason, loadSeason, saveSeason, savePlayer and the empty drivers' table.
// A save and a creation each run in one transaction, so the file always holds
// either the old state or the new one.
#pragma once
#include "database/db_access.h"
#include "shell/list1.h"
#include "shell/season_record.h"

namespace kv {

// Writes the player row and sends the push tags. False when the row could not be written.
bool savePlayer();
// Writes the season, the teams' upgrades and offers, the drivers' points and the
// player row in one transaction. False (and nothing written) when a statement fails.
bool saveSeason();
// A stored season as read, before it goes into theSeason.
struct StoredSeason {
  DbRow season;
  std::vector<DbRow> drivers;
};
// Reads the season and its drivers' points, all or nothing; theSeason is not touched.
ReadState readStoredSeason(int seasonID, StoredSeason& out);
void applyStoredSeason(const StoredSeason& stored);
// Found: theSeason holds the stored season. Absent or Failed: theSeason is as it was.
ReadState loadSeason(int seasonID);
bool createWorldChampsTable(int yearID);
// The new season's id, or 0 when it could not be stored (the old state stays),
// also when the last season could not be read (the player is told).
int createSeason(int teamID, int driverID, int yearID);

// The drivers' table of a year with no points: two seats per team in team order.
List1<WorldChampsEntry> emptyWorldChampsTable(int yearID);

}  // namespace kv
