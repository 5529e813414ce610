// The green-flag lap: every car's score moves on by one lap of pace drawn from team
// and driver strength, aggression, tyres, fuel, upgrades and weather, with AI
// aggression and pit decisions, punctures, the re-sort and the lap's radio.
#pragma once
#include "race/race_text.h"

namespace kv {

// The bounds of a car's pace draw before fuel, tyres, upgrades, compound and
// weather, with the player's caps applied when isPlayer is set.
struct PaceBounds {
  int low = 0;
  int high = 0;
};
PaceBounds paceBounds(int teamScore, int driverScore, int aggression, bool isPlayer);

// An AI car's aggression for lap `lap` of `laps`, from its fuel before the lap's
// burn: a car short of fuel (no more than 3 litres over the percent of the race
// still to drive, from lap 5 on) never raises it. Returns true when it changed.
struct RaceStandingEntry;
bool changeAIAggression(RaceStandingEntry& e, int lap, int laps);

// Appends the start of a lost-places radio line that blames a mistake costing this
// many tenths: "Main:23", the count, its unit (singular for one) and "! ".
void appendMistake(RadioLine& line, int tenths);

// The lap processing under the green (or white) flag for lap objRace.Laps.Curr.
void processGreenLap();
// The radio rows about the player's place after a lap's re-sort (the place before it
// given): passes, cars close ahead or behind, the fillers.
void proposePositionMessages(int before, int lap);
// Moves the lap counter on; after the last lap it ends the race.
bool incrementLap();

}  // namespace kv
