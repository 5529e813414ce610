// Whether a database file has the shape of a game file this version could have
// written at its schema version: only the game's own tables, each made the way
// the first build or the migration ladder makes it, with no triggers, views,
// indexes or other objects, and every table the game reads at that version.
#pragma once
#include <string>

struct sqlite3;

namespace kv {

// "" when the file open on `db` (read-only is enough) has that shape at `version`
// (1 to dbVersion); otherwise what is wrong, for the log.
std::string checkGameFileShape(sqlite3* db, int version);

}  // namespace kv
