// The real program, headless, driven by a script from a fresh documents folder:
// language, name, the test-drive offer skipped, an offer accepted, the first race
// started, run and left through its results, a Bux trade on the season menu and
// back to the top menu; then the database it leaves behind is checked. A second
// journey sets the preferences and edits names, and restarts on the same folder.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../support/program_journey.h"
#include "online/cloud_client.h"

namespace {

namespace fs = std::filesystem;

class Journey : public ProgramJourney {
 protected:
  Journey() : ProgramJourney("kv-journey") {}
  int occurrences(const std::string& part) const {
    int n = 0;
    for (size_t at = output_.find(part); at != std::string::npos; at = output_.find(part, at + 1)) ++n;
    return n;
  }
};

// The first run up to the season menu of the first season with the last team in team order.
const char* const kToTheSeasonMenu =
    "10 tapname Languageen\n"
    "15 tapname ButtonOK\n"
    "25 tapname PlayerNameTapArea\n"
    "30 text Ann O'Hara\n"
    "35 key return\n"
    "40 tapname FirstTimeContinueButton\n"
    "50 tapname DriverTestSkipButton\n"
    "60 tapname AcceptButton1\n";  // row 1: the last team in team order

TEST_F(Journey, FirstRunOfferRaceAndBackToTheSeasonMenu) {
  std::string script = kToTheSeasonMenu;
  script +=
      "110 tapname RaceButton\n"
      "111 tapname RaceButton\n"         // a second tap within the hand-over asks for nothing
      "900 tapname DialogOK\n"           // the first race's tip
      "905 tapname StartButton\n"
      "1300 tapname StartPedal\n";
  // The race's questions and its results are answered where their right-hand
  // button stands, as often as they come.
  for (int f = 1400; f <= 12000; f += 45) script += std::to_string(f) + " tap 236 445\n";
  script += "12500 tapname ButtonOK\n";  // the first season's tip on the season menu
  const std::string trade =
      "12610 tapname BuxTradeButton\n"
      "12630 tapname ButtonBuy\n"
      "12660 tapname MenuButtonTop\n";
  // The same run without the trade, for the money it leaves.
  ASSERT_EQ(run(script, 12700), 0) << output_.substr(output_.size() > 3000 ? output_.size() - 3000 : 0);
  const long long cashAfterRace = number("SELECT Cash FROM ovPlayer");
  const long long buxAfterRace = number("SELECT Bux FROM ovPlayer");
  fs::remove_all(home_ / "documents");
  ASSERT_EQ(run(script + trade, 12700), 0) << output_.substr(output_.size() > 3000 ? output_.size() - 3000 : 0);

  EXPECT_EQ(occurrences("###### levelLoader() RACE ######"), 1);
  EXPECT_EQ(value("SELECT Name FROM ovPlayer"), "Ann O'Hara");
  EXPECT_EQ(value("SELECT Language FROM ovPlayer"), "en");
  EXPECT_EQ(number("SELECT HasSeenIntro FROM ovPlayer"), 1);
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovSeason"), 1);
  EXPECT_EQ(number("SELECT YearID FROM ovSeason"), 7);
  EXPECT_EQ(number("SELECT RaceIndex FROM ovSeason"), 2);  // the first race is run and saved
  EXPECT_EQ(number("SELECT Complete FROM ovSeason"), 0);
  EXPECT_EQ(value("SELECT t.Name FROM ovSeason s JOIN ovTeamYear t ON t.TeamID = s.TeamID AND t.YearID = 7"),
            value("SELECT Name FROM ovTeamYear WHERE YearID = 7 ORDER BY TeamOrder DESC LIMIT 1"));
  EXPECT_GT(number("SELECT Salary FROM ovSeason"), 0);
  EXPECT_GT(number("SELECT SUM(Points) FROM ovSeasonDriver"), 0);
  // The race paid the player; the Bux trade after it added 50,000 for one Bux.
  EXPECT_GT(cashAfterRace, 0);
  EXPECT_EQ(number("SELECT Cash FROM ovPlayer"), cashAfterRace + 50000);
  EXPECT_EQ(number("SELECT Bux FROM ovPlayer"), buxAfterRace - 1);
}

TEST_F(Journey, SettingsAndNamesSurviveARestart) {
  const std::string driverSeat1 = "SELECT d.NameFull FROM ovDriverYear d JOIN ovTeamYear t ON t.TeamID = d.TeamID "
                                  "AND t.YearID = 7 WHERE d.YearID = 7 AND t.TeamOrder = (SELECT MIN(TeamOrder) FROM "
                                  "ovTeamYear WHERE YearID = 7) AND d.DriverNum = ";
  std::string script = kToTheSeasonMenu;
  script +=
      "100 tapname SettingsCog\n"
      "105 tapname DriveSwitch\n"   // on to off
      "110 tapname SpeedSwitch\n"   // off to on
      "115 tap 224 217\n"           // the music slider at 80
      "120 tapname ButtonOK\n"
      "130 tapname SettingsCog\n"
      "135 tapname SettingsEditorButton\n"
      "140 tapname EditorTeam1\n"
      "142 key backspace\n"
      "144 text Journey Racing\n"
      "146 tapname EditorNameOK\n"
      "150 tapname EditorDriver1_1\n"
      "152 key backspace\n"
      "154 text Zed Quinn\n"
      "156 tapname EditorNameOK\n"
      "160 tapname EditorSwap1_1\n"
      "165 tapname SwapPickerSwap\n"  // the first row: the team's other seat
      "170 tapname ButtonOK\n";
  ASSERT_EQ(run(script, 200), 0) << output_.substr(output_.size() > 3000 ? output_.size() - 3000 : 0);
  const std::string firstSeat1 = value(driverSeat1 + "2");  // the one swapped away from seat 1
  EXPECT_EQ(firstSeat1, "Zed Quinn");

  // The same documents folder again: the settings open as they were left, the team
  // records carry the new names and seats, and the race codes are made from them.
  ASSERT_EQ(run("10 tapname MenuButtonContinue\n"
                "30 tapname SettingsCog\n"
                "40 tapname ButtonOK\n",
                60),
            0)
      << output_.substr(output_.size() > 3000 ? output_.size() - 3000 : 0);
  EXPECT_EQ(occurrences("Settings: driving challenges 0, slow races 1, music 80, effects 100"), 1);
  EXPECT_EQ(number("SELECT DrivePreference FROM ovPlayer"), 0);
  EXPECT_EQ(number("SELECT SpeedPreference FROM ovPlayer"), 1);
  EXPECT_EQ(number("SELECT MusicVolume FROM ovPlayer"), 80);
  EXPECT_EQ(value("SELECT Name FROM ovTeamYear WHERE YearID = 7 ORDER BY TeamOrder LIMIT 1"), "Journey Racing");
  EXPECT_EQ(value(driverSeat1 + "2"), "Zed Quinn");
  EXPECT_EQ(occurrences("NEW DRIVER 2 SETUP: YearID:7 " + kv::getNameCode("Zed Quinn")), 1);
  EXPECT_EQ(occurrences("NEW DRIVER 1 SETUP: YearID:7 " + kv::getNameCode(value(driverSeat1 + "1"))), 1);
  EXPECT_EQ(occurrences("NEW TEAM SETUP: YearID:7 Journey Racing ORDER:1"), 1);
}

}  // namespace
