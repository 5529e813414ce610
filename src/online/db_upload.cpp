/*
 * Copies the game database to a scratch file and sends that copy to the cloud file store, so a
 * transfer does not read the file the game is working on. uploadDBFile runs the whole chain on the
 * calling thread: snapshot, account from the settings, bucket opened, file sent, scratch file
 * removed. The copy and the sending are separate functions that share only the snapshot's path, so
 * a caller can run them on different threads.
 */
#include "online/db_upload.h"

#include <sqlite3.h>

#include "database/db_access.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace kv {

std::string backupObjectKey(const std::string& deviceId, const std::string& prefix) {
  return (prefix.empty() ? "" : prefix + "/") + deviceId + "/OV.db";
}

bool snapshotDatabase(const std::string& toPath) {
  // The backup writes into whatever lies at this path, and a leftover that is no sound database
  // could make it fail, so the copy starts with no file there.
  pf::removeFile(toPath);
  if (!ovDB) {
    // Nothing open (a damaged file at start-up): the file as it lies is the copy.
    std::string data;
    return pf::readFile(pf::documentsPath("OV.db"), data) && pf::writeFile(toPath, data);
  }
  sqlite3* copy = nullptr;
  bool ok = sqlite3_open_v2(toPath.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", ovDB, "main");
    // -1 copies all pages in one step, so SQLITE_DONE is the one result that means a complete
    // copy; a busy or locked database counts as a failure and is not tried again.
    ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    if (backup) sqlite3_backup_finish(backup);
  }
  if (!ok) pf::log("Database snapshot failed: " + std::string(copy ? sqlite3_errmsg(copy) : "cannot open the copy"));
  // SQLite can hand out a handle even when opening failed, so it is closed on both paths, and only
  // after its error text has been read.
  sqlite3_close_v2(copy);
  if (!ok) pf::removeFile(toPath);
  return ok;
}

FileStoreAccount FileStoreAccount::fromSettings() {
  return {pf::setting("file_store.access_key"), pf::setting("file_store.secret_key"), pf::setting("file_store.bucket")};
}

pf::CloudStoreResult openFileStore(const FileStoreAccount& account) {
  pf::CloudFileStore& store = pf::cloudFileStore();
  store.setCredentials(account.accessKey, account.secretKey);
  return store.openBucket(account.bucket);
}

pf::CloudStoreResult storeDatabaseSnapshot(const FileStoreAccount& account, const std::string& snapshotPath,
                                           const std::string& key) {
  pf::CloudStoreResult r = openFileStore(account);
  // A refused bucket skips the transfer, and its result is logged and returned in the transfer's
  // place.
  if (r.ok()) r = pf::cloudFileStore().storeFile(snapshotPath, key);
  if (r.ok()) pf::log("Upload succeeded");
  else pf::log("Upload failed response.code=" + (r.answered ? std::to_string(r.status) : std::string()));
  return r;
}

bool uploadDBFile(const std::string& prefix) {
  const std::string snapshot = pf::cachesPath("upload-OV.db");
  if (!snapshotDatabase(snapshot)) {
    pf::log("Upload failed response.code=");
    return false;
  }
  const bool ok = storeDatabaseSnapshot(FileStoreAccount::fromSettings(), snapshot, backupObjectKey(pf::deviceId(), prefix)).ok();
  pf::removeFile(snapshot);
  return ok;
}

}  // namespace kv
