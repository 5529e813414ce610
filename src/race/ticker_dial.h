// The standings ticker's row animation and the aggression dial's reading.
#pragma once
#include "race/race_record.h"

namespace kv {

// One animation step: every row glides towards the place of its car's position.
bool processVTicker(RaceSimulatorRecord& screen);
// Turns the dial value into an aggression level, shows it and gives it to the player's car.
bool updateDriverAgo(RaceSimulatorRecord& screen);
// The level a dial value gives (rounded halves up): below 33 Low, below 66 Medium, else High.
int aggressionForDial(double styleNum);

}  // namespace kv
