// The qualifying session's entry points as the race code calls them. Qualifying is
// switched off in this configuration (QualAvailable), and its functions are not part
// of this build: every call stands behind the switch, so nothing here is defined.
#pragma once
#include "shell/constants.h"

namespace kv {

// The qualifying frame of the tick (intro, clock and runs, flag, radio strip).
void processQualifyingFrame();

// The stage stored for the running season's next race (6: complete) and, for a
// complete qualifying, a car's classified place by team id and seat (1 = pole).
int getQualStatusDB();
int qualPositionOf(int teamID, int seat);

}  // namespace kv
