/*
 * Carries an older game database up to version 49, one version per step. runMigrationLadder walks
 * the list in ladder() once from the stored version and gives each step a DbTransaction that
 * covers both its changes and its write of ovPlayer.DBVers. Steps add columns or tables, move old
 * rows to new places or call seed functions; batches with their own BEGIN and COMMIT become
 * savepoints within that transaction. Column and table probes let many steps meet a file that
 * already has the change. A step that does not report its version as written is rolled back, and
 * the walk ends there.
 */
#include "database/db_migration.h"

#include <functional>
#include <string>
#include <vector>

#include "database/db_access.h"
#include "database/db_schema.h"
#include "database/seed_calendar.h"
#include "database/seed_circuit_data.h"
#include "database/seed_news.h"
#include "database/seed_qual_runs.h"
#include "database/seed_race_detail.h"
#include "database/seed_teams.h"
#include "online/db_upload.h"
#include "platform/device.h"
#include "platform/log.h"
#include "race/standings.h"
#include "shell/game_state.h"

namespace kv {
namespace {

// ---- helpers shared by the steps

bool hasColumn(const std::string& table, const std::string& column) {
  // LIMIT 0 reads no rows: the statement only has to compile, which it does not when the table or
  // the column is missing.
  return probe("SELECT " + column + " FROM " + table + " LIMIT 0;");
}
bool hasTable(const std::string& table) { return probe("SELECT COUNT(*) FROM " + table + ";"); }

// Adds a column only where a probe finds it missing, so a step can run twice.
void addColumnSilently(const std::string& table, const std::string& column, const std::string& type) {
  if (!hasColumn(table, column)) execSilent("ALTER TABLE " + table + " ADD COLUMN " + column + " " + type + ";");
}
// For building a batch: the probe runs now, and a column already there yields an empty string, so
// the result can be joined to other statements. The semicolon and blank at the end let the next
// one follow directly.
std::string addColumnText(const std::string& table, const std::string& column, const std::string& type) {
  return hasColumn(table, column) ? "" : "ALTER TABLE " + table + " ADD COLUMN " + column + " " + type + "; ";
}

// A failure here shows no alert, while writeVersionReported goes through queryDB, which can raise
// one.
bool writeVersionSilently(int version) { return execSilent("UPDATE ovPlayer SET DBVers = ?;", {version}) == 0; }
bool writeVersionReported(int version) { return queryDB(0, "UPDATE ovPlayer SET DBVers = ?;", version); }

// A transaction step: its statements and the version write as one text.
bool transactionStep(const std::string& statements, DbValues values, int version) {
  // The version binds to the last question mark, so it has to come after the step's own values.
  // The step from 44 passes six values for the year row, and 45 becomes the seventh.
  values.push_back(dbValue(version));
  // Unless it is empty, statements must end with a semicolon, because the version write is
  // appended right behind it.
  return queryDB(0, "BEGIN TRANSACTION; " + statements + "UPDATE ovPlayer SET DBVers = ?; COMMIT;", values);
}

// The 2013 seed's scores of the first 22 drivers.
void setDefaultDriverScores() {
  static const int scores[22] = {9, 8, 9, 7, 7, 8, 8, 5, 5, 5, 7, 6, 5, 6, 6, 4, 5, 4, 4, 3, 3, 4};
  // Driver ids start at 1 and the array at 0: DriverID 1 gets scores[0], which is 9, and DriverID
  // 22 gets scores[21], which is 4.
  for (int id = 1; id <= 22; ++id)
    execSilent("UPDATE ovDriverDefault SET Score = ? WHERE DriverID = ?;", {scores[id - 1], id});
}

// ---- the steps; each returns whether its version was written

bool step2to3RunningTotals() {
  pf::log("DB Vers = 2");
  // Newest season first, because each correction subtracts the season before it while that one
  // still holds its running total. With totals of 100, 180 and 250, season 3 becomes 250 - 180 =
  // 70 and then season 2 becomes 180 - 100 = 80. Oldest first would turn season 3 into 250 - 80 =
  // 170.
  for (const DbRow& season : selectRows("SELECT SeasonID FROM ovSeason WHERE SeasonID > 1 ORDER BY SeasonID DESC;")) {
    pf::log("SeasonID > 1");
    const std::int64_t id = season.integer("SeasonID");
    // The join keeps drivers who have a row in both seasons; one who is new this season keeps the
    // points already stored.
    std::vector<DbRow> pairs = selectRows(
        "SELECT cur.DriverID AS DriverID, cur.Points AS Now, prev.Points AS Before FROM ovSeasonDriver cur "
        "JOIN ovSeasonDriver prev ON prev.DriverID = cur.DriverID AND prev.SeasonID = cur.SeasonID - 1 "
        "WHERE cur.SeasonID = ?;",
        {id});
    // A running total does not fall. One driver with fewer points than a season earlier is taken
    // as a sign that this season already counts from zero, and it is left as it is.
    int lower = 0;
    for (const DbRow& p : pairs) lower += p.integer("Now") < p.integer("Before");
    if (lower > 0) {
      pf::log("this one's ok - pass");
      continue;
    }
    // With no driver to compare, nothing shows that the season holds running totals, so its counts
    // are left alone too.
    if (pairs.empty()) continue;
    pf::log("all points were equal to or greater");
    for (const DbRow& p : pairs) {
      std::int64_t now = p.integer("Now"), corrected = now - p.integer("Before");
      pf::log("UPDATE ovSeasonDriver points were " + std::to_string(now) + " now " + std::to_string(corrected) +
              " WHERE SeasonID = " + std::to_string(id) + " AND DriverID = " + std::to_string(p.integer("DriverID")));
      execSilent("UPDATE ovSeasonDriver SET Points = ? WHERE SeasonID = ? AND DriverID = ?;",
                 {corrected, id, p["DriverID"]});
    }
    // The season's four counts are corrected like the points, all in one UPDATE: WinCount, for
    // example, becomes WinCount minus the WinCount of the season before.
    std::string sets;
    for (const char* c : {"WinCount", "PodiumCount", "TenCount", "TwentyCount"})
      sets += std::string(sets.empty() ? "" : ", ") + c + " = " + c + " - (SELECT prev." + c +
              " FROM ovSeason prev WHERE prev.SeasonID = ovSeason.SeasonID - 1)";
    execSilent("UPDATE ovSeason SET " + sets + " WHERE SeasonID = ?;", {id});
  }
  pf::log("UPDATE ovPlayer");
  return writeVersionSilently(3);
}

bool step4to5Versions() {
  queryDB(0, schema::ovVersion);
  // The NOT EXISTS test keeps a repeated step from adding the same version twice, so versionString
  // is bound once for the value and once for the test.
  queryDB(0,
          "INSERT INTO ovVersion (VersionString, UserAck) SELECT ?, 0 "
          "WHERE NOT EXISTS (SELECT 1 FROM ovVersion WHERE VersionString = ?);",
          versionString, versionString);
  return writeVersionSilently(5);
}

bool step5to6Defaults() {
  queryDB(0, schema::ovTeamDefault);
  // Emptied first, so a repeated step does not double the rows.
  queryDB(0, "DELETE FROM ovTeamDefault;");
  // The insert names no TeamID, so the order of copying matters: step10to11SeasonYears later pairs
  // ovTeamDefault with ovTeam by TeamID. The driver copy below follows the same pattern and is
  // later paired by DriverID.
  for (const DbRow& t : selectRows("SELECT Name, PrincipalName, TeamOrder FROM ovTeam ORDER BY rowid;"))
    queryDB(0, "INSERT INTO ovTeamDefault (Name, PrincipalName, TeamOrder) VALUES (?, ?, ?);", t["Name"],
            t["PrincipalName"], t["TeamOrder"]);
  queryDB(0, schema::ovDriverDefault);
  queryDB(0, "DELETE FROM ovDriverDefault;");
  for (const DbRow& d :
       selectRows("SELECT TeamID, DriverNum, NameFull, NameShort, NameCode FROM ovDriver ORDER BY rowid;"))
    queryDB(0,
            "INSERT INTO ovDriverDefault (TeamID, DriverNum, NameFull, NameShort, NameCode) VALUES (?, ?, ?, ?, ?);",
            d["TeamID"], d["DriverNum"], d["NameFull"], d["NameShort"], d["NameCode"]);
  return writeVersionSilently(6);
}

bool step6to7Placing() {
  pf::log("WOULD UPDATE DB to 7 HERE");
  addColumnSilently("ovSeason", "Placing", "INTEGER DEFAULT 0");
  // Seasons that are not complete are passed over and keep the new column's default of 0.
  for (const DbRow& s : selectRows("SELECT SeasonID FROM ovSeason WHERE Complete = 1;")) {
    int id = static_cast<int>(s.integer("SeasonID"));
    execSilent("UPDATE ovSeason SET Placing = ? WHERE SeasonID = ?;", {getDriverStanding(id), id});
  }
  return writeVersionSilently(7);
}

bool step7to8Scores() {
  pf::log("WOULD UPDATE DB to 8 HERE");
  addColumnSilently("ovPlayer", "Language", "TEXT");
  addColumnSilently("ovSeason", "TeamID", "INTEGER DEFAULT 0");
  addColumnSilently("ovSeason", "Points", "INTEGER DEFAULT 0");
  addColumnSilently("ovDriverDefault", "Score", "INTEGER DEFAULT 0");
  setDefaultDriverScores();
  // Fills the new columns from data already stored: the team from the season's driver in
  // ovDriverDefault, the points from that driver's ovSeasonDriver row for the season. Where no row
  // matches, the value becomes NULL.
  execSilent(
      "UPDATE ovSeason SET TeamID = (SELECT d.TeamID FROM ovDriverDefault d WHERE d.DriverID = ovSeason.DriverID), "
      "Points = (SELECT sd.Points FROM ovSeasonDriver sd WHERE sd.SeasonID = ovSeason.SeasonID "
      "AND sd.DriverID = ovSeason.DriverID);");
  return writeVersionSilently(8);
}

bool step9to10Scores() {
  // step7to8Scores may have added Score already; in that case the stored scores are not written
  // over.
  if (!hasColumn("ovDriverDefault", "Score")) {
    execSilent("ALTER TABLE ovDriverDefault ADD COLUMN Score INTEGER DEFAULT 0;");
    setDefaultDriverScores();
  }
  return writeVersionSilently(10);
}

// The single team and driver lists become year 1 (2013) of the year tables.
bool step10to11SeasonYears() {
  createYear();
  addColumnSilently("ovSeason", "YearID", "INTEGER DEFAULT 0");
  queryDB(0, "UPDATE ovSeason SET YearID = 1;");
  insert2014Countries();
  insert2014Races();
  createRaceYear();

  createTeamYear();
  queryDB(0, "DELETE FROM ovTeamYear;");
  // The old tables are renamed once they have been copied. The probe picks the name that exists,
  // so the copy can read its source both before and after the renaming.
  const bool teamsFresh = hasTable("ovTeam");
  const std::string team = teamsFresh ? "ovTeam" : "ovTeamLegacy";
  const std::string teamDefault = hasTable("ovTeamDefault") ? "ovTeamDefault" : "ovTeamDefaultLegacy";
  // The literal 1 is the YearID. Name comes from the live table and DefaultName from the defaults,
  // so a changed name and its default are both kept. A team without a default row drops out of the
  // join.
  queryDB(0,
          "INSERT INTO ovTeamYear (YearID, TeamID, TeamOrder, Name, DefaultName, Score, PrincipalName, ImageIndex, "
          "OfferWinCount, OfferPodiumCount, OfferTenCount, OfferTwentyCount, OfferPointCount, "
          "OfferSeasonCompleteCount) SELECT 1, t.TeamID, t.TeamOrder, t.Name, d.Name, t.Score, t.PrincipalName, "
          "t.ImageIndex, t.OfferWinCount, t.OfferPodiumCount, t.OfferTenCount, t.OfferTwentyCount, "
          "t.OfferPointCount, t.OfferSeasonCompleteCount FROM " +
              team + " t JOIN " + teamDefault + " d ON d.TeamID = t.TeamID ORDER BY t.TeamID;");
  insert2014TeamYear();
  // Renamed only now, after the copy above has read from it under its old name.
  if (teamsFresh) execSilent("ALTER TABLE ovTeam RENAME TO ovTeamLegacy;");
  if (teamDefault == "ovTeamDefault") execSilent("ALTER TABLE ovTeamDefault RENAME TO ovTeamDefaultLegacy;");

  createDriverYear();
  execSilent("DELETE FROM ovDriverYear WHERE YearID = 1;");
  const bool driversFresh = hasTable("ovDriver");
  const std::string driver = driversFresh ? "ovDriver" : "ovDriverLegacy";
  const std::string driverDefault = hasTable("ovDriverDefault") ? "ovDriverDefault" : "ovDriverDefaultLegacy";
  // TeamID is taken from the live table and DefaultTeamID from the defaults, so a driver whose
  // team has changed keeps a record of both.
  queryDB(0,
          "INSERT INTO ovDriverYear (YearID, DriverID, TeamID, DefaultTeamID, DriverNum, NameFull, DefaultNameFull, "
          "Score) SELECT 1, r.DriverID, r.TeamID, d.TeamID, r.DriverNum, r.NameFull, d.NameFull, r.Score FROM " +
              driver + " r JOIN " + driverDefault + " d ON d.DriverID = r.DriverID ORDER BY d.TeamID, d.DriverNum;");
  insert2014DriverYear();
  if (driversFresh) execSilent("ALTER TABLE ovDriver RENAME TO ovDriverLegacy;");
  if (driverDefault == "ovDriverDefault") execSilent("ALTER TABLE ovDriverDefault RENAME TO ovDriverDefaultLegacy;");

  createNewsSource();
  return writeVersionReported(11);
}

bool step13to14PlayerSeat() {
  // Gives an unfinished season to driver number 2 of its team. This happens only if the team
  // exists in that year, that driver is not the season's driver already, and both drivers have an
  // ovSeasonDriver row for the season. If the season names driver 13 and number 2 of its team is
  // driver 14, DriverID becomes 14. Seasons that miss a condition stay as they are.
  queryDB(0,
          "UPDATE ovSeason SET DriverID = (SELECT dy.DriverID FROM ovDriverYear dy WHERE dy.TeamID = ovSeason.TeamID "
          "AND dy.YearID = ovSeason.YearID AND dy.DriverNum = 2) "
          "WHERE Complete = 0 "
          "AND EXISTS (SELECT 1 FROM ovTeamYear ty WHERE ty.TeamID = ovSeason.TeamID AND ty.YearID = ovSeason.YearID) "
          "AND EXISTS (SELECT 1 FROM ovDriverYear dy WHERE dy.TeamID = ovSeason.TeamID AND dy.YearID = "
          "ovSeason.YearID AND dy.DriverNum = 2 AND dy.DriverID <> ovSeason.DriverID "
          "AND EXISTS (SELECT 1 FROM ovSeasonDriver a WHERE a.SeasonID = ovSeason.SeasonID AND a.DriverID = "
          "dy.DriverID)) "
          "AND EXISTS (SELECT 1 FROM ovSeasonDriver b WHERE b.SeasonID = ovSeason.SeasonID AND b.DriverID = "
          "ovSeason.DriverID);");
  return writeVersionSilently(14);
}

bool step14to15Upgrades() {
  for (const char* c : {"Upgrade1", "Upgrade2", "Upgrade3", "Upgrade4"}) {
    if (!hasColumn("ovTeamYear", c)) queryDB(0, std::string("ALTER TABLE ovTeamYear ADD COLUMN ") + c + " INTEGER DEFAULT 0;");
  }
  // The season with the highest SeasonID supplies the upgrades; they go to the row of its own team
  // and year, and the other rows are not touched.
  queryDB(0,
          "UPDATE ovTeamYear SET Upgrade1 = s.Upgrade1, Upgrade2 = s.Upgrade2, Upgrade3 = s.Upgrade3, "
          "Upgrade4 = s.Upgrade4 FROM (SELECT * FROM ovSeason ORDER BY SeasonID DESC LIMIT 1) s "
          "WHERE ovTeamYear.TeamID = s.TeamID AND ovTeamYear.YearID = s.YearID;");
  // Has to follow the copy, which would otherwise carry over -1. The upgrades of all seasons are
  // overwritten, the newest included.
  queryDB(0, "UPDATE ovSeason SET Upgrade1 = -1, Upgrade2 = -1, Upgrade3 = -1, Upgrade4 = -1;");
  queryDB(0, "UPDATE ovTeamYear SET OfferSeasonCompleteCount = 3 WHERE TeamID = 7 AND YearID = 2;");
  return writeVersionSilently(15);
}

bool step16to17UniqueId() {
  if (!hasColumn("ovPlayer", "UniqueID")) queryDB(0, "ALTER TABLE ovPlayer ADD COLUMN UniqueID TEXT;");
  // Written even when the column was there already, so an id stored earlier is replaced.
  execSilent("UPDATE ovPlayer SET UniqueID = ?;", {pf::deviceId()});
  return writeVersionSilently(17);
}

bool step19to20NewsSource() {
  NewsSourceSeed replaced = newsSourceSeed(10);
  // Removes the source under its earlier link and under the present one, so that writing it below
  // does not leave a second copy.
  queryDB(0, "DELETE FROM ovNewsSource WHERE Link = ? OR Link = ?;", newsSource10EarlierLink(), replaced.link);
  replaced.active = 1;
  replaced.displayDescription = 1;
  writeNewsSource(replaced);
  if (selectNumber("SELECT COUNT(*) FROM ovPlayer WHERE Language = 'it';") > 0)
    queryDB(0, "UPDATE ovNewsSource SET Active = 1 WHERE NewsSourceID = 9;");
  return writeVersionSilently(20);
}

bool step20to21Years() {
  // SQLite refuses to add a NOT NULL column without a default that is not NULL, hence DEFAULT 0.
  for (const char* c : {"NumDrivers", "NumRaces", "DoublePointsLastRace", "HybridSound"})
    if (!hasColumn("ovYear", c)) queryDB(0, std::string("ALTER TABLE ovYear ADD COLUMN ") + c + " INTEGER NOT NULL DEFAULT 0;");
  createYear();
  if (!hasColumn("ovPlayer", "NotificationOffered"))
    queryDB(0, "ALTER TABLE ovPlayer ADD COLUMN NotificationOffered INTEGER NOT NULL DEFAULT 0;");
  return writeVersionSilently(21);
}

bool step21to22Season2015() {
  createYear();
  insert2015TeamYear();
  insert2015DriverYear();
  insert2015Countries();
  insert2015Races();
  // The step from 22 calls this once more, so a file coming from version 21 runs it twice and the
  // function has to stand being repeated.
  insert2015RaceYear();
  addNewsSource4();
  execSilent("UPDATE ovRace SET OptionTyreIndex = 2 WHERE RaceID = 1;");
  return writeVersionSilently(22);
}

bool step24to25() {
  if (!hasColumn("ovSeason", "GameStatus")) queryDB(0, "ALTER TABLE ovSeason ADD COLUMN GameStatus INTEGER NOT NULL DEFAULT 0;");
  queryDB(0, schema::ovTyreSetV25);
  insert2015TeamYearUpdate();
  insert2015DriverYearUpdate();
  execSilent("UPDATE ovYear SET NumDrivers = 20 WHERE YearID = 3;");
  return writeVersionSilently(25);
}

bool step26to27() {
  for (const char* c : {"DriverNum", "Stage"})
    if (!hasColumn("ovQualRun", c)) queryDB(0, std::string("ALTER TABLE ovQualRun ADD COLUMN ") + c + " INTEGER NOT NULL DEFAULT 0;");
  return writeVersionSilently(27);
}

bool step28to29() {
  if (!hasColumn("ovQual", "QualComplete")) queryDB(0, "ALTER TABLE ovQual ADD COLUMN QualComplete INTEGER DEFAULT 0;");
  queryDB(0, schema::ovQualResultV29);
  return writeVersionSilently(29);
}

bool step29to30RaceDetail() {
  // Collects one ALTER for each of the seven columns that is missing, so that they are added
  // together or not at all.
  std::string adds = addColumnText("ovRace", "PitTransitTime", "INTEGER DEFAULT 0");
  for (const char* c : {"TyreTimeDelta", "OptionDegRate", "PrimeDegRate"}) adds += addColumnText("ovRace", c, "REAL DEFAULT 0");
  for (const char* c : {"S1Params", "S2Params", "S3Params"}) adds += addColumnText("ovRace", c, "TEXT");
  // With no column missing there is nothing to put in the batch, so it is skipped.
  if (!adds.empty()) queryDB(0, "BEGIN TRANSACTION; " + adds + "COMMIT;");
  insertRaceDetail();
  return writeVersionSilently(30);
}

bool step30to31BlogFeed() {
  queryDB(0, "BEGIN TRANSACTION; UPDATE ovNewsSource SET Feed = ? WHERE Name = ?; COMMIT;", newsSourceSeed(1).feed,
          newsSourceSeed(1).name);
  return writeVersionSilently(31);
}

// The older seed gave two Q1 runs a wrong stage; only rows that start inside
// Q1's window are put back to stage 1, so today's seed is left as it is.
bool step33to34() {
  queryDB(0,
          "BEGIN TRANSACTION; UPDATE ovQualSampleRun SET Stage = 1 WHERE QualSampleRunID IN (35, 38) "
          "AND RunStart < 32400; COMMIT;");
  return writeVersionSilently(34);
}

// A failing ALTER goes through queryDB's reporting here; silentAdd does the same job without a
// message.
bool simpleAdd(const char* table, const char* column, const char* type, int version) {
  if (!hasColumn(table, column)) queryDB(0, std::string("ALTER TABLE ") + table + " ADD COLUMN " + column + " " + type + ";");
  return writeVersionSilently(version);
}

bool silentAdd(const char* table, const char* column, const char* type, int version) {
  addColumnSilently(table, column, type);
  return writeVersionSilently(version);
}

// Runs the seeds in the order given. Their results are not used: the step counts as done when the
// version is written.
bool seedsThenVersion(std::initializer_list<std::function<bool()>> seeds, int version) {
  for (const auto& seed : seeds) seed();
  return writeVersionReported(version);
}

// Takes six values in the order of the columns. The semicolon and blank at the end let the version
// write follow directly.
std::string yearRowText() {
  return "INSERT OR REPLACE INTO ovYear (YearID, Year, NumDrivers, NumRaces, DoublePointsLastRace, HybridSound) "
         "VALUES (?, ?, ?, ?, ?, ?); ";
}

bool step48to49Names2019() {
  // The text and the value list grow side by side, and each value has to be added in the order of
  // its question mark. Two team names take 3 values each, three principals 2 each and five drivers
  // 3 each: 6 + 6 + 15 = 27, and transactionStep adds the version as number 28.
  std::string sql;
  DbValues values;
  for (int team : {5, 8}) {
    // The pointer is used without a test, so the seeds must keep year 7 rows for teams 5, 6 and 8
    // and for drivers 39 to 43.
    const TeamYearSeed* s = teamYearSeed(team, 7);
    // Both columns are set, so a Name that differed from its default is replaced.
    sql += "UPDATE ovTeamYear SET Name = ?, DefaultName = ? WHERE YearID = 7 AND TeamID = ?; ";
    values.insert(values.end(), {dbValue(s->name), dbValue(s->name), dbValue(team)});
  }
  for (int team : {5, 6, 8}) {
    sql += "UPDATE ovTeamYear SET PrincipalName = ? WHERE YearID = 7 AND TeamID = ?; ";
    values.insert(values.end(), {dbValue(teamYearSeed(team, 7)->principal), dbValue(team)});
  }
  for (int driver = 39; driver <= 43; ++driver) {
    const DriverYearSeed* s = driverYearSeed(driver, 7);
    sql += "UPDATE ovDriverYear SET NameFull = ?, DefaultNameFull = ? WHERE YearID = 7 AND DriverID = ?; ";
    values.insert(values.end(), {dbValue(s->name), dbValue(s->name), dbValue(driver)});
  }
  return transactionStep(sql, values, 49);
}

// run takes the file from version from to from + 1, and returns false when that version was not
// written.
struct Step {
  int from;
  std::function<bool()> run;
};

const std::vector<Step>& ladder() {
  // Built once, at the first call. The entries must stay in rising order of from with no gap,
  // since runMigrationLadder passes over them a single time; a new step goes at the end, with from
  // = 49. In entries such as the one from 11, the comma operator drops the seed's result and the
  // version write alone decides.
  static const std::vector<Step> steps = {
      {1, [] { return silentAdd("ovPlayer", "GameNetworkPreference", "INTEGER DEFAULT 0", 2); }},
      {2, step2to3RunningTotals},
      {3, [] { return silentAdd("ovPlayer", "DrivePreference", "INTEGER DEFAULT 1", 4); }},
      {4, step4to5Versions},
      {5, step5to6Defaults},
      {6, step6to7Placing},
      {7, step7to8Scores},
      {8, [] { return silentAdd("ovPlayer", "SpeedPreference", "INTEGER DEFAULT 0", 9); }},
      {9, step9to10Scores},
      {10, step10to11SeasonYears},
      {11, [] { return addNewsSource1(), writeVersionSilently(12); }},
      {12, [] { return update2014DriverScores(), update2014TeamScores(), writeVersionSilently(13); }},
      {13, step13to14PlayerSeat},
      {14, step14to15Upgrades},
      {15, [] { return simpleAdd("ovSeason", "ConstructorsChampion", "INTEGER DEFAULT 0", 16); }},
      {16, step16to17UniqueId},
      {17, [] { return addNewsSource2(), writeVersionSilently(18); }},
      {18, [] { return addNewsSource3(), writeVersionSilently(19); }},
      {19, step19to20NewsSource},
      {20, step20to21Years},
      {21, step21to22Season2015},
      {22, [] { return insert2015RaceYear(), writeVersionSilently(23); }},
      {23, [] { return update2015TyreAllocations(), remove2015GermanGP(), writeVersionSilently(24); }},
      {24, step24to25},
      {25, [] { return createQualTable(), writeVersionSilently(26); }},
      {26, step26to27},
      {27,
       [] {
         // The DROP takes the stored rows with it, so tyre sets from before this step are not
         // carried over.
         queryDB(0, std::string("DROP TABLE IF EXISTS ovTyreSet; ") + schema::ovTyreSet);
         return writeVersionSilently(28);
       }},
      {28, step28to29},
      {29, step29to30RaceDetail},
      {30, step30to31BlogFeed},
      {31, [] { return simpleAdd("ovPlayer", "StreetHawkID", "TEXT NOT NULL DEFAULT ''", 32); }},
      {32, [] { return creatQualSampleRuns(), writeVersionSilently(33); }},
      {33, step33to34},
      {34, [] { return simpleAdd("ovPlayer", "StartTimeBest", "INTEGER DEFAULT 0", 35); }},
      {35, [] { return insertCircuitData(), writeVersionSilently(36); }},
      {36,
       [] {
         // If both columns exist already, the joined text is empty and just the version is
         // written.
         return transactionStep(addColumnText("ovQualResult", "QualStage", "INTEGER DEFAULT 0") +
                                    addColumnText("ovQualResult", "BestTime", "INTEGER DEFAULT 0"),
                                {}, 37);
       }},
      {37,
       [] {
         // All sample runs are deleted here; the step from 38 calls creatQualSampleRuns again.
         return transactionStep(addColumnText("ovQualSampleRun", "LapData", "TEXT") + "DELETE FROM ovQualSampleRun; ",
                                {}, 38);
       }},
      {38, [] { return seedsThenVersion({creatQualSampleRuns, insertRaceDetail}, 39); }},
      {39,
       [] {
         writeYearRow(4, 2016, 22, 21, 0, 1);
         return seedsThenVersion({insert2016Countries, insert2016Races, insert2016TeamYear, insert2016RaceYear,
                                  insert2016DriverYear, insertRaceDetail},
                                 40);
       }},
      {40,
       [] {
         // The DELETE clears place 11 of year 4 even when the row there has another RaceYearID
         // than the 411 written next.
         return transactionStep(
             "DELETE FROM ovRaceYear WHERE YearID = 4 AND RaceOrder = 11; "
             "INSERT OR REPLACE INTO ovRaceYear (RaceYearID, RaceID, YearID, RaceOrder) VALUES (411, 10, 4, 11); ",
             {}, 41);
       }},
      {41, [] { return transactionStep(addColumnText("ovRace", "QualiTyreIndex", "INTEGER NOT NULL DEFAULT 0"), {}, 42); }},
      {42,
       [] {
         SqlBatch b = update2016TyreAllocationsStatements();
         return transactionStep(b.sql, b.values, 43);
       }},
      {43,
       [] {
         insert2017TeamYear();
         insert2017RaceYear();
         insert2017DriverYear();
         // The values follow the columns of yearRowText: YearID 5, Year 2017, 20 drivers, 20
         // races, DoublePointsLastRace 0 and HybridSound 1.
         return transactionStep("DELETE FROM ovYear WHERE YearID = 5; " + yearRowText(), {5, 2017, 20, 20, 0, 1}, 44);
       }},
      {44,
       [] {
         // Clears years 5 to 7 but writes back year 5 alone; the steps from 45 and 47 write years
         // 6 and 7.
         return transactionStep("DELETE FROM ovYear WHERE YearID IN (5, 6, 7); " + yearRowText(),
                                {5, 2017, 20, 20, 0, 1}, 45);
       }},
      {45,
       [] {
         writeYearRow(6, 2018, 20, 21, 0, 1);
         return seedsThenVersion(
             {insert2018TeamYear, insert2018Countries, insert2018Races, insert2018RaceYear, insert2018DriverYear}, 46);
       }},
      {46,
       [] {
         return transactionStep("UPDATE ovRace SET PrimeTyreIndex = 1, OptionTyreIndex = 7, QualiTyreIndex = 8 "
                                "WHERE RaceID = 6; ",
                                {}, 47);
       }},
      {47,
       [] {
         writeYearRow(7, 2019, 20, 21, 0, 1);
         return seedsThenVersion({insert2019TeamYear, insert2019RaceYear, insert2019DriverYear}, 48);
       }},
      {48, step48to49Names2019},
  };
  return steps;
}

}  // namespace

// Returns the version reached. From 47, the entries 1 to 46 are skipped, the step from 47 makes
// counter 48, the step from 48 makes it 49 and the loop ends. A version that matches no entry,
// such as 49, comes back unchanged.
int runMigrationLadder(int storedVersion) {
  int counter = storedVersion;
  for (const Step& step : ladder()) {
    if (counter != step.from) continue;
    // The step and its version write stand or fall together.
    DbTransaction tx;
    bool advanced = step.run();
    // When the transaction could not be opened there is nothing to commit, and the step's own
    // result stands.
    if (advanced && tx.ok()) advanced = tx.commit();
    if (!advanced) {
      // This takes back new tables and columns too, as SQLite's schema changes are transactional.
      // After a failed commit it does nothing, because commit() has already rolled back.
      tx.rollback();
      pf::log("Database upgrade stopped at version " + std::to_string(counter) + "; it is tried again at the next start");
      break;
    }
    counter = step.from + 1;
  }
  return counter;
}

void checkRaceTableAfterLadder() {
  // A failed probe is logged and handed on to uploadDBFile; the database itself is not changed
  // here.
  if (probe("SELECT * FROM ovRace;")) return;
  pf::log("DB is bad - doesn't contain ovRace - uploading");
  uploadDBFile("ovRaceIssues");
}

}  // namespace kv
