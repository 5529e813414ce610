// The cloud race report: each finished race is filed in the record store under the
// player's next race id (the chain itself is in cloud_protocol.cpp).
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "online/record_store_request.h"

namespace kv {

// Starts the race-report chain for a finished race (held until a running chain
// ends); returns at once, failures never reach the caller.
bool reportRaceToCloud(const nlohmann::json& raceParams);
// The ovRace item of a report filed as race `raceID`.
CloudParams raceCloudRecord(long long raceID, const nlohmann::json& raceParams);
// The laps' actions as JSON arrays of whole laps, each at most `maxBytes` long
// (the store keeps no longer values): "Actions", then "Actions2", ...
std::vector<std::string> splitActions(const nlohmann::json& actions, size_t maxBytes = kMaxStoreValueBytes);

}  // namespace kv
