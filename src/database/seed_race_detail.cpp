/*
 * Holds the measured detail of 25 circuits and writes it into existing ovRace rows, for all
 * circuits or for a single one. Both writers share one helper that adds an UPDATE and its bound
 * values, so the two write the same columns in the same way. Sector values are stored as JSON
 * text, and the encoder and decoder here are the two sides of that format. The statements are
 * updates, so a circuit's row must be there before its detail is written.
 */
#include "database/seed_race_detail.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "database/db_access.h"

namespace kv {
namespace {

// RaceID 11's delta and all of RaceID 25 are our own figures; the rest is the
// circuits' measured detail.
const std::vector<RaceDetailSeed>& raceDetails() {
  // Each row is key, pit transit time, tyre delta, option and prime wear rates, then three sectors
  // of reference time, front wing and rear wing. The sectors leave out the pressure and so keep
  // its default of 2.
  static const std::vector<RaceDetailSeed> rows = {
      {1, 22, 1.4, 0.18, 0.07, {{30.86, 5, 6}, {24.26, 5, 5}, {36.83, 6, 6}}},
      {2, 24, 1.0, 0.23, 0.12, {{26.24, 5, 5}, {36.1, 6, 5}, {42.53, 5, 4}}},
      {3, 23, 1.8, 0.20, 0.10, {{27.35, 6, 4}, {31.61, 5, 3}, {44.57, 5, 2}}},
      {4, 25, 1.3, 0.22, 0.10, {{31.27, 5, 4}, {42.97, 6, 6}, {24.31, 5, 5}}},
      {5, 22, 0.8, 0.20, 0.09, {{24.91, 7, 5}, {34.65, 7, 6}, {31.69, 7, 6}}},
      {6, 24, 0.5, 0.10, 0.05, {{21.05, 8, 8}, {36.88, 8, 8}, {21.73, 8, 8}}},
      {7, 23, 0.8, 0.18, 0.09, {{22.01, 4, 2}, {25.2, 3, 2}, {31.12, 3, 1}}},
      {8, 28, 0.9, 0.18, 0.09, {{30.81, 6, 4}, {40.38, 5, 4}, {27.21, 5, 3}}},
      {9, 19, 1.2, 0.18, 0.08, {{30.96, 7, 6}, {39.22, 6, 6}, {24, 6, 5}}},
      {10, 22, 1.8, 0.20, 0.09, {{30.7, 8, 8}, {32.16, 8, 7}, {24.43, 8, 8}}},
      {11, 23, 1.1, 0.20, 0.10, {{31.71, 5, 2}, {50.92, 6, 3}, {30.04, 5, 2}}},
      {12, 25, 0.6, 0.10, 0.06, {{28.3, 2, 1}, {30.63, 3, 1}, {29.99, 2, 0}}},
      {13, 29, 2.1, 0.15, 0.07, {{30.12, 8, 8}, {43, 8, 8}, {39.23, 8, 7}}},
      {14, 23, 0.8, 0.14, 0.07, {{35.77, 5, 5}, {45.42, 5, 5}, {21.25, 6, 6}}},
      {15, 24, 0.6, 0.16, 0.08, {{42.1, 6, 4}, {49.3, 5, 4}, {21.32, 6, 4}}},
      {16, 24, 0.9, 0.13, 0.06, {{43.36, 4, 4}, {23.49, 4, 4}, {21.86, 5, 5}}},
      {17, 22, 1.1, 0.15, 0.08, {{18.67, 4, 5}, {44.12, 3, 4}, {43.29, 3, 5}}},
      {18, 24, 1.2, 0.14, 0.07, {{27.75, 7, 4}, {40.51, 6, 3}, {34.27, 7, 4}}},
      {19, 23, 1.0, 0.15, 0.09, {{18.47, 5, 2}, {38.6, 5, 3}, {17.13, 6, 3}}},
      {20, 22, 0.7, 0.11, 0.06, {{17.63, 5, 3}, {32.03, 5, 4}, {22.54, 6, 4}}},
      {21, 19, 1.0, 0.17, 0.09, {{17.99, 5, 5}, {37.29, 5, 5}, {25.65, 6, 5}}},
      {22, 30, 1.2, 0.05, 0.02, {{36.3, 6, 7}, {35.62, 7, 7}, {30.66, 7, 7}}},
      {23, 24, 1.0, 0.12, 0.07, {{36.3, 5, 2}, {35.62, 5, 3}, {30.66, 6, 3}}},
      {24, 24, 1.0, 0.12, 0.07, {{36.3, 5, 2}, {35.62, 5, 3}, {30.66, 6, 3}}},
      {25, 21, 0.9, 0.17, 0.08, {{28.41, 6, 5}, {33.76, 5, 4}, {29.95, 6, 5}}},
  };
  return rows;
}

// Whole seconds are written without a fraction ("24", not "24.0").
nlohmann::json shortestNumber(double v) {
  // The tolerance catches values a hair off a whole number; 24 is written as 24, while 30.86
  // passes unchanged.
  if (std::fabs(v - std::round(v)) < 1e-9) return static_cast<long long>(std::llround(v));
  return v;
}

// Adds to the script and the value list together, eight values per circuit. Their order follows
// the question marks, with the race key last for the WHERE.
void appendDetail(const RaceDetailSeed& d, std::string& sql, DbValues& values) {
  sql +=
      "UPDATE ovRace SET PitTransitTime = ?, TyreTimeDelta = ?, OptionDegRate = ?, PrimeDegRate = ?, "
      "S1Params = ?, S2Params = ?, S3Params = ? WHERE RaceID = ?; ";
  for (DbValue v : {dbValue(d.pitTransitTime), dbValue(d.tyreTimeDelta), dbValue(d.optionDegRate),
                    dbValue(d.primeDegRate), dbValue(encodeSectorSeed(d.sectors[0])),
                    dbValue(encodeSectorSeed(d.sectors[1])), dbValue(encodeSectorSeed(d.sectors[2])),
                    dbValue(d.raceId)})
    values.push_back(v);
}

}  // namespace

// The JSON library sorts members by name, so circuit 1's first sector becomes
// {"FWing":5,"RWing":6,"RefTime":30.86,"TyrePress":2}.
std::string encodeSectorSeed(const SectorSeed& p) {
  nlohmann::json j;
  j["RefTime"] = shortestNumber(p.RefTime);
  j["FWing"] = p.FWing;
  j["RWing"] = p.RWing;
  j["TyrePress"] = p.TyrePress;
  return j.dump();
}

std::optional<SectorSeed> decodeSectorSeed(const std::string& json) {
  // Parsing is set not to throw, so broken or empty text arrives as a discarded value and ends in
  // nullopt.
  nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  for (const char* key : {"RefTime", "FWing", "RWing", "TyrePress"})
    if (!j.contains(key) || !j[key].is_number()) return std::nullopt;
  // A setting outside its range is no sector of ours (and would not fit an int).
  auto setting = [&j](const char* key, int low, int high) -> std::optional<int> {
    // Tested as a double before the cast, because converting a double too large for int is
    // undefined. A fraction within the range is cut off: 5.7 gives 5, while 8.5 is refused for a
    // wing.
    const double v = j[key].get<double>();
    if (!(v >= low && v <= high)) return std::nullopt;
    return static_cast<int>(v);
  };
  const auto fWing = setting("FWing", 0, 8), rWing = setting("RWing", 0, 8), press = setting("TyrePress", 1, 3);
  if (!fWing || !rWing || !press) return std::nullopt;
  SectorSeed p;
  p.RefTime = j["RefTime"].get<double>();
  p.FWing = *fWing;
  p.RWing = *rWing;
  p.TyrePress = *press;
  return p;
}

// The pointer refers to the static table and stays valid; an unknown circuit gives nullptr.
const RaceDetailSeed* raceDetailSeed(int raceId) {
  for (const RaceDetailSeed& d : raceDetails())
    if (d.raceId == raceId) return &d;
  return nullptr;
}

// Joins 25 updates into one script, so the values of all circuits stand in one list in table
// order.
bool insertRaceDetail() {
  std::string sql = "BEGIN TRANSACTION; ";
  DbValues values;
  for (const RaceDetailSeed& d : raceDetails()) appendDetail(d, sql, values);
  queryDB(1, sql + "COMMIT;", values);
  return true;
}

// An unknown circuit returns false before the database is touched. A single statement needs no
// transaction of its own here.
bool insertRaceDetailFor(int raceId) {
  const RaceDetailSeed* d = raceDetailSeed(raceId);
  if (!d) return false;
  std::string sql;
  DbValues values;
  appendDetail(*d, sql, values);
  return queryDB(0, sql, values);
}

}  // namespace kv
