#include "online/db_restore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "database/db_access.h"
#include "database/db_setup.h"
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

// A thread still running when the program ends is waited for, not left behind.
struct JoinAtExit {
  ~JoinAtExit() {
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

std::string checkRestoredDatabase(const std::string& path) {
  char head[100] = {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return "the backup cannot be read";
  if (!in.read(head, sizeof head) || std::memcmp(head, "SQLite format 3\0", 16) != 0)
    return "the backup is not a game database";
  in.close();

  sqlite3* db = nullptr;
  std::string why;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    why = "the backup cannot be opened";
  } else {
    auto single = [&](const char* sql, std::string& out) {
      sqlite3_stmt* st = nullptr;
      bool ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
      if (ok) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
      }
      sqlite3_finalize(st);
      return ok;
    };
    std::string value;
    if (!single("PRAGMA integrity_check;", value) || value != "ok") {
      why = "the backup is damaged";
    } else if (!single("SELECT COUNT(*) FROM ovPlayer;", value) || value != "1") {
      why = "the backup holds no single player";
    } else if (!single("SELECT DBVers FROM ovPlayer;", value) ||
               value.find_first_not_of("0123456789") != std::string::npos || value.empty() || value.size() > 3 ||
               std::stoi(value) < 1 || std::stoi(value) > dbVersion) {
      why = "the backup is of a version this game cannot open";
    }
  }
  sqlite3_close_v2(db);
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
