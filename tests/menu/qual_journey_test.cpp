// Qualifying in the real program, headless: a year-3 career is prepared in a fresh
// documents folder, then the script goes from the top menu to the season menu, takes
// the qualifying question, picks a tyre set, starts a run, speeds the clock up,
// skips the rest through the close button and opens the race on the grid the
// session decided. With the setting off the same taps go straight to the race.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "../support/program_journey.h"
#include "../support/sign_player.h"
#include "database/db_access.h"
#include "database/db_setup.h"
#include "platform/files.h"
#include "platform/log.h"
#include "race/season_store.h"
#include "shell/career_records.h"
#include "shell/game_state.h"
#include "shell/load_data.h"
#include "shell/startup.h"

namespace {

namespace fs = std::filesystem;

class QualJourney : public ProgramJourney {
 protected:
  QualJourney() : ProgramJourney("kv-qualjourney") {}
  void SetUp() override {
    ProgramJourney::SetUp();
    fs::create_directories(home_ / "documents");
  }

  // A returning English player in a year-3 season with team 6, the intro seen.
  void prepareCareer(bool qualifying) {
    pf::setLogQuiet(true);
    pf::setHomeDir(home_.string());
    pf::setResourceDirs({KELVANOR_GENERATED_RES_DIR, KELVANOR_RES_DIR});
    kv::resetGameState();
    kv::setVersionGlobals();
    ASSERT_TRUE(kv::dbSetup());
    ASSERT_TRUE(kv::LoadData());
    kv::thePlayer.Name = "Alex Morgan";
    kv::thePlayer.NameCode = "MOR";
    kv::thePlayer.Language = "en";
    kv::thePlayer.HasSeenIntro = 1;
    kv::thePlayer.NotificationOffered = 1;
    signPlayerWith(3, 6, 10000);
    ASSERT_TRUE(kv::saveSeason());
    // The fields the first run writes at once.
    ASSERT_TRUE(kv::queryDB(0, "UPDATE ovPlayer SET Language = 'en', Name = ?, HasSeenIntro = 1, NotificationOffered = 1",
                            kv::thePlayer.Name));
    kv::closeDB();
    kv::resetGameState();
    std::ofstream(home_ / "documents" / "settings.json")
        << "{\"qualifying.available\": \"" << (qualifying ? "true" : "false") << "\"}";
  }

  // The GRID lines of the log: position -> "team seat".
  std::map<int, std::string> gridLines() const {
    std::map<int, std::string> grid;
    const std::regex line(R"(GRID (\d+) (\d+) (\d+))");
    for (std::sregex_iterator it(output_.begin(), output_.end(), line), end; it != end; ++it)
      grid[std::stoi((*it)[1])] = (*it)[2].str() + " " + (*it)[3].str();
    return grid;
  }

  std::string tail() const { return output_.substr(output_.size() > 4000 ? output_.size() - 4000 : 0); }

  // To the season menu, the start arrow, and the qualifying question's OK.
  static std::string toQualifying() {
    return "10 tapname MenuButtonContinue\n"
           "60 tapname RaceButton\n"
           "70 tapname ButtonOK\n";
  }

};

TEST_F(QualJourney, QualifyingDecidesTheGridOfTheRace) {
  prepareCareer(true);
  // A run in each stage at the top clock speed (30 clock frames a frame), then the
  // rest skipped through the close button once the Q3 run is in.
  std::string script = toQualifying() +
                       "250 tapname TyreIcon\n"
                       "255 tapname TyreSet4\n"
                       "257 tapname TyreSetOK\n"
                       "260 tapname StartRun\n"
                       "265 tapname StartRunOK\n"
                       "270 tapname SpeedControl\n"
                       "271 tapname SpeedControl\n"
                       "1420 tapname StartRun\n"
                       "1425 tapname StartRunOK\n"
                       "2300 tapname StartRun\n"
                       "2305 tapname StartRunOK\n"
                       "2750 tapname Close\n"
                       "2755 tapname DialogOK\n"
                       "2850 tapname DialogOK\n"  // the grid has been decided: back to the season menu
                       "2950 tapname RaceButton\n"
                       "3100 quit\n";
  ASSERT_EQ(run(script, 3100, 5), 0) << tail();
  EXPECT_EQ(number("SELECT QualComplete FROM ovQual"), 1) << tail();
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovQualResult"), 20);
  EXPECT_GT(number("SELECT BestTime FROM ovQualResult r JOIN ovSeason s ON s.TeamID = r.TeamID WHERE r.DriverNum = 2"),
            0)
      << "the player's run set a time";
  EXPECT_GT(number("SELECT COUNT(*) FROM ovQualRun q JOIN ovSeason s ON s.TeamID = q.TeamID WHERE q.DriverNum = 2"),
            0);
  // The race opened at once, with no second question, on the classified grid.
  EXPECT_EQ(output_.find("Do you want to qualify"), std::string::npos);
  const auto grid = gridLines();
  ASSERT_EQ(grid.size(), 20u) << tail();
  for (int p = 1; p <= 20; ++p) {
    const std::string sql = "SELECT TeamID * 10 + DriverNum FROM ovQualResult WHERE QualPosition = " + std::to_string(p);
    const long long car = number(sql);
    EXPECT_EQ(grid.at(p), std::to_string(car / 10) + " " + std::to_string(car % 10)) << "grid position " << p;
  }
}

TEST_F(QualJourney, SwitchedOffTheStartArrowGoesStraightToTheRace) {
  prepareCareer(false);
  ASSERT_EQ(run("10 tapname MenuButtonContinue\n60 tapname RaceButton\n300 quit\n", 300, 5), 0) << tail();
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovQual"), 0);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovTyreSet"), 0);
  EXPECT_EQ(gridLines().size(), 20u) << tail();
  EXPECT_EQ(output_.find("Do you want to qualify"), std::string::npos);
}

}  // namespace
