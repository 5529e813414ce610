// The results overlay's podium (the first three cars on their stands) and its grid
// of final places, five to a column, paged sideways by two arrows.
#pragma once
#include "platform/display.h"
#include "race/race_record.h"

namespace kv {

bool buildRaceResultsPodium(pf::Group& group, SimulatorMessageDialog& dialog);
void buildRaceResultsScroll(pf::Group& group, SimulatorMessageDialog& dialog);
// The grid's horizontal position after one arrow move from x in a field of n cars.
float resultsPagePosition(float x, int direction, int n);

}  // namespace kv
