// The marketing-service hooks. A small first version: gravAuth logs, the event
// and session hooks accept and drop their data; the online services complete them.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace kv {

bool gravAuth();
bool gravAddEvent(const std::string& eventName, const nlohmann::json& fields);
// Called on every application start, suspend, resume and exit.
bool marketingOnSystemEvent(const std::string& eventType);

}  // namespace kv
