// Opening the game database at start-up: open OV.db in the documents folder,
// read its schema version, then build a new file or climb the migration ladder.
// A file that cannot be read as a game database is kept aside under a new name
// and a new one is built; nothing the player had is deleted.
#pragma once
#include <functional>
#include <string>

namespace kv {

// Opens ovDB and leaves it at dbVersion. False when no usable file could be
// opened (the caller logs and carries on); true otherwise.
bool dbSetup();

// What reading the stored version found.
enum class StoredVersionState {
  Found,    // a player row with a version
  Missing,  // no player table or no player row: a new file
  Damaged,  // not a database, or its tables cannot be read
  Locked,   // another program holds the file
};
struct StoredVersion {
  StoredVersionState state = StoredVersionState::Missing;
  int version = 0;
  std::string detail;  // SQLite's message where something went wrong
};
StoredVersion readStoredVersion();

// The first build of an empty file, in one transaction that the first failing
// statement ends (nothing of it is kept); the version is written last, so a start
// cut short leaves a file that is built again next time.
struct BuildResult {
  int code = 0;         // SQLite's code of what ended the build; 0 when it stands
  std::string message;  // SQLite's message for it
  bool ok() const { return code == 0; }
};
BuildResult buildFreshDatabase();

// Runs on the connection just before the first build (tests make the disk run out
// of room with it, through "PRAGMA max_page_count").
void setBeforeFirstBuildForTests(std::function<void()> hook);

// Moves a damaged file (and its journal) aside as OV.damaged-N.db beside it.
// Returns the new path, or "" when the file could not be moved.
std::string setDamagedFileAside(const std::string& path);

}  // namespace kv
