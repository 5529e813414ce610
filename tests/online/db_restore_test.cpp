// The checked restore through the HTTP file store of the loopback fake: every way a
// backup can be bad leaves OV.db byte for byte as it was and the game running; a
// sound backup is swapped in, the old file kept under a name never overwritten.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "database/db_schema.h"
#include "online/db_restore.h"
#include "online/file_store_client.h"
#include "online/db_upload.h"
#include "online/online_services.h"
#include "online_fixture.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/timers.h"
#include "shell/constants.h"

namespace {

namespace fs = std::filesystem;

// Fixture for restores that run through the real client against the fake file store. The database
// in use is the one the base class sets up, and a backup is offered by putting an object under
// another device's id.
class RestoreTest : public OnlineHome {
 protected:
  // The order counts: the home comes first, then the address of the fake store, and the online
  // services are taken up from that configuration last.
  void SetUp() override {
    OnlineHome::SetUp();
    pointAt(stores);
    kv::useConfiguredOnlineServices();
  }
  static std::string bytesOf(const std::string& path) {
    std::string data;
    pf::readFile(path, data);
    return data;
  }
  // A game database like this one, changed by one statement.
  std::string gameDatabase(const std::string& change) {
    // The change is made through a separate connection to a snapshot, so the running game and its
    // OV.db are not touched.
    const std::string path = pf::cachesPath("made.db");
    EXPECT_TRUE(kv::snapshotDatabase(path));
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, change.c_str(), nullptr, nullptr, nullptr);
    // The connection is closed before the bytes are read. For a WAL file the closing of the last
    // connection moves the logged pages into the main file, and without it the change could be
    // missing from the backup.
    sqlite3_close(db);
    std::string data = bytesOf(path);
    pf::removeFile(path);
    return data;
  }
  // True means the restore has ended, not that it succeeded. Callers judge the outcome by the log
  // and by the files.
  bool restore(const std::string& from) {
    kv::downloadDBFile(from);
    return waitFor([] { return !kv::restoreInProgress(); }, 15000);
  }
  static int leftoverTempFiles() {
    int n = 0;
    // The prefix also matches a half-finished download with ".part" at its end, so both forms
    // count as left over.
    for (const auto& e : fs::directory_iterator(pf::folderPath(pf::Folder::Documents)))
      n += e.path().filename().string().starts_with("OV-restore-");
    return n;
  }

  fake::Stores stores;
};

// The message is checked along with the untouched file, so a backup refused at the wrong stage, or
// for another reason, fails its case.
TEST_F(RestoreTest, ABadBackupLeavesTheGameFileUntouched) {
  // The changed name makes this backup differ from the running game. If it were let in by mistake,
  // the comparison of bytes would show it.
  const std::string valid = gameDatabase("UPDATE ovPlayer SET Name = 'Restored';");
  struct Case {
    const char* name;
    std::optional<std::string> object;  // nothing: no such object
    bool drop;
    const char* message;
  };
  // The 404 case comes first, before anything has been stored under the other device's name. The
  // truncated file keeps its header, so it gets past the test for a database and is refused as
  // damaged.
  const Case cases[] = {
      {"404", std::nullopt, false, "Backup response error code: 404"},
      {"drop", valid, true, "Download error: "},
      {"HTML", std::string("<html><body>Sign in to continue</body></html>"), false,
       "Download error: the backup is not a game database"},
      {"truncated", valid.substr(0, valid.size() / 2), false, "Download error: the backup is damaged"},
      {"version 50", gameDatabase("UPDATE ovPlayer SET DBVers = 50;"), false,
       "Download error: the backup is of a version this game cannot open"},
      {"two players", gameDatabase("INSERT INTO ovPlayer (PlayerID, UniqueID, Name, DBVers) VALUES (2, 'x', 'y', 49);"),
       false, "Download error: the backup holds no single player"},
  };
  // Every table but the player's dropped.
  std::string dropAllButPlayer;
  // The names come from the schema of the running database, so the list follows the tables the
  // game makes.
  for (const kv::DbRow& row : kv::selectRows("SELECT name FROM sqlite_schema WHERE type = 'table' AND name <> 'ovPlayer';"))
    dropAllButPlayer += "DROP TABLE " + row.text("name") + "; ";
  // The player's table made again with a constraint that refuses every save.
  std::string playerWithCheck = kv::schema::ovPlayer;
  // The check is inserted before the last closing bracket of the game's own statement, so the
  // columns stay as they are and the constraint is the difference to find.
  playerWithCheck.replace(playerWithCheck.rfind(");"), 2, ", CHECK (Cash < 0));");
  // The cases hold plain pointers into this text and the next one, so both have to live as long as
  // the loop that reads them.
  const std::string notAGameFile = "Download error: the backup is not a game file this version could have written";
  const std::string badValues = "Download error: the backup holds values the game cannot use";
  // Apart from the last, these are readable databases with one player, a known version or both.
  // The first group differs in schema from what the game makes, the second has the right schema
  // with values out of range or of the wrong type.
  const Case hostile[] = {
      {"trigger that empties the season at the first save",
       gameDatabase("CREATE TRIGGER wipe AFTER UPDATE ON ovPlayer BEGIN DELETE FROM ovSeason; END;"), false,
       notAGameFile.c_str()},
      {"trigger that makes every save fail",
       gameDatabase("CREATE TRIGGER refuse BEFORE UPDATE ON ovPlayer BEGIN SELECT RAISE(ABORT, 'no'); END;"), false,
       notAGameFile.c_str()},
      {"season replaced by a view",
       gameDatabase("DROP TABLE ovSeason; CREATE VIEW ovSeason AS SELECT * FROM ovSeasonDriver;"), false,
       notAGameFile.c_str()},
      {"player replaced by an endless recursive view",
       gameDatabase("DROP TABLE ovPlayer; CREATE VIEW ovPlayer AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
                    "SELECT x + 1 FROM n) SELECT x AS PlayerID, 49 AS DBVers FROM n;"),
       false, notAGameFile.c_str()},
      {"only the player's table", gameDatabase(dropAllButPlayer), false, notAGameFile.c_str()},
      {"an index", gameDatabase("CREATE INDEX byTeam ON ovSeason (TeamID);"), false, notAGameFile.c_str()},
      {"a table the game does not make", gameDatabase("CREATE TABLE ovExtra (X INTEGER);"), false, notAGameFile.c_str()},
      {"a column the game does not make", gameDatabase("ALTER TABLE ovPlayer ADD COLUMN Extra TEXT;"), false,
       notAGameFile.c_str()},
      {"a constraint that refuses every save",
       gameDatabase("ALTER TABLE ovPlayer RENAME TO oldPlayer; " + playerWithCheck +
                    " INSERT INTO ovPlayer SELECT * FROM oldPlayer; DROP TABLE oldPlayer;"),
       false, notAGameFile.c_str()},
      {"absurd cash", gameDatabase("UPDATE ovPlayer SET Cash = 9223372036854775807;"), false, badValues.c_str()},
      {"negative Bux", gameDatabase("UPDATE ovPlayer SET Bux = -5;"), false, badValues.c_str()},
      {"cash as text", gameDatabase("UPDATE ovPlayer SET Cash = 'plenty';"), false, badValues.c_str()},
      {"absurd win count",
       gameDatabase("INSERT INTO ovSeason (PlayerID, YearID, TeamID, DriverID, RaceIndex, WinCount) "
                    "VALUES (1, 7, 1, 2, 1, 1000000000);"),
       false, badValues.c_str()},
      {"absurd lap count", gameDatabase("UPDATE ovRace SET LapNumber = 2147483647 WHERE RaceID = 1;"), false,
       badValues.c_str()},
      {"over 64 MiB", std::string("SQLite format 3") + std::string(kv::kMaxDatabaseBytes, '\0'), false,
       "Download error: "},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), std::begin(hostile), std::end(hostile));
  const std::string dbPath = pf::documentsPath("OV.db");
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    // Read again for each case, because the save at the end of the previous one can change bytes
    // in the file even though it changes no value.
    const std::string before = bytesOf(dbPath);
    if (c.object) stores.putObject("OTHER-DEVICE/OV.db", *c.object);
    // A restore uploads this device's own game first and downloads second. With n requests seen so
    // far, the upload is at position n and the download at n + 1.
    if (c.drop) stores.injectAt(stores.seen().size() + 1, fake::Fault::Drop);  // after the own upload
    log();
    ASSERT_TRUE(restore("OTHER-DEVICE"));
    EXPECT_TRUE(contains(log(), c.message));
    EXPECT_EQ(bytesOf(dbPath), before);
    // The old file is given its backup name during the swap, so its absence shows that the swap
    // was never begun.
    EXPECT_FALSE(pf::fileExists(pf::documentsPath("OV-backup.db")));
    EXPECT_EQ(leftoverTempFiles(), 0);
    EXPECT_TRUE(kv::ovDB != nullptr);  // the game goes on with its file
    // Setting Cash to itself is a real write that leaves the value alone, so it proves the
    // database is still open and can be saved to.
    EXPECT_TRUE(kv::queryDB(0, "UPDATE ovPlayer SET Cash = Cash;"));
    EXPECT_FALSE(pf::exitRequested());
    // This device's own progress went to the store first.
    EXPECT_EQ(stores.object(pf::deviceId() + "/OV.db").substr(0, 15), "SQLite format 3");
    stores.putObject("OTHER-DEVICE/OV.db", "");
  }
}

// The id becomes part of the object's path, as in OTHER-DEVICE/OV.db, so a slash or a dot name
// could lead to another place in the store.
TEST_F(RestoreTest, BadSourceIdsStartNothing) {
  for (const char* id : {"", ".", "..", "../secrets", "a/b", "name with space",
                         "0123456789012345678901234567890123456789012345678901234567890123456789"}) {
    kv::downloadDBFile(id);
    // Checked right after the call with no waiting: a bad id is turned away before a restore
    // counts as started.
    EXPECT_FALSE(kv::restoreInProgress()) << id;
  }
  // Not even the upload of the own game, which opens a valid restore, was sent.
  EXPECT_TRUE(stores.seen().empty());
  // Dots, underscores and hyphens are allowed inside an id. It is "." and ".." as whole names that
  // are refused.
  EXPECT_TRUE(kv::isValidDeviceId("A1b2._-"));
}

// Two restores in a row show that the second finds the first backup name taken and picks another,
// so neither replaced game is lost.
TEST_F(RestoreTest, ASoundBackupIsSwappedInAndEveryOldFileKept) {
  const std::string dbPath = pf::documentsPath("OV.db");
  std::vector<std::string> replaced;
  for (const char* name : {"First", "Second"}) {
    SCOPED_TRACE(name);
    // A successful restore leaves the database closed, so the second round has to open the
    // restored file before it can take a snapshot of it.
    if (!kv::ovDB) {
      ASSERT_TRUE(kv::dbSetup());  // the next start opens the restored file
    }
    // Taken after the file is opened, since these are the bytes the coming swap has to preserve.
    replaced.push_back(bytesOf(dbPath));
    stores.putObject("OTHER-DEVICE/OV.db", gameDatabase(std::string("UPDATE ovPlayer SET Name = '") + name + "';"));
    ASSERT_TRUE(restore("OTHER-DEVICE"));
    EXPECT_TRUE(contains(log(), "Backup received"));
    // The game lets go of its database and does not go on with the new file in the same run. The
    // next start opens it.
    EXPECT_EQ(kv::ovDB, nullptr);
    EXPECT_EQ(leftoverTempFiles(), 0);
    sqlite3* db = nullptr;
    // Opened for reading only, so looking at the restored game does not alter the file that the
    // next round takes over.
    ASSERT_EQ(sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT Name FROM ovPlayer;", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), name);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  EXPECT_EQ(bytesOf(pf::documentsPath("OV-backup.db")), replaced[0]);
  EXPECT_EQ(bytesOf(pf::documentsPath("OV-backup-2.db")), replaced[1]);

  // The game ends once the player has had time to read the message.
  for (int i = 0; i < 90 && !pf::exitRequested(); ++i) {
    pf::clock().advance(pf::kFrameMs);
    pf::updateTimers();
  }
  EXPECT_TRUE(pf::exitRequested());
}

// A crash at any moment of the swap, then a start: OV.db holds a whole game, old or
// new, and nothing of the restore is left beside it.
TEST_F(RestoreTest, ACrashAtAnyStepOfTheSwapLeavesAWholeGame) {
  // Both games are made while the database is open, since each starts as a snapshot of it. The
  // loop closes it before it replaces any files.
  const std::string oldGame = gameDatabase("UPDATE ovPlayer SET Name = 'Old';");
  const std::string newGame = gameDatabase("UPDATE ovPlayer SET Name = 'New';");
  const std::string dbPath = pf::documentsPath("OV.db");
  // The name has the form of a restore's temporary file, which the next start must recognise and
  // clear away.
  const std::string download = pf::documentsPath("OV-restore-1-2-3.db");
  // BeforeTheSwap leaves the files as laid out, AfterStep breaks off the present swap, and the
  // third rebuilds the state between two renames, where no OV.db exists at all.
  enum class Crash { BeforeTheSwap, AfterStep, EarlierReleaseBetweenRenames };
  struct Case {
    const char* name;
    Crash crash;
    // The step after which the swap breaks off. 0 lets it run to its end, and the value matters
    // just for AfterStep.
    int step;
    bool soundDownload;
    const char* game;  // the player found at the next start
  };
  // After step 1 the old game is in place under two names, so the start keeps it and removes the
  // extra one. After step 2 the new game is in place and the second name is the copy to keep.
  const Case cases[] = {
      {"during the download", Crash::BeforeTheSwap, 0, false, "Old"},
      {"checked, not yet swapped", Crash::BeforeTheSwap, 0, true, "Old"},
      {"old game given a second name", Crash::AfterStep, 1, true, "Old"},
      {"new game renamed in", Crash::AfterStep, 2, true, "New"},
      {"swap complete", Crash::AfterStep, 0, true, "New"},
      {"two renames: old moved aside, download not yet in", Crash::EarlierReleaseBetweenRenames, 0, true, "New"},
      {"two renames, an unsound download", Crash::EarlierReleaseBetweenRenames, 0, false, "Old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The database is closed before its files are deleted and written anew, as an open connection
    // would still hold the old file.
    kv::closeDB();
    for (const std::string& name : pf::fileNamesIn(pf::folderPath(pf::Folder::Documents)))
      if (name.starts_with("OV")) pf::removeFile(pf::documentsPath(name));
    ASSERT_TRUE(pf::writeFile(dbPath, oldGame));
    // The unsound download is the first 4096 bytes of the new game: it begins like a database but
    // lacks the rest.
    ASSERT_TRUE(pf::writeFile(download, c.soundDownload ? newGame : newGame.substr(0, 4096)));
    if (!c.soundDownload) {
      ASSERT_TRUE(pf::writeFile(download + ".part", newGame.substr(0, 100)));
    }
    if (c.crash == Crash::AfterStep) kv::installRestoredDatabase(dbPath, download, c.step);
    // The old game is then found only under its backup name. A sound download completes the swap
    // at the next start, while an unsound one brings the old game back.
    if (c.crash == Crash::EarlierReleaseBetweenRenames) {
      ASSERT_TRUE(pf::renameFile(dbPath, kv::freeBackupName(dbPath)));
    }

    // Opening the database is also the recovery. It must settle what the crash left before any row
    // is read.
    ASSERT_TRUE(kv::dbSetup());
    const auto rows = kv::selectRows("SELECT Name FROM ovPlayer;");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("Name"), c.game);
    EXPECT_EQ(leftoverTempFiles(), 0);
    // The replaced game is kept whole; an undone restore keeps nothing extra.
    const bool replaced = std::string(c.game) == "New";
    EXPECT_EQ(pf::fileExists(pf::documentsPath("OV-backup.db")), replaced);
    if (replaced) {
      EXPECT_TRUE(bytesOf(pf::documentsPath("OV-backup.db")) == oldGame);
    }
    // Recovery must not make a further copy of a game that already has its backup name.
    EXPECT_FALSE(pf::fileExists(pf::documentsPath("OV-backup-2.db")));
  }
}

// Accepted as the game would have written them: a WAL-mode file, which leaves no
// -wal or -shm beside it, and a file of the first release, which then climbs the
// migration ladder at the next start into a file that passes the check as well.
TEST_F(RestoreTest, AWalOrAnOldBackupIsAcceptedAndClimbsTheLadder) {
  std::string version1;
  ASSERT_TRUE(pf::readFile(std::string(KELVANOR_SOURCE_DIR) + "/tests/database/fixtures/version1.sql", version1));
  const std::string oldFile = pf::cachesPath("version1.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(oldFile.c_str(), &db), SQLITE_OK);
  // The script builds the old file outside the game, so no migration has touched it when it is
  // offered as a backup.
  ASSERT_EQ(sqlite3_exec(db, version1.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  struct Case {
    const char* name;
    std::string backup;
    const char* player;
  };
  // The journal mode is recorded in the database file itself, so the first backup arrives still
  // marked as WAL. The second has the old schema, which the check must accept although it differs
  // from today's.
  const Case cases[] = {
      {"WAL", gameDatabase("PRAGMA journal_mode = WAL; UPDATE ovPlayer SET Name = 'Logged';"), "Logged"},
      {"first release", bytesOf(oldFile), "Pat O'Leary"},
  };
  const std::string dbPath = pf::documentsPath("OV.db");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!kv::ovDB) {
      ASSERT_TRUE(kv::dbSetup());
    }
    stores.putObject("OTHER-DEVICE/OV.db", c.backup);
    ASSERT_TRUE(restore("OTHER-DEVICE"));
    const std::string seen = log();
    // On a failure the message shows up to 600 characters of the log, from the refusal onward if
    // there is one and otherwise from the start.
    ASSERT_TRUE(contains(seen, "Backup received")) << seen.substr(seen.find("Backup refused") == std::string::npos ? 0 : seen.find("Backup refused"), 600);
    // The restore swaps the file in as it came. It is this opening that raises the old one to the
    // current version.
    ASSERT_TRUE(kv::dbSetup());
    EXPECT_EQ(kv::selectNumber("SELECT DBVers FROM ovPlayer;"), kv::dbVersion);
    EXPECT_EQ(kv::selectRows("SELECT Name FROM ovPlayer;").at(0).text("Name"), c.player);
    for (const std::string& name : pf::fileNamesIn(pf::folderPath(pf::Folder::Documents)))
      EXPECT_FALSE(name.ends_with("-wal") || name.ends_with("-shm")) << name;
    const std::string climbed = pf::cachesPath("climbed.db");
    // The migrated file is put through the same check as a download, so a game that began as a
    // first release can be backed up and restored again.
    ASSERT_TRUE(kv::snapshotDatabase(climbed));
    EXPECT_EQ(kv::checkRestoredDatabase(climbed), "");
    pf::removeFile(climbed);
  }
}

// The check is bounded: past its time, or once the game is ending, it refuses.
TEST_F(RestoreTest, ACheckPastItsTimeOrAtTheEndOfTheGameRefuses) {
  const std::string path = pf::cachesPath("sound.db");
  ASSERT_TRUE(kv::snapshotDatabase(path));
  EXPECT_EQ(kv::checkRestoredDatabase(path), "");
  // A limit of -1 has run out before the check begins, which tests the refusal without waiting for
  // a slow file.
  EXPECT_EQ(kv::checkRestoredDatabase(path, -1), "the backup took too long to check");
  kv::stopRestoreChecks(true);
  EXPECT_EQ(kv::checkRestoredDatabase(path), "the check of the backup was stopped");
  // The stop outlasts the call that it ended, so it is lifted again. Left set, it would make later
  // checks in the same process refuse sound backups.
  kv::stopRestoreChecks(false);
}

}  // namespace
