// The scripted qualifying runs: the seed keeps every rule of its data model,
// the checker catches rows that break one, and the table holds exactly the seed.
#include <gtest/gtest.h>

#include "database/db_setup.h"
#include "database/seed_qual_runs.h"
#include "db_test_support.h"

namespace kv::testing {
namespace {

// Applies checkQualSampleRuns to the seed as it stands, to copies damaged in one way each, and to
// rows read back from the database. The first and last must give no problems, and each damaged
// copy at least one. A short list of literal runs also pins the seed's content, which rules alone
// cannot do. Only the table test opens a database, so the others run without DbTest.
TEST(QualSampleRuns, SeedKeepsEveryRule) {
  std::vector<std::string> problems = checkQualSampleRuns(qualSampleRunRows());
  for (const std::string& p : problems) ADD_FAILURE() << p;
  EXPECT_EQ(qualSampleRunSetStarts().size(), 377u);
}

TEST(QualSampleRuns, TheThreeSetsShownInFull) {
  struct Run {
    int race, team, seat, stage, start, laps, fuel;
    const char* plan;
  };
  const Run shown[] = {
      {2, 1, 1, 1, 4410, 1, 6, "[[1,1,1],[2,2,2],[1,1,1]]"},   {2, 1, 1, 1, 19470, 1, 6, "[[1,1,1],[2,2,2],[1,1,1]]"},
      {2, 1, 1, 3, 32730, 1, 6, "[[1,1,1],[2,2,2],[1,1,1]]"},  {2, 1, 1, 5, 60720, 2, 10, "[[1,1,1],[1,1,1],[3,3,3],[1,1,1]]"},
      {2, 1, 1, 5, 76200, 1, 5, "[[1,1,1],[3,3,3],[1,1,1]]"},  {2, 9, 2, 1, 5290, 2, 15, "[[1,1,1],[1,1,1],[3,3,3],[1,1,1]]"},
      {2, 9, 2, 3, 33120, 1, 8, "[[1,1,1],[3,3,3],[1,1,1]]"},  {2, 9, 2, 5, 60360, 0, 6, "[[1,1,1],[1,1,1]]"},
      {2, 9, 2, 5, 68220, 0, 6, "[[1,1,1],[1,1,1]]"},          {2, 9, 2, 5, 76470, 1, 8, "[[1,1,1],[3,3,3],[1,1,1]]"},
      {7, 10, 2, 1, 150, 3, 15, "[[1,1,1],[2,2,2],[2,2,2],[3,3,3],[1,1,1]]"},
      {7, 10, 2, 1, 26850, 1, 8, "[[1,1,1],[3,3,3],[1,1,1]]"},
  };
  // Runs are grouped by race, team and seat in seed order. The map holds pointers, so
  // qualSampleRunRows must hand out rows that outlive this loop.
  std::map<std::tuple<int, int, int>, std::vector<const QualSampleRunRow*>> cars;
  for (const QualSampleRunRow& r : qualSampleRunRows()) cars[{r.raceId, r.teamId, r.driverNum}].push_back(&r);
  // Counts the runs already matched for each car, starting at 0. The fifth entry for race 2, team
  // 1, seat 1 is therefore compared with that car's fifth run, and entries of one car must stay in
  // seed order.
  std::map<std::tuple<int, int, int>, size_t> next;
  for (const Run& s : shown) {
    auto& runs = cars[{s.race, s.team, s.seat}];
    size_t& i = next[{s.race, s.team, s.seat}];
    ASSERT_LT(i, runs.size());
    const QualSampleRunRow& r = *runs[i++];
    EXPECT_EQ(std::tie(r.stage, r.runStart, r.lapsFlying, r.fuelTotal), std::tie(s.stage, s.start, s.laps, s.fuel));
    EXPECT_EQ(r.lapData, s.plan);
  }
  using Car = std::tuple<int, int, int>;
  // Indexing the map creates an empty list for an unknown car, so a car without runs reads as
  // empty. The extra parentheses keep the macro from splitting at the commas inside the braces.
  EXPECT_TRUE((cars[Car{1, 10, 1}].empty() && cars[Car{1, 10, 2}].empty()));
  EXPECT_TRUE((cars[Car{2, 10, 1}].empty()));
}

TEST(QualSampleRuns, CheckerCatchesBrokenRows) {
  struct Breakage {
    const char* what;
    std::function<void(std::vector<QualSampleRunRow>&)> apply;
  };
  // In the runs listed in the test above, a plan has two more triples than lapsFlying: 1 lap has 3
  // and 3 laps have 5. Raising lapsFlying alone therefore breaks a row.
  const Breakage cases[] = {
      {"start in the break", [](auto& rows) { rows[2].runStart = 32500; }},
      {"starts out of order", [](auto& rows) { std::swap(rows[0].runStart, rows[1].runStart); }},
      {"too few laps in the plan", [](auto& rows) { rows[0].lapsFlying = 2; }},
      {"level outside 1 to 3", [](auto& rows) { rows[0].lapData = "[[1,1,1],[4,4,4],[1,1,1]]"; }},
      {"not JSON", [](auto& rows) { rows[0].lapData = "[[1,1,1],"; }},
      {"plan count changed", [](auto& rows) { rows[1].lapData = "[[1,1,1],[3,3,3],[1,1,1]]"; }},
      {"set opens in Q2", [](auto& rows) { rows[0].stage = 3; }},
      {"a row too many", [](auto& rows) { rows.push_back(rows.back()); }},
      {"three flying laps outside Q1", [](auto& rows) {
         for (auto& r : rows)
           if (r.lapsFlying == 3) {
             // The start moves together with the stage: 70000 lies among the stage 5 starts listed
             // above, which leaves the lap count as the intended fault.
             r.stage = 5;
             r.runStart = 70000;
             break;
           }
       }},
      {"circuit 4 differs from circuit 1", [](auto& rows) {
         // Only the first row of circuit 4 changes, so its counterpart on circuit 1 keeps the old
         // fuel and the two differ.
         for (auto& r : rows)
           if (r.raceId == 4) {
             r.fuelTotal = 5;
             break;
           }
       }},
  };
  for (const Breakage& b : cases) {
    // Every case damages a new copy, so one fault cannot hide behind another.
    std::vector<QualSampleRunRow> rows = qualSampleRunRows();
    b.apply(rows);
    EXPECT_FALSE(checkQualSampleRuns(rows).empty()) << b.what;
  }
}

class QualSampleRunTable : public DbTest {};

TEST_F(QualSampleRunTable, TableHoldsTheSeedAndSeedingTwiceChangesNothing) {
  ASSERT_TRUE(dbSetup());
  // The first pass reads what dbSetup stored and then seeds again; the second pass checks the
  // result of that repeat.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<QualSampleRunRow> stored;
    // The row is filled by position, so this order must follow the members of QualSampleRunRow.
    // Many neighbours are ints, and a swap would still compile.
    for (const DbRow& r : selectRows("SELECT * FROM ovQualSampleRun ORDER BY QualSampleRunID;"))
      stored.push_back({int(r.integer("QualSampleRunID")), int(r.integer("YearID")), int(r.integer("RaceID")),
                        int(r.integer("TeamID")), int(r.integer("DriverNum")), int(r.integer("RunStart")),
                        int(r.integer("LapsFlying")), int(r.integer("FuelTotal")), int(r.integer("RWing")),
                        int(r.integer("FWing")), int(r.integer("TyrePres")), int(r.integer("TyreSetIndex")),
                        int(r.integer("Stage")), r.text("LapData")});
    EXPECT_TRUE(checkQualSampleRuns(stored).empty());
    ASSERT_EQ(stored.size(), qualSampleRunRows().size());
    for (size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i].lapData, qualSampleRunRows()[i].lapData);
    EXPECT_TRUE(creatQualSampleRuns());
  }
}

}  // namespace
}  // namespace kv::testing
