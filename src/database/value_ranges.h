// The ranges the game's own stored numbers keep, in one table: start-up and the
// loaders check every number they read against it (a row outside is left out and
// reported), and a file from outside (a backup) is checked against the same table.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/db_access.h"

struct sqlite3;

namespace kv {

struct StoredRange {
  const char* table;
  const char* column;
  double low, high;
};

// Every stored number the game reads and the range it writes it in.
const std::vector<StoredRange>& storedRanges();
// The range of one column; nullptr for columns the game keeps no number in.
const StoredRange* storedRange(std::string_view table, std::string_view column);

// The first of the row's numbers (columns of that table with a range) that lies
// outside its range, or is not a number at all; NULL reads as the column's default
// and passes. nullopt when every number is sound.
struct OutOfRange {
  std::string column;
  std::string value;
  const StoredRange* range;
};
std::optional<OutOfRange> firstOutOfRange(std::string_view table, const DbRow& row);

// The report line for a row left out: "<what> holds <column> <value>, outside <low>
// to <high>; it is left out".
std::string leftOutText(const std::string& what, const OutOfRange& bad);

// Every column of the given connection's file holding a value outside its range,
// one line each ("ovPlayer.Cash: 1 value outside -1e12 to 1e12"); tables or
// columns the file lacks are not looked at (their absence is another check's).
std::vector<std::string> storedValuesOutOfRange(sqlite3* db);

// Problems found while loading, told to the player once in one "Game Data
// Problem" alert, each line logged as it is found.
class GameDataProblems {
 public:
  void add(const std::string& line);
  bool empty() const { return lines_.empty(); }
  const std::vector<std::string>& lines() const { return lines_; }
  void report() const;  // the one alert, when there is anything to tell

 private:
  std::vector<std::string> lines_;
};

}  // namespace kv
