// Files that cannot be used as they are: each gets one clear message, the
// player's file is never built over, and start-up goes on or stops cleanly.
#include <gtest/gtest.h>

#include "../support/read_only_folder.h"
#include "database/db_setup.h"
#include "db_test_support.h"

namespace kv::testing {
namespace {

class DamagedFileTest : public DbTest {
 protected:
  std::string readBytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(pf::readFile(path, bytes)) << path;
    return bytes;
  }
  std::string asidePath(int n) { return documents() + "/OV.damaged-" + std::to_string(n) + ".db"; }

  // A damaged file is kept byte for byte and a new file is built in its place.
  void expectKeptAsideAndRebuilt(const std::string& original, int n) {
    EXPECT_EQ(readBytes(asidePath(n)), original);
    EXPECT_EQ(number("SELECT DBVers FROM ovPlayer"), 49);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ovRace"), 25);
    ASSERT_FALSE(pf::alertHistory().empty());
    const pf::AlertRecord& alert = pf::alertHistory().back();
    EXPECT_EQ(alert.title, "Database Error");
    EXPECT_NE(alert.message.find("OV.damaged-" + std::to_string(n) + ".db"), std::string::npos) << alert.message;
  }
};

TEST_F(DamagedFileTest, DamagedFilesAreKeptAsideNeverOverwritten) {
  // Garbage, a file cut short, and a player table without its version: each in turn.
  std::string garbage(8192, 'x');
  ASSERT_TRUE(pf::writeFile(dbPath(), garbage));
  ASSERT_TRUE(dbSetup());
  expectKeptAsideAndRebuilt(garbage, 1);

  closeDB();
  std::string whole = readBytes(dbPath());
  std::string truncated = whole.substr(0, whole.size() / 2);
  ASSERT_TRUE(pf::writeFile(dbPath(), truncated));
  ASSERT_TRUE(dbSetup());
  expectKeptAsideAndRebuilt(truncated, 2);
  EXPECT_EQ(readBytes(asidePath(1)), garbage);  // the first one is still there

  closeDB();
  std::filesystem::remove(dbPath());
  writeFileFromSql(dbPath(), "CREATE TABLE ovPlayer (PlayerID INTEGER PRIMARY KEY, Name TEXT); "
                             "INSERT INTO ovPlayer VALUES (1, 'someone');");
  std::string foreign = readBytes(dbPath());
  ASSERT_TRUE(dbSetup());
  expectKeptAsideAndRebuilt(foreign, 3);
}

TEST_F(DamagedFileTest, EmptyPlayerTableCountsAsNewFile) {
  writeFileFromSql(dbPath(), "CREATE TABLE ovPlayer (PlayerID INTEGER PRIMARY KEY, UniqueID TEXT, Name TEXT, "
                             "DriveMode INTEGER DEFAULT 0, DBVers INTEGER NOT NULL);");
  ASSERT_TRUE(dbSetup());
  EXPECT_EQ(number("SELECT DBVers FROM ovPlayer"), 49);
  EXPECT_FALSE(pf::fileExists(asidePath(1)));
  EXPECT_TRUE(pf::alertHistory().empty());
}

TEST_F(DamagedFileTest, FirstBuildCutShortLeavesNoFileClaimingVersion49) {
  // The version write fails as a killed start would never reach it.
  writeFileFromSql(dbPath(), "CREATE TABLE ovPlayer (PlayerID INTEGER PRIMARY KEY, UniqueID TEXT, Name TEXT, "
                             "DriveMode INTEGER DEFAULT 0, DBVers INTEGER NOT NULL); "
                             "CREATE TRIGGER cut BEFORE UPDATE OF DBVers ON ovPlayer "
                             "BEGIN SELECT RAISE(ABORT, 'cut short'); END;");
  EXPECT_FALSE(dbSetup());
  closeDB();
  openBare();
  EXPECT_FALSE(probe("SELECT * FROM ovRace"));
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovPlayer"), 0);
  ASSERT_EQ(execSilent("DROP TRIGGER cut;"), 0);
  closeDB();
  ASSERT_TRUE(dbSetup());
  EXPECT_EQ(number("SELECT DBVers FROM ovPlayer"), 49);
}

TEST_F(DamagedFileTest, LockedFileStopsCleanlyAndStaysUntouched) {
  ASSERT_TRUE(dbSetup());
  closeDB();
  std::string before = readBytes(dbPath());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
  pf::clearAlerts();
  EXPECT_FALSE(dbSetup());
  EXPECT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_FALSE(pf::fileExists(asidePath(1)));
  sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(readBytes(dbPath()), before);
  EXPECT_TRUE(dbSetup());
}

TEST_F(DamagedFileTest, UnusableDocumentsFolderFailsTheOpen) {
  // A plain file where the folder should be: no one, not even the superuser, can create OV.db in it.
  std::filesystem::remove_all(documents());
  ASSERT_TRUE(pf::writeFile(documents(), "not a folder"));
  pf::takeCapturedLog();
  EXPECT_FALSE(dbSetup());
  EXPECT_NE(pf::takeCapturedLog().find("dbSetup: Db creation/open failed: "), std::string::npos);
  EXPECT_EQ(ovDB, nullptr);
  EXPECT_FALSE(queryDB(0, "SELECT 1;"));  // later statements fail cleanly
}

// A writable file in a folder that takes no new files: SQLite cannot make its
// journal, so no change could be kept. Start-up says so once; the career is read.
TEST_F(DamagedFileTest, ReadOnlyFolderWithAWritableFileWarnsOnceAndReadsTheCareer) {
  ASSERT_TRUE(dbSetup());
  ASSERT_TRUE(queryDB(0, "UPDATE ovPlayer SET Cash = 1234;"));
  closeDB();
  pf::clearAlerts();
  ReadOnlyFolder readOnly(documents(), {dbPath()});
  EXPECT_TRUE(dbSetup());
  ASSERT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_EQ(pf::alertHistory()[0].title, "Database Error");
  EXPECT_NE(pf::alertHistory()[0].message.find(documents() + " cannot be written"), std::string::npos)
      << pf::alertHistory()[0].message;
  EXPECT_NE(pf::alertHistory()[0].message.find("Progress will not be saved."), std::string::npos);
  EXPECT_EQ(number("SELECT Cash FROM ovPlayer"), 1234);
  pf::takeCapturedLog();
  EXPECT_FALSE(queryDB(0, "UPDATE ovPlayer SET Cash = 5;"));  // a save fails...
  EXPECT_NE(pf::takeCapturedLog().find("QUERY FAILED: "), std::string::npos);  // ...is logged...
  EXPECT_EQ(pf::alertHistory().size(), 1u);                                    // ...and not told again
  EXPECT_EQ(number("SELECT Cash FROM ovPlayer"), 1234);
}

// No file and a folder that takes none: one message naming the folder, and the
// statements that follow fail without a message each.
TEST_F(DamagedFileTest, ReadOnlyFolderWithoutAFileGivesOneClearMessage) {
  ReadOnlyFolder readOnly(documents());
  EXPECT_FALSE(dbSetup());
  EXPECT_EQ(ovDB, nullptr);
  ASSERT_EQ(pf::alertHistory().size(), 1u);
  const std::string& told = pf::alertHistory()[0].message;
  EXPECT_NE(told.find("in " + documents() + ", because that folder cannot be written."), std::string::npos) << told;
  EXPECT_EQ(told.find("QUERY FAILED"), std::string::npos);
  EXPECT_FALSE(queryDB(0, "SELECT 1;"));
  EXPECT_FALSE(queryDB(0, "UPDATE ovPlayer SET Cash = 5;"));
  EXPECT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_FALSE(pf::fileExists(dbPath()));
}

}  // namespace
}  // namespace kv::testing
