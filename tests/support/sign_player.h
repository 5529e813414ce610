// Shared by the test fixtures: signs the player with a team as accepting an offer
// does, so race, event and menu tests start from the same kind of season.
#pragma once
#include "race/season_store.h"
#include "shell/career_records.h"
#include "shell/season_record.h"

// Signs the player with the team at position teamNum of a year, with the season's
// salary for its calendar; returns the new season's id.
inline int signPlayerWith(int year, int teamNum, long long salaryPerRace) {
  const int teamID = kv::theTeamsByNum[year][teamNum].ID;
  const int driverID = kv::theTeams[year][teamID].TeamMember[2].ID;
  kv::theSeason.Salary = salaryPerRace * kv::theRaces[year].size();
  const int id = kv::createSeason(teamID, driverID, year);
  kv::theSeason.ID = id;
  kv::thePlayer.Team = teamID;
  return id;
}
