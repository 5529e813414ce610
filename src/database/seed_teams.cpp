/*
 * Keeps the teams and drivers of seven seasons in grids indexed by team and year, and writes them
 * to ovTeamYear and ovDriverYear. On first use the grids are flattened into one list of team rows
 * and one of driver rows, and both the lookups and the writers work from those lists. Most season
 * functions clear a year and write it again with fixed keys, so repeating them gives the same
 * rows. 2014 has an extra step that corrects stored rows in place, and 2015 is split in two, with
 * team 10 written by its own pair of functions.
 */
#include "database/seed_teams.h"

#include <vector>

#include "database/db_access.h"
#include "database/db_schema.h"

namespace kv {
namespace {

// Years 1 to 7 are the seasons 2013 to 2019. The grids below are indexed from 0, so every lookup
// takes one off both team and year.
constexpr int kTeams = 11, kYears = 7;

// One team in one season. The image number also serves as the row's primary key, so it must be
// unique across all years: 2013 uses 1 to 11, 2014 uses 12 to 22, and so on up to 73.
struct Cell {
  int order, score, image;  // order 0: the team does not race that year
  // The counts are, in order, for wins, podiums, tens, twenties, points and completed seasons, as
  // writeTeam binds them.
  int offers[6];
};

// cells[team - 1][year - 1]; the 2014 column already holds the corrected values.
const Cell cells[kTeams][kYears] = {
    {{1, 9, 1, {5, 0, 0, 0, 0, 5}}, {1, 8, 12, {5, 0, 0, 0, 0, 5}}, {2, 7, 23, {5, 0, 0, 0, 0, 6}},
     {3, 6, 33, {2, 0, 0, 0, 0, 3}}, {2, 6, 44, {2, 0, 0, 0, 0, 3}}, {3, 6, 54, {2, 0, 0, 0, 0, 3}},
     {3, 7, 64, {2, 0, 0, 0, 0, 3}}},
    {{2, 8, 2, {2, 5, 0, 0, 0, 4}}, {3, 7, 13, {2, 5, 0, 0, 0, 4}}, {4, 6, 24, {2, 5, 0, 0, 0, 4}},
     {2, 7, 34, {3, 0, 10, 0, 0, 4}}, {3, 7, 45, {3, 0, 10, 0, 0, 4}}, {2, 7, 55, {3, 0, 10, 0, 0, 4}},
     {2, 8, 65, {3, 0, 10, 0, 0, 4}}},
    {{3, 6, 3, {1, 2, 0, 0, 0, 2}}, {2, 9, 14, {1, 4, 0, 0, 0, 6}}, {1, 9, 25, {1, 4, 0, 0, 0, 2}},
     {1, 9, 35, {5, 7, 0, 0, 0, 6}}, {1, 9, 46, {5, 7, 0, 0, 0, 6}}, {1, 9, 56, {5, 7, 0, 0, 0, 6}},
     {1, 9, 66, {5, 7, 0, 0, 0, 6}}},
    {{4, 7, 4, {0, 1, 0, 0, 20, 3}}, {4, 5, 15, {0, 1, 0, 0, 20, 2}}, {8, 4, 26, {0, 0, 0, 0, 0, 1}},
     {9, 3, 36, {0, 0, 1, 2, 0, 1}}, {9, 3, 47, {0, 0, 0, 0, 0, 0}}, {6, 3, 57, {0, 0, 2, 0, 0, 3}},
     {4, 6, 67, {0, 1, 5, 0, 0, 3}}},
    {{5, 6, 5, {0, 0, 2, 0, 10, 2}}, {6, 7, 16, {0, 0, 2, 0, 10, 3}}, {6, 6, 27, {0, 0, 2, 0, 10, 2}},
     {8, 4, 37, {0, 0, 2, 0, 10, 2}}, {4, 4, 48, {0, 1, 5, 0, 0, 3}}, {4, 4, 58, {0, 1, 5, 0, 0, 3}},
     {7, 6, 68, {0, 0, 1, 0, 0, 2}}},
    {{6, 7, 6, {0, 0, 2, 0, 0, 2}}, {5, 7, 17, {0, 0, 2, 0, 0, 3}}, {5, 6, 28, {0, 0, 2, 0, 0, 3}},
     {7, 4, 38, {0, 0, 2, 0, 0, 3}}, {6, 4, 49, {0, 0, 2, 0, 0, 3}}, {9, 4, 59, {0, 0, 0, 0, 0, 0}},
     {6, 5, 69, {0, 0, 2, 0, 0, 3}}},
    {{7, 6, 7, {0, 0, 0, 1, 0, 1}}, {8, 6, 18, {0, 0, 0, 0, 0, 3}}, {7, 5, 29, {0, 0, 1, 0, 0, 2}},
     {5, 5, 39, {1, 0, 1, 0, 0, 2}}, {7, 5, 50, {0, 0, 1, 0, 0, 2}}, {7, 5, 60, {0, 0, 1, 0, 0, 2}},
     {9, 6, 70, {0, 0, 0, 0, 0, 0}}},
    {{8, 4, 8, {0, 0, 0, 0, 0, 0}}, {7, 4, 19, {0, 0, 0, 1, 0, 1}}, {9, 3, 30, {0, 0, 0, 0, 0, 0}},
     {11, 2, 40, {0, 0, 0, 0, 0, 0}}, {10, 2, 51, {0, 0, 0, 0, 0, 0}}, {10, 2, 61, {0, 0, 0, 0, 0, 0}},
     {8, 6, 71, {0, 0, 1, 2, 0, 1}}},
    {{9, 4, 9, {0, 0, 0, 0, 0, 1}}, {9, 7, 20, {0, 0, 0, 0, 0, 3}}, {3, 8, 31, {0, 1, 5, 0, 0, 3}},
     {4, 6, 41, {0, 1, 5, 0, 0, 3}}, {5, 6, 52, {0, 0, 2, 0, 10, 2}}, {5, 6, 62, {0, 0, 2, 0, 10, 2}},
     {10, 4, 72, {0, 0, 0, 0, 0, 0}}},
    {{10, 2, 10, {0, 0, 0, 0, 0, 0}}, {10, 2, 21, {0, 0, 0, 0, 0, 0}}, {10, 1, 32, {0, 0, 0, 0, 0, 0}},
     {10, 3, 42, {0, 0, 0, 0, 0, 0}}, {0, 0, 0, {}}, {0, 0, 0, {}}, {0, 0, 0, {}}},
    {{11, 3, 11, {0, 0, 0, 0, 0, 0}}, {11, 3, 22, {0, 0, 0, 0, 0, 0}}, {0, 0, 0, {}},
     {6, 5, 43, {0, 1, 3, 0, 0, 2}}, {8, 5, 53, {0, 0, 1, 2, 0, 1}}, {8, 5, 63, {0, 0, 1, 2, 0, 1}},
     {5, 5, 73, {0, 0, 2, 0, 10, 2}}},
};

// Names by year, 2013 to 2019; the field's own inventions.
const char* const teamNames[kTeams][kYears] = {
    {"Veltra Racing", "Veltra Racing", "Veltra Racing", "Veltra Racing", "Veltra Racing", "Veltra Racing",
     "Veltra Racing"},
    {"Scuderia Corsaro", "Scuderia Corsaro", "Scuderia Corsaro", "Scuderia Corsaro", "Scuderia Corsaro",
     "Scuderia Corsaro", "Scuderia Corsaro"},
    {"Arrowfield Grand Prix", "Arrowfield Grand Prix", "Arrowfield Grand Prix", "Arrowfield Grand Prix",
     "Arrowfield Grand Prix", "Arrowfield Grand Prix", "Arrowfield Grand Prix"},
    {"Lotharn F1 Team", "Lotharn F1 Team", "Lotharn F1 Team", "Ravensgate Racing", "Ravensgate Racing",
     "Ravensgate Racing", "Ravensgate Racing"},
    {"Kestrel Motorsport", "Kestrel Motorsport", "Kestrel Motorsport", "Kestrel Motorsport", "Kestrel Motorsport",
     "Kestrel Motorsport", "Kestrel Halvorsen Racing"},
    {"Meridian GP", "Meridian GP", "Meridian GP", "Meridian GP", "Meridian GP", "Meridian GP", "Meridian GP"},
    {"Tarvos Racing", "Tarvos Racing", "Tarvos Racing", "Tarvos Racing", "Tarvos Racing", "Tarvos Racing",
     "Tarvos Racing"},
    {"Orrin Grand Prix", "Orrin Grand Prix", "Orrin Grand Prix", "Orrin Grand Prix", "Orrin Grand Prix",
     "Orrin Grand Prix", "Sterling Orrin Racing"},
    {"Pellucid Racing", "Pellucid Racing", "Pellucid Racing", "Pellucid Racing", "Pellucid Racing",
     "Pellucid Racing", "Pellucid Racing"},
    {"Marwick F1 Team", "Marwick F1 Team", "Halden Marwick", "Halden Marwick", nullptr, nullptr, nullptr},
    {"Caldera Racing", "Caldera Racing", nullptr, "Novaterra GP", "Novaterra GP", "Novaterra GP", "Novaterra GP"},
};

// Has the same shape as the team names. A nullptr stands where the cell's order is 0, and field()
// skips such cells before reading either name, so the grids must agree on who is absent.
const char* const principals[kTeams][kYears] = {
    {"Gerhard Falkner", "Gerhard Falkner", "Marianne Coste", "Marianne Coste", "Ben Whitlow", "Ben Whitlow",
     "Ben Whitlow"},
    {"Stefano Ruggeri", "Paolo Venturi", "Maurice Arnaud", "Maurice Arnaud", "Elena Baraldi", "Elena Baraldi",
     "Elena Baraldi"},
    {"Rupert Hale", "Rupert Hale", "Rupert Hale", "Rupert Hale", "Tom Kessler", "Tom Kessler", "Tom Kessler"},
    {"Alistair Dunmore", "Jean-Marc Pellerin", "Jean-Marc Pellerin", "Cyril Abadie", "Cyril Abadie",
     "Hans Rittberg", "Hans Rittberg"},
    {"Martin Kovacs", "Martin Kovacs", "Martin Kovacs", "Ines Vauclair", "Ines Vauclair", "Ines Vauclair",
     "Sven Halvorsen"},
    {"Robert Lanier", "Claire Deverell", "Claire Deverell", "Claire Deverell", "Claire Deverell",
     "Claire Deverell", "Nadia Okafor"},
    {"Frank Osterby", "Frank Osterby", "Frank Osterby", "Luca Marangoni", "Luca Marangoni", "Luca Marangoni",
     "Luca Marangoni"},
    {"Peter Galloway", "Peter Galloway", "Peter Galloway", "Peter Galloway", "Ahmed Rashidi", "Ahmed Rashidi",
     "Conrad Sterling"},
    {"Vincent Moreau", "Vincent Moreau", "Andrew Pilcher", "Andrew Pilcher", "Andrew Pilcher", "Andrew Pilcher",
     "Andrew Pilcher"},
    {"Igor Rastov", "Igor Rastov", "Dieter Halden", "Dieter Halden", nullptr, nullptr, nullptr},
    {"Oliver Brandt", "Oliver Brandt", nullptr, "Gabriel Monteiro", "Gabriel Monteiro", "Gabriel Monteiro",
     "Gabriel Monteiro"},
};

// Seats by year: {seat-1 driver, score, seat-2 driver, score}; 0 where the team is absent.
const int seats[kTeams][kYears][4] = {
    {{1, 9, 2, 8}, {1, 8, 14, 8}, {14, 9, 24, 5}, {14, 9, 27, 8}, {14, 9, 27, 8}, {14, 9, 27, 8}, {27, 8, 36, 7}},
    {{3, 9, 4, 7}, {3, 9, 7, 8}, {1, 7, 7, 8}, {1, 7, 7, 8}, {1, 7, 7, 8}, {1, 7, 7, 8}, {1, 8, 38, 7}},
    {{5, 7, 6, 8}, {5, 7, 6, 8}, {6, 9, 5, 7}, {6, 8, 5, 7}, {6, 8, 18, 7}, {6, 8, 18, 7}, {6, 8, 18, 7}},
    {{7, 8, 8, 5}, {8, 7, 17, 5}, {8, 6, 17, 5}, {23, 5, 32, 4}, {15, 6, 32, 4}, {15, 6, 28, 6}, {14, 9, 15, 6}},
    {{9, 5, 10, 5}, {12, 7, 15, 7}, {12, 6, 15, 6}, {12, 6, 15, 6}, {12, 7, 33, 6}, {12, 7, 33, 6}, {12, 7, 35, 5}},
    {{11, 7, 12, 6}, {11, 7, 23, 6}, {11, 7, 3, 9}, {11, 7, 3, 9}, {3, 9, 34, 6}, {3, 9, 34, 6}, {28, 7, 39, 5}},
    {{13, 5, 14, 6}, {13, 6, 24, 6}, {27, 5, 28, 5}, {24, 5, 28, 6}, {24, 5, 28, 6}, {36, 6, 37, 6}, {24, 5, 40, 4}},
    {{15, 6, 16, 4}, {10, 5, 16, 4}, {29, 4, 26, 4}, {29, 4, 26, 4}, {30, 6, 26, 4}, {38, 6, 26, 4}, {7, 8, 41, 5}},
    {{17, 5, 18, 4}, {4, 7, 18, 6}, {4, 7, 18, 7}, {4, 7, 18, 7}, {4, 7, 35, 5}, {4, 7, 35, 5}, {42, 7, 43, 5}},
    {{19, 4, 20, 3}, {19, 4, 20, 3}, {30, 4, 31, 4}, {30, 6, 31, 4}, {}, {}, {}},
    {{21, 3, 22, 4}, {25, 6, 26, 4}, {}, {8, 7, 16, 4}, {8, 7, 23, 5}, {8, 7, 23, 5}, {8, 7, 23, 5}},
};

// Indexed by driver key minus one, so the keys run from 1 to 43.
const char* const driverNames[43] = {
    "Lukas Brenner",    "Dario Valtorta",   "Inigo Salcedo",     "Jonah Whitcombe",  "Teodor Lindqvist",
    "Callum Ashworth",  "Mathis Renaudin",  "Kenji Moriyama",    "Pavel Duchek",     "Santiago Ferreyra",
    "Nico Hartmann",    "Owen Tremayne",    "Aleksi Vainola",    "Marco Castellani", "Henrik Aasland",
    "Bastien Lacroix",  "Felipe Moraes",    "Adrian Voss",       "Jules Marchetti",  "Tadeo Quiroga",
    "Ewan Fairlie",     "Dmitri Sokalev",   "Ravi Chandrasekar", "Lars Engstrom",    "Yuki Tanabe",
    "Gustavo Lerma",    "Elias Nordmann",   "Corentin Aubry",    "Milan Hrabec",     "Anders Kjeldsen",
    "Viktor Sandor",    "Pierre-Luc Gagnon", "Tobias Rengel",    "Emre Kaplanoglu",  "Declan Rourke",
    "Ilya Marchenko",   "Bruno Saldanha",   "Oskar Wielgosz",    "Finn Achterberg",  "Matteo Guidoni",
    "Harvey Lockridge", "Rasmus Holmgaard", "Lior Ben-Ami",
};

// The seats that changed hands under the same driver key.
const char* driverName(int driverId, int yearId) {
  // Key 16 changes name from year 4 on, keys 30 and 31 for year 3 alone. Every other case falls
  // through to the table, which needs a key between 1 and 43.
  if (driverId == 16 && yearId >= 4) return "Rowan Petrescu";
  if (driverId == 30 && yearId == 3) return "Sergio Palanca";
  if (driverId == 31 && yearId == 3) return "Will Harcastle";
  return driverNames[driverId - 1];
}

// Keys follow the fresh build's order of writing: year by year, teams in TeamID
// order, seat 1 before seat 2. The team key is therefore its image index.
int driverKeyBase(int yearId) {
  // Each base is twice the number of team entries in the years before. The 11 teams of 2013 give
  // 22, and the 10 teams of 2015 take the base from 44 to 64. Adding or removing a team in one
  // year would shift the bases of all later years.
  static const int base[kYears] = {0, 22, 44, 64, 86, 106, 126};
  return base[yearId - 1];
}

// drivers and driverKeys are parallel: the key at an index belongs to the driver row at the same
// index.
struct Field {
  std::vector<TeamYearSeed> teams;
  std::vector<DriverYearSeed> drivers;
  std::vector<int> driverKeys;
};

// Built once and kept for the life of the program, so the pointers the lookups hand out stay
// valid.
const Field& field() {
  static const Field f = [] {
    Field out;
    for (int y = 1; y <= kYears; ++y) {
      // Counts the teams that race this year, not team keys, so an absent team leaves no gap in
      // the driver keys.
      int teamIndex = 0;
      for (int t = 1; t <= kTeams; ++t) {
        const Cell& c = cells[t - 1][y - 1];
        // Must stay ahead of the name and seat lookups, because an absent team has null names and
        // zero seats.
        if (c.order == 0) continue;
        TeamYearSeed s{t, y, c.order, c.score, c.image, {}, teamNames[t - 1][y - 1], principals[t - 1][y - 1]};
        for (int i = 0; i < 6; ++i) s.offers[i] = c.offers[i];
        out.teams.push_back(s);
        // Four numbers per team: seat 1 reads positions 0 and 1 (driver, score), seat 2 reads
        // positions 2 and 3.
        const int* seat = seats[t - 1][y - 1];
        for (int n = 1; n <= 2; ++n) {
          int id = seat[(n - 1) * 2];
          out.drivers.push_back({id, y, t, n, seat[(n - 1) * 2 + 1], driverName(id, y)});
          // Team 11 in year 5 is the tenth team racing, as team 10 is absent, so its index is 9
          // and its keys are 86 + 18 + 1 = 105 and 106. Year 6 then starts from base 106.
          out.driverKeys.push_back(driverKeyBase(y) + teamIndex * 2 + n);
        }
        ++teamIndex;
      }
    }
    return out;
  }();
  return f;
}

// The image index is bound twice, as primary key and as ImageIndex, and the name fills both Name
// and DefaultName. With OR REPLACE, a row already under that key is replaced instead of causing a
// conflict.
void writeTeam(const TeamYearSeed& s) {
  queryDB(0,
          "INSERT OR REPLACE INTO ovTeamYear (TeamYearID, TeamID, YearID, TeamOrder, Name, DefaultName, Score, "
          "PrincipalName, ImageIndex, OfferWinCount, OfferPodiumCount, OfferTenCount, OfferTwentyCount, "
          "OfferPointCount, OfferSeasonCompleteCount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
          s.imageIndex, s.teamId, s.yearId, s.teamOrder, s.name, s.name, s.score, s.principal, s.imageIndex,
          s.offers[0], s.offers[1], s.offers[2], s.offers[3], s.offers[4], s.offers[5]);
}

// The team and the name are each bound twice, so current and default values start out equal.
void writeDriver(const DriverYearSeed& s, int key) {
  queryDB(0,
          "INSERT OR REPLACE INTO ovDriverYear (DriverYearID, DriverID, YearID, TeamID, DefaultTeamID, DriverNum, "
          "NameFull, DefaultNameFull, Score) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);",
          key, s.driverId, s.yearId, s.teamId, s.teamId, s.driverNum, s.name, s.name, s.score);
}

// Filters for rewriteYear, which decide the seed rows written back after the delete. They take
// plain function pointers, so all three share one signature.
bool anyTeam(int) { return true; }
bool notTeam10(int team) { return team != 10; }
bool onlyTeam10(int team) { return team == 10; }

enum class Table { Teams, Drivers };

// Clears a year's rows of one table (narrowed by `also`, an SQL condition) and
// writes again the seed rows of the teams that pass the filter.
bool rewriteYear(Table which, int yearId, const std::string& also, bool (*keep)(int teamId)) {
  const Field& f = field();
  const bool teams = which == Table::Teams;
  // The condition is pasted into the SQL text, so it has to be a fixed string starting with "
  // AND"; the year is bound. The delete knows nothing of the filter: with an empty condition it
  // also removes the teams the filter leaves out.
  queryDB(0, std::string("DELETE FROM ") + (teams ? "ovTeamYear" : "ovDriverYear") + " WHERE YearID = ?" + also + ";",
          yearId);
  if (teams) {
    for (const TeamYearSeed& s : f.teams)
      if (s.yearId == yearId && keep(s.teamId)) writeTeam(s);
  } else {
    // Runs by index because the key of each driver row sits in the parallel list.
    for (size_t i = 0; i < f.drivers.size(); ++i)
      if (f.drivers[i].yearId == yearId && keep(f.drivers[i].teamId)) writeDriver(f.drivers[i], f.driverKeys[i]);
  }
  // The results of the queries are not passed on, so true means the steps were run, not that the
  // rows were written.
  return true;
}

bool replaceTeamYear(int yearId) { return rewriteYear(Table::Teams, yearId, "", anyTeam); }
bool replaceDriverYear(int yearId) { return rewriteYear(Table::Drivers, yearId, "", anyTeam); }

}  // namespace

// Gives nullptr when the team does not race that year, for example team 10 from year 5 on.
const TeamYearSeed* teamYearSeed(int teamId, int yearId) {
  for (const TeamYearSeed& s : field().teams)
    if (s.teamId == teamId && s.yearId == yearId) return &s;
  return nullptr;
}

// Takes the driver key, not the row key, so the year is needed to pick one of a driver's seasons.
// A driver without a seat that year gives nullptr.
const DriverYearSeed* driverYearSeed(int driverId, int yearId) {
  for (const DriverYearSeed& s : field().drivers)
    if (s.driverId == driverId && s.yearId == yearId) return &s;
  return nullptr;
}

// Runs the schema statement alone; the rows come from the season functions, which need the table
// to exist first.
bool createTeamYear() {
  queryDB(0, schema::ovTeamYear);
  return true;
}

bool createDriverYear() {
  queryDB(0, schema::ovDriverYear);
  return true;
}

bool insert2013TeamYear() { return replaceTeamYear(1); }
bool insert2013DriverYear() { return replaceDriverYear(1); }

// The seed already holds the corrected values, so the update leaves freshly written rows as they
// are. The same update can be called alone on a table filled earlier.
bool insert2014TeamYear() {
  replaceTeamYear(2);
  return update2014TeamScores();
}

// Goes by the rows found in the table, so it adds no team. Each row gets the seed's score; the
// season count and the principal change for the listed teams alone, and the others keep what is
// stored.
bool update2014TeamScores() {
  std::vector<DbRow> rows = selectRows("SELECT TeamID, OfferSeasonCompleteCount, PrincipalName FROM ovTeamYear WHERE YearID = 2;");
  for (const DbRow& row : rows) {
    int teamId = static_cast<int>(row.integer("TeamID"));
    const TeamYearSeed* seed = teamYearSeed(teamId, 2);
    // A team in the table that has no 2014 seed gets score 0 and keeps its other two values.
    int score = seed ? seed->score : 0;
    std::int64_t seasons = row.integer("OfferSeasonCompleteCount");
    // Team 4 is in both lists, so it takes score 5, season count 2 and the seed's principal. Team
    // 8 is in neither and takes just its score of 4.
    if (seed && (teamId == 1 || teamId == 3 || teamId == 4 || teamId == 5 || teamId == 7 || teamId == 9))
      seasons = seed->offers[5];
    DbValue principal = row["PrincipalName"];
    if (seed && (teamId == 2 || teamId == 4 || teamId == 6)) principal = std::string(seed->principal);
    // One statement sets all three columns for every team, which is why the values that stay were
    // read first and are written back.
    queryDB(0,
            "UPDATE ovTeamYear SET Score = ?, OfferSeasonCompleteCount = ?, PrincipalName = ? "
            "WHERE TeamID = ? AND YearID = 2;",
            score, seasons, principal, teamId);
  }
  return true;
}

// The delete covers the whole year, team 10 included, but team 10 is not written back. The update
// below has to follow to bring it in, and running this one again takes it out.
bool insert2015TeamYear() { return rewriteYear(Table::Teams, 3, "", notTeam10); }
// Both the delete and the filter are limited to team 10, so the rows of the other teams are not
// touched and it can be repeated.
bool insert2015TeamYearUpdate() { return rewriteYear(Table::Teams, 3, " AND TeamID = 10", onlyTeam10); }

// From 2016 on a season is written in one step, with year 4 for 2016 up to year 7 for 2019.
bool insert2016TeamYear() { return replaceTeamYear(4); }
bool insert2017TeamYear() { return replaceTeamYear(5); }
bool insert2018TeamYear() { return replaceTeamYear(6); }
bool insert2019TeamYear() { return replaceTeamYear(7); }

// Works like the 2014 teams: the rows are written from the seed, and the score update then finds
// them already correct.
bool insert2014DriverYear() {
  replaceDriverYear(2);
  return update2014DriverScores();
}

// Changes the score and nothing else, so names and teams stored for 2014 stay as they are. A
// driver without a 2014 seed gets 0.
bool update2014DriverScores() {
  std::vector<DbRow> rows = selectRows("SELECT DriverID FROM ovDriverYear WHERE YearID = 2;");
  for (const DbRow& row : rows) {
    int driverId = static_cast<int>(row.integer("DriverID"));
    const DriverYearSeed* seed = driverYearSeed(driverId, 2);
    queryDB(0, "UPDATE ovDriverYear SET Score = ? WHERE DriverID = ? AND YearID = 2;", seed ? seed->score : 0,
            driverId);
  }
  return true;
}

// Clears all drivers of the year and writes back those of the other teams, which leaves out keys
// 30 and 31 until the update below runs.
bool insert2015DriverYear() { return rewriteYear(Table::Drivers, 3, "", notTeam10); }
// Keys 30 and 31 hold team 10's two seats in 2015. The delete goes by driver and not by team, so
// it finds them even if the table has them at another team. They return under row keys 63 and 64,
// from 44 + 9 * 2 + 1 and + 2.
bool insert2015DriverYearUpdate() { return rewriteYear(Table::Drivers, 3, " AND DriverID IN (30, 31)", onlyTeam10); }

// The year numbers must match those of the team functions above, because driver rows and team rows
// of a season are tied by YearID and TeamID.
bool insert2016DriverYear() { return replaceDriverYear(4); }
bool insert2017DriverYear() { return replaceDriverYear(5); }
bool insert2018DriverYear() { return replaceDriverYear(6); }
bool insert2019DriverYear() { return replaceDriverYear(7); }

}  // namespace kv
