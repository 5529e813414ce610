// The migration ladder: an old file climbs to version 49 and ends with the same
// seed tables as a new one; failing or repeated steps leave sound files.
#include <gtest/gtest.h>

#include <map>

#include "database/db_migration.h"
#include "database/db_setup.h"
#include "database/seed_teams.h"
#include "db_test_support.h"
#include "platform/services.h"

namespace kv::testing {
namespace {

using TableDump = std::map<std::string, std::vector<std::string>>;  // table -> rows as text

// Every table of the open file: its column names, then its rows in key order.
TableDump dumpTables() {
  TableDump dump;
  for (const DbRow& t : selectRows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;")) {
    const std::string table = t.text("name");
    std::vector<std::string> columns;
    for (const DbRow& c : selectRows("SELECT name FROM pragma_table_info(?) ORDER BY cid;", {table}))
      columns.push_back(c.text("name"));
    std::sort(columns.begin(), columns.end());
    std::string list;
    for (const std::string& c : columns) list += (list.empty() ? "" : ", ") + c;
    std::vector<std::string>& rows = dump[table];
    rows.push_back("columns: " + list);
    for (const DbRow& r : selectRows("SELECT " + list + " FROM " + table + " ORDER BY rowid;")) {
      std::string line;
      for (const std::string& c : columns) line += c + "=" + r.text(c, "NULL") + "|";
      rows.push_back(line);
    }
  }
  return dump;
}

// Reports only the rows that differ, table by table.
void expectSameTables(const TableDump& actual, const TableDump& expected) {
  for (const auto& [table, rows] : expected) {
    auto it = actual.find(table);
    ASSERT_NE(it, actual.end()) << "missing table " << table;
    EXPECT_EQ(it->second.size(), rows.size()) << table;
    for (size_t i = 0; i < std::min(rows.size(), it->second.size()); ++i)
      EXPECT_EQ(it->second[i], rows[i]) << table << " row " << i;
  }
  for (const auto& [table, rows] : actual) EXPECT_TRUE(expected.count(table)) << "extra table " << table;
}

class MigrationTest : public DbTest {
 protected:
  // Loads the hand-written version-1 file as the documents' OV.db.
  void writeVersion1File() { writeFileFromSql(dbPath(), fixture("version1.sql")); }

  // Makes the climb stop at the given version on the next start.
  void stopLadderAt(int version) {
    openBare();
    ASSERT_EQ(execSilent("CREATE TRIGGER stop_climb BEFORE UPDATE OF DBVers ON ovPlayer WHEN NEW.DBVers = " +
                         std::to_string(version + 1) + " BEGIN SELECT RAISE(ABORT, 'stopped for the test'); END;"),
              0);
    closeDB();
  }
  void removeStop() { ASSERT_EQ(execSilent("DROP TRIGGER IF EXISTS stop_climb;"), 0); }

  static bool inTransaction() { return ovDB && !sqlite3_get_autocommit(ovDB); }
};

TEST_F(MigrationTest, FullLadderFromVersion1GivesTheFreshTables) {
  ASSERT_TRUE(dbSetup());
  TableDump fresh = dumpTables();
  closeDB();
  std::filesystem::remove(dbPath());

  writeVersion1File();
  ASSERT_TRUE(dbSetup());
  EXPECT_EQ(number("SELECT DBVers FROM ovPlayer"), 49);
  EXPECT_TRUE(pf::alertHistory().empty()) << pf::alertHistory().front().message;

  // What the ladder itself makes different from a new file:
  // - the player's own tables keep the player's data;
  // - the old one-year tables stay under their legacy names;
  // - the version seen at step 4 is not acknowledged;
  // - step 19 re-inserts news source 10 active and with descriptions shown;
  // - the newest season's upgrades were moved into its 2013 team row (TeamID 2).
  TableDump migrated = dumpTables();
  for (const char* own : {"ovPlayer", "ovSeason", "ovSeasonDriver", "ovVersion"}) {
    fresh.erase(own);
    migrated.erase(own);
  }
  for (const char* legacy : {"ovTeamLegacy", "ovDriverLegacy", "ovTeamDefaultLegacy", "ovDriverDefaultLegacy"})
    EXPECT_EQ(migrated.erase(legacy), 1u) << legacy;
  auto patch = [](TableDump& d, const std::string& table, const std::string& rowStart, const std::string& from,
                  const std::string& to) {
    for (std::string& row : d[table])
      if (row.find(rowStart) != std::string::npos) {
        size_t at = row.find(from);
        ASSERT_NE(at, std::string::npos) << row;
        row.replace(at, from.size(), to);
      }
  };
  patch(fresh, "ovNewsSource", "NewsSourceID=10|", "Active=1|DisplayDescription=0|", "Active=1|DisplayDescription=1|");
  patch(fresh, "ovTeamYear", "TeamYearID=2|", "Upgrade1=0|Upgrade2=0|Upgrade3=0|", "Upgrade1=7.5|Upgrade2=4|Upgrade3=2|");
  expectSameTables(migrated, fresh);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovVersion WHERE VersionString = '4.0.0d' AND UserAck = 0"), 1);
}

TEST_F(MigrationTest, OldSeasonsAreRepairedAndMoved) {
  writeVersion1File();
  ASSERT_TRUE(dbSetup());
  // Running totals became each season's own points and counters.
  EXPECT_EQ(number("SELECT Points FROM ovSeasonDriver WHERE SeasonID = 3 AND DriverID = 1"), 5);
  EXPECT_EQ(number("SELECT Points FROM ovSeasonDriver WHERE SeasonID = 2 AND DriverID = 1"), 13);
  EXPECT_EQ(number("SELECT Points FROM ovSeasonDriver WHERE SeasonID = 1 AND DriverID = 1"), 64);
  EXPECT_EQ(number("SELECT WinCount * 100 + PodiumCount FROM ovSeason WHERE SeasonID = 2"), 205);
  // The incomplete season now has its team's seat-2 driver; complete ones keep theirs.
  EXPECT_EQ(number("SELECT DriverID FROM ovSeason WHERE SeasonID = 3"), 4);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovSeason WHERE YearID = 1 AND TeamID = 2 AND Upgrade1 = -1"), 3);
  EXPECT_GT(number("SELECT Placing FROM ovSeason WHERE SeasonID = 1"), 0);
  EXPECT_EQ(number("SELECT Placing FROM ovSeason WHERE SeasonID = 3"), 0);
  DbRow p = selectRows("SELECT * FROM ovPlayer").at(0);
  EXPECT_EQ(p.text("Name"), "Pat O'Leary");
  EXPECT_EQ(p.integer("Cash"), 125000);
  EXPECT_EQ(p.text("UniqueID"), pf::deviceId());
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovYear"), 7);
}

TEST_F(MigrationTest, EditedNamesAtVersion10BecomeYearOneWithTheirDefaults) {
  writeVersion1File();
  stopLadderAt(10);
  ASSERT_TRUE(dbSetup());
  EXPECT_EQ(number("SELECT DBVers FROM ovPlayer"), 10);
  EXPECT_FALSE(inTransaction());
  removeStop();
  queryDB(0, "UPDATE ovTeam SET Name = ? WHERE TeamID = 2;", "Team O'Kelvanor");
  queryDB(0, "UPDATE ovDriver SET NameFull = ? WHERE DriverID = 4;", "Sam \"Quick\" Doyle");
  closeDB();
  pf::clearAlerts();

  ASSERT_TRUE(dbSetup());
  EXPECT_EQ(number("SELECT DBVers FROM ovPlayer"), 49);
  DbRow team = selectRows("SELECT * FROM ovTeamYear WHERE YearID = 1 AND TeamID = 2").at(0);
  EXPECT_EQ(team.text("Name"), "Team O'Kelvanor");
  EXPECT_EQ(team.text("DefaultName"), teamYearSeed(2, 1)->name);
  DbRow driver = selectRows("SELECT * FROM ovDriverYear WHERE YearID = 1 AND DriverID = 4").at(0);
  EXPECT_EQ(driver.text("NameFull"), "Sam \"Quick\" Doyle");
  EXPECT_EQ(driver.text("DefaultNameFull"), driverYearSeed(4, 1)->name);
  EXPECT_FALSE(probe("SELECT * FROM ovTeam"));
  EXPECT_TRUE(probe("SELECT * FROM ovDriverDefaultLegacy"));
}

TEST_F(MigrationTest, ItalianPlayerGetsTheItalianSourceAtVersion19) {
  writeVersion1File();
  stopLadderAt(19);
  ASSERT_TRUE(dbSetup());
  removeStop();
  queryDB(0, "UPDATE ovPlayer SET Language = 'it';");
  closeDB();
  ASSERT_TRUE(dbSetup());
  EXPECT_EQ(number("SELECT Active FROM ovNewsSource WHERE NewsSourceID = 9"), 1);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovNewsSource"), 14);
}

TEST_F(MigrationTest, FailingTransactionStepKeepsItsVersionAndIsRetried) {
  ASSERT_TRUE(dbSetup());
  queryDB(0, "UPDATE ovPlayer SET DBVers = 36;");
  closeDB();
  stopLadderAt(36);
  pf::clearAlerts();
  pf::takeCapturedLog();

  ASSERT_TRUE(dbSetup());
  EXPECT_EQ(number("SELECT DBVers FROM ovPlayer"), 36);
  EXPECT_FALSE(inTransaction());
  EXPECT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_NE(pf::takeCapturedLog().find("Database upgrade stopped at version 36"), std::string::npos);

  removeStop();
  closeDB();
  pf::clearAlerts();
  ASSERT_TRUE(dbSetup());
  EXPECT_EQ(number("SELECT DBVers FROM ovPlayer"), 49);
  EXPECT_TRUE(pf::alertHistory().empty());
}

TEST_F(MigrationTest, FailingEarlyStepLeavesNothingHalfDone) {
  writeVersion1File();
  stopLadderAt(2);  // the running-totals repair must not run twice
  ASSERT_TRUE(dbSetup());
  EXPECT_EQ(number("SELECT DBVers FROM ovPlayer"), 2);
  EXPECT_EQ(number("SELECT Points FROM ovSeasonDriver WHERE SeasonID = 3 AND DriverID = 1"), 82);  // still a total
  removeStop();
  closeDB();
  ASSERT_TRUE(dbSetup());
  EXPECT_EQ(number("SELECT Points FROM ovSeasonDriver WHERE SeasonID = 3 AND DriverID = 1"), 5);
}

TEST_F(MigrationTest, RepeatedStepsLeaveRowsAndKeysUnchanged) {
  ASSERT_TRUE(dbSetup());
  TableDump once = dumpTables();
  // Climbing again from 21 repeats the calendar, circuit, tyre, team, driver,
  // outline and sample-run seeds, the 2015 removal among them.
  queryDB(0, "UPDATE ovPlayer SET DBVers = 21;");
  closeDB();
  ASSERT_TRUE(dbSetup());
  EXPECT_TRUE(pf::alertHistory().empty());
  expectSameTables(dumpTables(), once);
}

TEST_F(MigrationTest, NewerFileIsUsedAsItIs) {
  ASSERT_TRUE(dbSetup());
  queryDB(0, "UPDATE ovPlayer SET DBVers = 52;");
  queryDB(0, "DELETE FROM ovYear WHERE YearID = 7;");
  closeDB();
  pf::takeCapturedLog();
  ASSERT_TRUE(dbSetup());
  EXPECT_NE(pf::takeCapturedLog().find("newer version of the game (52)"), std::string::npos);
  EXPECT_EQ(number("SELECT DBVers FROM ovPlayer"), 52);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovYear"), 6);
}

TEST_F(MigrationTest, MissingRaceTableIsReportedForDiagnosis) {
  ASSERT_TRUE(dbSetup());
  queryDB(0, "DROP TABLE ovRace;");
  closeDB();
  pf::takeCapturedLog();
  ASSERT_TRUE(dbSetup());
  std::string log = pf::takeCapturedLog();
  EXPECT_NE(log.find("DB is bad - doesn't contain ovRace - uploading"), std::string::npos);
  EXPECT_NE(log.find("Upload succeeded"), std::string::npos);
  // The file store (the folder stand-in here) holds the file under the diagnosis key.
  bool stored = false;
  for (const pf::ServiceCall& c : pf::serviceCallsOf("cloud_store"))
    stored = stored || (c.name == "storeFile" && c.args.size() == 2 &&
                        c.args[1] == "ovRaceIssues/" + pf::deviceId() + "/OV.db");
  EXPECT_TRUE(stored);
}

}  // namespace
}  // namespace kv::testing
