// Which online services are real: with keys and addresses in the settings the game
// talks to the record store and the file store over the network; without them it
// runs on the desktop stand-ins, and says so once in the log.
#pragma once

namespace kv {

// Puts the HTTP file store in place when "file_store.endpoint" is set, else the
// folder stand-in; logs once a run which services are offline. Called at loading.
void useConfiguredOnlineServices();

}  // namespace kv
