/*
 * Writes the fixed world into the database from constant lists in memory. writeCountries and
 * writeCircuits take the rows in an id range and writeCalendar takes one year; the small insert
 * functions pick the range or year that a season adds. These writers delete what they are about to
 * write and insert it under fixed keys, because circuits refer to countries, and calendars to
 * circuits, by those ids. The tyre updates change circuit rows already there, so they must run
 * after the inserts.
 */
#include "database/seed_calendar.h"

#include <cmath>

#include "database/db_schema.h"
#include "database/seed_race_detail.h"

namespace kv {

// Each numRaces equals the length of that year's list in calendarSeed, for example 19 for 2013 and
// 21 for 2016, so change the two together.
const std::vector<YearSeed>& yearSeeds() {
  static const std::vector<YearSeed> years = {
      {1, 2013, 22, 19, 0, 0}, {2, 2014, 22, 19, 1, 1}, {3, 2015, 20, 20, 0, 1}, {4, 2016, 22, 21, 0, 1},
      {5, 2017, 20, 20, 0, 1},  {6, 2018, 20, 21, 0, 1}, {7, 2019, 20, 21, 0, 1},
  };
  return years;
}

const std::vector<CountrySeed>& countrySeeds() {
  static const std::vector<CountrySeed> countries = {
      {1, "Australia"}, {2, "Malaysia"},   {3, "China"},      {4, "Bahrain"},  {5, "Spain"},
      {6, "Monaco"},    {7, "Canada"},     {8, "Britain"},    {9, "Germany"},  {10, "Hungary"},
      {11, "Belgium"},  {12, "Italy"},     {13, "Singapore"}, {14, "Korea"},   {15, "Japan"},
      {16, "India"},    {17, "Abu Dhabi"}, {18, "USA"},       {19, "Brazil"},  {20, "Austria"},
      {21, "Russia"},   {22, "Mexico"},    {23, "Azerbaijan"}, {24, "France"},
  };
  return countries;
}

// Circuit names are the game's own; the 2015 allocation finds circuits by them.
const std::vector<CircuitSeed>& circuitSeeds() {
  // Circuit 20 starts with compounds 4 and 3 and the default for qualifying; the 2015 allocation
  // makes them 2 and 1, the 2016 one 2, 1 and 7.
  static const std::vector<CircuitSeed> circuits = {
      {1, "Corlett Bay Park Circuit", 1, 5.3, 3, 2, 1, 3, 2, 1, 3, 2},
      {2, "Tanjung Merah International Circuit", 2, 5.5, 4, 3, 2, 4, 3, 2, 4, 3},
      {3, "Huangpo Riverside Circuit", 3, 5.5, 3, 2, 1, 3, 2, 1, 3, 2},
      {4, "Awali Desert Circuit", 4, 5.4, 4, 2, 1, 3, 2, 1, 3, 2},
      {5, "Circuit de la Serra Brava", 5, 4.7, 4, 3, 2, 4, 3, 2, 4, 3},
      {6, "Circuit des Remparts", 6, 3.3, 2, 1, 7, 1, 7, 8, 2, 1},
      {7, "Circuit Sainte-Brigitte", 7, 4.3, 3, 1, 7, 2, 1, 7, 2, 1},
      {8, "Ashcombe Park", 8, 5.9, 4, 3, 2, 4, 3, 2, 4, 3},
      {9, "Rhenwald Ring", 9, 5.1, 3, 2, 1, 3, 2, 1, 3, 2},
      {10, "Tiszavar Ring", 10, 4.3, 3, 2, 1, 3, 2, 1, 3, 2},
      {11, "Circuit de la Hesbaye", 11, 7.0, 3, 2, 1, 3, 2, 1, 3, 2},
      {12, "Autodromo di Valle Lambra", 12, 5.8, 3, 2, 1, 3, 2, 1, 4, 3},
      {13, "Marina Lights Street Circuit", 13, 5.0, 2, 1, 7, 2, 1, 7, 2, 1},
      {14, "Haenam Coast Circuit", 14, 5.6, 3, 2, 1, 3, 2, 1, 0, 0},
      {15, "Kirishima Hills Circuit", 15, 5.8, 4, 3, 2, 4, 3, 2, 4, 3},
      {16, "Yamuna Valley Circuit", 16, 5.1, 3, 2, 1, 3, 2, 1, 0, 0},
      {17, "Al Qurm Marina Circuit", 17, 5.5, 2, 1, 7, 2, 1, 7, 2, 1},
      {18, "Pecos Creek Circuit", 18, 5.5, 3, 2, 1, 3, 2, 1, 3, 2},
      {19, "Autodromo Serra Verde", 19, 4.3, 4, 3, 2, 4, 3, 2, 3, 2},
      {20, "Alpenblick Ring", 20, 4.3, 4, 3, 0, 2, 1, 7, 2, 1},
      {21, "Kurpfalz Ring", 9, 4.6, 3, 2, 0, 3, 2, 1, 2, 1},
      {22, "Kuban Riviera Circuit", 21, 5.8, 3, 2, 0, 3, 2, 1, 3, 2},
      {23, "Autodromo Valle de Anahuac", 22, 4.4, 3, 2, 0, 3, 2, 1, 0, 0},
      {24, "Caspian Boulevard Circuit", 23, 4.4, 3, 2, 0, 3, 2, 1, 0, 0},
      {25, "Circuit des Garrigues", 24, 4.6, 3, 2, 1, 0, 0, 0, 0, 0},
  };
  return circuits;
}

// The place in a list becomes RaceOrder, and yearId - 1 picks the list. A year outside 1 to 7 gets
// the static empty list, which outlives the call as the returned reference needs.
const std::vector<int>& calendarSeed(int yearId) {
  static const std::vector<std::vector<int>> calendars = {
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
      {1, 2, 4, 3, 5, 6, 7, 20, 8, 21, 10, 11, 12, 13, 15, 22, 18, 19, 17},
      {1, 2, 3, 4, 5, 6, 7, 20, 8, 9, 10, 11, 12, 13, 15, 22, 23, 18, 19, 17},
      {1, 4, 3, 22, 5, 6, 7, 24, 20, 8, 10, 21, 11, 12, 13, 2, 15, 18, 23, 19, 17},
      {1, 3, 4, 22, 5, 6, 7, 24, 20, 8, 10, 11, 12, 13, 2, 15, 18, 23, 19, 17},
      {1, 4, 3, 24, 5, 6, 7, 25, 20, 8, 21, 10, 11, 12, 13, 22, 15, 18, 23, 19, 17},
      {1, 4, 3, 24, 5, 6, 7, 25, 20, 8, 21, 10, 11, 12, 13, 22, 15, 23, 18, 19, 17},
  };
  static const std::vector<int> none;
  return yearId >= 1 && yearId <= 7 ? calendars[yearId - 1] : none;
}

// For 4.7 km: 4.7 * 300 / 53 is about 26.60, adding a half gives 27.10, and floor makes it 27
// laps.
int lapNumberFor(double lengthKm) {
  // A small nudge keeps lengths such as 5.3 from landing a hair below a half.
  return static_cast<int>(std::floor(lengthKm * 300.0 / 53.0 + 0.5 + 1e-9));
}

bool createYear() {
  queryDB(0, schema::ovYear);
  // Clearing the whole table also drops years that are not in the seed.
  queryDB(0, "DELETE FROM ovYear;");
  for (const YearSeed& y : yearSeeds())
    writeYearRow(y.yearId, y.year, y.numDrivers, y.numRaces, y.doublePointsLastRace, y.hybridSound);
  return true;
}

bool writeYearRow(int yearId, int year, int numDrivers, int numRaces, int doublePoints, int hybridSound) {
  return queryDB(0,
                 "INSERT OR REPLACE INTO ovYear (YearID, Year, NumDrivers, NumRaces, DoublePointsLastRace, "
                 "HybridSound) VALUES (?, ?, ?, ?, ?, ?);",
                 yearId, year, numDrivers, numRaces, doublePoints, hybridSound);
}

namespace {

// Countries and circuits carry explicit keys, and the row of that key or that
// name is cleared first, so a repeated insert can never shift an id.
void writeCountries(int firstId, int lastId) {
  for (const CountrySeed& c : countrySeeds()) {
    if (c.countryId < firstId || c.countryId > lastId) continue;
    queryDB(0, "DELETE FROM ovCountry WHERE CountryID = ? OR Name = ?;", c.countryId, c.name);
    queryDB(0, "INSERT INTO ovCountry (CountryID, Name, ImageIndex) VALUES (?, ?, ?);", c.countryId, c.name,
            c.countryId);
  }
}

void writeCircuits(int firstId, int lastId) {
  for (const CircuitSeed& c : circuitSeeds()) {
    if (c.raceId < firstId || c.raceId > lastId) continue;
    // RaceIDs 1 to 19 are in the order of the 2013 calendar, so the id serves as the position;
    // circuits added later get 0.
    const int order13 = c.raceId <= 19 ? c.raceId : 0;
    queryDB(0, "DELETE FROM ovRace WHERE RaceID = ? OR Name = ?;", c.raceId, c.name);
    // With quali 0 the column is left out of the INSERT, so the table's own default applies
    // instead of a stored 0.
    if (c.quali == 0) {
      queryDB(0,
              "INSERT INTO ovRace (RaceID, Name, CountryID, LapNumber, PrimeTyreIndex, OptionTyreIndex, "
              "ImageIndex, RaceOrder13) VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
              c.raceId, c.name, c.countryId, lapNumberFor(c.lengthKm), c.prime, c.option, c.raceId, order13);
    } else {
      queryDB(0,
              "INSERT INTO ovRace (RaceID, Name, CountryID, LapNumber, PrimeTyreIndex, OptionTyreIndex, "
              "QualiTyreIndex, ImageIndex, RaceOrder13) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);",
              c.raceId, c.name, c.countryId, lapNumberFor(c.lengthKm), c.prime, c.option, c.quali, c.raceId,
              order13);
    }
  }
}

// Calendar rows are keyed by year and position as first written, so rewriting a
// year gives the same keys however often it runs.
void writeCalendar(int yearId) {
  // Removes the whole year first, so a row left from a longer calendar cannot survive. For an
  // unknown year the rows go and none come back.
  queryDB(0, "DELETE FROM ovRaceYear WHERE YearID = ?;", yearId);
  const std::vector<int>& races = calendarSeed(yearId);
  for (size_t i = 0; i < races.size(); ++i) {
    int order = static_cast<int>(i) + 1;
    // Year 3, position 11 gives key 311. Two digits are kept for the position, so years cannot
    // collide while a calendar has fewer than 100 races.
    queryDB(0, "INSERT OR REPLACE INTO ovRaceYear (RaceYearID, RaceID, YearID, RaceOrder) VALUES (?, ?, ?, ?);",
            yearId * 100 + order, races[i], yearId, order);
  }
}

}  // namespace

// The comma operator runs the void writer and then yields true, whatever the statements did.
bool insert2013Countries() { return writeCountries(1, 19), true; }
bool insert2014Countries() { return writeCountries(20, 21), true; }
bool insert2015Countries() { return writeCountries(22, 22), true; }
bool insert2016Countries() { return writeCountries(23, 23), true; }
bool insert2018Countries() { return writeCountries(24, 24), true; }

bool insert2013Races() { return writeCircuits(1, 19), true; }
bool insert2014Races() { return writeCircuits(20, 22), true; }
bool insert2015Races() { return writeCircuits(23, 23), true; }
bool insert2016Races() { return writeCircuits(24, 24), true; }
// The newest circuit brings its race detail with it, so a file that reaches it
// by the ladder holds the same detail as a new one.
bool insert2018Races() {
  writeCircuits(25, 25);
  // writeCircuits has just replaced the row, so the detail has to follow it. LIMIT 0 reads no row
  // and only tests that the column can be selected; without it the detail is skipped.
  if (probe("SELECT S1Params FROM ovRace LIMIT 0;")) insertRaceDetailFor(25);
  return true;
}

void update2015TyreAllocations() {
  for (const CircuitSeed& c : circuitSeeds()) {
    if (c.prime2015 == 0) continue;
    execSilent("UPDATE ovRace SET PrimeTyreIndex = ?, OptionTyreIndex = ? WHERE Name = ?;",
               {c.prime2015, c.option2015, c.name});
  }
}

SqlBatch update2016TyreAllocationsStatements() {
  SqlBatch batch;
  for (const CircuitSeed& c : circuitSeeds()) {
    if (c.prime2016 == 0) continue;
    batch.sql += "UPDATE ovRace SET PrimeTyreIndex = ?, OptionTyreIndex = ?, QualiTyreIndex = ? WHERE RaceID = ?; ";
    // The order must follow the question marks of the statement above, with raceId last for the
    // WHERE.
    for (int v : {c.prime2016, c.option2016, c.quali2016, c.raceId}) batch.values.push_back(dbValue(v));
  }
  return batch;
}

bool update2016TyreAllocations() {
  SqlBatch batch = update2016TyreAllocationsStatements();
  // BEGIN and COMMIT take no values, so the batch's list still lines up. SQLite does not nest
  // BEGIN, so a caller already inside a transaction needs the statements form instead.
  return queryDB(1, "BEGIN TRANSACTION; " + batch.sql + "COMMIT;", batch.values);
}

// Leaves 2015 with all 20 races, RaceID 9 among them; remove2015GermanGP has to run afterwards to
// take it out.
bool createRaceYear() {
  queryDB(0, schema::ovRaceYear);
  queryDB(0, "DELETE FROM ovRaceYear;");
  writeCalendar(1);
  writeCalendar(2);
  insert2015RaceYear();
  insert2016RaceYear();
  insert2017RaceYear();
  insert2018RaceYear();
  insert2019RaceYear();
  return true;
}

// Running this again after remove2015GermanGP brings the removed race back.
bool insert2015RaceYear() { return writeCalendar(3), true; }
bool insert2016RaceYear() { return writeCalendar(4), true; }
bool insert2017RaceYear() { return writeCalendar(5), true; }
bool insert2018RaceYear() { return writeCalendar(6), true; }
bool insert2019RaceYear() { return writeCalendar(7), true; }

// Closes the gap behind RaceID 9 only while it is still in the 2015 calendar,
// so a second run (a repeated ladder step) cannot shift later races again.
bool remove2015GermanGP() {
  // The UPDATE must come first because it finds the gap through the row that the DELETE removes.
  // RaceID 9 is written at position 10, so positions 11 to 20 become 10 to 19, while RaceYearID
  // stays: key 311 then has order 10. Once the row is gone MIN gives NULL, no comparison with it
  // is true, and nothing moves.
  queryDB(0,
          "BEGIN TRANSACTION; "
          "UPDATE ovRaceYear SET RaceOrder = RaceOrder - 1 WHERE YearID = 3 AND RaceOrder > "
          "(SELECT MIN(RaceOrder) FROM ovRaceYear WHERE YearID = 3 AND RaceID = 9); "
          "DELETE FROM ovRaceYear WHERE YearID = 3 AND RaceID = 9; "
          "COMMIT;");
  return true;
}

}  // namespace kv
