// Opening a race: the screen and a fresh race record, the field, the grid, the
// weather forecast of every lap, the safety-car lap, the starting tyres and the
// gauges; and the Start button that sets it going.
#pragma once
#include "race/race_record.h"

namespace kv {

struct QualStatusRecord;

// False (the player told, nothing built) when the qualifying could not be read.
bool showRace(int raceNum);
// The Start button's release: green flag, race sound, radio strip, start lights.
bool startRace();

// The parts of showRace, for the race set-up's own use and its tests. They work on
// objRace for calendar position raceNum of theSeason's year.
void drawGridScores(int qualStage, const QualStatusRecord& status);
void drawWeatherForecast(int raceNum);
void drawSafetyCarLap(int raceNum);
void fitStartingTyres();

}  // namespace kv
