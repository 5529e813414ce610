// The marketing-service hooks. Both services are switched off in this build: the
// hooks keep their call points, write at most a log line and touch nothing else.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace kv {

bool gravAuth();
bool gravStartSession();
void gravStopSession();
bool gravAddEvent(const std::string& eventName, const nlohmann::json& fields);
bool shForeground();
// reason: "Suspend" or "Exit".
bool shBackground(const std::string& reason);

}  // namespace kv
