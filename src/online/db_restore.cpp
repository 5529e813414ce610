#include "online/db_restore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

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

bool moveWithJournals(const std::string& from, const std::string& to) {
  if (pf::fileExists(from) && !pf::renameFile(from, to)) return false;
  for (const char* suffix : kJournalSuffixes)
    if (pf::fileExists(from + suffix)) pf::renameFile(from + suffix, to + suffix);
  return true;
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
  const std::string aside = pf::fileExists(dbPath) ? moveDatabaseAside(dbPath) : "";
  const bool movedAside = !aside.empty() || !pf::fileExists(dbPath);
  if (movedAside && pf::renameFile(outcome.tempPath, dbPath)) {
    pf::log("database file renamed");
    showInfo("Backup received");
    pf::performWithDelay(kExitDelayMs, [] { pf::requestExit(0); });
    return;
  }
  // Nothing may be lost: the old file goes back and the game carries on with it.
  pf::log("database file not renamed");
  if (!aside.empty() && !pf::fileExists(dbPath)) moveWithJournals(aside, dbPath);
  pf::removeFile(outcome.tempPath);
  dbSetup();
  showInfo("Download error: the backup could not be put in place of the game file");
}

}  // namespace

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

std::string moveDatabaseAside(const std::string& dbPath) {
  const std::string folder = dbPath.substr(0, dbPath.find_last_of('/') + 1);
  for (int n = 1; n < 10000; ++n) {
    const std::string candidate = folder + (n == 1 ? "OV-backup.db" : "OV-backup-" + std::to_string(n) + ".db");
    bool taken = pf::fileExists(candidate);
    for (const char* suffix : kJournalSuffixes) taken = taken || pf::fileExists(candidate + suffix);
    if (taken) continue;
    return moveWithJournals(dbPath, candidate) ? candidate : "";
  }
  return "";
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
