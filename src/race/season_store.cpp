/*
 * Seasons are moved here between the database and theSeason, and each stored change of a season is
 * made in one transaction. Saving writes the season, the team upgrades, the rivals' points, the
 * offers and the player together, and touches career history only after the commit. Loading first
 * reads everything into a StoredSeason and then applies it, so a failed read leaves the running
 * season as it was. Creating stores the new season before changing memory. The player takes seat 2
 * of his team, and his points are kept with the season rather than in the drivers' rows.
 */
#include "race/season_store.h"

#include <algorithm>
#include <cmath>

#include "database/db_access.h"
#include "database/value_ranges.h"
#include "online/game_network.h"
#include "online/notifications.h"
#include "platform/log.h"
#include "race/race_context.h"
#include "race/standings.h"
#include "shell/career_records.h"
#include "shell/constants.h"

namespace kv {

namespace {

// Opens no transaction of its own, so that saveSeason can include it in a larger one.
bool writePlayerRow() {
  const PlayerRecord& p = thePlayer;
  return queryDB(0,
                 "UPDATE ovPlayer SET SpeedPreference = ?, DrivePreference = ?, GameNetworkPreference = ?, "
                 "SfxVolume = ?, MusicVolume = ?, EngineerUpgradeStart = ?, EngineerLevel = ?, Bux = ?, Cash = ?, "
                 "DriveMode = ?, StartTimeBest = ? WHERE PlayerID = 1",
                 p.SpeedPreference, p.DrivePreference, p.GameNetworkPreference, p.SfxVolume, p.MusicVolume,
                 p.EngineerUpgradeStart, p.EngineerLevel, p.Bux, p.Cash, p.DriveMode, p.StartTimeBest);
}

// The offer flags of every season year: an offer unlocked on the offer screen for a
// year other than the season's stays unlocked (the offer screen may show any year).
bool writeOfferFlags() {
  // Stops at the first failed update; the caller must then give up its transaction, or some offers
  // would be stored without the others.
  for (const auto& [yearID, teams] : theTeams)
    for (const auto& [id, team] : teams)
      if (!queryDB(0, "UPDATE ovTeamYear SET OfferActive = ? WHERE TeamID = ? AND YearID = ?",
                   team.OfferActive ? 1 : 0, id, yearID))
        return false;
  return true;
}

// Only the number of owned boosts is stored, not which slots held them.
int countOwnedBoosts() {
  int n = 0;
  for (const auto& slot : theSeason.FuelBoost)
    if (slot.Status == 1) ++n;
  return n;
}

// Fills from the first slot: a count of 1 gives slot 1 status 1 and every later slot 0. After a
// load the owned boosts may therefore sit in other slots than before the save.
void setOwnedBoosts(int count) {
  for (int i = 1; i <= theSeason.FuelBoost.size(); ++i) theSeason.FuelBoost[i].Status = i <= count ? 1 : 0;
}

// Team ids of a year in team order.
std::vector<int> teamsInOrder(int yearID) {
  // A year without teams gives an empty list, which callers take as nothing to do.
  std::vector<int> ids;
  auto it = theTeamsByNum.find(yearID);
  if (it != theTeamsByNum.end())
    for (const auto& t : it->second) ids.push_back(t.ID);
  return ids;
}

int teamOrderOf(int yearID, int teamID) {
  const TeamRecord* t = mutableTeam(yearID, teamID);
  return t ? t->Order : 0;
}

// Submits a newly completed season to the career history and the leaderboards.
void recordCompletedSeason(const CompletedSeasonRecord& done) {
  // Added before the totals are taken, so both leaderboard values include the new season. The
  // caller must rule out a second entry for the same season.
  theSeasonsComp.push_back(done);
  int best = 0;
  // The best total of the whole history is sent, so a weaker season does not lower it: after 200
  // and 150 points, 200 is submitted.
  for (const auto& s : theSeasonsComp) best = std::max(best, s.Points);
  updateGNLeaderboard(GNLbTypeSeasonsComplete, theSeasonsComp.size());
  updateGNLeaderboard(GNLbTypeSeasonPoints, best);
}

}  // namespace

// The notification tags are refreshed even when the write failed; only the result tells the caller
// about the database.
bool savePlayer() {
  const bool ok = writePlayerRow();
  tagPlayerForNotifications();
  return ok;
}

bool saveSeason() {
  if (theSeason.YearID == 0) {
    // No season yet (the offer screen of a fresh run): only the offers and the player.
    DbTransaction tx;
    // The order of the conditions matters: the commit is reached only when both writes succeeded.
    if (!tx.ok() || !writeOfferFlags() || !writePlayerRow() || !tx.commit()) return false;
    tagPlayerForNotifications();
    return true;
  }

  const int Y = theSeason.YearID;
  const int boosts = countOwnedBoosts();
  // The standings are brought up to date before the placing is read from them. All values that
  // need working out are ready before the transaction opens.
  updateStandings(standingTypeDriver, CompareDontUpdate);
  // With an empty constructors' table 0 is stored, meaning no leader.
  const int leader = theSeason.WorldChampsManu.empty() ? 0 : theSeason.WorldChampsManu[1].ID;
  const int placing = playerStanding(standingTypeDriver);

  DbTransaction tx;
  if (!tx.ok()) return false;
  bool ok = queryDB(0,
                    "UPDATE ovSeason SET ConstructorsChampion = ?, Points = ?, Placing = ?, WinCount = ?, "
                    "PodiumCount = ?, TenCount = ?, TwentyCount = ?, FuelBoostCount = ?, Salary = ?, RaceIndex = ?, "
                    "Complete = ? WHERE SeasonID = ?",
                    leader, theSeason.Points, placing, theSeason.WinCount, theSeason.PodiumCount, theSeason.TenCount,
                    theSeason.TwentyCount, boosts, theSeason.Salary, theSeason.RaceIndex, theSeason.Complete,
                    theSeason.ID);
  for (int id : teamsInOrder(Y)) {
    // After a failure nothing more is written; the flag carries through to the commit, which is
    // then not attempted.
    if (!ok) break;
    const TeamRecord* t = mutableTeam(Y, id);
    if (!t) continue;
    ok = queryDB(0,
                 "UPDATE ovTeamYear SET Upgrade1 = ?, Upgrade2 = ?, Upgrade3 = ?, Upgrade4 = ? "
                 "WHERE TeamID = ? AND YearID = ?",
                 t->Upgrades[1].UpgradeValue, t->Upgrades[2].UpgradeValue, t->Upgrades[3].UpgradeValue,
                 t->Upgrades[4].UpgradeValue, id, Y);
  }
  for (const auto& e : theSeason.WorldChamps) {
    if (!ok) break;
    // A rival in seat 1 of the player's team is still written, since only seat 2 is the player's.
    if (e.TeamID == theSeason.TeamID && e.DriverIndex == 2) continue;  // the player's points live in ovSeason
    const TeamRecord* t = mutableTeam(Y, e.TeamID);
    if (!t || !t->TeamMember.has(e.DriverIndex)) continue;
    // DriverIndex counts from 1 and items() from 0, hence the subtraction. The driver is found
    // through the team's seat, not through the entry's own DriverID.
    ok = queryDB(0, "UPDATE ovSeasonDriver SET Points = ? WHERE SeasonID = ? AND DriverID = ?", e.Points,
                 theSeason.ID, t->TeamMember.items()[size_t(e.DriverIndex - 1)].ID);
  }
  ok = ok && writeOfferFlags() && writePlayerRow();
  if (!ok || !tx.commit()) {
    pf::log("saveSeason: the season was not saved; the stored season is unchanged");
    return false;
  }

  // After the commit: the history entry and the leaderboards, once per season.
  const bool known = std::any_of(theSeasonsComp.begin(), theSeasonsComp.end(),
                                 [](const CompletedSeasonRecord& s) { return s.SeasonID == theSeason.ID; });
  // A completed season can be saved more than once; the check by SeasonID keeps later saves from
  // adding it again and raising the count of completed seasons.
  if (theSeason.Complete == 1 && !known) {
    CompletedSeasonRecord done;
    done.SeasonID = theSeason.ID;
    done.TeamID = theSeason.TeamID;
    if (const TeamRecord* t = mutableTeam(Y, theSeason.TeamID)) done.TeamName = t->TeamName;
    done.Points = theSeason.Points;
    done.WinCount = theSeason.WinCount;
    done.PodiumCount = theSeason.PodiumCount;
    done.TenCount = theSeason.TenCount;
    done.TwentyCount = theSeason.TwentyCount;
    done.Placing = placing;
    done.YearID = Y;
    done.ConstructorsChampion = leader;
    recordCompletedSeason(done);
  }
  tagPlayerForNotifications();
  return true;
}

// Builds the starting table without touching theSeason, so createSeason can prepare it before
// anything is stored. An unknown year gives an empty table.
List1<WorldChampsEntry> emptyWorldChampsTable(int yearID) {
  List1<WorldChampsEntry> table;
  const int drivers = theYears.count(yearID) ? theYears[yearID].NumDrivers : 0;
  const auto order = teamsInOrder(yearID);
  for (int i = 1; i <= drivers; ++i) {
    WorldChampsEntry e;
    // Two drivers to a team: entries 1 and 2 give team 1, entries 3 and 4 give team 2. Odd entries
    // take seat 1, even ones seat 2.
    const size_t teamNum = size_t((i + 1) / 2);
    // A year with more drivers than its teams can seat gets team 0 for the rest, and those entries
    // keep their default DriverID.
    e.TeamID = teamNum <= order.size() ? order[teamNum - 1] : 0;
    e.DriverIndex = i % 2 == 1 ? 1 : 2;
    e.TeamOrder = teamOrderOf(yearID, e.TeamID);
    if (const TeamRecord* t = mutableTeam(yearID, e.TeamID); t && t->TeamMember.has(e.DriverIndex))
      e.DriverID = t->TeamMember.items()[size_t(e.DriverIndex - 1)].ID;
    table.push_back(e);
  }
  return table;
}

bool createWorldChampsTable(int yearID) {
  theSeason.WorldChamps = emptyWorldChampsTable(yearID);
  return true;
}

// Leaves out blank unless both reads succeed, and changes nothing in theSeason. The result keeps a
// season that does not exist apart from one that could not be read.
ReadState readStoredSeason(int seasonID, StoredSeason& out) {
  out = StoredSeason{};
  const ReadResult season = readRows("SELECT * FROM ovSeason WHERE SeasonID = ?", {dbValue(seasonID)});
  if (!season.found()) {
    pf::log(season.failed() ? "loadSeason: season " + std::to_string(seasonID) + " could not be read"
                            : "loadSeason: no season " + std::to_string(seasonID));
    return season.state;
  }
  // The season's year is needed first, because the drivers' seats and team orders in the next
  // query differ from year to year.
  const int yearID = static_cast<int>(season.rows.front().integer("YearID"));
  const ReadResult drivers = readRows(
      "SELECT sd.DriverID AS DriverID, sd.Points AS Points, dy.TeamID AS TeamID, dy.DriverNum AS DriverNum, "
      "ty.TeamOrder AS TeamOrder FROM ovSeasonDriver sd "
      "JOIN ovDriverYear dy ON dy.DriverID = sd.DriverID AND dy.YearID = ?1 "
      "JOIN ovTeamYear ty ON ty.TeamID = dy.TeamID AND ty.YearID = ?1 "
      "WHERE sd.SeasonID = ?2 ORDER BY sd.SeasonDriverID",
      {dbValue(yearID), dbValue(seasonID)});
  // Half a season is no season: a drivers' table without its points would be
  // written back over the stored points at the next save.
  if (drivers.failed()) {
    pf::log("loadSeason: the drivers of season " + std::to_string(seasonID) + " could not be read");
    return ReadState::Failed;
  }
  out.season = season.rows.front();
  out.drivers = drivers.rows;
  return ReadState::Found;
}

void applyStoredSeason(const StoredSeason& stored) {
  // The running season is not left out for a number the game never writes (that
  // would pass for no season at all): such a number is held at its range's end.
  DbRow r = stored.season;
  GameDataProblems problems;
  // Each pass mends one column and looks again, so several bad numbers are all handled and
  // reported. The loop ends because a clamped value lies within its range.
  while (const auto bad = firstOutOfRange("ovSeason", r)) {
    const double v = r.number(bad->column, bad->range->low);
    // NaN would pass through the clamp unchanged, so it is replaced by the low end first. In a
    // range of 0 to 5, a stored 9 would become 5.
    const double held = std::clamp(std::isnan(v) ? bad->range->low : v, bad->range->low, bad->range->high);
    r.values_[bad->column] = static_cast<std::int64_t>(held);
    problems.add("Season " + r.text("SeasonID") + " holds " + bad->column + " " + bad->value + "; " +
                 r.text(bad->column) + " is used");
  }
  SeasonRecord& s = theSeason;
  s.RaceIndex = static_cast<int>(r.integer("RaceIndex"));
  s.ID = static_cast<int>(r.integer("SeasonID"));
  s.Salary = r.integer("Salary");
  s.WinCount = static_cast<int>(r.integer("WinCount"));
  s.PodiumCount = static_cast<int>(r.integer("PodiumCount"));
  s.TenCount = static_cast<int>(r.integer("TenCount"));
  s.TwentyCount = static_cast<int>(r.integer("TwentyCount"));
  s.Points = static_cast<int>(r.integer("Points"));
  s.YearID = static_cast<int>(r.integer("YearID"));
  s.ConstructorsChampion = static_cast<int>(r.integer("ConstructorsChampion"));
  s.Complete = static_cast<int>(r.integer("Complete"));
  // At most 2 boosts are taken over, whatever the row holds; the limit is applied before narrowing
  // to int.
  setOwnedBoosts(static_cast<int>(std::min<std::int64_t>(2, r.integer("FuelBoostCount"))));
  s.TeamID = static_cast<int>(r.integer("TeamID"));
  s.DriverID = static_cast<int>(r.integer("DriverID"));
  s.TeamNum = getTeamNumFromID(s.TeamID).value_or(0);
  s.DriverNum = 2;
  thePlayer.Team = s.TeamID;

  // Needs the year set above. The new table fixes the number of entries, which the rows below then
  // overwrite from the first one on.
  createWorldChampsTable(s.YearID);
  int next = 1;
  auto fill = [&](int teamID, int teamOrder, int seat, int points, int driverID) {
    // Rows beyond the table's length are dropped, and the position then stays put.
    if (!s.WorldChamps.has(next)) return;
    WorldChampsEntry& e = s.WorldChamps[next++];
    e.TeamID = teamID;
    e.TeamOrder = teamOrder;
    e.DriverIndex = seat;
    e.Points = points;
    e.DriverID = driverID;
  };
  for (const DbRow& d : stored.drivers) {
    // A bad row is skipped without using up a position, so the following drivers move up.
    if (const auto bad = firstOutOfRange("ovSeasonDriver", d)) {
      problems.add(leftOutText("The points of driver " + d.text("DriverID") + " in season " + std::to_string(s.ID), *bad));
      continue;
    }
    const int driverID = static_cast<int>(d.integer("DriverID"));
    const int team = static_cast<int>(d.integer("TeamID"));
    const int seat = static_cast<int>(d.integer("DriverNum"));
    const int order = static_cast<int>(d.integer("TeamOrder"));
    const int points = static_cast<int>(d.integer("Points"));
    const bool inPlayerSeat = team == s.TeamID && seat == 2;
    // The player's driver may have his own seat in another team. If driver 7 belongs to team 3,
    // seat 1, but plays for team 5, he gets team 5, seat 2 with the season's points and his row's
    // points stay in team 3, seat 1. The row that belongs in team 5, seat 2 is left out, so the
    // number of entries still fits.
    if (driverID == s.DriverID) {
      fill(s.TeamID, teamOrderOf(s.YearID, s.TeamID), 2, s.Points, driverID);
      if (!inPlayerSeat) fill(team, order, seat, points, driverID);
    } else if (!inPlayerSeat) {
      fill(team, order, seat, points, driverID);
    }
  }
  problems.report();
}

// The state is passed on so that the caller can tell a failed read from no season; in both cases
// theSeason keeps its values.
ReadState loadSeason(int seasonID) {
  StoredSeason stored;
  const ReadState state = readStoredSeason(seasonID, stored);
  if (state == ReadState::Found) applyStoredSeason(stored);
  return state;
}

// Returns the new SeasonID, or 0 when nothing was created. The deletes run from laps up to seasons
// because each finds its rows through tables emptied later; deleting ovSeason or ovQual earlier
// would leave the rows below them behind.
int createSeason(int teamID, int driverID, int yearID) {
  // The last season decides what carries over (fuel boosts, the team's upgrades):
  // unread, a new season would start from nothing and replace the unfinished one.
  const ReadResult last = readRows(
      "SELECT FuelBoostCount, TeamID FROM ovSeason WHERE PlayerID = 1 ORDER BY SeasonID DESC LIMIT 1");
  if (last.failed()) {
    pf::log("createSeason: the last season could not be read; nothing is created");
    tellReadFailed();
    return 0;
  }
  const std::vector<DbRow>& latest = last.rows;
  const int boosts = latest.empty() ? 0 : static_cast<int>(std::min<std::int64_t>(2, latest[0].integer("FuelBoostCount")));
  const int lastTeam = latest.empty() ? 0 : static_cast<int>(latest[0].integer("TeamID"));
  // Without an earlier season the last team counts as 0, so any real team is new. A new team
  // starts with its upgrades at zero, while staying with the same team keeps them.
  const bool newTeam = teamID != lastTeam;
  List1<WorldChampsEntry> table = emptyWorldChampsTable(yearID);

  DbTransaction tx;
  if (!tx.ok()) return 0;
  bool ok = true;
  if (newTeam)
    ok = queryDB(0,
                 "UPDATE ovTeamYear SET Upgrade1 = 0, Upgrade2 = 0, Upgrade3 = 0, Upgrade4 = 0 "
                 "WHERE TeamID = ? AND YearID = ?",
                 teamID, yearID);
  // Unfinished seasons go with everything of their qualifying sessions (runs, laps,
  // results, tyre sets) and their drivers: the new season may get the same SeasonID
  // and QualIDs, and must not inherit worn sets or another season's grid.
  ok = ok && queryDB(0,
                     "DELETE FROM ovLap WHERE QualRunID IN (SELECT QualRunID FROM ovQualRun WHERE QualID IN "
                     "(SELECT QualID FROM ovQual WHERE SeasonID IN "
                     "(SELECT SeasonID FROM ovSeason WHERE PlayerID = 1 AND Complete = 0)));"
                     "DELETE FROM ovQualRun WHERE QualID IN (SELECT QualID FROM ovQual WHERE SeasonID IN "
                     "(SELECT SeasonID FROM ovSeason WHERE PlayerID = 1 AND Complete = 0));"
                     "DELETE FROM ovQualResult WHERE QualID IN (SELECT QualID FROM ovQual WHERE SeasonID IN "
                     "(SELECT SeasonID FROM ovSeason WHERE PlayerID = 1 AND Complete = 0));"
                     "DELETE FROM ovTyreSet WHERE SeasonID IN "
                     "(SELECT SeasonID FROM ovSeason WHERE PlayerID = 1 AND Complete = 0);"
                     "DELETE FROM ovQual WHERE SeasonID IN "
                     "(SELECT SeasonID FROM ovSeason WHERE PlayerID = 1 AND Complete = 0);"
                     "DELETE FROM ovSeasonDriver WHERE SeasonID IN "
                     "(SELECT SeasonID FROM ovSeason WHERE PlayerID = 1 AND Complete = 0);"
                     "DELETE FROM ovSeason WHERE PlayerID = 1 AND Complete = 0;");
  // The salary is taken from theSeason in memory, while the boosts come from the last stored
  // season.
  ok = ok && queryDB(0,
                     "INSERT INTO ovSeason (PlayerID, DriverID, TeamID, RaceIndex, Salary, FuelBoostCount, YearID) "
                     "VALUES (1, ?, ?, 1, ?, ?, ?)",
                     driverID, teamID, theSeason.Salary, boosts, yearID);
  // Must be read before the drivers are inserted, since their rows would change the last inserted
  // id.
  const int seasonID = ok ? static_cast<int>(lastInsertRowId()) : 0;
  // An empty table is skipped because an INSERT without value pairs is not valid SQL.
  if (ok && !table.empty()) {
    std::string sql = "INSERT INTO ovSeasonDriver (SeasonID, DriverID) VALUES ";
    DbValues values;
    for (int i = 1; i <= table.size(); ++i) {
      // All drivers go into one statement: 3 drivers give three pairs and six values, in the same
      // order as the placeholders.
      sql += i == 1 ? "(?, ?)" : ", (?, ?)";
      values.push_back(dbValue(seasonID));
      values.push_back(dbValue(table[i].DriverID));
    }
    ok = queryDB(0, sql, values);
  }
  if (!ok || !tx.commit()) {
    pf::log("createSeason: the season was not created; the stored seasons are unchanged");
    return 0;
  }

  // Stored: now the memory follows.
  if (newTeam)
    if (TeamRecord* t = mutableTeam(yearID, teamID))
      for (auto& slot : t->Upgrades) slot.UpgradeValue = 0;
  SeasonRecord& s = theSeason;
  // The local table is emptied by the move, so it must not be used after this point.
  s.WorldChamps = std::move(table);
  setOwnedBoosts(boosts);
  s.RaceIndex = 1;
  s.Complete = 0;
  s.YearID = yearID;
  s.ConstructorsChampion = 0;
  s.WinCount = s.PodiumCount = s.TenCount = s.TwentyCount = 0;
  s.Points = 0;
  s.TeamID = teamID;
  s.DriverID = driverID;
  s.DriverNum = 2;
  // The team number is looked up in the new year.
  s.TeamNum = 0;
  const auto order = teamsInOrder(yearID);
  // Team numbers count from 1: a team first in the list gets 1. One that is not in this year's
  // list keeps 0.
  for (size_t n = 0; n < order.size(); ++n)
    if (order[n] == teamID) s.TeamNum = static_cast<int>(n + 1);
  return seasonID;
}

}  // namespace kv
