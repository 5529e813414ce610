// The driving challenges in the real program, headless, played by a script: the
// scripted player takes the wheel (`drive on`), the script waits for what a player
// would look for. A race's called stop opens the pit-lane limiter, whose end opens
// the stop in the same frame, and the race runs on to its results; a first run
// takes the test drive through its seven stages and accepts an offer after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../support/program_journey.h"

namespace {

namespace fs = std::filesystem;

class DriveJourney : public ProgramJourney {
 protected:
  DriveJourney() : ProgramJourney("kv-drivejourney") {}

  std::string tail() const { return output_.substr(output_.size() > 3000 ? output_.size() - 3000 : 0); }

  // Every match of a pattern in the log, by its groups.
  std::vector<std::smatch> lines(const std::string& pattern) const {
    std::vector<std::smatch> found;
    const std::regex re(pattern);
    for (std::sregex_iterator it(output_.begin(), output_.end(), re), end; it != end; ++it) found.push_back(*it);
    return found;
  }
  // The run's frames at which the script's waits for a name ("there" or "gone") ended.
  std::vector<long> waitsEnded(const std::string& name, const std::string& how) const {
    std::vector<long> frames;
    for (const auto& m : lines("line \\d+: \"" + name + "\" " + how + R"( after \d+ frames, at frame (\d+))"))
      frames.push_back(std::stol(m[1]));
    return frames;
  }
  long waitEnded(const std::string& name, const std::string& how) const {
    const auto frames = waitsEnded(name, how);
    return frames.size() == 1 ? frames[0] : -1;
  }
  std::string servicesLog() const {
    std::ifstream in(home_ / "documents" / "services.log");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

// A new player's first run to the test drive's offer (language, name, welcome).
const char* const kToTheTestDriveOffer =
    "10 tapname Languageen\n"
    "15 tapname ButtonOK\n"
    "25 tapname PlayerNameTapArea\n"
    "30 text Ann O'Hara\n"
    "35 key return\n"
    "40 tapname FirstTimeContinueButton\n";

TEST_F(DriveJourney, ACalledStopGoesThroughTheLimiterAndTheRaceRunsOn) {
  std::string script = kToTheTestDriveOffer;
  script +=
      "50 tapname DriverTestSkipButton\n"
      "60 tapname AcceptButton1\n"
      // The other challenges off, so that the race's only driving is the pit lane.
      "70 tapname SettingsCog\n"
      "75 tapname DriveSwitch\n"
      "80 tapname ButtonOK\n"
      "110 tapname RaceButton\n"
      "120 wait DialogOK 1200\n"  // the first race's tip
      "121 tapname DialogOK\n"
      "125 wait StartButton 300\n"
      "126 tapname StartButton\n"
      "440 tapname StartPedal\n"
      // Lap 1 under way: new tyres called for, the stop due on the next lap.
      "800 tapname PitButton\n"
      "805 tapname TyreRow2\n"
      "808 tapname TyreOK\n"
      "810 wait PitLimiterButton 3000\n"
      "811 drive on\n"
      "900 screenshot " + (home_ / "limiter.png").string() + "\n" +
      "901 waitgone PitLimiterEvent 900\n"
      "901 wait PitStopEvent 0\n"  // in the same frame
      "902 drive off\n"
      "903 wait PitTapper 400\n"
      "904 tapname PitTapper\n"
      "905 tapname PitTapper\n"
      "906 tapname PitTapper\n"
      "907 tapname PitTapper\n"
      "908 waitgone PitStopEvent 600\n";
  // The race's questions and its results are answered where their right-hand
  // button stands, as often as they come, until the season menu is back.
  for (int f = 950; f <= 12000; f += 45) script += std::to_string(f) + " tap 236 445\n";
  script += "12010 wait RaceButton 1200\n12011 quit\n";
  ASSERT_EQ(run(script, 16000), 0) << tail();

  ASSERT_EQ(lines("Pit limiter draw \\d").size(), 1u) << tail();
  const long limiterOpen = waitEnded("PitLimiterButton", "there");
  EXPECT_GT(limiterOpen, 0);
  // The limiter, driven through its controls: in with a grade of +5 or better at
  // 80 km/h or less, every life kept.
  const auto limiter = lines(R"(Event result: pit limiter in (\d+) ticks, (\d) lives, (\d+) km/h, score ([-+]?\d+), pending ([-+]?\d+))");
  ASSERT_EQ(limiter.size(), 1u) << tail();
  EXPECT_LE(std::stoi(limiter[0][3]), 80);
  EXPECT_EQ(std::stoi(limiter[0][2]), 5);
  EXPECT_LE(std::stoi(limiter[0][1]), 187);
  const int limiterGrade = std::stoi(limiter[0][4]);
  EXPECT_GE(limiterGrade, 5);
  EXPECT_EQ(std::stoi(limiter[0][5]), limiterGrade);
  // Its end opened the stop: gone and there at the same frame, exactly the 198
  // ticks of the countdown, the ticks driven and the result's 132 after it opened.
  const long limiterGone = waitEnded("PitLimiterEvent", "gone");
  EXPECT_EQ(waitEnded("PitStopEvent", "there"), limiterGone);
  EXPECT_EQ(limiterGone - limiterOpen, 198 + std::stoi(limiter[0][1]) + 132);
  // The stop's grade joins the limiter's, both pending for the next lap.
  const auto stop = lines(R"(Event result: pit stop in (\d+) ticks, score ([-+]?\d+), pending ([-+]?\d+))");
  ASSERT_EQ(stop.size(), 1u) << tail();
  EXPECT_EQ(std::stoi(stop[0][3]), limiterGrade + std::stoi(stop[0][2]));
  // The race ran on to its flag and was saved on the way back to the season menu.
  const size_t afterStop = output_.find("Event result: pit stop");
  EXPECT_NE(output_.find("Processing Lap: ", afterStop), std::string::npos);
  EXPECT_NE(output_.find("race_finished", afterStop), std::string::npos);
  EXPECT_EQ(output_.find("used after removal"), std::string::npos);
  EXPECT_EQ(number("SELECT RaceIndex FROM ovSeason"), 2);
  EXPECT_EQ(number("SELECT DrivePreference FROM ovPlayer"), 0);
  EXPECT_TRUE(fs::exists(home_ / "limiter.png"));
}

TEST_F(DriveJourney, AFirstRunTakesTheTestDriveAndAcceptsAnOffer) {
  std::string script = kToTheTestDriveOffer;
  script +=
      "50 tapname DriverTestButton\n"
      "51 wait TestDriveEvent 300\n"
      "52 tapname DriverTestOK\n"  // stage 1 to 2
      "54 tapname DriverTestOK\n"  // 2 to 3
      "56 tapname DriverTestOK\n"  // 3, GO: the slalom
      "57 drive on\n"
      "80 screenshot " + (home_ / "slalom.png").string() + "\n" +
      "100 wait DriverTestOK 2000\n"  // stage 5, past the slalom
      "101 tapname DriverTestOK\n"    // GO: on through the chicane
      "131 wait DriverTestOK 2000\n"  // stage 7, over the finish
      "132 drive off\n"
      "133 tapname DriverTestOK\n"
      "134 tapname DriverTestOK\n"  // a second release on the way out asks for nothing
      "135 waitgone TestDriveEvent 300\n"
      "136 wait AcceptButton1 300\n"
      "137 tapname AcceptButton1\n"
      "140 wait RaceButton 300\n"
      "141 quit\n";
  ASSERT_EQ(run(script, 3000), 0) << tail();

  // Both driven stages ended by driving: the slalom, then the finish.
  const std::vector<long> panelBack = waitsEnded("DriverTestOK", "there");
  ASSERT_EQ(panelBack.size(), 2u) << tail();
  EXPECT_GT(panelBack[1], panelBack[0]);
  // The stages in order, each once, and no skipped test drive.
  const std::string services = servicesLog();
  size_t at = 0;
  for (const char* stage : {"04_Test:05_Go_To_Test", "04_Test:07_Finish_Stage_1", "04_Test:08_Finish_Stage_2",
                            "04_Test:09_Finish_Stage_3", "04_Test:10_Finish_Stage_5", "04_Test:11_Finish_Stage_7",
                            "12_Offer:13_Begin", "12_Offer:14_Accept"}) {
    SCOPED_TRACE(stage);
    const size_t next = services.find(std::string("NewUserIntro:") + stage, at);
    ASSERT_NE(next, std::string::npos) << services;
    EXPECT_EQ(services.find(std::string("NewUserIntro:") + stage, next + 1), std::string::npos) << "once";
    at = next;
  }
  EXPECT_EQ(services.find("Skip_Test"), std::string::npos);
  EXPECT_EQ(output_.find("used after removal"), std::string::npos);
  // Signed with the team of the offer's first row: the last in team order.
  EXPECT_EQ(number("SELECT COUNT(*) FROM ovSeason"), 1);
  EXPECT_EQ(number("SELECT RaceIndex FROM ovSeason"), 1);
  EXPECT_EQ(value("SELECT TeamID FROM ovSeason"),
            value("SELECT TeamID FROM ovTeamYear WHERE YearID = 7 ORDER BY TeamOrder DESC LIMIT 1"));
  EXPECT_GT(number("SELECT Salary FROM ovSeason"), 0);
  EXPECT_EQ(number("SELECT HasSeenIntro FROM ovPlayer"), 1);
  EXPECT_TRUE(fs::exists(home_ / "slalom.png"));
}

}  // namespace
