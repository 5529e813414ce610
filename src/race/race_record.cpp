/*
 * Holds the shared race record and resets it.
 */
#include "race/race_record.h"

namespace kv {

RaceSimulatorRecord objRace;

void resetRaceRecord() {
  // Must come first: the assignment below drops this reference.
  objRace.RaceBgGroup.remove();
  objRace = RaceSimulatorRecord{};
}

}  // namespace kv
