// The cloud race report: the result of each race goes to the cloud record store.
// Minimal version: the report is kept as the pending payload and logged; the online
// services complete the exchange (next race id, race item) on this entry point.
#pragma once
#include <nlohmann/json.hpp>

namespace kv {

// Starts the report of a race; returns at once, failures never reach the caller.
bool reportRaceToCloud(const nlohmann::json& raceParams);
// The last report handed over (the online services send it).
const nlohmann::json& pendingRaceReport();

}  // namespace kv
