// The application's life-cycle events: start, suspend, resume and exit. A small
// first version: it picks the game network, closes the database on exit and
// calls the marketing and reminder hooks; the online services complete it.
#pragma once
#include <string>

namespace kv {

// Registered by start-up for the rest of the run. Returns true.
bool onSystemEvent(const std::string& eventType);

}  // namespace kv
