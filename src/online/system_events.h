// The application's life-cycle events: start, suspend, resume and exit start the
// game network, set the reminders, close the database and call the marketing hooks.
#pragma once
#include <string>

namespace kv {

// Registered by start-up for the rest of the run. Returns true.
bool onSystemEvent(const std::string& eventType);

}  // namespace kv
