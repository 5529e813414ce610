// Pieces of the race screen that its files share but nobody else calls: the results
// overlay's builder and filler, and the hand-over to the season menu.
#pragma once
#include "race/race_record.h"

namespace kv {

// Builds the hidden results overlay and its ten texts into the dialog group.
void buildResultsOverlay(SimulatorMessageDialog& d, pf::Group& dialogGroup, int raceIndex);
// Fills and shows the overlay from a result record (missing values stay empty).
void showResultsOverlay(RaceSimulatorRecord& rec, const RaceResultPayload& result);
// Hides the overlay and its texts (every other kind of dialog).
void hideResultsOverlay(SimulatorMessageDialog& d);

// The screen whose dialog is up: the qualifying screen's while qualifying runs,
// else the race screen's.
RaceSimulatorRecord& screenRecord();

// Shows the loading overlay in front of everything, taking every touch, and runs
// menuLoader 100 ms later. However often it is asked, the screen is left once.
void leaveRaceScreenSoon(SimulatorMessageDialog& d);

}  // namespace kv
