// The checked restore through the HTTP file store of the loopback fake: every way a
// backup can be bad leaves OV.db byte for byte as it was and the game running; a
// sound backup is swapped in, the old file kept under a name never overwritten.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "online/db_restore.h"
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

class RestoreTest : public OnlineHome {
 protected:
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
    const std::string path = pf::cachesPath("made.db");
    EXPECT_TRUE(kv::snapshotDatabase(path));
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, change.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string data = bytesOf(path);
    pf::removeFile(path);
    return data;
  }
  bool restore(const std::string& from) {
    kv::downloadDBFile(from);
    return waitFor([] { return !kv::restoreInProgress(); }, 15000);
  }
  static int leftoverTempFiles() {
    int n = 0;
    for (const auto& e : fs::directory_iterator(pf::folderPath(pf::Folder::Documents)))
      n += e.path().filename().string().starts_with("OV-restore-");
    return n;
  }

  fake::Stores stores;
};

TEST_F(RestoreTest, ABadBackupLeavesTheGameFileUntouched) {
  const std::string valid = gameDatabase("UPDATE ovPlayer SET Name = 'Restored';");
  struct Case {
    const char* name;
    std::optional<std::string> object;  // nothing: no such object
    bool drop;
    const char* message;
  };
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
  const std::string dbPath = pf::documentsPath("OV.db");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = bytesOf(dbPath);
    if (c.object) stores.putObject("OTHER-DEVICE/OV.db", *c.object);
    if (c.drop) stores.injectAt(stores.seen().size() + 1, fake::Fault::Drop);  // after the own upload
    log();
    ASSERT_TRUE(restore("OTHER-DEVICE"));
    EXPECT_TRUE(contains(log(), c.message));
    EXPECT_EQ(bytesOf(dbPath), before);
    EXPECT_FALSE(pf::fileExists(pf::documentsPath("OV-backup.db")));
    EXPECT_EQ(leftoverTempFiles(), 0);
    EXPECT_TRUE(kv::ovDB != nullptr);  // the game goes on with its file
    EXPECT_TRUE(kv::queryDB(0, "UPDATE ovPlayer SET Cash = Cash;"));
    EXPECT_FALSE(pf::exitRequested());
    // This device's own progress went to the store first.
    EXPECT_EQ(stores.object(pf::deviceId() + "/OV.db").substr(0, 15), "SQLite format 3");
    stores.putObject("OTHER-DEVICE/OV.db", "");
  }
}

TEST_F(RestoreTest, BadSourceIdsStartNothing) {
  for (const char* id : {"", ".", "..", "../secrets", "a/b", "name with space",
                         "0123456789012345678901234567890123456789012345678901234567890123456789"}) {
    kv::downloadDBFile(id);
    EXPECT_FALSE(kv::restoreInProgress()) << id;
  }
  EXPECT_TRUE(stores.seen().empty());
  EXPECT_TRUE(kv::isValidDeviceId("A1b2._-"));
}

TEST_F(RestoreTest, ASoundBackupIsSwappedInAndEveryOldFileKept) {
  const std::string dbPath = pf::documentsPath("OV.db");
  std::vector<std::string> replaced;
  for (const char* name : {"First", "Second"}) {
    SCOPED_TRACE(name);
    if (!kv::ovDB) {
      ASSERT_TRUE(kv::dbSetup());  // the next start opens the restored file
    }
    replaced.push_back(bytesOf(dbPath));
    stores.putObject("OTHER-DEVICE/OV.db", gameDatabase(std::string("UPDATE ovPlayer SET Name = '") + name + "';"));
    ASSERT_TRUE(restore("OTHER-DEVICE"));
    EXPECT_TRUE(contains(log(), "Backup received"));
    EXPECT_EQ(kv::ovDB, nullptr);
    EXPECT_EQ(leftoverTempFiles(), 0);
    sqlite3* db = nullptr;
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
  const std::string oldGame = gameDatabase("UPDATE ovPlayer SET Name = 'Old';");
  const std::string newGame = gameDatabase("UPDATE ovPlayer SET Name = 'New';");
  const std::string dbPath = pf::documentsPath("OV.db");
  const std::string download = pf::documentsPath("OV-restore-1-2-3.db");
  enum class Crash { BeforeTheSwap, AfterStep, EarlierReleaseBetweenRenames };
  struct Case {
    const char* name;
    Crash crash;
    int step;
    bool soundDownload;
    const char* game;  // the player found at the next start
  };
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
    kv::closeDB();
    for (const std::string& name : pf::fileNamesIn(pf::folderPath(pf::Folder::Documents)))
      if (name.starts_with("OV")) pf::removeFile(pf::documentsPath(name));
    ASSERT_TRUE(pf::writeFile(dbPath, oldGame));
    ASSERT_TRUE(pf::writeFile(download, c.soundDownload ? newGame : newGame.substr(0, 4096)));
    if (!c.soundDownload) {
      ASSERT_TRUE(pf::writeFile(download + ".part", newGame.substr(0, 100)));
    }
    if (c.crash == Crash::AfterStep) kv::installRestoredDatabase(dbPath, download, c.step);
    if (c.crash == Crash::EarlierReleaseBetweenRenames) {
      ASSERT_TRUE(pf::renameFile(dbPath, kv::freeBackupName(dbPath)));
    }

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
    EXPECT_FALSE(pf::fileExists(pf::documentsPath("OV-backup-2.db")));
  }
}

}  // namespace
