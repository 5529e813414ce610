// The whole start-up, on a fresh machine and again on the database it left.
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>

#include "../support/read_only_folder.h"

#include "menu/main_menu.h"
#include "online/system_events.h"
#include "platform/main_queue.h"
#include "shell/device_flags.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "shell/career_records.h"
#include "platform/device.h"
#include "platform/services.h"
#include "platform/timers.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"
#include "shell_fixture.h"

namespace {

// Adds the stage, timers and services to what ShellHome resets. Starting the game fills all three,
// and they belong to the process rather than to the test object, so each test has to begin and end
// with them empty.
class StartupTest : public ShellHome {
 protected:
  void SetUp() override {
    ShellHome::SetUp();
    pf::resetStage();
    pf::resetTimers();
    pf::resetServices();
  }
  void TearDown() override {
    // Timers and stage go before the base class closes the database and resets the game state, so
    // nothing the test started can still tick or be drawn once its data is gone.
    pf::resetTimers();
    pf::resetStage();
    ShellHome::TearDown();
  }
  // Plays a second launch within one process: the home folder and its database file stay, while
  // the connection, stage and timers go. The game state is not reset here, so whatever a test
  // expects afterwards must come from startGame itself. It returns void because ASSERT_TRUE needs
  // that.
  void restart() {
    kv::closeDB();
    pf::resetStage();
    pf::resetTimers();
    // Empties the capture, so that a later log() holds only lines from the new start.
    log();
    ASSERT_TRUE(kv::startGame({42}));
  }
  // Moves the clock one frame at a time and runs the timers after each step, so that they see n
  // separate frames and not one long jump.
  static void frames(int n) {
    for (int i = 0; i < n; ++i) {
      pf::clock().advance(pf::kFrameMs);
      pf::updateTimers();
    }
  }
  // With an empty arg the name alone decides. Otherwise any argument containing arg as a substring
  // counts, so "49" would also be found inside "1490". A call whose arguments do not match does
  // not end the search.
  static bool hasCall(const std::string& service, const std::string& name, const std::string& arg = "") {
    for (const auto& c : pf::serviceCallsOf(service)) {
      if (c.name != name) continue;
      if (arg.empty()) return true;
      for (const auto& a : c.args)
        if (a.find(arg) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(StartupTest, FirstStartReachesTheTopMenuWithEverythingInPlace) {
  ASSERT_TRUE(kv::startGame({42}));
  // log() empties the capture as it reads, so the text is taken once and kept for all the checks
  // below.
  const std::string text = log();
  EXPECT_EQ(kv::versionString, "4.0.0d");
  EXPECT_EQ(kv::myGameStatus, kv::gameStatusMainMenuTop);
  EXPECT_TRUE(kv::groupMainMenu);
  EXPECT_EQ(kv::lastTopMenuDialog(), kv::menuDialogTypeLanguage);  // no language chosen yet
  EXPECT_TRUE(pf::timerActive(kv::myTimer));
  EXPECT_EQ(kv::theYears.size(), 7u);
  EXPECT_TRUE(kv::sfxHolder.ClickSound && kv::BackgroundMusic);
  EXPECT_EQ(kv::font.normal, "DroidSans");  // the desktop takes the Android family's names

  // The loading overlay: last built, so on top; hidden; the loading text centred.
  ASSERT_TRUE(kv::loaderGroup);
  EXPECT_FALSE(kv::loaderGroup->isVisible);
  EXPECT_EQ(pf::stage().children().back().get(), kv::loaderGroup.get());
  ASSERT_TRUE(kv::loadingText);
  EXPECT_EQ(kv::loadingText->text(), kv::getText("Main:01") + "...");
  // The virtual area can begin left of zero, so its offset belongs in the sum: a zero of -20 and a
  // width of 360 give a centre of 160.
  EXPECT_FLOAT_EQ(kv::loadingText->x, kv::virtualZeroX + kv::virtualWidth / 2);

  EXPECT_TRUE(contains(text, "LoadApp v4.0.0d") || hasCall("analytics", "configureBuild", "4.0.0d"));
  EXPECT_TRUE(hasCall("analytics", "configureBuild", "4.0.0d"));
  EXPECT_TRUE(hasCall("push", "sendTags", "49"));  // the desktop counts as Android: tags at start
  EXPECT_FALSE(contains(text, "***DB ERROR**"));
  EXPECT_TRUE(pf::alertHistory().empty());

  // The frame timer drives the frame tick; on the top menu it changes nothing.
  for (int i = 0; i < 3; ++i) {
    pf::clock().advance(pf::kFrameMs);
    pf::updateTimers();
  }
  EXPECT_EQ(kv::myGameStatus, kv::gameStatusMainMenuTop);
}

TEST_F(StartupTest, SecondStartOnTheSameDatabase) {
  ASSERT_TRUE(kv::startGame({42}));
  // A copy, because the restart loads the player into the same global again.
  const std::string id = kv::thePlayer.UniqueID;
  // Written to the database and not to the loaded record, so "de" can only appear if the second
  // start reads it back.
  kv::queryDB(0, "UPDATE ovPlayer SET Language = 'de';");
  restart();
  EXPECT_EQ(kv::thePlayer.UniqueID, id);
  EXPECT_EQ(kv::ovDictionary.currentLanguage(), "de");
  EXPECT_EQ(kv::lastTopMenuDialog(), 0);
  EXPECT_EQ(kv::myGameStatus, kv::gameStatusMainMenuTop);
  EXPECT_EQ(pf::stage().children().back().get(), kv::loaderGroup.get());
}

// The language is still unset in this database too, so both dialogs have a reason to open and the
// test settles which comes first.
TEST_F(StartupTest, UnacknowledgedVersionOpensWhatsNewBeforeTheLanguage) {
  ASSERT_TRUE(kv::startGame({42}));
  kv::queryDB(0, "UPDATE ovVersion SET UserAck = 0;");
  restart();
  EXPECT_FALSE(kv::userAckVersion);
  EXPECT_EQ(kv::lastTopMenuDialog(), kv::menuDialogTypeUpgrade);
}

// Without a game file there is no career to show: one clear message, no raw
// database texts, no menu with empty lists, and the run ends once it is read.
TEST_F(StartupTest, WithoutAGameFileOneMessageAndTheRunEnds) {
  const std::string folder = pf::folderPath(pf::Folder::Documents);
  for (bool readOnlyFolder : {false, true}) {
    SCOPED_TRACE(readOnlyFolder ? "read-only documents folder" : "a folder where the file should be");
    kv::closeDB();
    pf::resetStage();
    pf::resetTimers();
    pf::clearAlerts();
    // The first pass ends with an exit requested, which would fail the second pass's check that
    // none is pending yet.
    pf::clearExitRequest();
    // Uses remove_all because the first pass leaves a folder under this name. It must be gone in
    // the second, where only the read-only documents folder may stand in the way.
    std::filesystem::remove_all(pf::documentsPath("OV.db"));
    if (!readOnlyFolder) std::filesystem::create_directories(pf::documentsPath("OV.db"));
    {
      // The optional leaves the guard unbuilt in the first pass. In the second it lives to the end
      // of this block, covering the start and the five frames after it.
      std::optional<ReadOnlyFolder> guard;
      if (readOnlyFolder) guard.emplace(folder);
      // The start still returns true without a database; the failure is told by the alert.
      ASSERT_TRUE(kv::startGame({42}));
      frames(5);
    }
    ASSERT_EQ(pf::alertHistory().size(), 1u);
    EXPECT_EQ(pf::alertHistory()[0].title, "Database Error");
    EXPECT_NE(pf::alertHistory()[0].message.find("cannot be created or opened in " + folder), std::string::npos)
        << pf::alertHistory()[0].message;
    // Compares two truth values, so the phrase must be present for the read-only folder and absent
    // for the other case.
    EXPECT_EQ(readOnlyFolder, pf::alertHistory()[0].message.find("cannot be written") != std::string::npos);
    EXPECT_FALSE(kv::groupMainMenu);
    EXPECT_FALSE(pf::exitRequested());  // the message is still open
    pf::pressAlertButton(pf::openAlerts().front().id, 1);
    // The exit request is looked for one frame after the button press.
    frames(1);
    EXPECT_TRUE(pf::exitRequested());
    EXPECT_EQ(pf::alertHistory().size(), 1u);
  }
  pf::clearExitRequest();
}

// The figures follow from a 320 by 480 base area that grows along one side, half of the growth
// going before zero. For 1080x2160, 320 units of width make 640 of height, and the extra 160 puts
// zeroY at -80. For 1536x2048 the height stays 480, the width becomes 360 and zeroX is -20.
TEST_F(StartupTest, ScreenShapeSetsMetricsAndStatusBar) {
  struct Case {
    int w, h;
    float zeroX, zeroY, width, height;
    bool statusBar;
  } cases[] = {
      {1080, 2160, 0, -80, 320, 640, true},   // very tall: the status bar shows
      {1536, 2048, -20, 0, 360, 480, false},
      {1080, 1920, 0, -44.4444f, 320, 568.8889f, false},  // tall only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    pf::setPixelSize(c.w, c.h);
    // Follows setPixelSize because the metrics are checked as start-up leaves them. In the first
    // pass no game is running yet, so this is also the first start.
    restart();
    EXPECT_NEAR(kv::virtualZeroX, c.zeroX, 1e-3);
    EXPECT_NEAR(kv::virtualZeroY, c.zeroY, 1e-3);
    EXPECT_NEAR(kv::virtualWidth, c.width, 1e-3);
    EXPECT_NEAR(kv::virtualHeight, c.height, 1e-3);
    EXPECT_EQ(pf::statusBarVisible(), c.statusBar);
  }
  pf::resetDevice();
}

TEST_F(StartupTest, ApplicationExitClosesTheDatabase) {
  ASSERT_TRUE(kv::startGame({42}));
  ASSERT_NE(kv::ovDB, nullptr);
  // Sent through the platform's dispatcher and not by calling the handler, so the hook-up is
  // tested as well.
  pf::dispatchSystemEvent("applicationExit");
  EXPECT_EQ(kv::ovDB, nullptr);
}

TEST_F(StartupTest, PushMessageShowsTheNotificationAlert) {
  kv::DidReceiveRemoteNotification("Race day!");
  EXPECT_TRUE(contains(log(), "DidReceiveRemoteNotification:Messsage: Race day!"));
  ASSERT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_EQ(pf::alertHistory()[0].title, "Notification");
  EXPECT_EQ(pf::alertHistory()[0].message, "Race day!");
}

TEST_F(StartupTest, UnhandledErrorIsShownAndLoggedAndRepeatsStopTheRun) {
  EXPECT_TRUE(kv::onUnhandledError({"bad index in the standings"}));
  ASSERT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_EQ(pf::alertHistory()[0].title, "Unhandled ERROR");
  EXPECT_EQ(pf::alertHistory()[0].message, "bad index in the standings");
  EXPECT_EQ(pf::alertHistory()[0].buttons, std::vector<std::string>{"OK"});
  EXPECT_TRUE(contains(log(), "bad index in the standings"));
  // The clock is not moved between these calls, so they all fall within the same three seconds.
  EXPECT_TRUE(kv::onUnhandledError({"again"}));
  EXPECT_FALSE(kv::onUnhandledError({"and again"}));  // three in three seconds: stop
  EXPECT_FALSE(kv::onUnhandledError({"std::bad_alloc"}));
}

}  // namespace

namespace {

// Runs without the fixture, so each case resets the game state, services and queue itself. The
// preference matters for Google only: Apple signs in with it at 0, and the kindle case gets no
// network even with it at 1.
TEST(SystemEvents, ApplicationStartChoosesTheGameNetwork) {
  struct Case {
    const char* what;
    bool apple, google;
    int preference;
    const char* network;
    bool initialised;
  } cases[] = {
      {"apple", true, false, 0, "gamecenter", true},
      {"google, not asked for", false, true, 0, "google", false},
      {"google, asked for", false, true, 1, "google", true},
      {"kindle", false, false, 1, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kv::resetGameState();
    pf::resetServices();
    pf::clearMainQueue();
    kv::device.isApple = c.apple;
    kv::device.isAndroid = !c.apple;
    kv::device.isGoogle = c.google;
    kv::thePlayer.GameNetworkPreference = c.preference;
    kv::onSystemEvent("applicationStart");
    pf::drainMainQueue();
    pf::drainMainQueue();  // Google answers the initialisation, then the sign-in it asks for
    // The network is named even where it is not initialised, as in the Google case with preference
    // 0.
    EXPECT_EQ(kv::gameNetwork, c.network);
    EXPECT_EQ(!pf::serviceCallsOf("game_network").empty(), c.initialised);
    EXPECT_EQ(kv::loggedIntoGN, c.initialised);  // the stand-in signs in
  }
  kv::resetGameState();
  pf::resetServices();
}

}  // namespace

namespace {

// The program itself, headless, on a fresh home and then on the database it left.
TEST(Program, StartsOnAFreshHomeAndAgainOnItsOwnDatabase) {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("kv-shell-program-" + std::to_string(::getpid()));
  fs::remove_all(home);
  // The dummy drivers let SDL run without a screen or sound device, and the quotes keep paths with
  // spaces whole. The frame limit makes the program end by itself.
  const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"") + KELVANOR_BINARY +
                              "\" --headless --frames 5 --seed 3 --home \"" + home.string() + "\" 2>/dev/null";
  std::string firstId;
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    fs::remove(home / "documents" / "kelvanor.log");  // the log appends; read this run's lines only
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string text;
    ASSERT_TRUE(pf::readFile((home / "documents" / "kelvanor.log").string(), text));
    // The missing language is expected in both runs, since nobody chooses one in a headless run.
    for (const char* line : {"NEW TEAM SETUP: YearID:7 ", "No language in DB", "gravAuth called"})
      EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("***DB ERROR**"), std::string::npos);
    const auto at = text.rfind("thePlayer.UniqueID=");
    ASSERT_NE(at, std::string::npos);
    // Takes the last mention up to the end of its line, label included; the label is the same in
    // both runs, so only the id can differ.
    const std::string id = text.substr(at, text.find('\n', at) - at);
    if (run == 1) firstId = id;
    else EXPECT_EQ(id, firstId);  // the same player row, not a new database
  }
  fs::remove_all(home);
}

}  // namespace
