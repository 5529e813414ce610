// Restoring another device's backup (OK of the menu's Backup question): this
// device's database is uploaded first, the backup is downloaded beside OV.db and
// checked, and only a sound game database replaces OV.db, the old file kept as
// OV-backup.db (or OV-backup-N.db). A failure before the swap leaves OV.db open
// and untouched. Transfers run on a thread of their own while the info dialog shows.
#pragma once
#include <string>

namespace kv {

// Starts the restore of the backup the device `sourceDeviceId` uploaded; returns
// true at once. A restore already running, or a source id that is no device id,
// starts nothing. After a successful swap the game ends, to start on the restored file.
bool downloadDBFile(const std::string& sourceDeviceId);
// True from downloadDBFile until its outcome has been shown.
bool restoreInProgress();

// 1 to 64 characters of A-Z a-z 0-9 . _ - and neither "." nor "..": the source id
// comes from the record store and ends up in an object key.
bool isValidDeviceId(const std::string& id);
// "" when the file is a sound game database (SQLite header, integrity check ok,
// one player row, schema version 1 to 49); otherwise why not.
std::string checkRestoredDatabase(const std::string& path);
// Moves `dbPath` and its journal files to OV-backup.db beside it, or OV-backup-N.db
// when that name is taken; never overwrites. Returns the new path, "" on failure.
std::string moveDatabaseAside(const std::string& dbPath);

}  // namespace kv
