// Tyre wear, fuel and weather of a race, the AI cars' pit stops and compound
// choice, and the player's tyre and fuel gauges they refresh. i is a position in
// objRace.Standings.
#pragma once
#include "race/race_record.h"

namespace kv {

double getWearImpact(int i);
// fuelUsageTypeLitres: litres per lap at the factor; fuelUsageTypeLaps: laps the fuel lasts.
double getFuelUsage(int unit, int i, double factor);
void processTyreWear(double factor, int i);
// Burns one lap of fuel; returns the car's fuel effect on its pace (0 or negative).
// The rate follows the flag; the lap processings say theirs (a green lap that
// deploys the safety car still burns at the green rate, the yellow lap that ends the
// period at the yellow rate).
double processFuelUsage(int i);
double processFuelUsageAt(int i, bool yellowRate);
bool makeAITyreChange(int i);
// The green-lap pit decision of a running AI car with this lap's weather penalty.
bool aiWantsPitStop(int i, int weatherPenalty, bool puncturedThisLap);
// (10 - suitability of the car's compound in the current weather) x 10.
int weatherPenalty(const RaceStandingEntry& e);
bool updateWeather(int lap);
bool updateFuel(RaceSimulatorRecord& screen);
bool processVisualWarnings();
// Refreshes the player's wear text and bar.
void updateTyreGauge(const RaceStandingEntry& player);

}  // namespace kv
