// Upload of the whole game database file to the cloud file store: the player's
// backup, and the diagnosis of a database whose tables cannot be read.
#pragma once
#include <string>

namespace kv {

// Stores OV.db under "<prefix>/<device id>/OV.db" (no prefix: "<device id>/OV.db").
// Blocking; logs the outcome. False when nothing was stored.
bool uploadDBFile(const std::string& prefix = "");

}  // namespace kv
