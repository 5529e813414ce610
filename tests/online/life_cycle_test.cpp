// The game network (sign-in, leaderboards), the reminders on leaving the game
// (frozen clock, seeded generator), and the life-cycle hooks, through the stand-ins.
#include <gtest/gtest.h>

#include <memory>

#include "online/game_network.h"
#include "online/marketing.h"
#include "online/notifications.h"
#include "online/system_events.h"
#include "online_fixture.h"
#include "platform/alert.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/load_data.h"
#include "shell/season_record.h"

namespace {

constexpr int64_t kLeaving = 1402391107;  // 2014-06-10 09:05:07 UTC
constexpr int64_t kDay = 86400;

class LifeCycleTest : public OnlineHome {
 protected:
  void TearDown() override {
    kv::device = kv::DeviceFlags{};
    OnlineHome::TearDown();
  }
  // With both arguments false the device is an Android one without Google, which the tables below
  // use as "no network".
  static void onDevice(bool apple, bool google) {
    kv::device.isApple = apple;
    kv::device.isAndroid = !apple;
    kv::device.isGoogle = google;
  }
  // Joins the first two arguments with a space, so a score of 4 reads "races_complete 4". A call
  // without arguments gives an empty string.
  static std::vector<std::string> calls(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& c : pf::serviceCallsOf("game_network"))
      if (c.name == name) out.push_back(c.args.empty() ? "" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    return out;
  }
  // A reference to the live list, so each use shows the latest state. The cast throws if another
  // implementation is installed.
  static const std::vector<pf::LocalNotificationsStandIn::Pending>& reminders() {
    return dynamic_cast<pf::LocalNotificationsStandIn&>(pf::localNotifications()).pending();
  }
};

TEST_F(LifeCycleTest, LeaderboardScoresGoToTheNetworkOnlyWhenSignedIn) {
  // Only leaderboard 2 gets an id, so the season points case on Google has none to send to and
  // must leave the log line checked below.
  pf::setSetting("game_network.leaderboard.2", "CgkI-races");
  struct Case {
    const char* what;
    bool apple, google, signedIn;
    int type;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {"signed out", true, false, false, kv::GNLbTypeRacesComplete, {}},
      {"game center", true, false, true, kv::GNLbTypeSeasonsComplete, {"seasons_complete 3"}},
      {"game center pit", true, false, true, kv::GNLbTypePitTime, {"pitstop_time 3"}},
      {"google id set", false, true, true, kv::GNLbTypeRacesComplete, {"CgkI-races 3"}},
      {"google id unset", false, true, true, kv::GNLbTypeSeasonPoints, {}},
      {"no network", false, false, true, kv::GNLbTypeRacesComplete, {}},
      {"unknown type", true, false, true, 9, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so a score sent by the one before cannot satisfy this one.
    pf::clearServiceCalls();
    onDevice(c.apple, c.google);
    kv::loggedIntoGN = c.signedIn;
    kv::updateGNLeaderboard(c.type, 3);
    EXPECT_EQ(calls("submitScore"), c.sent);
  }
  EXPECT_TRUE(contains(log(), "Leaderboard 3 has no id on this network; score not sent"));
  // A score reached while signed out is dropped, not sent once the sign-in
  // completes; the next one reached is sent.
  pf::clearServiceCalls();
  onDevice(true, false);
  kv::loggedIntoGN = false;
  kv::updateGNLeaderboard(kv::GNLbTypeRacesComplete, 3);
  kv::startGameNetwork();
  ASSERT_TRUE(waitFor([] { return kv::loggedIntoGN; }, 2000));
  // The condition is never true, so this waits the full 50 ms and gives a late score time to show
  // up before the check that none did.
  waitFor([] { return false; }, 50);
  EXPECT_TRUE(calls("submitScore").empty());
  kv::updateGNLeaderboard(kv::GNLbTypeRacesComplete, 4);
  EXPECT_EQ(calls("submitScore"), (std::vector<std::string>{"races_complete 4"}));
}

TEST_F(LifeCycleTest, StartSignsInByDeviceAndPreference) {
  struct Case {
    const char* what;
    bool apple, google;
    int preference;
    std::vector<std::string> initialised;
    bool signedIn;
  };
  const Case cases[] = {
      {"apple", true, false, 0, {"gamecenter"}, true},
      {"google, wanted", false, true, 1, {"google"}, true},
      {"google, not wanted", false, true, 0, {}, false},
      {"no network", false, false, 1, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The resets come before the device and preference are set, so they cannot undo the case's own
    // values, and an earlier sign-in does not carry over.
    kv::resetGameState();
    pf::resetServices();
    onDevice(c.apple, c.google);
    kv::thePlayer.GameNetworkPreference = c.preference;
    kv::onSystemEvent("applicationStart");
    // The result is ignored because two cases never sign in; they use up the 200 ms, and the
    // checks below decide.
    waitFor([] { return kv::loggedIntoGN; }, 200);
    EXPECT_EQ(calls("initialize"), c.initialised);
    EXPECT_EQ(kv::loggedIntoGN, c.signedIn);
  }
}

TEST_F(LifeCycleTest, AFailedSignInShowsTheErrorOnceAndSignsOut) {
  auto network = std::make_shared<pf::GameNetworkStandIn>();
  network->signInError = "network down";
  pf::setGameNetwork(network);
  onDevice(false, true);
  // Starts as signed in, so the last check proves that the failure cleared the flag.
  kv::loggedIntoGN = true;
  kv::setupGPGS();
  waitFor([] { return !pf::alertHistory().empty(); }, 500);
  // Runs what is still queued, so a second alert would be there to break the count of one.
  pf::drainMainQueue();
  ASSERT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_EQ(pf::alertHistory()[0].title, "Error");
  EXPECT_EQ(pf::alertHistory()[0].message, "Unable to log into Google Play Game Services Error: network down (1)");
  EXPECT_FALSE(kv::loggedIntoGN);
}

class RemindersTest : public LifeCycleTest {
 protected:
  void SetUp() override {
    LifeCycleTest::SetUp();
    // Loading comes first, so it cannot overwrite the player field set below.
    ASSERT_TRUE(kv::LoadData());
    // Reminders are set from the real time of leaving; the game clock may lag it.
    pf::clock().reset(0);
    pf::setSystemClockForTests(kLeaving);
    kv::thePlayer.NotificationOffered = 1;
  }
  void inSeason(int raceIndex) {
    kv::theSeason.YearID = 7;
    kv::theSeason.RaceIndex = raceIndex;
    // Takes the first team in the map for year 7, so the text checks can find the same team
    // without naming its id.
    kv::thePlayer.Team = kv::theTeams[7].begin()->first;
  }
};

TEST_F(RemindersTest, ThreeRemindersAtOneThreeAndSixDaysFromTheTexts) {
  struct Case {
    const char* what;
    int raceIndex;  // 0: no season
    size_t texts;
  };
  // The case without a season must stay first, as nothing in the loop takes the player out of a
  // season again.
  for (const Case c : {Case{"no season", 0, 2}, Case{"race 3", 3, 4}, Case{"race 20", 20, 3}}) {
    SCOPED_TRACE(c.what);
    if (c.raceIndex) inSeason(c.raceIndex);
    const std::vector<std::string> texts = kv::reminderTexts();
    ASSERT_EQ(texts.size(), c.texts);
    kv::createNotification();
    kv::createNotification();  // every scheduling first cancels the pending ones
    ASSERT_EQ(reminders().size(), 3u);
    const int64_t days[] = {1, 3, 6};
    for (size_t i = 0; i < 3; ++i) {
      // Counted from the moment of leaving: one day gives 1402391107 + 86400 = 1402477507, and six
      // days give 1402909507. A time taken from the game clock, reset to 0, would miss these by
      // decades.
      EXPECT_EQ(reminders()[i].utcUnixSeconds, kLeaving + days[i] * kDay);
      EXPECT_EQ(reminders()[i].badge, 0);
      // The texts are drawn at random, so only membership in the list is checked.
      EXPECT_NE(std::find(texts.begin(), texts.end(), reminders()[i].text), texts.end());
    }
  }
  // The loop ended at race 20, which has three texts; reading texts[3] needs the four of race 3.
  inSeason(3);
  const std::vector<std::string> texts = kv::reminderTexts();
  const std::string team = kv::theTeams[7].begin()->second.TeamName;
  EXPECT_EQ(texts[0], team + " needs their driver for the next race, " + kv::thePlayer.Name +
                          "! See if you can reach the podium.");
  EXPECT_EQ(texts[3], "The teams are looking forward to the next race in " + kv::theRaces[7][3].Country + "!");
}

TEST_F(RemindersTest, DrawsComeFromTheOneSeededGenerator) {
  inSeason(3);
  auto draw = [] {
    // Seeding inside the lambda starts both draws from the same state. A draw from any other
    // random source could make the two lists differ.
    pf::rng().seed64(2024);
    kv::createNotification();
    std::vector<std::string> out;
    for (const auto& r : reminders()) out.push_back(r.text);
    return out;
  };
  EXPECT_EQ(draw(), draw());
}

TEST_F(RemindersTest, NothingForAPlayerWhoNeverAcceptedNotifications) {
  kv::thePlayer.NotificationOffered = 0;
  kv::createNotification();
  // Covers the push service as well as the local reminders; both must stay untouched.
  kv::tagPlayerForNotifications();
  EXPECT_TRUE(reminders().empty());
  EXPECT_TRUE(pf::serviceCallsOf("push").empty());
}

TEST_F(RemindersTest, SuspendSetsRemindersAndTheHooksRunInOrder) {
  log();
  kv::onSystemEvent("applicationSuspend");
  EXPECT_EQ(reminders().size(), 3u);
  kv::onSystemEvent("applicationResume");
  EXPECT_EQ(reminders().size(), 3u);  // resuming keeps them
  const std::string text = log();
  const size_t suspendHook = text.find("CALLED shBackground() INSIDE");
  const size_t resumeHook = text.find("CALLED shForeground() INSIDE");
  const size_t session = text.find("CALLED gravStartSession");
  ASSERT_NE(suspendHook, std::string::npos);
  EXPECT_LT(suspendHook, resumeHook);
  EXPECT_LT(resumeHook, session);

  kv::onSystemEvent("applicationExit");
  EXPECT_EQ(kv::ovDB, nullptr);
  // Leaving for good keeps the three reminders, though the database handle is already gone.
  EXPECT_EQ(reminders().size(), 3u);
  // The hooks may be called at any time, any number of times.
  for (int i = 0; i < 3; ++i) {
    // These calls come after the exit event, so the hooks must also work with ovDB null.
    kv::gravStopSession();
    EXPECT_TRUE(kv::shBackground("Exit"));
    EXPECT_TRUE(kv::gravAddEvent("x", {}));
  }
}

}  // namespace
