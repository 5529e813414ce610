/*
 * Looks records up in the season's tables and hands back references to them, so a caller needs no
 * null check: an unknown key yields one of the empty constants instead. mutableTeam differs in
 * returning a pointer that can be null, and the team and driver lookups are built on it.
 */
#include "race/race_context.h"

#include "shell/season_record.h"

namespace kv {

namespace {
const TeamRecord kNoTeam{};
const DriverRecord kNoDriver{};
const CalendarRace kNoRace{};
const TyreTypeRecord kNoTyre{};
}  // namespace

const CalendarRace& currentCalendarRace() {
  auto it = theRaces.find(theSeason.YearID);
  if (it == theRaces.end() || !it->second.has(objRace.RaceNum)) return kNoRace;
  return it->second[objRace.RaceNum];
}

// Searches with find at both levels, since operator[] would insert an empty year or team for an
// unknown ID.
TeamRecord* mutableTeam(int yearID, int teamID) {
  auto y = theTeams.find(yearID);
  if (y == theTeams.end()) return nullptr;
  auto t = y->second.find(teamID);
  return t == y->second.end() ? nullptr : &t->second;
}

const TeamRecord& teamOfCar(const RaceStandingEntry& e) {
  const TeamRecord* t = mutableTeam(theSeason.YearID, e.TeamIndex);
  return t ? *t : kNoTeam;
}

// DriverIndex counts from 1, so seat 2 is items()[1]; an unknown team has no members and falls
// through to kNoDriver.
const DriverRecord& driverOfCar(const RaceStandingEntry& e) {
  const TeamRecord& t = teamOfCar(e);
  return t.TeamMember.has(e.DriverIndex) ? t.TeamMember.items()[size_t(e.DriverIndex - 1)] : kNoDriver;
}

bool isPlayerCar(const RaceStandingEntry& e) { return e.TeamIndex == thePlayer.Team && e.DriverIndex == 2; }

bool teamHasUpgrade(const TeamRecord& team, int slot) {
  return team.Upgrades.has(slot) && team.Upgrades.items()[size_t(slot - 1)].UpgradeValue > 0;
}

int seasonRaceCount(int yearID) {
  auto it = theRaces.find(yearID);
  return it == theRaces.end() ? 0 : it->second.size();
}

const TyreTypeRecord& tyreType(int index) {
  return theTyreTypes.has(index) ? theTyreTypes.items()[size_t(index - 1)] : kNoTyre;
}

}  // namespace kv
