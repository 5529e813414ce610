// The migration ladder: numbered steps that each bring an older game database
// one schema version up. Every step runs in one transaction together with its
// version write, so a step cut short or failing leaves the file at its old
// version, and running it again gives the same rows and keys.
#pragma once

namespace kv {

// Climbs from the stored version as far as it can within one start; returns the
// version reached. A failing step stops the climb there.
int runMigrationLadder(int storedVersion);

// The check after the ladder: a file whose race table cannot be read is sent
// to the cloud file store for diagnosis.
void checkRaceTableAfterLadder();

}  // namespace kv
