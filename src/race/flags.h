// The race flag as a state machine with its wave animation, the safety-car
// incident that starts a yellow period, and the reduced yellow-flag laps.
#pragma once
#include "race/race_record.h"

namespace kv {

bool setRaceFlagStatus(int status, RaceSimulatorRecord& screen);
bool doFlagAnimation(RaceSimulatorRecord& screen);

// At the start of the incident lap: one car stops or two collide, and the flag turns
// yellow. Without an eligible car nothing happens and the race stays green.
void runSafetyCarIncident(int lap);
// One race frame under the yellow flag (after the rain overlay step).
void processYellowFrame(int framesPerLap);
// The lap processing behind the safety car.
void processYellowLap();

}  // namespace kv
