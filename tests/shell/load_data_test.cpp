// Loading the career tables from a freshly built database, and what loading does
// with a database that lacks what it expects.
#include <gtest/gtest.h>

#include <unistd.h>

#include "database/seed_news.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "online/cloud_client.h"
#include "race/season_store.h"
#include "platform/settings.h"
#include "shell/load_data.h"
#include "shell_fixture.h"

namespace {

// Builds a new database before each test but leaves LoadData to the test, so that a test can first
// change or damage rows and then see what loading makes of them.
class LoadDataTest : public ShellHome {
 protected:
  void SetUp() override {
    ShellHome::SetUp();
    ASSERT_TRUE(kv::dbSetup());
    // Reading the log also empties it. This call drops the lines written while the database was
    // built, so a later log() holds only what the test caused.
    log();
  }
  // Rewrites the stored language and loads again on the same connection. It can be called
  // repeatedly in one test, since LoadData replaces the player and the dictionary's language on
  // every run.
  void loadWithLanguage(const std::string& stored) {
    kv::queryDB(0, "UPDATE ovPlayer SET Language = ?;", stored);
    kv::LoadData();
  }
};

TEST_F(LoadDataTest, FreshDatabaseFillsEveryTable) {
  ASSERT_TRUE(kv::LoadData());
  const std::string text = log();

  ASSERT_EQ(kv::theYears.size(), 7u);
  int largest = 0;
  for (int y = 1; y <= 7; ++y) {
    SCOPED_TRACE("year " + std::to_string(y));
    const auto& year = kv::theYears[y];
    // The largest field is worked out here independently and compared with maxDrivers after the
    // loop.
    largest = std::max(largest, year.NumDrivers);
    const auto& byNum = kv::theTeamsByNum[y];
    // A team has two seats, so the number of teams is half the drivers: a year of 22 drivers needs
    // 11 teams.
    ASSERT_EQ(byNum.size(), year.NumDrivers / 2);
    for (int n = 1; n <= byNum.size(); ++n) {
      // theTeamsByNum is indexed by a team's place and theTeams by its database ID. Going from one
      // to the other with at() makes the test fail if a listed team has no record.
      const kv::TeamRecord& team = kv::theTeams[y].at(byNum[n].ID);
      EXPECT_EQ(team.Order, n);  // team numbers follow team order
      EXPECT_GT(team.TeamMember[1].ID, 0);
      EXPECT_GT(team.TeamMember[2].ID, 0);
      EXPECT_EQ(team.TeamMember[1].NameCode.size() > 0, true);
    }
    EXPECT_FALSE(kv::theRaces[y].empty());
  }
  EXPECT_EQ(kv::maxDrivers, largest);
  EXPECT_EQ(kv::theRaces[3].size(), 19);  // 2015 runs 19 races against a stored count of 20
  EXPECT_TRUE(contains(text, "NEW TEAM SETUP: YearID:1 "));
  EXPECT_TRUE(contains(text, "NEW DRIVER 2 SETUP: YearID:7 "));

  EXPECT_EQ(kv::thePlayer.Name, "Ostrevan Player");
  EXPECT_EQ(kv::thePlayer.NameCode, "PLA");
  EXPECT_EQ(kv::thePlayer.Bux, 3);
  EXPECT_EQ(kv::thePlayer.DriveMode, kv::driveModeSteer);
  // "x" stands for no language chosen. The dictionary then runs in English, but the player's own
  // field keeps the "x" and the Load:Language event is not raised.
  EXPECT_EQ(kv::thePlayer.Language, "x");
  EXPECT_FALSE(contains(text, "String: Load:Language"));
  EXPECT_TRUE(contains(text, "No language in DB"));
  EXPECT_EQ(kv::ovDictionary.currentLanguage(), "en");
  EXPECT_TRUE(contains(text, "thePlayer.UniqueID=" + kv::thePlayer.UniqueID));

  EXPECT_TRUE(kv::userAckVersion);  // the fresh build acknowledges the running version
  EXPECT_TRUE(kv::theSeasonsComp.empty());
  EXPECT_EQ(kv::theLanguages.size(), 9);
  EXPECT_EQ(kv::theLanguages[1].Code, "en");
  ASSERT_EQ(kv::theTyreTypes.size(), 11);
  EXPECT_EQ(kv::theTyreTypes[9].Letter, "S");
  EXPECT_EQ(kv::theTyreTypes[8].LapWear, 14);
  EXPECT_EQ(kv::theTyreTypes[1].Name, kv::getText("Tyre:01"));
  EXPECT_EQ(kv::theRoads.at(kv::roadTypeThinLeft).OffetBottom, 490);
  // The offset is optional, and this road type has none; a reader has to test for a value before
  // using it.
  EXPECT_FALSE(kv::theRoads.at(kv::roadTypeWideStraight).OffetTop.has_value());

  ASSERT_FALSE(kv::theNews.Source.empty());
  int longTitles = 0;
  for (const auto& s : kv::theNews.Source) {
    // One source is allowed titles of 55 characters, the others 45. It is recognised by its link,
    // and the count after the loop makes sure that exactly one source matched.
    EXPECT_EQ(s.TitleLength, s.Link == kv::newsSourceSeed(8).link ? 55 : 45);
    longTitles += s.TitleLength == 55;
  }
  EXPECT_EQ(longTitles, 1);
  ASSERT_EQ(kv::theNews.Item.size(), kv::newsNumber);
  EXPECT_EQ(kv::theNews.Item[100].Title, "Loading...");
  EXPECT_EQ(kv::cloudDB.ActionType, kv::cloudActionNil);  // no keys configured: nothing sent
  EXPECT_TRUE(contains(text, "gravAuth called"));
  EXPECT_EQ(kv::myGameStatus, kv::gameStatusMainMenu);
  EXPECT_TRUE(pf::alertHistory().empty());
}

TEST_F(LoadDataTest, CalendarsAreLocalisedAndYearSevenUsesItsOwnCompounds) {
  ASSERT_TRUE(kv::LoadData());
  // Kept as a lambda because it runs twice: loadRaces builds the calendars anew, and the compounds
  // of year 7 have to be put in place again each time.
  auto checkYearSeven = [] {
    for (const auto& race : kv::theRaces[7]) {
      EXPECT_EQ(race.PrimeTyreIndex, 11);
      EXPECT_EQ(race.OptionTyreIndex, 10);
      EXPECT_EQ(race.QualiTyreIndex, 9);
    }
  };
  checkYearSeven();
  const kv::CalendarRace& first = kv::theRaces[1][1];
  EXPECT_EQ(first.Country, kv::getText("Country:1"));
  ASSERT_TRUE(first.Sector[1].has_value());
  EXPECT_GT(first.Sector[1]->RefTime, 0);

  // A language change rebuilds the names in the new language, same compounds.
  const std::string english = first.Country;
  kv::ovDictionary.setCurrentLanguage("de");
  // Setting a language that did not load leaves the old one current. Stopping here keeps a missing
  // German file from showing up as a fault in the calendar names.
  ASSERT_EQ(kv::ovDictionary.currentLanguage(), "de");
  kv::loadRaces();
  // Read through theRaces again and not through the reference taken above, because loadRaces has
  // rebuilt the table that reference pointed into. The English name was copied for the same
  // reason.
  EXPECT_EQ(kv::theRaces[1][1].Country, kv::getText("Country:1"));
  EXPECT_NE(kv::theRaces[1][1].Country, english);
  checkYearSeven();
}

TEST_F(LoadDataTest, StoredLanguageDecidesTheDictionary) {
  struct Case {
    const char* stored;
    const char* player;
    const char* current;
    bool event;
  } cases[] = {
      {"de", "de", "de", true},
      {"zz", "x", "en", false},  // not in the table: no language chosen
      {"", "x", "en", false},
      {"x", "x", "en", false},
  };
  // The order matters. German comes first, so the cases after it also show that a load without a
  // usable language goes back to English and to "x" and keeps nothing from the load before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    loadWithLanguage(c.stored);
    // Taken once per case, because reading empties the log; both checks below need the same text,
    // and the event of the German case must not be seen by the next one.
    const std::string text = log();
    EXPECT_EQ(kv::thePlayer.Language, c.player);
    EXPECT_EQ(kv::ovDictionary.currentLanguage(), c.current);
    EXPECT_EQ(contains(text, "String: Load:Language"), c.event);
    EXPECT_EQ(contains(text, "Good language in DB"), c.event);
  }
}

TEST_F(LoadDataTest, NewVersionIsRecordedUnacknowledgedOnce) {
  // A version string the database has no row for, so the first load has to add one.
  kv::versionString = "9.9.9z";
  kv::LoadData();
  EXPECT_FALSE(kv::userAckVersion);
  // Set to true only in memory. The second load must turn it back to false, which proves that the
  // value comes from the stored row and not from the last run.
  kv::userAckVersion = true;
  kv::LoadData();  // the next start: the row exists, still unacknowledged
  EXPECT_FALSE(kv::userAckVersion);
  EXPECT_EQ(kv::selectNumber("SELECT COUNT(*) FROM ovVersion WHERE VersionString = ?;", {kv::dbValue("9.9.9z")}), 1);
}

TEST_F(LoadDataTest, OnlyCompletedSeasonsAreHistory) {
  // Three seasons go in, the middle one unfinished. The team is picked from the year's own list,
  // so that its name can be found when the history is loaded.
  for (int complete : {1, 0, 1})
    kv::queryDB(0,
                "INSERT INTO ovSeason (YearID, PlayerID, DriverID, TeamID, RaceIndex, Complete, Points) "
                "SELECT 7, 1, 1, TeamID, 1, ?, 42 FROM ovTeamYear WHERE YearID = 7 ORDER BY TeamOrder LIMIT 1;",
                complete);
  kv::LoadData();
  // The history is numbered from 1 without gaps: places 1 and 2 hold the first and third seasons
  // inserted, in the order of their SeasonID.
  ASSERT_EQ(kv::theSeasonsComp.size(), 2);
  EXPECT_EQ(kv::theSeasonsComp[1].Points, 42);
  EXPECT_FALSE(kv::theSeasonsComp[2].TeamName.empty());
  EXPECT_LT(kv::theSeasonsComp[1].SeasonID, kv::theSeasonsComp[2].SeasonID);
}

TEST_F(LoadDataTest, MissingPlayerRowStartsAFreshProfileAndSaysSo) {
  kv::queryDB(0, "DELETE FROM ovPlayer;");
  ASSERT_TRUE(kv::LoadData());
  EXPECT_EQ(kv::thePlayer.Name, "Ostrevan Player");
  EXPECT_EQ(kv::thePlayer.Language, "x");
  // The defaults in memory would look the same without a stored row, so the row is counted too:
  // the fresh profile has to be in the database for later saves to have something to update.
  EXPECT_EQ(kv::selectNumber("SELECT COUNT(*) FROM ovPlayer WHERE PlayerID = 1;"), 1);
  ASSERT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_TRUE(contains(pf::alertHistory()[0].message, "player profile"));
}

// Each career table in turn cannot be read (it answers with an error, as a locked
// or damaged file does): nothing is loaded in part, nothing is written (no fresh
// profile, no version row), the player is told once, and the connection is closed
// so that nothing half-read can be saved over the career.
TEST_F(LoadDataTest, ATableThatCannotBeReadLoadsNothingAndWritesNothing) {
  // The failing view raises its error only when it reads a row, and a new database has no seasons,
  // so one is added. The same season is counted at the end to show that the career survived every
  // round.
  kv::queryDB(0,
              "INSERT INTO ovSeason (YearID, PlayerID, DriverID, TeamID, RaceIndex, Complete, Points) "
              "SELECT 7, 1, 1, TeamID, 1, 1, 42 FROM ovTeamYear WHERE YearID = 7 ORDER BY TeamOrder LIMIT 1;");
  const std::string path = pf::documentsPath("OV.db");
  for (const char* table :
       {"ovYear", "ovTeamYear", "ovRace", "ovPlayer", "ovRaceYear", "ovSeason", "ovVersion", "ovNewsSource"}) {
    SCOPED_TRACE(table);
    const std::string t = table;
    // Read row by row, the view fails on its first row with "integer overflow"; the
    // player's only where more than the stored version is read, which opening reads.
    const std::string fails = "abs(-9223372036854775807 - 1 + 0 * rowid)";
    // The smallest 64-bit integer has no positive counterpart, so SQLite's abs() fails on it, and
    // the rowid term ties the failure to reading a row. For ovPlayer the error sits in the Name
    // column and DBVers stays readable, so dbSetup still succeeds and it is LoadData that meets
    // the error.
    const std::string view = t == "ovPlayer" ? "SELECT DBVers, " + fails + " AS Name FROM ovPlayerKept"
                                             : "SELECT * FROM " + t + "Kept WHERE " + fails + " >= 0";
    ASSERT_EQ(kv::execSilent("ALTER TABLE " + t + " RENAME TO " + t + "Kept; CREATE VIEW " + t + " AS " + view + ";"),
              0);
    // The connection is closed before the file is read, so the copy in memory holds the finished
    // change, and the load below starts from a newly opened database as the game does.
    kv::closeDB();
    std::string before;
    ASSERT_TRUE(pf::readFile(path, before));
    ASSERT_TRUE(kv::dbSetup());
    // Dropped after dbSetup, so that the single alert counted below can only come from LoadData.
    pf::clearAlerts();
    kv::LoadData();
    EXPECT_EQ(kv::ovDB, nullptr);
    ASSERT_EQ(pf::alertHistory().size(), 1u) << pf::alertHistory().back().message;
    EXPECT_EQ(pf::alertHistory()[0].title, kv::getText("GameFile:01"));
    std::string after;
    ASSERT_TRUE(pf::readFile(path, after));
    // Compared as a plain condition, so a failure prints the short message and not two whole
    // database files.
    EXPECT_TRUE(after == before) << "the file was written";
    // LoadData closed the connection, so it is opened again to put the real table back. Without
    // this the next round would have two unreadable tables and no longer show which one stopped
    // the load.
    ASSERT_TRUE(kv::dbSetup());
    ASSERT_EQ(kv::execSilent("DROP VIEW " + t + "; ALTER TABLE " + t + "Kept RENAME TO " + t + ";"), 0);
  }
  pf::clearAlerts();
  // With every table restored, a normal load must work again in the same process: the connection
  // stays open and the season added at the start is back.
  kv::LoadData();  // whole again
  EXPECT_NE(kv::ovDB, nullptr);
  EXPECT_TRUE(pf::alertHistory().empty());
  EXPECT_EQ(kv::theSeasonsComp.size(), 1);
}

TEST_F(LoadDataTest, TeamWithoutItsFirstDriverStaysInTheField) {
  // The team with the lowest TeamOrder, which is why it is expected as team number 1 of that year
  // below.
  const int teamID = static_cast<int>(
      kv::selectNumber("SELECT TeamID FROM ovTeamYear WHERE YearID = 1 ORDER BY TeamOrder LIMIT 1;"));
  kv::queryDB(0, "DELETE FROM ovDriverYear WHERE YearID = 1 AND TeamID = ? AND DriverNum = 1;", teamID);
  ASSERT_TRUE(kv::LoadData());
  EXPECT_EQ(kv::theTeamsByNum[1][1].ID, teamID);
  const kv::TeamRecord& team = kv::theTeams[1].at(teamID);
  // An empty seat shows as ID 0. The second driver stays in seat 2 and does not move up, so code
  // that walks the seats has to check the ID.
  EXPECT_EQ(team.TeamMember[1].ID, 0);
  EXPECT_GT(team.TeamMember[2].ID, 0);
  EXPECT_FALSE(team.TeamName.empty());
  ASSERT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_TRUE(contains(pf::alertHistory()[0].message, "no seat-1 driver"));
}

TEST_F(LoadDataTest, BrokenSectorTextGivesNoSectorParams) {
  // Sector 1 gets JSON that is cut off, sector 3 gets NULL, and sector 2 is left alone to show
  // that one bad sector does not cost the race its others.
  kv::queryDB(0, "UPDATE ovRace SET S1Params = '{\"RefTime\": 30.1,', S3Params = NULL WHERE RaceID = 1;");
  ASSERT_TRUE(kv::LoadData());
  const std::string text = log();
  const kv::CalendarRace& race = kv::theRaces[1][1];
  // Makes sure the first race of year 1 is the row changed above; otherwise the sector checks
  // would look at an untouched race.
  ASSERT_EQ(race.ID, 1);
  EXPECT_FALSE(race.Sector[1].has_value());
  EXPECT_TRUE(race.Sector[2].has_value());
  EXPECT_FALSE(race.Sector[3].has_value());  // empty: quietly none
  // Damaged text is logged with its race and sector, while a NULL counts as having no parameters
  // and leaves no line.
  EXPECT_TRUE(contains(text, "Sector parameters of race 1 sector 1 are not usable"));
  EXPECT_FALSE(contains(text, "race 1 sector 3"));
}

TEST(DecodeSectorParams, OnlyAnObjectOfFourNumbers) {
  pf::setLogQuiet(true);
  // The keys stand in another order than in the refused texts below: they are found by name, not
  // by position.
  auto ok = kv::decodeSectorParams(R"({"TyrePress":2,"RWing":6,"FWing":5,"RefTime":30.86})", "t");
  ASSERT_TRUE(ok.has_value());
  EXPECT_DOUBLE_EQ(ok->RefTime, 30.86);
  EXPECT_DOUBLE_EQ(ok->RWing, 6);
  // A number written as text is refused and not converted, and an object without TyrePress is
  // refused as a whole, with no default filled in.
  for (const char* bad : {"", "[1,2]", "{\"RefTime\":\"30\",\"FWing\":5,\"RWing\":6,\"TyrePress\":2}",
                          "{\"RefTime\":30,\"FWing\":5,\"RWing\":6}", "not json"})
    EXPECT_FALSE(kv::decodeSectorParams(bad, "t").has_value()) << bad;
}

// A file that passes the integrity check may still hold one hostile number; what
// it sizes is checked against what the file really holds, and the game loads.
TEST_F(LoadDataTest, HostileCountsAreCheckedAgainstWhatTheFileHolds) {
  // The expected sizes are taken from the file before the updates, so the test does not depend on
  // how many races or teams the seed data holds.
  const int calendarRows = static_cast<int>(kv::selectNumber("SELECT COUNT(*) FROM ovRaceYear WHERE YearID = 1;"));
  const int fourth = static_cast<int>(
      kv::selectNumber("SELECT RaceID FROM ovRaceYear WHERE YearID = 1 AND RaceOrder = 4;"));
  const int teams = static_cast<int>(kv::selectNumber("SELECT COUNT(*) FROM ovTeamYear WHERE YearID = 2;"));
  // Sends the third race to an impossible place. It is dropped, so the calendar is one shorter and
  // the race that was fourth is found at place 3.
  kv::queryDB(0, "UPDATE ovRaceYear SET RaceOrder = 2147483647 WHERE YearID = 1 AND RaceOrder = 3;");
  kv::queryDB(0, "UPDATE ovYear SET NumDrivers = 2147483647, NumRaces = 2147483647 WHERE YearID = 2;");
  kv::queryDB(0, "UPDATE ovYear SET NumDrivers = -4 WHERE YearID = 4;");
  ASSERT_TRUE(kv::LoadData());

  ASSERT_EQ(kv::theRaces[1].size(), calendarRows - 1);
  EXPECT_EQ(kv::theRaces[1][3].ID, fourth);  // the races after it close up
  for (const auto& race : kv::theRaces[1]) EXPECT_GT(race.ID, 0);
  // The stored count gives way to two drivers for each team the year really has; with 11 teams
  // that makes 22.
  EXPECT_EQ(kv::theYears[2].NumDrivers, 2 * teams);
  EXPECT_EQ(kv::theYears[2].NumRaces, kv::theRaces[2].size());
  EXPECT_EQ(kv::theYears[4].NumDrivers, 2 * kv::theTeamsByNum[4].size());
  EXPECT_LE(kv::maxDrivers, 22);  // eleven teams at most
  // This table takes its size from the year's driver count, so it shows that the corrected number,
  // and not the stored one, reaches the code that allocates.
  EXPECT_EQ(kv::emptyWorldChampsTable(2).size(), 2 * teams);
  ASSERT_EQ(pf::alertHistory().size(), 1u);  // reported once, together
  const std::string& told = pf::alertHistory()[0].message;
  EXPECT_TRUE(contains(told, "place 2147483647")) << told;
  EXPECT_TRUE(contains(told, "Season year 2 lists 2147483647 drivers")) << told;
  EXPECT_TRUE(contains(told, "Season year 2 lists 2147483647 races")) << told;
  EXPECT_TRUE(contains(told, "Season year 4 lists -4 drivers")) << told;
}

// Numbers the game never writes, one row per value and table: each row is left out
// (or, in the one player profile, the field starts afresh) and all are told in the
// one report; nothing sized or computed from them is reached.
TEST_F(LoadDataTest, HostileStoredNumbersAreLeftOutAndReportedOnce) {
  // The IDs are looked up before any row is changed, because the updates below address their rows
  // by ID and the checks after the load need the same IDs.
  const auto id = [](const std::string& sql) { return static_cast<int>(kv::selectNumber(sql)); };
  const int race3 = id("SELECT RaceID FROM ovRaceYear WHERE YearID = 3 AND RaceOrder = 3;");
  const int race4 = id("SELECT RaceID FROM ovRaceYear WHERE YearID = 3 AND RaceOrder = 4;");
  const int race5 = id("SELECT RaceID FROM ovRaceYear WHERE YearID = 3 AND RaceOrder = 5;");
  const int team5 = id("SELECT TeamID FROM ovTeamYear WHERE YearID = 5 AND TeamOrder = 5;");
  const int team6 = id("SELECT TeamID FROM ovTeamYear WHERE YearID = 6 AND TeamOrder = 6;");
  const int team1 = id("SELECT TeamID FROM ovTeamYear WHERE YearID = 1 AND TeamOrder = 1;");
  struct Case {
    std::string sql;
    std::string told;
  };
  // Each statement stores one bad value, paired with the words the report must contain. The values
  // cover both ends of the integer range, doubles too large for an integer, text in a number
  // column, a plain negative count and a flag outside its range.
  const std::vector<Case> cases = {
      {"UPDATE ovRace SET LapNumber = 2147483647 WHERE RaceID = " + std::to_string(race3), "LapNumber 2147483647"},
      {"UPDATE ovRace SET TyreTimeDelta = -1e300 WHERE RaceID = " + std::to_string(race4), "TyreTimeDelta -1e+300"},
      {"UPDATE ovCountry SET ImageIndex = 2147483647 WHERE CountryID = (SELECT CountryID FROM ovRace WHERE RaceID = " +
           std::to_string(race5) + ")",
       "ImageIndex 2147483647"},
      {"UPDATE ovTeamYear SET Score = 2147483647 WHERE YearID = 5 AND TeamID = " + std::to_string(team5),
       "Score 2147483647"},
      {"UPDATE ovTeamYear SET Upgrade1 = 9.3e18 WHERE YearID = 6 AND TeamID = " + std::to_string(team6),
       "Upgrade1 9.3e+18"},
      {"UPDATE ovPlayer SET Cash = -9223372036854775808", "Cash -9223372036854775808"},
      {"UPDATE ovPlayer SET Bux = 1e300", "Bux 1e+300"},
      {"UPDATE ovPlayer SET EngineerLevel = -2147483648", "EngineerLevel -2147483648"},
      {"UPDATE ovPlayer SET MusicVolume = 'loud'", "MusicVolume \"loud\""},
      {"INSERT INTO ovSeason (SeasonID, YearID, PlayerID, TeamID, DriverID, RaceIndex, Complete, WinCount) "
       "VALUES (7, 1, 1, " + std::to_string(team1) + ", 1, 1, 1, 2147483647)",
       "WinCount 2147483647"},
      {"INSERT INTO ovSeason (SeasonID, YearID, PlayerID, TeamID, DriverID, RaceIndex, Complete, Points) "
       "VALUES (8, 1, 1, " + std::to_string(team1) + ", 1, 1, 1, -5)",
       "Points -5"},
      {"UPDATE ovNewsSource SET Active = 7 WHERE NewsSourceID = 2", "Active 7"},
  };
  for (const Case& c : cases) ASSERT_EQ(kv::execSilent(c.sql), 0) << c.sql;
  pf::clearAlerts();
  ASSERT_TRUE(kv::LoadData());

  // The three races are hit by a bad lap number, a bad tyre time and a bad image index of their
  // country, so a fault in a linked row also takes the race out.
  for (int race : {race3, race4, race5})
    for (const auto& r : kv::theRaces[3]) EXPECT_NE(r.ID, race) << "race " << race << " is left out";
  EXPECT_EQ(kv::theTeams[5].count(team5), 0u);
  EXPECT_EQ(kv::theTeams[6].count(team6), 0u);
  // The player's row cannot be left out, so only the bad fields fall back to the values of a new
  // profile: cash 0, Bux 3, engineer level 1 and music volume 50.
  EXPECT_EQ(kv::thePlayer.Cash, 0);
  EXPECT_EQ(kv::thePlayer.Bux, 3);
  EXPECT_EQ(kv::thePlayer.EngineerLevel, 1);
  EXPECT_EQ(kv::thePlayer.MusicVolume, 50);
  // Both seasons inserted above are marked complete, so they are missing because of their bad
  // numbers and not because they are unfinished.
  EXPECT_TRUE(kv::theSeasonsComp.empty());
  for (const auto& source : kv::theNews.Source) EXPECT_NE(source.ID, 2);
  ASSERT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_EQ(pf::alertHistory()[0].title, "Game Data Problem");
  for (const Case& c : cases)
    EXPECT_TRUE(contains(pf::alertHistory()[0].message, c.told)) << c.told << "\n" << pf::alertHistory()[0].message;
}

// The engineer's level has no top: every purchase raises it by one, past the five
// markers of the menu. A player at level 9 keeps it, and no problem is reported.
TEST_F(LoadDataTest, AnEngineerLevelPastFiveIsThePlayersOwn) {
  // Guards against an upper limit being added to the level check: that would set a paying player
  // back to level 1 at the next start.
  ASSERT_EQ(kv::execSilent("UPDATE ovPlayer SET EngineerLevel = 9"), 0);
  pf::clearAlerts();
  ASSERT_TRUE(kv::LoadData());
  EXPECT_EQ(kv::thePlayer.EngineerLevel, 9);
  EXPECT_TRUE(pf::alertHistory().empty());
}

class LoadDataOnAnotherSite : public ShellHome {
 protected:
  // The web site setting would otherwise carry over into later tests, which expect the usual
  // addresses.
  void TearDown() override {
    pf::resetSettings();
    ShellHome::TearDown();
  }
};

// One setting moves the game's web site: the blog feed built into the file and the
// news placeholders shown before the feeds arrive.
TEST_F(LoadDataOnAnotherSite, BlogFeedAndNewsPlaceholdersFollowTheWebSiteSetting) {
  // Has to come before dbSetup, because the blog feed's address is written into the database while
  // it is built; a later change would reach only the placeholders.
  pf::setSetting("web.site", "https://racing.example.net");
  ASSERT_TRUE(kv::dbSetup());
  ASSERT_TRUE(kv::LoadData());
  ASSERT_FALSE(kv::theNews.Source.empty());
  EXPECT_EQ(kv::theNews.Source[1].ID, 1);
  EXPECT_EQ(kv::theNews.Source[1].Link, "https://racing.example.net");
  EXPECT_EQ(kv::theNews.Source[1].Feed, "https://racing.example.net/blog/category/blog/feed/");
  EXPECT_EQ(kv::theNews.Item[1].Link, "https://racing.example.net");
}

// Leaves out dbSetup on purpose, so LoadData runs with no connection.
class LoadDataWithoutDatabase : public ShellHome {};

TEST_F(LoadDataWithoutDatabase, RunsOnWhatItHasAndSaysWhy) {
  // Confirms that no earlier test left a connection open, which would turn this into an ordinary
  // load.
  ASSERT_EQ(kv::ovDB, nullptr);
  ASSERT_TRUE(kv::LoadData());
  EXPECT_TRUE(kv::theYears.empty());
  // Languages and tyre types are complete even without a database, unlike the years, which stay
  // empty; code that runs after such a load must cope with having no seasons.
  EXPECT_EQ(kv::theLanguages.size(), 9);
  EXPECT_EQ(kv::theTyreTypes.size(), 11);
  EXPECT_EQ(kv::thePlayer.Name, "Ostrevan Player");
  EXPECT_EQ(kv::ovDictionary.currentLanguage(), "en");
  EXPECT_EQ(kv::theNews.Item.size(), kv::newsNumber);
  EXPECT_TRUE(pf::alertHistory().empty());  // dbSetup has told the player
  EXPECT_TRUE(contains(log(), "The game database could not be opened"));
}

}  // namespace
