// A new documents folder gets a complete version-49 game file in one go.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "database/db_schema.h"
#include "database/db_setup.h"
#include "database/seed_calendar.h"
#include "database/seed_race_detail.h"
#include "database/seed_teams.h"
#include "db_test_support.h"

namespace kv::testing {
namespace {

// Runs dbSetup in a new, empty documents folder before each FreshBuildTest case, then compares the
// tables it left with fixed numbers and with the seed functions. The cases read through the
// connection that dbSetup opened, and the one on a second start closes it and calls dbSetup again
// on the finished file. The disk-full fixture derives from DbTest directly, because its builds
// have to run inside the test body, after a hook has limited the size of the file.
class FreshBuildTest : public DbTest {
 protected:
  // The base set-up has to come first, since it points the home folder at the private directory in
  // which dbSetup builds. A fatal failure here makes GoogleTest skip the test body, so no case
  // queries a file that was not built.
  void SetUp() override {
    DbTest::SetUp();
    ASSERT_TRUE(dbSetup());
  }
};

TEST_F(FreshBuildTest, HoldsTheWholeWorld) {
  struct Count {
    const char* sql;
    double expected;
  };
  // Where several columns matter they are packed into one number: 178 means Prime 1, Option 7 and
  // Quali 8 (100 + 70 + 8). Paired queries narrow a result down: four inactive news sources in
  // total and four among IDs 4, 6, 8 and 9 means exactly those. NumRaces of YearID 3 is expected
  // to be 20 although that year keeps 19 calendar rows, so it cannot serve as a row count.
  const Count counts[] = {
      {"SELECT COUNT(*) FROM ovYear", 7},
      {"SELECT COUNT(*) FROM ovCountry", 24},
      {"SELECT COUNT(*) FROM ovRace", 25},
      {"SELECT COUNT(*) FROM ovTeamYear", 73},
      {"SELECT COUNT(*) FROM ovDriverYear", 146},
      {"SELECT COUNT(*) FROM ovQualSampleRun", 1489},
      {"SELECT MAX(QualSampleRunID) FROM ovQualSampleRun", 1489},
      {"SELECT COUNT(*) FROM ovNewsSource", 14},
      {"SELECT COUNT(*) FROM ovNewsSource WHERE Active = 0", 4},
      {"SELECT COUNT(*) FROM ovNewsSource WHERE Active = 0 AND NewsSourceID IN (4, 6, 8, 9)", 4},
      {"SELECT COUNT(*) FROM ovCircuitData", 75},
      {"SELECT COUNT(*) FROM ovPlayer", 1},
      {"SELECT DBVers FROM ovPlayer", 49},
      {"SELECT COUNT(*) FROM ovVersion WHERE VersionString = '4.0.0d' AND UserAck = 1", 1},
      {"SELECT COUNT(*) FROM ovSeason", 0},
      {"SELECT COUNT(*) FROM ovTyreSet", 0},
      {"SELECT COUNT(*) FROM ovQual", 0},
      // RaceIDs 9 and 21 share a country, and 2015 lost RaceID 9.
      {"SELECT COUNT(*) FROM ovRace WHERE CountryID = 9", 2},
      {"SELECT COUNT(*) FROM ovRaceYear WHERE YearID = 3 AND RaceID = 9", 0},
      {"SELECT NumRaces FROM ovYear WHERE YearID = 3", 20},
      // Tyres of the 2016 allocation, and RaceID 25 as inserted.
      {"SELECT PrimeTyreIndex * 100 + OptionTyreIndex * 10 + QualiTyreIndex FROM ovRace WHERE RaceID = 6", 178},
      {"SELECT PrimeTyreIndex * 100 + OptionTyreIndex * 10 + QualiTyreIndex FROM ovRace WHERE RaceID = 25", 321},
      // The 2014 corrections, and the years without TeamID 10 or 11.
      {"SELECT Score FROM ovTeamYear WHERE YearID = 2 AND TeamID = 3", 9},
      {"SELECT Score FROM ovDriverYear WHERE YearID = 2 AND DriverID = 14", 8},
      {"SELECT Score FROM ovTeamYear WHERE YearID = 3 AND TeamID = 10", 1},
      {"SELECT COUNT(*) FROM ovTeamYear WHERE YearID = 3 AND TeamID = 11", 0},
      {"SELECT COUNT(*) FROM ovTeamYear WHERE YearID >= 5 AND TeamID = 10", 0},
      {"SELECT COUNT(*) FROM ovDriverYear WHERE DefaultTeamID <> TeamID OR DefaultNameFull <> NameFull", 0},
      {"SELECT COUNT(*) FROM ovTeamYear WHERE DefaultName <> Name OR TeamYearID <> ImageIndex", 0},
  };
  // A wrong count does not end the loop, so one run reports every mismatch, each with its SQL.
  for (const Count& c : counts) EXPECT_EQ(number(c.sql), c.expected) << c.sql;
}

TEST_F(FreshBuildTest, YearsAndCalendarsMatchTheirSeed) {
  for (const YearSeed& y : yearSeeds()) {
    DbRow row = selectRows("SELECT * FROM ovYear WHERE YearID = ?;", {y.yearId}).at(0);
    EXPECT_EQ(row.integer("Year"), y.year);
    EXPECT_EQ(row.integer("NumDrivers"), y.numDrivers);
    // Two drivers belong to each team, so a team added to a year without its pair of drivers, or
    // the reverse, fails here.
    EXPECT_EQ(number("SELECT COUNT(*) FROM ovTeamYear WHERE YearID = ?;", {y.yearId}) * 2, y.numDrivers);
  }
  const std::vector<int> lengths = {19, 19, 19, 21, 20, 21, 21};
  for (int year = 1; year <= 7; ++year) {
    std::vector<int> races;
    for (const DbRow& r : selectRows("SELECT RaceID, RaceOrder FROM ovRaceYear WHERE YearID = ? ORDER BY RaceOrder;", {year})) {
      races.push_back(static_cast<int>(r.integer("RaceID")));
      // The list has just grown by this race, so its size is the order expected: the third row
      // must carry RaceOrder 3. A gap or a repeated order both break the match.
      EXPECT_EQ(r.integer("RaceOrder"), static_cast<int>(races.size())) << "gap in year " << year;
    }
    EXPECT_EQ(static_cast<int>(races.size()), lengths[year - 1]);
    std::vector<int> seeded = calendarSeed(year);
    // The seed of year 3 still lists the race that a later step removes. Index 9 is the tenth
    // entry of the list, and erasing it from this local copy leaves the 19 races that the table
    // holds.
    if (year == 3) seeded.erase(seeded.begin() + 9);
    EXPECT_EQ(races, seeded) << "year " << year;
  }
}

TEST_F(FreshBuildTest, CircuitsTakeLapsFromTheirLength) {
  std::set<std::string> names;
  for (const CircuitSeed& c : circuitSeeds()) {
    DbRow row = selectRows("SELECT * FROM ovRace WHERE RaceID = ?;", {c.raceId}).at(0);
    EXPECT_EQ(row.integer("LapNumber"), lapNumberFor(c.lengthKm)) << c.raceId;
    EXPECT_EQ(row.text("Name"), c.name);
    EXPECT_EQ(row.integer("ImageIndex"), c.raceId);
    names.insert(c.name);
  }
  // Two circuits sharing a name would make the set smaller than 25. Names have to be distinct
  // because the 2015 tyre allocation finds its circuits by name.
  EXPECT_EQ(names.size(), 25u);
  // The loop above takes its expected laps from lapNumberFor itself, so it would not notice a
  // change in the formula. These literals pin the function on its own.
  EXPECT_EQ(lapNumberFor(3.3), 19);
  EXPECT_EQ(lapNumberFor(5.3), 30);
  EXPECT_EQ(lapNumberFor(7.0), 40);
}

TEST_F(FreshBuildTest, EveryTeamHasBothSeatsAndTeamOrdersRunWithoutGaps) {
  for (int year = 1; year <= 7; ++year) {
    int teams = static_cast<int>(number("SELECT COUNT(*) FROM ovTeamYear WHERE YearID = ?;", {year}));
    // Counting distinct orders inside 1 to N and getting N proves that each place is taken once.
    // With ten teams, orders 1 to 9 and a stray 11 would count as 9 and fail.
    EXPECT_EQ(number("SELECT COUNT(DISTINCT TeamOrder) FROM ovTeamYear WHERE YearID = ? AND TeamOrder BETWEEN 1 AND ?;",
                     {year, teams}),
              teams);
    // Exactly one row per seat is required: a missing driver gives 0 and a doubled one gives 2.
    for (const DbRow& t : selectRows("SELECT TeamID FROM ovTeamYear WHERE YearID = ?;", {year}))
      for (int seat : {1, 2})
        EXPECT_EQ(number("SELECT COUNT(*) FROM ovDriverYear WHERE YearID = ? AND TeamID = ? AND DriverNum = ?;",
                         {year, t["TeamID"], seat}),
                  1)
            << "year " << year << " team " << t.integer("TeamID") << " seat " << seat;
  }
  EXPECT_EQ(number("SELECT COUNT(DISTINCT DriverID) FROM ovDriverYear"), 43);
}

TEST_F(FreshBuildTest, PlayerStartsWithDefaults) {
  DbRow p = selectRows("SELECT * FROM ovPlayer;").at(0);
  EXPECT_EQ(p.integer("PlayerID"), 1);
  EXPECT_EQ(p.text("Name"), "Ostrevan Player");
  EXPECT_EQ(p.integer("DriveMode"), 2);
  EXPECT_EQ(p.text("UniqueID"), pf::deviceId());
  EXPECT_TRUE(p.isNull("Language"));
  EXPECT_EQ(p.integer("Bux"), 3);
  EXPECT_EQ(p.integer("MusicVolume"), 50);
  EXPECT_EQ(p.integer("SfxVolume"), 100);
  EXPECT_EQ(p.integer("DrivePreference"), 1);
  EXPECT_EQ(p.integer("EngineerLevel"), 1);
  EXPECT_EQ(p.text("StreetHawkID", "null"), "");
  EXPECT_TRUE(pf::alertHistory().empty());
}

TEST_F(FreshBuildTest, SectorParamsDecodeByName) {
  std::string json = selectRows("SELECT S1Params FROM ovRace WHERE RaceID = 1;").at(0).text("S1Params");
  auto p = decodeSectorSeed(json);
  ASSERT_TRUE(p);
  EXPECT_DOUBLE_EQ(p->RefTime, 30.86);
  EXPECT_EQ(p->FWing, 5);
  EXPECT_EQ(p->RWing, 6);
  EXPECT_EQ(p->TyrePress, 2);
  // Whole seconds are stored without a fraction.
  EXPECT_NE(selectRows("SELECT S3Params FROM ovRace WHERE RaceID = 9;").at(0).text("S3Params").find("\"RefTime\":24,"),
            std::string::npos);
  // The same settings in another key order must decode alike, so the decoder may not depend on
  // position.
  auto reordered = decodeSectorSeed(R"({"TyrePress":2,"RWing":6,"FWing":5,"RefTime":30.86})");
  ASSERT_TRUE(reordered);
  EXPECT_DOUBLE_EQ(reordered->RefTime, 30.86);
  EXPECT_FALSE(decodeSectorSeed("not json"));
  EXPECT_FALSE(decodeSectorSeed(R"({"RefTime":1})"));
  // Settings that no sector has (one of them past what an int holds) are refused.
  for (const char* hostile : {R"({"RefTime":30,"FWing":1e10,"RWing":6,"TyrePress":2})",
                              R"({"RefTime":30,"FWing":5,"RWing":-1,"TyrePress":2})",
                              R"({"RefTime":30,"FWing":5,"RWing":9,"TyrePress":2})",
                              R"({"RefTime":30,"FWing":5,"RWing":6,"TyrePress":-3e12})"})
    EXPECT_FALSE(decodeSectorSeed(hostile)) << hostile;
  // Settings at the edge are still accepted. RWing 8 passes here while 9 is refused above, which
  // fixes its upper limit.
  auto edges = decodeSectorSeed(R"({"RefTime":30,"FWing":0,"RWing":8,"TyrePress":3})");
  ASSERT_TRUE(edges);
  EXPECT_EQ(edges->RWing, 8);
  // Every circuit has detail for the qualifying model; reference laps stay in the seeded span.
  for (int race = 1; race <= 25; ++race) {
    DbRow r = selectRows("SELECT * FROM ovRace WHERE RaceID = ?;", {race}).at(0);
    double lap = 0;
    for (const char* col : {"S1Params", "S2Params", "S3Params"}) {
      auto s = decodeSectorSeed(r.text(col));
      ASSERT_TRUE(s) << race << " " << col;
      // A reference lap is the sum of the three sector times, so one wrong sector can push the
      // whole lap out of the span.
      lap += s->RefTime;
    }
    // The small tolerance absorbs the rounding of adding three doubles, so a lap exactly on the
    // limit does not fail.
    EXPECT_GE(lap, 72.2 - 1e-9) << race;
    EXPECT_LE(lap, 112.72 + 1e-9) << race;
    EXPECT_GE(r.number("TyreTimeDelta"), 0.5);
    EXPECT_LE(r.number("TyreTimeDelta"), 2.1);
  }
}

TEST_F(FreshBuildTest, SecondStartRunsNoStep) {
  closeDB();
  // Emptying the captured log here makes the checks below see only what the second start writes.
  pf::takeCapturedLog();
  ASSERT_TRUE(dbSetup());
  std::string log = pf::takeCapturedLog();
  EXPECT_NE(log.find("myDBVers = 49"), std::string::npos);
  EXPECT_EQ(log.find("uploading"), std::string::npos);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovVersion"), 1);
  EXPECT_TRUE(pf::alertHistory().empty());
}

// A disk with no room left: the build ends at the first statement that finds none,
// the player is told once, and no half-built file is left to be taken for a game.
class FirstBuildOnAFullDisk : public DbTest {
 protected:
  // The hook is set outside the fixture and would outlive it. Clearing it here, even after a
  // failed assertion, keeps the page limit away from builds in later tests.
  void TearDown() override {
    setBeforeFirstBuildForTests(nullptr);
    DbTest::TearDown();
  }
};

TEST_F(FirstBuildOnAFullDisk, EndsAtTheFirstFailureWithOneMessageAndLeavesNoFile) {
  // The three limits let the build get further each time before SQLite refuses to grow the file,
  // so the clean-up is tried at different depths.
  for (int pages : {1, 12, 60}) {
    SCOPED_TRACE(pages);
    setBeforeFirstBuildForTests([pages] { execSilent("PRAGMA max_page_count = " + std::to_string(pages) + ";"); });
    // Each round must count only its own message, otherwise the second round would find two.
    pf::clearAlerts();
    EXPECT_FALSE(dbSetup());
    EXPECT_EQ(ovDB, nullptr);
    ASSERT_EQ(pf::alertHistory().size(), 1u);
    EXPECT_NE(pf::alertHistory()[0].message.find("not enough free space on the disk"), std::string::npos)
        << pf::alertHistory()[0].message;
    EXPECT_NE(pf::alertHistory()[0].message.find("The game cannot start"), std::string::npos);
    // The side files matter as much as the database: SQLite could apply a journal left behind to
    // the next file of the same name.
    for (const char* suffix : {"", "-journal", "-wal"})
      EXPECT_FALSE(std::filesystem::exists(dbPath() + suffix)) << suffix;
  }
  // With room again the next start builds the whole world.
  setBeforeFirstBuildForTests(nullptr);
  // The message from the last failed round is still in the history and would break the final check
  // for none.
  pf::clearAlerts();
  ASSERT_TRUE(dbSetup());
  EXPECT_EQ(number("SELECT DBVers FROM ovPlayer"), 49);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovQualSampleRun"), 1489);
  EXPECT_TRUE(pf::alertHistory().empty());
}

}  // namespace
}  // namespace kv::testing
