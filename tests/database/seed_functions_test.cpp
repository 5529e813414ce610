// Seed functions called on their own, as ladder steps call them on older files:
// each replaces its own rows, and calling one again changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "database/db_setup.h"
#include "database/seed_calendar.h"
#include "database/seed_circuit_data.h"
#include "database/seed_news.h"
#include "database/seed_race_detail.h"
#include "database/seed_teams.h"
#include "db_test_support.h"

namespace kv::testing {
namespace {

// Calls single seed functions on a file that dbSetup has already completed, and reads the tables
// back to see what each one replaced. Some cases first put marks or typed names into the rows, so
// that a value left alone can be told from one rewritten. The functions use the shared ovDB
// connection, and within a case each call starts from what the previous one left. The last case
// makes a batch fail halfway through to check that its earlier updates are undone.
class SeedFunctionTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    ASSERT_TRUE(dbSetup());
  }
  // The rows of a query as text.
  static std::vector<std::string> rowsOf(const std::string& query) {
    std::vector<std::string> out;
    for (const DbRow& r : selectRows(query)) {
      std::string line;
      // Columns are written with their names, so a difference shows which one changed. NULL
      // becomes the word NULL, which makes it look the same as that text.
      for (const auto& [column, value] : r.values_) line += column + "=" + r.text(column, "NULL") + "|";
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(SeedFunctionTest, RunningASeedAgainLeavesItsTableAsItWas) {
  struct Case {
    const char* name;
    // Sorting by rowid makes the order of the rows part of the comparison, so a seed that puts its
    // rows back in another order fails too.
    const char* query;  // what must stay the same
    std::function<bool()> seed;
  };
  const Case cases[] = {
      {"insert2016Races", "SELECT * FROM ovRace ORDER BY rowid", insert2016Races},
      {"insert2018Races", "SELECT * FROM ovRace ORDER BY rowid", insert2018Races},
      {"insert2014Races", "SELECT * FROM ovRace ORDER BY rowid", insert2014Races},
      {"insert2014Countries", "SELECT * FROM ovCountry ORDER BY rowid", insert2014Countries},
      {"remove2015GermanGP", "SELECT * FROM ovRaceYear ORDER BY rowid", remove2015GermanGP},
      {"insert2017RaceYear", "SELECT * FROM ovRaceYear ORDER BY rowid", insert2017RaceYear},
      {"insert2016TeamYear", "SELECT * FROM ovTeamYear ORDER BY rowid", insert2016TeamYear},
      {"insert2014TeamYear", "SELECT * FROM ovTeamYear ORDER BY rowid", insert2014TeamYear},
      {"insert2015DriverYearUpdate", "SELECT * FROM ovDriverYear ORDER BY rowid", insert2015DriverYearUpdate},
      {"insertCircuitData", "SELECT * FROM ovCircuitData ORDER BY rowid", insertCircuitData},
      {"insertRaceDetail", "SELECT * FROM ovRace ORDER BY rowid", insertRaceDetail},
      {"addNewsSource3", "SELECT * FROM ovNewsSource ORDER BY rowid", addNewsSource3},
      {"addNewsSource4", "SELECT * FROM ovNewsSource ORDER BY rowid", addNewsSource4},
      {"update2016TyreAllocations", "SELECT * FROM ovRace ORDER BY rowid", update2016TyreAllocations},
  };
  for (const Case& c : cases) {
    // This first call is not compared with the finished file, because an older seed may undo what
    // later steps wrote there. Only the state after one call and the state after two must agree.
    // All cases share one file, so each starts from the tables its predecessors left.
    c.seed();
    std::vector<std::string> before = rowsOf(c.query);
    EXPECT_TRUE(c.seed()) << c.name;
    std::vector<std::string> after = rowsOf(c.query);
    ASSERT_EQ(after.size(), before.size()) << c.name;
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]) << c.name;
  }
  EXPECT_TRUE(pf::alertHistory().empty());
}

TEST_F(SeedFunctionTest, CalendarRewriteBringsBackRaceNineUntilRemovedAgain) {
  // Writing the calendar again restores all 20 races of YearID 3, so any step that calls
  // createRaceYear has to be followed by the removal.
  createRaceYear();
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovRaceYear WHERE YearID = 3"), 20);
  remove2015GermanGP();
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovRaceYear WHERE YearID = 3"), 19);
  // With 19 rows left, a highest order of 19 shows that the races after the removed one moved up
  // by one place.
  EXPECT_EQ(number("SELECT MAX(RaceOrder) FROM ovRaceYear WHERE YearID = 3"), 19);
}

TEST_F(SeedFunctionTest, Year2015HasNineTeamsUntilItsUpdate) {
  // The finished file has ten teams in this year. Getting back to nine shows that the function
  // clears the year's rows before inserting.
  insert2015TeamYear();
  insert2015DriverYear();
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovTeamYear WHERE YearID = 3"), 9);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovDriverYear WHERE YearID = 3"), 18);
  insert2015TeamYearUpdate();
  insert2015DriverYearUpdate();
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovTeamYear WHERE YearID = 3"), 10);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovDriverYear WHERE YearID = 3 AND TeamID = 10"), 2);
}

TEST_F(SeedFunctionTest, RewritingAYearPutsEditedNamesBackToTheSeed) {
  queryDB(0, "UPDATE ovTeamYear SET Name = ? WHERE YearID = 4 AND TeamID = 1;", "Renamed 'Team'");
  insert2016TeamYear();
  // The seed lookup takes the team first and the year second, the reverse of the order in the SQL.
  EXPECT_EQ(selectRows("SELECT Name FROM ovTeamYear WHERE YearID = 4 AND TeamID = 1").at(0).text("Name"),
            teamYearSeed(1, 4)->name);
}

TEST_F(SeedFunctionTest, ScoreUpdatesKeepATypedPrincipal) {
  // Score is set to 1 first, so the 8 expected below can only come from the update.
  queryDB(0, "UPDATE ovTeamYear SET PrincipalName = ?, Score = 1 WHERE YearID = 2 AND TeamID = 1;", "Typed O'Name");
  queryDB(0, "UPDATE ovTeamYear SET PrincipalName = ? WHERE YearID = 2 AND TeamID = 2;", "Typed Other");
  update2014TeamScores();
  DbRow one = selectRows("SELECT * FROM ovTeamYear WHERE YearID = 2 AND TeamID = 1").at(0);
  EXPECT_EQ(one.text("PrincipalName"), "Typed O'Name");
  EXPECT_EQ(one.integer("Score"), 8);
  // The typed name survives for TeamID 1 only in this check: the same update puts the principal of
  // TeamID 2 back to its seed.
  EXPECT_EQ(selectRows("SELECT PrincipalName FROM ovTeamYear WHERE YearID = 2 AND TeamID = 2").at(0).text("PrincipalName"),
            teamYearSeed(2, 2)->principal);
}

// The 2015 allocation (the ladder's step from version 23): Prime and Option of
// twenty circuits, found by name; circuits 14, 16, 23, 24 and 25 and every
// qualifying compound are left as they were.
TEST_F(SeedFunctionTest, The2015TyreAllocationsSetPrimeAndOptionOfTwentyCircuits) {
  const std::map<int, std::pair<int, int>> allocation = {
      {1, {3, 2}},  {2, {4, 3}},  {3, {3, 2}},  {4, {3, 2}},  {5, {4, 3}},  {6, {2, 1}},  {7, {2, 1}},
      {8, {4, 3}},  {9, {3, 2}},  {10, {3, 2}}, {11, {3, 2}}, {12, {4, 3}}, {13, {2, 1}}, {15, {4, 3}},
      {17, {2, 1}}, {18, {3, 2}}, {19, {3, 2}}, {20, {2, 1}}, {21, {2, 1}}, {22, {3, 2}},
  };
  ASSERT_EQ(allocation.size(), 20u);
  // Marks on every circuit show what the update leaves alone.
  execSilent("UPDATE ovRace SET PrimeTyreIndex = 11, OptionTyreIndex = 10, QualiTyreIndex = 9;");
  update2015TyreAllocations();
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovRace"), 25);
  for (const DbRow& r : selectRows("SELECT RaceID, PrimeTyreIndex, OptionTyreIndex, QualiTyreIndex FROM ovRace")) {
    const int id = static_cast<int>(r.integer("RaceID"));
    const auto it = allocation.find(id);
    // Circuits absent from the map must still carry the marks. RaceID 5 is expected to hold 4 and
    // 3, while RaceID 14 keeps 11 and 10. The marks lie outside the allocated values 1 to 4, so
    // the two cannot be confused.
    const std::pair<int, int> want = it == allocation.end() ? std::pair{11, 10} : it->second;
    EXPECT_EQ(r.integer("PrimeTyreIndex"), want.first) << "RaceID " << id;
    EXPECT_EQ(r.integer("OptionTyreIndex"), want.second) << "RaceID " << id;
    EXPECT_EQ(r.integer("QualiTyreIndex"), 9) << "RaceID " << id;
  }
}

TEST_F(SeedFunctionTest, TyreStatementsForACallersTransactionCarryNoTransaction) {
  // The caller has its own transaction open, and SQLite refuses a BEGIN inside another one.
  SqlBatch b = update2016TyreAllocationsStatements();
  EXPECT_EQ(b.sql.find("BEGIN"), std::string::npos);
  EXPECT_EQ(b.sql.find("COMMIT"), std::string::npos);
  EXPECT_EQ(std::count(b.sql.begin(), b.sql.end(), ';'), 24);
  // 24 statements with four bound values each make 96. A statement added without its values, or
  // the reverse, upsets one of the two counts.
  EXPECT_EQ(b.values.size(), 96u);
}

TEST_F(SeedFunctionTest, FailingDetailBatchLeavesNoCircuitHalfDone) {
  // ABORT undoes only the statement that raised it and keeps earlier ones of the same transaction.
  // The count of zero below therefore depends on the batch rolling back as a whole.
  execSilent("CREATE TRIGGER no_detail BEFORE UPDATE OF S3Params ON ovRace WHEN NEW.RaceID = 24 "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  // Clearing S1Params lets any circuit written by the batch show up in the count. The trigger
  // watches S3Params only, so this update passes.
  queryDB(0, "UPDATE ovRace SET PitTransitTime = 0, S1Params = NULL;");
  EXPECT_TRUE(insertRaceDetail());  // reports through the alert, returns true
  EXPECT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovRace WHERE S1Params IS NOT NULL"), 0);
  EXPECT_TRUE(sqlite3_get_autocommit(ovDB));  // no transaction left open
}

}  // namespace
}  // namespace kv::testing
