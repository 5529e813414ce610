// Upload of the whole game database file to the cloud file store: the player's
// backup, and the diagnosis of a database whose tables cannot be read.
#pragma once
#include <string>

#include "platform/services.h"

namespace kv {

// Stores OV.db under "<prefix>/<device id>/OV.db" (no prefix: "<device id>/OV.db").
// Blocking; logs the outcome. False when nothing was stored.
bool uploadDBFile(const std::string& prefix = "");

// A consistent copy of the open game database (SQLite's online backup), taken on
// the main thread so a transfer thread can send it. False when none was made.
bool snapshotDatabase(const std::string& toPath);
// The file store account of the settings, read on the main thread.
struct FileStoreAccount {
  std::string accessKey;
  std::string secretKey;  // never logged
  std::string bucket;
  static FileStoreAccount fromSettings();
};
// Sends a snapshot under a key and logs "Upload succeeded" or the failure; safe on
// a transfer thread.
pf::CloudStoreResult storeDatabaseSnapshot(const FileStoreAccount& account, const std::string& snapshotPath,
                                           const std::string& key);
// Credentials set and bucket opened, ready for one transfer.
pf::CloudStoreResult openFileStore(const FileStoreAccount& account);
// The object key of a device's backup.
std::string backupObjectKey(const std::string& deviceId, const std::string& prefix = "");

}  // namespace kv
