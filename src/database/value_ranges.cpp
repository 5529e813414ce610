/*
 * Holds one table of allowed low and high bounds per stored column and checks numbers against it
 * by two routes. A row already read into memory goes through firstOutOfRange, and leftOutText
 * turns its result into a report line. A whole open database goes through storedValuesOutOfRange,
 * where SQL counts the offending values column by column. Both routes treat the bounds as
 * inclusive and let NULL pass, so a change to the table moves both together. GameDataProblems
 * gathers report lines, logs each as it arrives and shows the new ones in a single alert.
 */
#include "database/value_ranges.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "platform/alert.h"
#include "platform/log.h"

namespace kv {

namespace {

// Keys fit the game's whole numbers; counts and settings stay well inside what
// their arithmetic can carry. Each range holds every value play can write.
constexpr double kKey = 2147483647;
constexpr double kMoney = 1e12;       // dollars: far beyond any career's salaries
constexpr double kCount = 100000;     // races, wins, points and the like over a career
constexpr double kClock = 10000000;   // qualifying clock, frames (a session is 81,590)

// A stored run and a planned one keep the same settings.
std::vector<StoredRange> withRunColumns(std::vector<StoredRange> ranges) {
  // No table name is kept here, because the same ten columns are paired with each table in the
  // loop below.
  struct Column {
    const char* name;
    double low, high;
  };
  static constexpr Column run[] = {{"TeamID", 0, kKey},      {"DriverNum", 1, 2},   {"Stage", 1, 6},
                                   {"RunStart", 0, kClock},  {"LapsFlying", 0, 20}, {"FuelTotal", 0, 1000},
                                   {"RWing", 0, 100},        {"FWing", 0, 100},     {"TyrePres", 0, 100},
                                   {"TyreSetIndex", 0, 100}};
  // Two tables times ten columns append twenty ranges after the ones listed below.
  for (const char* table : {"ovQualRun", "ovQualSampleRun"})
    for (const Column& c : run) ranges.push_back({table, c.name, c.low, c.high});
  return ranges;
}

// Filled during static initialisation, so a static initialiser in another source file must not
// rely on it. It is const afterwards, which keeps the StoredRange pointers handed out below valid
// while the program runs.
const std::vector<StoredRange> ranges = withRunColumns({
    {"ovYear", "YearID", 1, 1000},
    {"ovYear", "Year", 1900, 3000},
    {"ovYear", "DoublePointsLastRace", 0, 1},
    {"ovYear", "HybridSound", 0, 1},

    {"ovCountry", "CountryID", 1, 1000},
    {"ovCountry", "ImageIndex", 0, 1000},

    {"ovRace", "RaceID", 1, kKey},
    {"ovRace", "CountryID", 1, 1000},
    {"ovRace", "LapNumber", 1, 200},
    {"ovRace", "PrimeTyreIndex", 1, 11},
    {"ovRace", "OptionTyreIndex", 1, 11},
    {"ovRace", "QualiTyreIndex", 0, 11},
    {"ovRace", "ImageIndex", 0, 1000},
    {"ovRace", "PitTransitTime", 0, 10000},
    {"ovRace", "TyreTimeDelta", -100, 100},
    {"ovRace", "OptionDegRate", 0, 100},
    {"ovRace", "PrimeDegRate", 0, 100},

    {"ovRaceYear", "RaceID", 1, kKey},
    {"ovRaceYear", "YearID", 1, 1000},
    {"ovRaceYear", "RaceOrder", 1, 1000},

    {"ovTeamYear", "TeamID", 1, kKey},
    {"ovTeamYear", "YearID", 1, 1000},
    {"ovTeamYear", "TeamOrder", 1, 1000},
    {"ovTeamYear", "Score", 0, 10},
    {"ovTeamYear", "ImageIndex", 0, 1000},
    {"ovTeamYear", "Upgrade1", 0, 10},
    {"ovTeamYear", "Upgrade2", 0, 10},
    {"ovTeamYear", "Upgrade3", 0, 10},
    {"ovTeamYear", "Upgrade4", 0, 10},
    {"ovTeamYear", "OfferActive", 0, 1},
    {"ovTeamYear", "OfferWinCount", 0, kCount},
    {"ovTeamYear", "OfferPodiumCount", 0, kCount},
    {"ovTeamYear", "OfferTenCount", 0, kCount},
    {"ovTeamYear", "OfferTwentyCount", 0, kCount},
    {"ovTeamYear", "OfferPointCount", 0, kCount},
    {"ovTeamYear", "OfferSeasonCompleteCount", 0, kCount},

    {"ovDriverYear", "DriverID", 1, kKey},
    {"ovDriverYear", "YearID", 1, 1000},
    {"ovDriverYear", "TeamID", 1, kKey},
    {"ovDriverYear", "DriverNum", 0, 1000},
    {"ovDriverYear", "Score", 0, 10},

    {"ovNewsSource", "NewsSourceID", 1, kKey},
    {"ovNewsSource", "Active", 0, 1},
    {"ovNewsSource", "DisplayDescription", 0, 1},

    {"ovPlayer", "Cash", -kMoney, kMoney},
    {"ovPlayer", "Bux", 0, 1e9},
    {"ovPlayer", "DriveMode", 1, 2},
    {"ovPlayer", "DrivePreference", 0, 1},
    {"ovPlayer", "SpeedPreference", 0, 1},
    {"ovPlayer", "EngineerLevel", 1, kCount},  // no top: each purchase adds one
    {"ovPlayer", "EngineerUpgradeStart", 0, 1e11},
    {"ovPlayer", "HasSeenIntro", 0, 1},
    {"ovPlayer", "MusicVolume", 0, 100},
    {"ovPlayer", "SfxVolume", 0, 100},
    {"ovPlayer", "GameNetworkPreference", 0, 1},
    {"ovPlayer", "NotificationOffered", 0, 1},
    {"ovPlayer", "StartTimeBest", 0, 100000},
    {"ovPlayer", "DBVers", 0, 1000},

    {"ovSeason", "SeasonID", 1, kKey},
    {"ovSeason", "YearID", 0, 1000},
    {"ovSeason", "Points", 0, kCount},
    {"ovSeason", "Placing", 0, 1000},
    {"ovSeason", "WinCount", 0, kCount},
    {"ovSeason", "PodiumCount", 0, kCount},
    {"ovSeason", "TenCount", 0, kCount},
    {"ovSeason", "TwentyCount", 0, kCount},
    {"ovSeason", "FuelBoostCount", 0, 2},
    {"ovSeason", "Salary", 0, kMoney},
    {"ovSeason", "DriverID", 0, kKey},
    {"ovSeason", "TeamID", 0, kKey},
    {"ovSeason", "RaceIndex", 0, 1000},
    {"ovSeason", "Complete", 0, 1},
    {"ovSeason", "ConstructorsChampion", 0, kKey},

    {"ovSeasonDriver", "DriverID", 0, kKey},
    {"ovSeasonDriver", "Points", 0, kCount},

    {"ovQual", "QualID", 1, kKey},
    {"ovQual", "QualStart", 0, kClock},
    {"ovQual", "QualCurr", 0, kClock},
    {"ovQual", "QualComplete", 0, 1},

    {"ovQualRun", "QualRunID", 1, kKey},

    {"ovLap", "LapID", 1, kKey},
    {"ovLap", "LapType", 1, 3},
    {"ovLap", "Sector1Agro", 0, 3},
    {"ovLap", "Sector2Agro", 0, 3},
    {"ovLap", "Sector3Agro", 0, 3},

    {"ovQualResult", "TeamID", 0, kKey},
    {"ovQualResult", "DriverNum", 1, 2},
    {"ovQualResult", "QualPosition", 1, 1000},
    {"ovQualResult", "QualStage", 0, 6},
    {"ovQualResult", "BestTime", 0, kClock},

    {"ovTyreSet", "TyreSetID", 1, kKey},
    {"ovTyreSet", "TeamID", 0, kKey},
    {"ovTyreSet", "DriverNum", 1, 2},
    {"ovTyreSet", "SetNum", 1, 100},
    {"ovTyreSet", "TyreTypeIndex", 1, 11},
    {"ovTyreSet", "CumulativeDeg", 0, 1000},
    {"ovTyreSet", "Laps", 0, 1000},
});

// Fifteen significant digits print whole bounds without a decimal point or exponent: 1e12 comes
// out as 1000000000000. An exponent would appear only from 1e15 upwards.
std::string shown(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

}  // namespace

const std::vector<StoredRange>& storedRanges() { return ranges; }

// Names must match exactly, including case. The result points into the shared table, so the caller
// must not free it.
const StoredRange* storedRange(std::string_view table, std::string_view column) {
  for (const StoredRange& r : ranges)
    if (table == r.table && column == r.column) return &r;
  return nullptr;
}

// Walks the table, not the row, so with several bad columns the one listed earliest in the table
// is reported.
std::optional<OutOfRange> firstOutOfRange(std::string_view table, const DbRow& row) {
  for (const StoredRange& r : ranges) {
    // A row read with only some of the table's columns is judged on those alone.
    if (table != r.table || !row.has(r.column)) continue;
    const DbValue& v = row[r.column];
    if (std::holds_alternative<std::monostate>(v)) continue;
    double x = 0;
    // Bounds reach 1e12 at most, and a double holds whole numbers exactly up to 2^53, so the
    // conversion cannot round an outside integer into its range. Text is rejected whatever it
    // says, quoted and cut to 40 bytes for the report.
    if (auto i = std::get_if<std::int64_t>(&v)) x = static_cast<double>(*i);
    else if (auto d = std::get_if<double>(&v)) x = *d;
    else return OutOfRange{r.column, "\"" + std::get<std::string>(v).substr(0, 40) + "\"", &r};
    // Written as a negated "inside" test so that NaN is caught too: both comparisons are false for
    // it, while a plain x < low || x > high would let it through.
    if (!(x >= r.low && x <= r.high)) return OutOfRange{r.column, row.text(r.column), &r};
  }
  return std::nullopt;
}

// The range pointer must be set, as firstOutOfRange does. For example, "Race 3" with LapNumber 250
// gives "Race 3 holds LapNumber 250, outside 1 to 200; it is left out".
std::string leftOutText(const std::string& what, const OutOfRange& bad) {
  return what + " holds " + bad.column + " " + bad.value + ", outside " + shown(bad.range->low) + " to " +
         shown(bad.range->high) + "; it is left out";
}

// A null connection gives an empty list, the same answer as a file with nothing out of range.
std::vector<std::string> storedValuesOutOfRange(sqlite3* db) {
  std::vector<std::string> found;
  if (!db) return found;
  for (const StoredRange& r : ranges) {
    // Brackets name a column and nothing else: a double-quoted name the file lacks
    // would be read as a text, and every row taken for out of range.
    const std::string c = std::string("[") + r.column + "]";
    // The typeof test catches text and blobs, which have no sensible numeric comparison. The
    // bounds go in as parameters, so they are compared as exact doubles and not as printed digits.
    const std::string sql = "SELECT COUNT(*) FROM [" + std::string(r.table) + "] WHERE " + c + " IS NOT NULL AND (typeof(" +
                            c + ") NOT IN ('integer', 'real') OR " + c + " < ?1 OR " + c + " > ?2);";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      // Finalizing is harmless here, since SQLite leaves stmt null after a failed prepare and
      // ignores a null statement.
      sqlite3_finalize(stmt);
      continue;  // no such table or column here
    }
    sqlite3_bind_double(stmt, 1, r.low);
    sqlite3_bind_double(stmt, 2, r.high);
    // COUNT(*) without GROUP BY yields exactly one row even for an empty table, so any other
    // result is a read error and is reported as such.
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      const sqlite3_int64 n = sqlite3_column_int64(stmt, 0);
      if (n > 0)
        found.push_back(std::string(r.table) + "." + r.column + ": " + std::to_string(n) +
                        (n == 1 ? " value" : " values") + " outside " + shown(r.low) + " to " + shown(r.high));
    } else {
      // The message is fetched before the statement is finalized, since a later call on the
      // connection may replace it.
      found.push_back(std::string(r.table) + "." + r.column + ": could not be read (" + sqlite3_errmsg(db) + ")");
    }
    sqlite3_finalize(stmt);
  }
  return found;
}

void GameDataProblems::add(const std::string& line) {
  pf::log(line);
  lines_.push_back(line);
}

// The set of told lines is shared by every GameDataProblems object and lasts as long as the
// program. A second report of the same lines therefore shows no alert, although lines_ itself is
// kept.
void GameDataProblems::report() const {
  // A table read again and again (the qualifying status is) tells of a row once.
  static std::set<std::string> told;
  std::string text;
  for (const auto& p : lines_)
    if (told.insert(p).second) text += (text.empty() ? "" : "\n") + p;
  if (!text.empty()) pf::showAlert("Game Data Problem", text);
}

}  // namespace kv
