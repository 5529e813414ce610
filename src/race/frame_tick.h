// OnTimer, the game's one per-frame callback and main loop: it advances whatever
// the game status puts on screen (the race, the test drive, the season menu).
#pragma once
#include <string>

namespace kv {

void OnTimer();
// Advances the race clock unless the race is held (a clock at 0 still becomes 1).
bool incrementTimer();
// Unheld race frames per simulated lap: 150, or 300 with the slow-race preference.
int framesPerLap();
// The message the season menu shows after the last race of the calendar.
std::string seasonSummaryText();

}  // namespace kv
