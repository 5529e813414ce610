// Seed data of the fixed world: the seven season years, the countries, the 25
// circuits with their lap counts and tyre compounds, and each year's calendar.
// The seed functions replace their own rows, so the migration ladder can call
// them on an older file and calling one twice leaves the same rows and keys.
#pragma once
#include <string>
#include <vector>

#include "database/db_access.h"

namespace kv {

struct YearSeed {
  int yearId, year, numDrivers, numRaces, doublePointsLastRace, hybridSound;
};
struct CountrySeed {
  int countryId;
  const char* name;
};
struct CircuitSeed {
  int raceId;
  const char* name;
  int countryId;
  double lengthKm;
  int prime, option, quali;   // compounds as first inserted (quali 0: left to the default)
  int prime2016, option2016, quali2016;  // 0: the 2016 allocation leaves it alone
  int prime2015, option2015;  // 0: the 2015 allocation leaves it alone
};

const std::vector<YearSeed>& yearSeeds();
const std::vector<CountrySeed>& countrySeeds();   // CountryID 1 to 24
const std::vector<CircuitSeed>& circuitSeeds();   // RaceID 1 to 25
// RaceIDs of a year's calendar in race order, as first written (2015 still holds RaceID 9).
const std::vector<int>& calendarSeed(int yearId);

// Laps from a circuit length: km * 300 / 53, halves rounding up.
int lapNumberFor(double lengthKm);

// A statement text with its bound values, for callers that run it inside their
// own transaction.
struct SqlBatch {
  std::string sql;
  DbValues values;
};

bool createYear();
// Stores one year row under its YearID, replacing the row of that YearID.
bool writeYearRow(int yearId, int year, int numDrivers, int numRaces, int doublePoints, int hybridSound);

// The fresh build's own rows: the 19 countries and 19 circuits of 2013.
bool insert2013Countries();
bool insert2013Races();
bool insert2014Countries();
bool insert2015Countries();
bool insert2016Countries();
bool insert2018Countries();
bool insert2014Races();
bool insert2015Races();
bool insert2016Races();
bool insert2018Races();

void update2015TyreAllocations();
// Mode "query": one transaction through queryDB, logged. The "querystring" mode
// is update2016TyreAllocationsStatements(): the 24 updates without transaction.
bool update2016TyreAllocations();
SqlBatch update2016TyreAllocationsStatements();

bool createRaceYear();
bool insert2015RaceYear();
bool insert2016RaceYear();
bool insert2017RaceYear();
bool insert2018RaceYear();
bool insert2019RaceYear();
bool remove2015GermanGP();

}  // namespace kv
