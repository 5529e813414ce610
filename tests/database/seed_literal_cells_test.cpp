// The seeded teams, offer thresholds and drivers of all seven years, compared with
// literal cells typed from the game's own tables (not with the seed code's arrays,
// so a slip in those arrays cannot hide behind a test that reads them back).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/db_setup.h"
#include "db_test_support.h"

namespace kv::testing {
namespace {

// One row per TeamID; one cell per year 2013 to 2019 (YearID 1 to 7); "-": the team
// does not race that year.
using Row = std::vector<const char*>;

// TeamOrder / Score / ImageIndex.
const Row kTeams[] = {
    {"1 / 9 / 1", "1 / 8 / 12", "2 / 7 / 23", "3 / 6 / 33", "2 / 6 / 44", "3 / 6 / 54", "3 / 7 / 64"},
    {"2 / 8 / 2", "3 / 7 / 13", "4 / 6 / 24", "2 / 7 / 34", "3 / 7 / 45", "2 / 7 / 55", "2 / 8 / 65"},
    {"3 / 6 / 3", "2 / 9 / 14", "1 / 9 / 25", "1 / 9 / 35", "1 / 9 / 46", "1 / 9 / 56", "1 / 9 / 66"},
    {"4 / 7 / 4", "4 / 5 / 15", "8 / 4 / 26", "9 / 3 / 36", "9 / 3 / 47", "6 / 3 / 57", "4 / 6 / 67"},
    {"5 / 6 / 5", "6 / 7 / 16", "6 / 6 / 27", "8 / 4 / 37", "4 / 4 / 48", "4 / 4 / 58", "7 / 6 / 68"},
    {"6 / 7 / 6", "5 / 7 / 17", "5 / 6 / 28", "7 / 4 / 38", "6 / 4 / 49", "9 / 4 / 59", "6 / 5 / 69"},
    {"7 / 6 / 7", "8 / 6 / 18", "7 / 5 / 29", "5 / 5 / 39", "7 / 5 / 50", "7 / 5 / 60", "9 / 6 / 70"},
    {"8 / 4 / 8", "7 / 4 / 19", "9 / 3 / 30", "11 / 2 / 40", "10 / 2 / 51", "10 / 2 / 61", "8 / 6 / 71"},
    {"9 / 4 / 9", "9 / 7 / 20", "3 / 8 / 31", "4 / 6 / 41", "5 / 6 / 52", "5 / 6 / 62", "10 / 4 / 72"},
    {"10 / 2 / 10", "10 / 2 / 21", "10 / 1 / 32", "10 / 3 / 42", "-", "-", "-"},
    {"11 / 3 / 11", "11 / 3 / 22", "-", "6 / 5 / 43", "8 / 5 / 53", "8 / 5 / 63", "5 / 5 / 73"},
};

// Wins / podiums / top tens / top twenties / points / completed seasons.
const Row kOffers[] = {
    {"5/0/0/0/0/5", "5/0/0/0/0/5", "5/0/0/0/0/6", "2/0/0/0/0/3", "2/0/0/0/0/3", "2/0/0/0/0/3", "2/0/0/0/0/3"},
    {"2/5/0/0/0/4", "2/5/0/0/0/4", "2/5/0/0/0/4", "3/0/10/0/0/4", "3/0/10/0/0/4", "3/0/10/0/0/4", "3/0/10/0/0/4"},
    {"1/2/0/0/0/2", "1/4/0/0/0/6", "1/4/0/0/0/2", "5/7/0/0/0/6", "5/7/0/0/0/6", "5/7/0/0/0/6", "5/7/0/0/0/6"},
    {"0/1/0/0/20/3", "0/1/0/0/20/2", "0/0/0/0/0/1", "0/0/1/2/0/1", "all 0", "0/0/2/0/0/3", "0/1/5/0/0/3"},
    {"0/0/2/0/10/2", "0/0/2/0/10/3", "0/0/2/0/10/2", "0/0/2/0/10/2", "0/1/5/0/0/3", "0/1/5/0/0/3", "0/0/1/0/0/2"},
    {"0/0/2/0/0/2", "0/0/2/0/0/3", "0/0/2/0/0/3", "0/0/2/0/0/3", "0/0/2/0/0/3", "all 0", "0/0/2/0/0/3"},
    {"0/0/0/1/0/1", "0/0/0/0/0/3", "0/0/1/0/0/2", "1/0/1/0/0/2", "0/0/1/0/0/2", "0/0/1/0/0/2", "all 0"},
    {"all 0", "0/0/0/1/0/1", "all 0", "all 0", "all 0", "all 0", "0/0/1/2/0/1"},
    {"0/0/0/0/0/1", "0/0/0/0/0/3", "0/1/5/0/0/3", "0/1/5/0/0/3", "0/0/2/0/10/2", "0/0/2/0/10/2", "all 0"},
    {"all 0", "all 0", "all 0", "all 0", "-", "-", "-"},
    {"all 0", "all 0", "-", "0/1/3/0/0/2", "0/0/1/2/0/1", "0/0/1/2/0/1", "0/0/2/0/10/2"},
};

// DriverID:Score of seat 1, then of seat 2.
const Row kDrivers[] = {
    {"1:9, 2:8", "1:8, 14:8", "14:9, 24:5", "14:9, 27:8", "14:9, 27:8", "14:9, 27:8", "27:8, 36:7"},
    {"3:9, 4:7", "3:9, 7:8", "1:7, 7:8", "1:7, 7:8", "1:7, 7:8", "1:7, 7:8", "1:8, 38:7"},
    {"5:7, 6:8", "5:7, 6:8", "6:9, 5:7", "6:8, 5:7", "6:8, 18:7", "6:8, 18:7", "6:8, 18:7"},
    {"7:8, 8:5", "8:7, 17:5", "8:6, 17:5", "23:5, 32:4", "15:6, 32:4", "15:6, 28:6", "14:9, 15:6"},
    {"9:5, 10:5", "12:7, 15:7", "12:6, 15:6", "12:6, 15:6", "12:7, 33:6", "12:7, 33:6", "12:7, 35:5"},
    {"11:7, 12:6", "11:7, 23:6", "11:7, 3:9", "11:7, 3:9", "3:9, 34:6", "3:9, 34:6", "28:7, 39:5"},
    {"13:5, 14:6", "13:6, 24:6", "27:5, 28:5", "24:5, 28:6", "24:5, 28:6", "36:6, 37:6", "24:5, 40:4"},
    {"15:6, 16:4", "10:5, 16:4", "29:4, 26:4", "29:4, 26:4", "30:6, 26:4", "38:6, 26:4", "7:8, 41:5"},
    {"17:5, 18:4", "4:7, 18:6", "4:7, 18:7", "4:7, 18:7", "4:7, 35:5", "4:7, 35:5", "42:7, 43:5"},
    {"19:4, 20:3", "19:4, 20:3", "30:4, 31:4", "30:6, 31:4", "-", "-", "-"},
    {"21:3, 22:4", "25:6, 26:4", "-", "8:7, 16:4", "8:7, 23:5", "8:7, 23:5", "8:7, 23:5"},
};

// Seeds the database through dbSetup before the test and reads rows back as text in the same form
// as the literal tables, so each comparison is one string against one cell.
class SeedLiteralCells : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A fatal failure here also keeps the test body from running, so a failed seeding shows up
    // once and not as a mismatch in every cell.
    ASSERT_TRUE(dbSetup());
  }
  // A team's stored columns in a year, joined by the separator as a cell writes them; "-" when absent.
  static std::string storedTeam(int year, int team, const std::vector<const char*>& columns, const char* separator) {
    // Column names cannot be bound as parameters, so they are joined into the SQL text
    // ("TeamOrder, Score, ImageIndex") while the year and team are bound. The names are literals
    // from this file, and the list must hold at least one.
    std::string select;
    for (const char* c : columns) select += std::string(select.empty() ? "" : ", ") + c;
    const auto rows = selectRows("SELECT " + select + " FROM ovTeamYear WHERE YearID = ? AND TeamID = ?",
                                 {dbValue(year), dbValue(team)});
    // A team that does not race must have no row at all: TeamID 10 has "-" from YearID 5 on, so a
    // stray seeded row there fails the comparison.
    if (rows.empty()) return "-";
    std::string cell;
    // The cell is empty only before the first number, which keeps the separator between values: 1,
    // 9 and 1 with " / " give "1 / 9 / 1".
    for (const char* c : columns) cell += (cell.empty() ? "" : separator) + std::to_string(rows[0].integer(c));
    return cell;
  }
};

// Walks all 77 pairs of team and year and checks three tables for each. The checks are EXPECTs, so
// one wrong cell does not hide the others. The loop bounds must match the size of the tables,
// which are indexed without a range check.
TEST_F(SeedLiteralCells, TeamsOffersAndDriversOfEveryYear) {
  for (int team = 1; team <= 11; ++team) {
    for (int year = 1; year <= 7; ++year) {
      // YearID 1 is 2013, hence the 2012. The trace lives for one pass of the inner loop, so a
      // failure names just its own cell.
      SCOPED_TRACE("TeamID " + std::to_string(team) + ", year " + std::to_string(2012 + year));
      // IDs count from 1 and the tables from 0: TeamID 11 in YearID 7 is kTeams[10][6], "5 / 5 /
      // 73".
      const int i = team - 1, y = year - 1;
      EXPECT_EQ(storedTeam(year, team, {"TeamOrder", "Score", "ImageIndex"}, " / "), kTeams[i][y]);
      // The columns must be asked for in the order in which the kOffers cells are written:
      // "5/0/0/0/0/5" means five wins and five completed seasons.
      std::string offers = storedTeam(year, team,
                                      {"OfferWinCount", "OfferPodiumCount", "OfferTenCount", "OfferTwentyCount",
                                       "OfferPointCount", "OfferSeasonCompleteCount"},
                                      "/");
      // The table shortens six zeros to "all 0". An absent team is still "-" here, so having no
      // thresholds and having no row stay different results.
      if (offers == "0/0/0/0/0/0") offers = "all 0";
      EXPECT_EQ(offers, kOffers[i][y]);
      // Without ORDER BY the database may return the seats in either order, while a cell lists
      // seat 1 first. There is no limit on the rows, so a third driver in a team would lengthen
      // the string and fail.
      const auto seats = selectRows(
          "SELECT DriverID, Score, DefaultTeamID FROM ovDriverYear WHERE YearID = ? AND TeamID = ? ORDER BY DriverNum",
          {dbValue(year), dbValue(team)});
      // With seats present the string has to start empty, because the loop adds a comma whenever
      // it is not; starting from "-" would give "-, 1:9".
      std::string drivers = seats.empty() ? "-" : "";
      for (const auto& seat : seats) {
        if (!drivers.empty()) drivers += ", ";
        drivers += std::to_string(seat.integer("DriverID")) + ":" + std::to_string(seat.integer("Score"));
        // The cells do not show the default team, so it is checked for each seat: a seeded
        // driver's default team is the one he drives for that year.
        EXPECT_EQ(seat.integer("DefaultTeamID"), team);
      }
      EXPECT_EQ(drivers, kDrivers[i][y]);
    }
  }
}

}  // namespace
}  // namespace kv::testing
