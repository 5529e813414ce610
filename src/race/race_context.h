// Lookups the race model shares: the calendar entry of the race being run, a car's
// team and driver, whether a car is the player's, and the season's race count.
#pragma once
#include <string>

#include "race/race_record.h"
#include "shell/career_records.h"

namespace kv {

// theRaces[theSeason.YearID][objRace.RaceNum].
const CalendarRace& currentCalendarRace();
// The car's team in the season year; a fixed empty team when the id is unknown.
const TeamRecord& teamOfCar(const RaceStandingEntry& e);
TeamRecord* mutableTeam(int yearID, int teamID);
const DriverRecord& driverOfCar(const RaceStandingEntry& e);
bool isPlayerCar(const RaceStandingEntry& e);
bool teamHasUpgrade(const TeamRecord& team, int slot);
// Races in a season year: the length of its calendar. Salary is set and paid by it.
int seasonRaceCount(int yearID);
// The tyre type record of a compound index; an empty record for a bad index.
const TyreTypeRecord& tyreType(int index);

}  // namespace kv
