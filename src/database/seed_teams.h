// Seed data of the field: every team and driver of the seven season years, with
// strengths, offer thresholds, seats and names. Each insert function replaces
// the rows of its year under fixed keys, so running one again changes nothing.
#pragma once
#include <string>

namespace kv {

struct TeamYearSeed {
  int teamId, yearId, teamOrder, score, imageIndex;
  int offers[6];  // wins, podiums, top tens, top twenties, points, completed seasons
  const char* name;
  const char* principal;
};
struct DriverYearSeed {
  int driverId, yearId, teamId, driverNum, score;
  const char* name;
};

// The seed row of a team or driver in a year; nullptr when absent that year.
const TeamYearSeed* teamYearSeed(int teamId, int yearId);
const DriverYearSeed* driverYearSeed(int driverId, int yearId);

bool createTeamYear();
bool createDriverYear();

// The fresh build's own 2013 rows (a migrated file takes its 2013 field from its older tables).
bool insert2013TeamYear();
bool insert2013DriverYear();

bool insert2014TeamYear();
bool update2014TeamScores();
bool insert2015TeamYear();
bool insert2015TeamYearUpdate();
bool insert2016TeamYear();
bool insert2017TeamYear();
bool insert2018TeamYear();
bool insert2019TeamYear();

bool insert2014DriverYear();
bool update2014DriverScores();
bool insert2015DriverYear();
bool insert2015DriverYearUpdate();
bool insert2016DriverYear();
bool insert2017DriverYear();
bool insert2018DriverYear();
bool insert2019DriverYear();

}  // namespace kv
