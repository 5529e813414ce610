/*
 * Opens the game file at start and decides what becomes of it: build it, bring it up to date, use
 * it as it is, or set it aside. dbSetup drives this through the shared connection ovDB, which has
 * to be open before the version is read or the build runs. The stored version and an integrity
 * check sort the file into found, missing, locked or damaged, and the later steps follow from
 * that. The build runs in one transaction and writes its version number last. Whenever dbSetup
 * returns false the connection is closed and the player has been told why.
 */
#include "database/db_setup.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "database/db_access.h"
#include "database/db_migration.h"
#include "database/db_schema.h"
#include "database/seed_calendar.h"
#include "database/seed_circuit_data.h"
#include "database/seed_news.h"
#include "database/seed_qual_runs.h"
#include "database/seed_race_detail.h"
#include "database/seed_teams.h"
#include "online/db_restore.h"
#include "platform/alert.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"
#include "shell/game_state.h"

namespace kv {
namespace {

// The DriveMode column defaults to 0, so the first build must write this value explicitly.
constexpr int kDriveModeSteer = 2;

// Closes the current connection first, because the open overwrites ovDB and the old handle would
// be lost. SQLite does not read the file's contents here, so a damaged file still opens and shows
// itself only at the first query.
bool openConnection(const std::string& path) {
  closeDB();
  int rc = sqlite3_open_v2(path.c_str(), &ovDB, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  pf::log(std::string("SQLite Version: ") + sqlite3_libversion());
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle that carries the message and has to be closed;
    // it is null only when SQLite could not allocate one, and then the text comes from the code
    // alone.
    pf::log(std::string("dbSetup: Db creation/open failed: ") + (ovDB ? sqlite3_errmsg(ovDB) : sqlite3_errstr(rc)));
    closeDB();
    return false;
  }
  // Another program holding the file gets a moment before we call it locked.
  sqlite3_busy_timeout(ovDB, 1500);
  // Keeps temporary tables and indexes in memory instead of in files on disk.
  execSilent("PRAGMA temp_store = memory;");
  return true;
}

// Extended result codes carry the basic code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff gives 5, SQLITE_BUSY. Comparing the whole value would miss such codes.
bool isLockCode(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

// Every code that is not a lock counts as Damaged, and dbSetup moves a damaged file aside. A code
// that should be handled more gently must be told apart here.
StoredVersion failure(int code, const std::string& detail) {
  StoredVersion v;
  v.state = isLockCode(code) ? StoredVersionState::Locked : StoredVersionState::Damaged;
  v.detail = detail;
  return v;
}

// Every page must read back sound before the file counts as a game database.
StoredVersion checkIntegrity(StoredVersion found) {
  sqlite3_stmt* stmt = nullptr;
  // quick_check skips comparing indexes with their tables, which makes it faster than
  // integrity_check. A sound file gives the single row "ok"; otherwise the rows describe problems,
  // and the first one is enough for the detail text.
  int rc = sqlite3_prepare_v2(ovDB, "PRAGMA quick_check;", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return failure(sqlite3_errcode(ovDB), sqlite3_errmsg(ovDB));
  std::string verdict;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(stmt, 0);
    verdict = t ? reinterpret_cast<const char*>(t) : "";
  }
  int code = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(ovDB);
  // Copied before the finalize below, since later calls on the connection can replace SQLite's
  // message.
  std::string message = code == SQLITE_OK ? verdict : sqlite3_errmsg(ovDB);
  sqlite3_finalize(stmt);
  if (code != SQLITE_OK) return failure(code, message);
  // Here the query itself succeeded but reported a fault, so there is no error code to pass on and
  // SQLITE_CORRUPT stands in for it.
  if (verdict != "ok") return failure(SQLITE_CORRUPT, verdict);
  return found;
}

std::string runningVersionText() { return versionString; }

}  // namespace

// Needs an open ovDB. Errors can appear when the query is prepared or only when it is stepped, for
// instance when another program holds a lock, so both places go through failure.
StoredVersion readStoredVersion() {
  StoredVersion v;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(ovDB, "SELECT DBVers FROM ovPlayer;", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = sqlite3_errmsg(ovDB);
    sqlite3_finalize(stmt);
    // Only a missing player table makes a new file; anything else is damage.
    if (message.rfind("no such table", 0) == 0) return checkIntegrity(v);
    return failure(sqlite3_errcode(ovDB), message);
  }
  bool sawRow = false, badValue = false;
  // Reads to the end, so an error on a later row is noticed too. With several rows the last
  // integer is kept, but one value of another type spoils the result. The column's integer
  // affinity turns the text '49' into the number 49 on storing, while 'abc' stays text and is
  // caught here.
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    sawRow = true;
    if (sqlite3_column_type(stmt, 0) != SQLITE_INTEGER) badValue = true;
    else v.version = sqlite3_column_int(stmt, 0);
  }
  if (rc != SQLITE_DONE) {
    StoredVersion f = failure(sqlite3_errcode(ovDB), sqlite3_errmsg(ovDB));
    sqlite3_finalize(stmt);
    return f;
  }
  sqlite3_finalize(stmt);
  if (badValue) return failure(SQLITE_CORRUPT, "the stored version is not a number");
  // A player table without rows counts as Missing with version 0, which sends dbSetup to the first
  // build just as a missing table does.
  v.state = sawRow ? StoredVersionState::Found : StoredVersionState::Missing;
  if (!sawRow) v.version = 0;
  return checkIntegrity(v);
}

// The connection must be closed before this call. OV.db becomes OV.damaged-1.db, or -2 and so on
// if that name is taken, so earlier kept files are never overwritten. Returns an empty string,
// with the file still in its place, when no name up to 9999 is free or the rename fails.
std::string setDamagedFileAside(const std::string& path) {
  std::string base = path.size() > 3 && path.compare(path.size() - 3, 3, ".db") == 0 ? path.substr(0, path.size() - 3)
                                                                                      : path;
  std::string aside;
  for (int n = 1; n < 10000; ++n) {
    std::string candidate = base + ".damaged-" + std::to_string(n) + ".db";
    // A stray journal under the candidate name rules it out as well, because SQLite would take it
    // for the journal of the file moved there.
    if (!pf::fileExists(candidate) && !pf::fileExists(candidate + "-journal")) {
      aside = candidate;
      break;
    }
  }
  if (aside.empty() || !pf::renameFile(path, aside)) return "";
  // A journal left beside the new file would be played back into it.
  for (const char* suffix : {"-journal", "-wal", "-shm"})
    if (pf::fileExists(path + suffix)) pf::renameFile(path + suffix, aside + suffix);
  return aside;
}

namespace {
// Empty unless a test sets it, and an empty std::function tests as false, so the build skips it.
std::function<void()> beforeBuildHook;
}  // namespace

void setBeforeFirstBuildForTests(std::function<void()> hook) { beforeBuildHook = std::move(hook); }

// The first build stands or falls whole: on a full disk the first statement that
// finds no room ends it, and nothing of it is kept.
BuildResult buildFreshDatabase() {
  // Runs before the transaction begins, so what the hook does is not part of the build.
  if (beforeBuildHook) beforeBuildHook();
  DbTransaction tx(DbTransaction::Mode::AllOrNothing);
  if (!tx.ok()) return {SQLITE_ERROR, "the build could not begin a transaction"};

  createYear();

  createTeamYear();
  insert2013TeamYear();
  insert2014TeamYear();
  insert2015TeamYear();
  insert2015TeamYearUpdate();
  insert2016TeamYear();
  insert2017TeamYear();
  insert2018TeamYear();
  insert2019TeamYear();

  createDriverYear();
  insert2013DriverYear();
  insert2014DriverYear();
  insert2015DriverYear();
  insert2015DriverYearUpdate();
  insert2016DriverYear();
  insert2017DriverYear();
  insert2018DriverYear();
  insert2019DriverYear();

  // The player row starts at version 0; 49 is written only once everything stands.
  queryDB(0, schema::ovPlayer);
  // Columns not named here take the defaults of ovPlayer. The device id is bound as a parameter,
  // so quotes in it cannot break the statement.
  queryDB(0, "INSERT INTO ovPlayer (PlayerID, UniqueID, Name, DriveMode, DBVers) VALUES (1, ?, ?, ?, 0);",
          pf::deviceId(), "Ostrevan Player", kDriveModeSteer);

  queryDB(0, std::string(schema::ovSeason) + schema::ovSeasonDriver);

  createQualTable();
  creatQualSampleRuns();
  insertCircuitData();

  queryDB(0, schema::ovTyreSet);

  // Here as elsewhere in the build, the table is created ahead of the calls that fill it;
  // inserting into an absent table would be a failure that ends the whole build.
  queryDB(0, schema::ovCountry);
  insert2013Countries();
  insert2014Countries();
  insert2015Countries();
  insert2016Countries();
  insert2018Countries();

  queryDB(0, schema::ovRace);
  insert2013Races();
  insert2014Races();
  insert2015Races();
  insert2016Races();
  insert2018Races();

  insertRaceDetail();
  update2016TyreAllocations();

  createRaceYear();
  remove2015GermanGP();

  queryDB(0, schema::ovVersion);
  // UserAck is written as 1 against a default of 0, so the version a new file starts with is
  // already marked.
  queryDB(0, "INSERT INTO ovVersion (VersionString, UserAck) VALUES (?, 1);", runningVersionText());

  createNewsSource();
  addNewsSource1();
  addNewsSource2();
  addNewsSource3();
  addNewsSource4();

  queryDB(0, "UPDATE ovPlayer SET DBVers = ?;", dbVersion);
  // The calls above are not checked one by one; the transaction remembers the first failure, which
  // names the real cause better than any that follow from it. This test must come before the
  // commit.
  if (tx.firstFailure() != 0) return {tx.firstFailure(), tx.firstFailureMessage()};
  if (!tx.commit()) {
    const int code = sqlite3_errcode(ovDB);
    // The connection may report no error even though the commit failed; SQLITE_ERROR then takes
    // its place, so the caller cannot mistake the result for success.
    return {code == SQLITE_OK ? SQLITE_ERROR : code, sqlite3_errmsg(ovDB)};
  }
  return {};
}

namespace {

// The one message when there is no file to work on: nothing can be loaded or saved.
void tellCannotOpen(const std::string& folder) {
  // Tries the folder itself, so the message blames permissions only when creating a file there
  // really fails.
  const bool folderWritable = pf::canCreateFileIn(folder);
  pf::showAlert("Database Error",
                "The game file OV.db cannot be created or opened in " + folder +
                    (folderWritable ? "." : ", because that folder cannot be written.") +
                    " Nothing can be loaded or saved. Make the folder writable and start the game again.",
                {"OK"});
}

// The one message when the first build fails: the game cannot go on without its file.
void tellBuildFailed(const BuildResult& built, const std::string& folder) {
  // Only the low byte is compared, as in isLockCode, so extended forms of the disk-full code get
  // the message about free space too.
  const bool full = (built.code & 0xff) == SQLITE_FULL;
  pf::showAlert("Database Error",
                full ? "There is not enough free space on the disk to set up the game file OV.db in " + folder +
                           ". The game cannot start. Free some space and start the game again."
                     : "The game file OV.db could not be set up in " + folder + " (" + built.message +
                           "). The game cannot start. Start it again; if this happens again, check the disk.",
                {"OK"});
}

}  // namespace

// True means ovDB is open and can be read, though not always written: a read-only file also gives
// true.
bool dbSetup() {
  const std::string path = pf::documentsPath("OV.db");
  const std::string folder = path.substr(0, path.find_last_of('/'));
  // Works on the same path, so it has to finish before the size is tested and the file opened.
  finishUnfinishedRestore(path);
  // An empty file counts as none: SQLite makes one on opening.
  std::error_code noSize;
  // Must be worked out before the open, which can create the file. When file_size fails it returns
  // the largest possible number, which passes the test above 0, so noSize is tested after it.
  const bool existedBefore = pf::fileExists(path) && std::filesystem::file_size(path, noSize) > 0 && !noSize;
  if (!openConnection(path)) {
    tellCannotOpen(folder);
    return false;
  }

  StoredVersion stored = readStoredVersion();
  if (stored.state == StoredVersionState::Locked) {
    pf::log("dbSetup: the game file is in use by another program: " + stored.detail);
    pf::showAlert("Database Error",
                  "The game file is in use by another program. Close it and start the game again.", {"OK"});
    closeDB();
    return false;
  }
  if (stored.state == StoredVersionState::Damaged) {
    pf::log("dbSetup: the game file cannot be read: " + stored.detail);
    // Closed before the move, so that no open handle still points at the file being renamed.
    closeDB();
    std::string aside = setDamagedFileAside(path);
    if (aside.empty()) {
      pf::log("dbSetup: the damaged game file could not be moved aside; it is left as it is");
      pf::showAlert("Database Error",
                    "The game file could not be read, and it could not be kept aside to start a new one. "
                    "It has been left untouched.",
                    {"OK"});
      return false;
    }
    std::string name = aside.substr(aside.find_last_of('/') + 1);
    pf::log("dbSetup: the damaged game file is kept as " + aside);
    pf::showAlert("Database Error",
                  "The game file could not be read. It has been kept as " + name +
                      " beside the new game file, which starts afresh.",
                  {"OK"});
    // The path is free now, so this open creates an empty file there.
    if (!openConnection(path)) {
      tellCannotOpen(folder);
      return false;
    }
    // Drops the verdict on the old file so that the new one goes on through the steps below.
    stored = StoredVersion{};
  }

  // SQLite writes its journal beside the file, so a writable file in a folder that
  // takes no new files loses every change just the same.
  const bool fileReadOnly = sqlite3_db_readonly(ovDB, "main") == 1;
  if (fileReadOnly || !pf::canCreateFileIn(folder)) {
    pf::log(std::string("dbSetup: ") + (fileReadOnly ? "the game file is read-only" : "the folder " + folder + " cannot be written") +
            "; nothing is built or migrated");
    const std::string why = fileReadOnly ? "The game file cannot be written."
                                         : "The folder " + folder + " cannot be written, so neither can the game file in it.";
    pf::showAlert("Database Error", why + " Progress will not be saved.", {"OK"});
    setGameFileReadOnly(true);
    // With version 0 there is no game data to show and none can be built, so the start ends here.
    // A file with a version is used at that version, without the ladder.
    if (stored.version == 0) {
      closeDB();
      return false;
    }
    pf::log("myDBVers = " + std::to_string(stored.version));
    return true;
  }

  pf::log("myDBVers = " + std::to_string(stored.version));
  if (stored.version == 0) {
    const BuildResult built = buildFreshDatabase();
    if (!built.ok()) {
      pf::log("dbSetup: the first build of the game file did not complete (" + std::to_string(built.code) + " " +
              built.message + "); it is tried again at the next start");
      tellBuildFailed(built, folder);
      // The connection has to be closed before its files are deleted below.
      closeDB();
      // The rollback left the file as it was; one this start made holds nothing.
      if (!existedBefore) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) pf::removeFile(path + suffix);
      }
      return false;
    }
    // A fresh file is already at dbVersion, so it needs neither the ladder nor the check after it.
    return true;
  }
  // With dbVersion at 49, a stored 50 skips the ladder, while 49 or less goes to it.
  if (stored.version > dbVersion)
    pf::log("dbSetup: the game file comes from a newer version of the game (" + std::to_string(stored.version) +
            "); it is used as it is");
  else
    runMigrationLadder(stored.version);
  // Runs for files from a newer version too, and its outcome does not change what dbSetup returns.
  checkRaceTableAfterLadder();
  return true;
}

}  // namespace kv
