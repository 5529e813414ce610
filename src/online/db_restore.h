// Restoring another device's backup (OK of the menu's Backup question): this
// device's database is uploaded first, the backup is downloaded beside OV.db and
// checked, and only a sound game database replaces OV.db, the old file kept as
// OV-backup.db (or OV-backup-N.db). A failure before the swap leaves OV.db open
// and untouched; a crash at any moment leaves a whole game at OV.db. Transfers run on a thread of their own while the info dialog shows.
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
// Called as the game ends (and by tests): a check under way stops at its next step.
void stopRestoreChecks(bool stop);
// How long the check of a downloaded backup may take.
inline constexpr double kRestoreCheckMs = 5000;
// "" when the file is a game file this version could have written: only the
// game's own tables made the game's way (no triggers, views or other objects),
// every table its schema version reads, integrity check ok, one player row,
// version 1 to 49, every stored number in the range start-up accepts; otherwise
// why not. Read-only with nothing of the file's own run; a check that outlasts
// `withinMs`, or one under way when the game ends, is refused. A WAL-mode file is
// turned into a rollback-journal one first, so no -wal or -shm is left beside it.
std::string checkRestoredDatabase(const std::string& path, double withinMs = kRestoreCheckMs);
// Puts a checked download (`tempPath`, an OV-restore-* file beside the game file)
// in place of the game file so that at every instant `dbPath` holds a whole game,
// old or new: the old file gets a second name first (OV-restore-*.old, a link or a
// copy), then one rename puts the new one over it, then the old one takes its
// lasting name (OV-backup.db, or OV-backup-N.db; never overwritten). False, with
// the old game in place, when the new one could not be put there. `stopAfterStep`
// (1 or 2) ends the swap there as a crash would, for tests.
bool installRestoredDatabase(const std::string& dbPath, const std::string& tempPath, int stopAfterStep = 0);
// Run at start-up before the game file is opened: a restore cut short (an
// OV-restore-* file beside it) is finished or undone, and its leftovers removed.
void finishUnfinishedRestore(const std::string& dbPath);
// OV-backup.db beside `dbPath`, or OV-backup-N.db when that name is taken.
std::string freeBackupName(const std::string& dbPath);

}  // namespace kv
