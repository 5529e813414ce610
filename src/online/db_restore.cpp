#include "online/db_restore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "database/db_access.h"
#include "database/db_setup.h"
#include "database/game_file_shape.h"
#include "database/value_ranges.h"
#include "menu/main_menu.h"
#include "online/db_upload.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/main_queue.h"
#include "platform/timers.h"
#include "shell/constants.h"

namespace kv {

namespace {

constexpr const char* kJournalSuffixes[] = {"-journal", "-wal", "-shm"};
// Long enough to read "Backup received" before the game closes.
constexpr double kExitDelayMs = 2000;

struct Transfer {
  std::thread thread;
  std::atomic<bool> done{false};
};
std::unique_ptr<Transfer> transfer;  // main thread only
bool inProgress = false;

// Set when the game ends: a check under way gives up at its next step.
std::atomic<bool> stopChecks{false};

// A thread still running when the program ends is waited for, not left behind;
// a check under way is told to stop first.
struct JoinAtExit {
  ~JoinAtExit() {
    stopChecks = true;
    if (transfer && transfer->thread.joinable()) transfer->thread.join();
  }
} joinAtExit;

void showInfo(const std::string& text) {
  pf::log(text);
  showMenuDialog(menuDialogTypeInfo, text);
}

std::string uniqueTempPath() {
  static int counter = 0;
  std::string path;
  do {
    path = pf::documentsPath("OV-restore-" + std::to_string(::getpid()) + "-" +
                             std::to_string(pf::clock().unixSeconds()) + "-" + std::to_string(++counter) + ".db");
  } while (pf::fileExists(path));
  return path;
}

// What the transfer thread did; an empty failure means a checked file at tempPath.
struct Outcome {
  std::string failure;
  std::string tempPath;
};

Outcome runTransfers(const FileStoreAccount& account, const std::string& snapshot, const std::string& ownKey,
                     const std::string& sourceKey, const std::string& tempPath) {
  Outcome out{"", tempPath};
  // The progress being replaced stays in the store, whatever the download brings.
  if (!snapshot.empty()) storeDatabaseSnapshot(account, snapshot, ownKey);
  pf::removeFile(snapshot);

  pf::CloudStoreResult r = openFileStore(account);
  if (r.ok()) r = pf::cloudFileStore().fetchObject(sourceKey, tempPath);
  if (!r.answered) out.failure = "Download error: " + r.error;
  else if (r.status != 200) out.failure = "Backup response error code: " + std::to_string(r.status);
  else if (!pf::fileExists(tempPath)) out.failure = "Download error: the backup is empty";
  else if (std::string why = checkRestoredDatabase(tempPath); !why.empty()) out.failure = "Download error: " + why;
  return out;
}

// Back on the main thread: the swap, or the failure shown with OV.db as it was.
void finishRestore(const Outcome& outcome) {
  if (transfer) {
    transfer->thread.join();
    transfer.reset();
  }
  inProgress = false;
  if (!outcome.failure.empty()) {
    pf::removeFile(outcome.tempPath);
    showInfo(outcome.failure);
    return;
  }
  const std::string dbPath = pf::documentsPath("OV.db");
  closeDB();
  if (installRestoredDatabase(dbPath, outcome.tempPath)) {
    pf::log("database file renamed");
    showInfo("Backup received");
    pf::performWithDelay(kExitDelayMs, [] { pf::requestExit(0); });
    return;
  }
  // The old file never left OV.db: the game carries on with it.
  pf::log("database file not renamed");
  pf::removeFile(outcome.tempPath);
  dbSetup();
  showInfo("Download error: the backup could not be put in place of the game file");
}

std::string folderOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

// "OV-restore-...db" and its kept old game "OV-restore-....old" share this stem.
std::string stemOf(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  return dot == std::string::npos || dot < path.find_last_of('/') ? path : path.substr(0, dot);
}

bool hasJournal(const std::string& path) {
  for (const char* suffix : kJournalSuffixes)
    if (pf::fileExists(path + suffix)) return true;
  return false;
}

// The newest of the names an earlier swap moved the old game to (the highest N).
std::string newestBackupName(const std::string& dbPath) {
  const std::string folder = folderOf(dbPath) + "/";
  std::string newest;
  for (int n = 1; n < 10000; ++n) {
    const std::string candidate = folder + (n == 1 ? "OV-backup.db" : "OV-backup-" + std::to_string(n) + ".db");
    if (pf::fileExists(candidate)) newest = candidate;
  }
  return newest;
}

// One unfinished restore, found by its stem at start-up.
void settleRestore(const std::string& dbPath, const std::string& stem) {
  const std::string fresh = stem + ".db", old = stem + ".old";
  const bool haveGame = pf::fileExists(dbPath);
  if (haveGame && pf::fileExists(old) && !pf::fileExists(fresh)) {
    // The new game was in place; only the old one's lasting name was missing.
    const std::string kept = freeBackupName(dbPath);
    if (kept.empty() || !pf::renameFile(old, kept)) return;  // tried again at the next start
    pf::log("An unfinished restore was completed; the old game is kept as " + kept);
  } else if (!haveGame && pf::fileExists(old)) {
    if (pf::renameFile(old, dbPath)) pf::log("An unfinished restore was undone");
  } else if (!haveGame && pf::fileExists(fresh)) {
    // An earlier release moved the game aside before moving the download in; a
    // crash between the two left no game file. The download goes in only if sound,
    // otherwise the game it replaced comes back.
    const std::string aside = newestBackupName(dbPath);
    if (checkRestoredDatabase(fresh).empty() && pf::renameFile(fresh, dbPath)) {
      pf::log("An unfinished restore was completed");
    } else if (!aside.empty() && !hasJournal(aside) && pf::renameFile(aside, dbPath)) {
      pf::log("An unfinished restore was undone; the game file is back from " + aside);
    }
  } else if (haveGame) {
    pf::log("An unfinished restore was undone");
  }
  // Whatever else carries the stem (the download's journals, a partial ".part")
  // is a leftover; the old game's second name goes only once a game is in place.
  const std::string folder = folderOf(dbPath), prefix = stem.substr(folder.size() + 1) + ".";
  for (const std::string& name : pf::fileNamesIn(folder))
    if (name.starts_with(prefix) && (folder + "/" + name != old || pf::fileExists(dbPath))) pf::removeFile(folder + "/" + name);
}

}  // namespace

std::string freeBackupName(const std::string& dbPath) {
  const std::string folder = folderOf(dbPath) + "/";
  for (int n = 1; n < 10000; ++n) {
    const std::string candidate = folder + (n == 1 ? "OV-backup.db" : "OV-backup-" + std::to_string(n) + ".db");
    if (!pf::fileExists(candidate) && !hasJournal(candidate)) return candidate;
  }
  return "";
}

bool installRestoredDatabase(const std::string& dbPath, const std::string& tempPath, int stopAfterStep) {
  // A journal beside the game file belongs to the old game; a new file put under it
  // would have that journal played into it.
  if (hasJournal(dbPath) || hasJournal(tempPath)) {
    pf::log("The game file has a journal beside it; the backup is not put in place");
    return false;
  }
  const std::string old = stemOf(tempPath) + ".old";
  // 1: the old game gets a second name, so the rename below replaces nothing unkept.
  if (pf::fileExists(dbPath) && !pf::linkOrCopyFile(dbPath, old)) return false;
  if (stopAfterStep == 1) return false;
  // 2: one rename puts the new game at OV.db; before it the old one is there, after it the new one.
  if (!pf::syncToDisk(tempPath) || !pf::renameFile(tempPath, dbPath)) {
    pf::removeFile(old);
    return false;
  }
  pf::syncToDisk(folderOf(dbPath));
  if (stopAfterStep == 2) return true;
  // 3: the old game's lasting name; a start finishes this step if it is cut short.
  if (pf::fileExists(old)) {
    const std::string kept = freeBackupName(dbPath);
    if (kept.empty() || !pf::renameFile(old, kept)) pf::log("The old game file is kept as " + old);
  }
  return true;
}

void finishUnfinishedRestore(const std::string& dbPath) {
  const std::string folder = folderOf(dbPath);
  std::vector<std::string> stems;
  for (const std::string& name : pf::fileNamesIn(folder)) {
    if (!name.starts_with("OV-restore-")) continue;
    std::string stem = folder + "/" + name.substr(0, name.find('.'));
    if (std::find(stems.begin(), stems.end(), stem) == stems.end()) stems.push_back(stem);
  }
  for (const std::string& stem : stems) settleRestore(dbPath, stem);
}

bool isValidDeviceId(const std::string& id) {
  if (id.empty() || id.size() > 64 || id == "." || id == "..") return false;
  return id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-") ==
         std::string::npos;
}

namespace {

struct CheckWatch {
  double deadline;
  bool timedOut = false, stopped = false;
};

int watchCheck(void* context) {
  auto* watch = static_cast<CheckWatch*>(context);
  if (stopChecks) watch->stopped = true;
  else if (pf::steadyMs() > watch->deadline) watch->timedOut = true;
  return watch->stopped || watch->timedOut;
}

// A backup may come in WAL mode; as a lone file all it holds is in the main file,
// and read as a rollback-journal file it leaves no -wal or -shm beside it, now
// or when the game opens it.
bool readHeaderAsRollbackFile(const std::string& path) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  char head[100] = {};
  if (!file || !file.read(head, sizeof head) || std::memcmp(head, "SQLite format 3\0", 16) != 0) return false;
  if (head[18] == 2 || head[19] == 2) {
    const char rollback[2] = {1, 1};
    file.seekp(18);
    file.write(rollback, 2);
  }
  return static_cast<bool>(file);
}

// One text value of the first row, or nothing.
std::optional<std::string> single(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  std::optional<std::string> out;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(st, 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(st);
  return out;
}

int storedVersion(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  int version = 0;
  if (sqlite3_prepare_v2(db, "SELECT DBVers FROM ovPlayer;", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(st, 0);
    version = v >= 1 && v <= dbVersion ? static_cast<int>(v) : -1;
  }
  sqlite3_finalize(st);
  return version;
}

// The checks in order, on a connection that can neither write nor run anything
// the file brings with it; the first refusal ends them.
std::string checkOpenBackup(sqlite3* db) {
  if (single(db, "PRAGMA integrity_check;").value_or("") != "ok") return "the backup is damaged";
  // Objects first, so nothing below reads through a view.
  if (std::string why = checkGameFileShape(db, 0); !why.empty()) {
    pf::log("Backup refused: " + why);
    return "the backup is not a game file this version could have written";
  }
  if (single(db, "SELECT COUNT(*) FROM ovPlayer;").value_or("") != "1") return "the backup holds no single player";
  const int version = storedVersion(db);
  if (version <= 0) return "the backup is of a version this game cannot open";
  if (std::string why = checkGameFileShape(db, version); !why.empty()) {
    pf::log("Backup refused: " + why);
    return "the backup is not a game file this version could have written";
  }
  if (const std::vector<std::string> outside = storedValuesOutOfRange(db); !outside.empty()) {
    for (const std::string& line : outside) pf::log("Backup refused: " + line);
    return "the backup holds values the game cannot use";
  }
  return "";
}

}  // namespace

void stopRestoreChecks(bool stop) { stopChecks = stop; }

std::string checkRestoredDatabase(const std::string& path, double withinMs) {
  if (!pf::fileExists(path)) return "the backup cannot be read";
  if (!readHeaderAsRollbackFile(path)) return "the backup is not a game database";

  sqlite3* db = nullptr;
  std::string why;
  CheckWatch watch{pf::steadyMs() + withinMs};
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
    why = "the backup cannot be opened";
  } else {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    // A quoted name that is no column must fail, not read as a text: an older
    // file lacks columns the range checks name.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_exec(db, "PRAGMA trusted_schema = OFF;", nullptr, nullptr, nullptr);
    sqlite3_progress_handler(db, 1000, watchCheck, &watch);
    why = watchCheck(&watch) ? "" : checkOpenBackup(db);
  }
  sqlite3_close_v2(db);
  for (const char* suffix : kJournalSuffixes) pf::removeFile(path + suffix);
  if (watch.stopped) return "the check of the backup was stopped";
  if (watch.timedOut) return "the backup took too long to check";
  return why;
}

bool restoreInProgress() { return inProgress; }

bool downloadDBFile(const std::string& sourceDeviceId) {
  if (inProgress && transfer && transfer->done && transfer->thread.joinable()) {
    // Its outcome was dropped with the main queue (the game was leaving): start afresh.
    transfer->thread.join();
    transfer.reset();
    inProgress = false;
  }
  if (inProgress) {
    pf::log("A backup restore is already running");
    return true;
  }
  if (!isValidDeviceId(sourceDeviceId)) {
    showInfo("Download error: the backup source is not a device id");
    return true;
  }
  showInfo("Sit tight, getting backup from " + sourceDeviceId);
  inProgress = true;

  // The snapshot reads the open database, so it is taken here on the main thread.
  std::string snapshot = pf::cachesPath("restore-upload-OV.db");
  if (!snapshotDatabase(snapshot)) {
    pf::log("Upload failed response.code=");
    snapshot.clear();
  }
  const FileStoreAccount account = FileStoreAccount::fromSettings();
  const std::string ownKey = backupObjectKey(pf::deviceId());
  const std::string sourceKey = backupObjectKey(sourceDeviceId);
  const std::string tempPath = uniqueTempPath();
  transfer = std::make_unique<Transfer>();
  Transfer* t = transfer.get();
  t->thread = std::thread([=] {
    Outcome outcome = runTransfers(account, snapshot, ownKey, sourceKey, tempPath);
    t->done = true;
    pf::postToMain([outcome] { finishRestore(outcome); });
  });
  return true;
}

}  // namespace kv
