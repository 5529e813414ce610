// The season and the player row in the database: a save and a load give back the
// season; a save or a creation cut short by a failing statement leaves the file
// as it was; creating a season replaces the unfinished one.
#include <gtest/gtest.h>

#include <algorithm>

#include "online/game_network.h"
#include "race/standings.h"
#include "race_fixture.h"

using namespace kv;

namespace {

std::int64_t number(const std::string& sql, const DbValues& values = {}) {
  return static_cast<std::int64_t>(selectNumber(sql, values, -1));
}

std::vector<std::tuple<int, int, int>> pointsBySeat() {
  std::vector<std::tuple<int, int, int>> out;
  for (const auto& e : theSeason.WorldChamps) out.emplace_back(e.TeamID, e.DriverIndex, e.Points);
  std::sort(out.begin(), out.end());
  return out;
}

// The season as it stands after some races.
void playSomeRaces() {
  theSeason.RaceIndex = 6;
  theSeason.WinCount = 1;
  theSeason.PodiumCount = 2;
  theSeason.TenCount = 4;
  theSeason.TwentyCount = 5;
  int pts = 3;
  for (auto& e : theSeason.WorldChamps) e.Points = (pts = pts * 7 % 97);
  for (auto& e : theSeason.WorldChamps)
    if (e.TeamID == theSeason.TeamID && e.DriverIndex == 2) theSeason.Points = e.Points;
  theSeason.FuelBoost[1].Status = 1;
  theSeason.FuelBoost[2].Status = 1;
  thePlayer.Cash = 123456;
  thePlayer.Bux = 17;
  theTeams[theSeason.YearID][theSeason.TeamID].Upgrades[2].UpgradeValue = 7.5;
}

}  // namespace

class SeasonStore : public RaceWorld {};

TEST_F(SeasonStore, SaveAndLoadRoundTrip) {
  const int id = signWith(7, 4);
  ASSERT_GT(id, 0);
  playSomeRaces();
  const auto saved = pointsBySeat();
  ASSERT_TRUE(saveSeason());

  const SeasonRecord before = theSeason;
  theSeason = SeasonRecord{};
  ASSERT_EQ(loadSeason(id), ReadState::Found);
  EXPECT_EQ(theSeason.ID, id);
  EXPECT_EQ(theSeason.YearID, 7);
  EXPECT_EQ(theSeason.TeamID, before.TeamID);
  EXPECT_EQ(theSeason.TeamNum, 4);
  EXPECT_EQ(theSeason.RaceIndex, 6);
  EXPECT_EQ(theSeason.Points, before.Points);
  EXPECT_EQ(theSeason.Salary, before.Salary);
  EXPECT_EQ(theSeason.WinCount, 1);
  EXPECT_EQ(theSeason.TwentyCount, 5);
  EXPECT_EQ(theSeason.FuelBoost[1].Status + theSeason.FuelBoost[2].Status, 2);
  EXPECT_EQ(pointsBySeat(), saved);
  EXPECT_EQ(thePlayer.Team, before.TeamID);
  // The player's own points are stored on the season row, not among the drivers.
  const int myDriver = theTeams[7][before.TeamID].TeamMember[2].ID;
  EXPECT_EQ(number("SELECT Points FROM ovSeasonDriver WHERE SeasonID = ? AND DriverID = ?", {dbValue(id), dbValue(myDriver)}), 0);
  EXPECT_EQ(number("SELECT Points FROM ovSeason WHERE SeasonID = ?", {dbValue(id)}), before.Points);
  EXPECT_DOUBLE_EQ(selectNumber("SELECT Upgrade2 FROM ovTeamYear WHERE TeamID = ? AND YearID = 7", {dbValue(before.TeamID)}), 7.5);
  EXPECT_EQ(number("SELECT Cash FROM ovPlayer WHERE PlayerID = 1"), 123456);

  // More than two stored boosts load as two.
  queryDB(0, "UPDATE ovSeason SET FuelBoostCount = 5 WHERE SeasonID = ?", id);
  ASSERT_EQ(loadSeason(id), ReadState::Found);
  EXPECT_EQ(theSeason.FuelBoost.size(), 2);
  EXPECT_EQ(theSeason.FuelBoost[2].Status, 1);
}

TEST_F(SeasonStore, ASaveCutShortLeavesTheStoredSeasonWhole) {
  const int id = signWith(7, 2);
  ASSERT_TRUE(saveSeason());
  playSomeRaces();
  theSeason.Complete = 1;
  // The drivers' points fail to write, after the season row and the upgrades went in.
  ASSERT_EQ(execSilent("CREATE TRIGGER injected BEFORE UPDATE ON ovSeasonDriver "
                       "BEGIN SELECT RAISE(ABORT, 'injected failure'); END;"),
            0);
  const int submissions = leaderboardSubmissionCount();
  EXPECT_FALSE(saveSeason());
  EXPECT_EQ(number("SELECT RaceIndex FROM ovSeason WHERE SeasonID = ?", {dbValue(id)}), 1);
  EXPECT_EQ(number("SELECT Points FROM ovSeason WHERE SeasonID = ?", {dbValue(id)}), 0);
  EXPECT_EQ(number("SELECT Complete FROM ovSeason WHERE SeasonID = ?", {dbValue(id)}), 0);
  EXPECT_DOUBLE_EQ(selectNumber("SELECT Upgrade2 FROM ovTeamYear WHERE TeamID = ? AND YearID = 7", {dbValue(theSeason.TeamID)}), 0);
  EXPECT_EQ(number("SELECT Cash FROM ovPlayer WHERE PlayerID = 1"), 0);
  EXPECT_TRUE(theSeasonsComp.empty());  // nothing reported for a season not stored
  EXPECT_EQ(leaderboardSubmissionCount(), submissions);

  // Once the fault is gone the same save goes through, and a completed season is
  // added to the history once however often it is saved.
  execSilent("DROP TRIGGER injected");
  EXPECT_TRUE(saveSeason());
  EXPECT_TRUE(saveSeason());
  EXPECT_EQ(number("SELECT RaceIndex FROM ovSeason WHERE SeasonID = ?", {dbValue(id)}), 6);
  EXPECT_EQ(number("SELECT Complete FROM ovSeason WHERE SeasonID = ?", {dbValue(id)}), 1);
  ASSERT_EQ(theSeasonsComp.size(), 1);
  EXPECT_EQ(theSeasonsComp[1].Points, theSeason.Points);
  EXPECT_EQ(leaderboardSubmissionCount(), submissions + 2);
}

TEST_F(SeasonStore, ACreationCutShortKeepsTheUnfinishedSeason) {
  const int first = signWith(7, 3);
  theTeams[7][theSeason.TeamID].Upgrades[1].UpgradeValue = 4;
  ASSERT_TRUE(saveSeason());
  const int drivers = static_cast<int>(number("SELECT COUNT(*) FROM ovSeasonDriver WHERE SeasonID = ?", {dbValue(first)}));
  ASSERT_EQ(drivers, theYears[7].NumDrivers);
  ASSERT_EQ(execSilent("CREATE TRIGGER injected BEFORE INSERT ON ovSeasonDriver "
                       "BEGIN SELECT RAISE(ABORT, 'injected failure'); END;"),
            0);
  const int otherTeam = theTeamsByNum[7][6].ID;
  EXPECT_EQ(createSeason(otherTeam, theTeams[7][otherTeam].TeamMember[2].ID, 7), 0);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovSeason"), 1);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovSeasonDriver WHERE SeasonID = ?", {dbValue(first)}), drivers);
  EXPECT_EQ(theSeason.ID, first);
  EXPECT_EQ(theSeason.TeamID, theTeamsByNum[7][3].ID);
  EXPECT_DOUBLE_EQ(theTeams[7][theSeason.TeamID].Upgrades[1].UpgradeValue, 4);
}

TEST_F(SeasonStore, ANewSeasonReplacesTheUnfinishedOneAndCarriesItsBoosts) {
  const int first = signWith(7, 3);
  theSeason.RaceIndex = 4;
  theSeason.FuelBoost[1].Status = 1;
  const int myTeam = theSeason.TeamID;
  theTeams[7][myTeam].Upgrades[4].UpgradeValue = 6;
  ASSERT_TRUE(saveSeason());
  queryDB(0, "INSERT INTO ovQual (SeasonID, RaceID) VALUES (?, 1)", first);
  const auto qual = lastInsertRowId();
  queryDB(0, "INSERT INTO ovQualRun (QualID, TeamID, DriverNum, RunStart, LapsFlying, FuelTotal, RWing, FWing, "
             "TyrePres, TyreSetIndex, Stage) VALUES (?, 1, 1, 0, 2, 4, 4, 4, 2, 1, 1)", qual);
  queryDB(0, "INSERT INTO ovLap (QualRunID, LapType) VALUES (?, 1)", lastInsertRowId());

  // Same team: the upgrades stay; the old season and its qualifying go.
  const int second = signWith(7, 3);
  EXPECT_GT(second, 0);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovSeason"), 1);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovSeasonDriver"), theYears[7].NumDrivers);
  EXPECT_EQ(number("SELECT RaceIndex FROM ovSeason WHERE SeasonID = ?", {dbValue(second)}), 1);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovQual"), 0);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovQualRun"), 0);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovLap"), 0);
  EXPECT_EQ(number("SELECT FuelBoostCount FROM ovSeason WHERE SeasonID = ?", {dbValue(second)}), 1);
  EXPECT_EQ(theSeason.FuelBoost[1].Status, 1);
  EXPECT_EQ(theSeason.FuelBoost[2].Status, 0);
  EXPECT_DOUBLE_EQ(theTeams[7][myTeam].Upgrades[4].UpgradeValue, 6);
  EXPECT_EQ(theSeason.RaceIndex, 1);
  EXPECT_EQ(theSeason.Points, 0);

  // Another team starts from no upgrades, in memory and on file.
  const int other = theTeamsByNum[7][1].ID;
  theTeams[7][other].Upgrades[1].UpgradeValue = 9;
  saveSeason();
  signWith(7, 1);
  for (const auto& slot : theTeams[7][other].Upgrades) EXPECT_EQ(slot.UpgradeValue, 0);
  EXPECT_EQ(number("SELECT Upgrade1 FROM ovTeamYear WHERE TeamID = ? AND YearID = 7", {dbValue(other)}), 0);
}

TEST_F(SeasonStore, PointsFollowADriverTheEditorMoved) {
  const int id = signWith(7, 2);
  const int myTeam = theSeason.TeamID;
  const int myDriver = theSeason.DriverID;
  const int otherTeam = theTeamsByNum[7][5].ID;
  const int otherDriver = theTeams[7][otherTeam].TeamMember[1].ID;
  playSomeRaces();
  saveSeason();
  // The editor swaps the season's driver with the other team's first driver.
  queryDB(0, "UPDATE ovDriverYear SET TeamID = ?, DriverNum = 1 WHERE DriverID = ? AND YearID = 7", otherTeam, myDriver);
  queryDB(0, "UPDATE ovDriverYear SET TeamID = ?, DriverNum = 2 WHERE DriverID = ? AND YearID = 7", myTeam, otherDriver);
  ASSERT_EQ(loadSeason(id), ReadState::Found);
  auto entry = [](int team, int seat) {
    for (const auto& e : theSeason.WorldChamps)
      if (e.TeamID == team && e.DriverIndex == seat) return e.Points;
    return -1;
  };
  EXPECT_EQ(entry(myTeam, 2), theSeason.Points);  // the player's seat keeps the season's points
  EXPECT_EQ(entry(otherTeam, 1), 0);              // the moved driver brings his stored points (none)
  EXPECT_EQ(theSeason.WorldChamps.size(), theYears[7].NumDrivers);
}

TEST_F(SeasonStore, AnOfferUnlockedForAnotherYearIsStored) {
  signWith(7, 2);
  const int team = theTeamsByNum[3][theTeamsByNum[3].size()].ID;
  theTeams[3][team].OfferActive = true;
  ASSERT_TRUE(saveSeason());
  EXPECT_EQ(number("SELECT OfferActive FROM ovTeamYear WHERE TeamID = ? AND YearID = 3", {dbValue(team)}), 1);
  // Without a season yet (a fresh run on the offer screen) the offers are stored too.
  theSeason = SeasonRecord{};
  theTeams[5][theTeamsByNum[5][1].ID].OfferActive = true;
  ASSERT_TRUE(saveSeason());
  EXPECT_EQ(number("SELECT OfferActive FROM ovTeamYear WHERE TeamID = ? AND YearID = 5", {dbValue(theTeamsByNum[5][1].ID)}), 1);
}
