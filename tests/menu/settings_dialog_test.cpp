// The settings form opened from the season menu's cog: the two switches and the
// news-source switches, the volume sliders and their channels, the ways out of the
// form (each stores the preferences first), the outside links, and the backup
// status with a restore that leaves the game untouched when it fails.
#include <chrono>
#include <thread>

#include "menu/menu_parts.h"
#include "online/db_restore.h"
#include "platform/main_queue.h"
#include "menu_fixture.h"
#include "platform/settings.h"
#include "race/sound_volumes.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace {

using namespace kv;

// Opens the form through the season menu's cog, works its controls by name and compares what is
// displayed, what thePlayer or theNews holds in memory and what the database has stored. A switch
// or slider changes memory at once; the preferences reach the ovPlayer row when the form is left
// through one of its buttons. The dialog is one shared object that is laid out again for each
// kind, so tests close it between rounds and check that nothing of the form stays behind. A
// restore reports through the main queue, which the test has to drain itself.
class Settings : public SeasonMenuWorld {
 protected:
  // A failed assertion leaves only this helper, not the test that called it; the test is still
  // marked as failed.
  void openSettings() {
    ASSERT_TRUE(tap("SettingsCog"));
    ASSERT_TRUE(dialogOpen());
    ASSERT_EQ(dialog().OKType, menuDialogTypeSettings);
  }
  static std::string switchText(const CustomSwitch& s) { return text(s.Label); }
  // Compares the channels with each other instead of fixing a shade: green must be more than twice
  // red and twice blue. The colour can be retuned without touching the tests.
  static bool green(pf::Color c) { return c.g > 2 * c.r && c.g > 2 * c.b; }
  static bool red(pf::Color c) { return c.r > 2 * c.g && c.r > 2 * c.b; }
  // Reads the row and not thePlayer, so it tells a stored preference from one changed only in
  // memory.
  static double stored(const std::string& column) { return dbNumber("SELECT " + column + " FROM ovPlayer"); }
};

TEST_F(Settings, SwitchesShowTheStoredPreferenceAndATapThenOkStoresTheFlip) {
  // Only 1 counts as on. Odd values such as 2 and -1 show "OFF", and the first tap brings them to
  // 1, so a tap always leaves a proper 0 or 1.
  struct Case {
    int stored;
    const char* shows;
    int afterTap;
  } cases[] = {{0, "OFF", 1}, {1, "ON", 0}, {2, "OFF", 1}, {-1, "OFF", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Set in memory only, to show that the form reads thePlayer. In the last round the row still
    // holds 1 from the round before, yet -1 in memory must show "OFF".
    thePlayer.DrivePreference = thePlayer.SpeedPreference = c.stored;
    openSettings();
    EXPECT_EQ(switchText(dialog().onOffSwitchDrive), c.shows);
    EXPECT_EQ(switchText(dialog().onOffSwitchSpeed), c.shows);
    EXPECT_TRUE(std::string(c.shows) == "ON" ? green(dialog().onOffSwitchDrive.Rect->fill)
                                             : red(dialog().onOffSwitchDrive.Rect->fill));
    ASSERT_TRUE(tap("DriveSwitch"));
    ASSERT_TRUE(tap("SpeedSwitch"));
    EXPECT_EQ(thePlayer.DrivePreference, c.afterTap);  // in memory at once
    ASSERT_TRUE(tap("ButtonOK"));
    frames(1);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(stored("DrivePreference"), c.afterTap);
    EXPECT_EQ(stored("SpeedPreference"), c.afterTap);
    openSettings();  // opens again as stored
    EXPECT_EQ(switchText(dialog().onOffSwitchDrive), c.afterTap == 1 ? "ON" : "OFF");
    hideMenuDialog();
  }
}

TEST_F(Settings, ASwitchLooksFollowOnlyTheTwoStatesAndANewsSwitchWritesActive) {
  // Built without a parent group, so no dialog will clear it away and the test removes its group
  // when done.
  CustomSwitch s = createCustomSwitch(customSwitchTypeSpeed, nullptr, 100, 100);
  EXPECT_EQ(switchText(s), "OFF");  // new: red "OFF"
  EXPECT_FLOAT_EQ(s.Rect->width, 50);
  EXPECT_FLOAT_EQ(s.Rect->height, 30);
  s.State = 1;
  updateCustomSwitchState(s);
  EXPECT_EQ(switchText(s), "ON");
  s.State = 5;  // not a state: the look stays
  updateCustomSwitchState(s);
  EXPECT_EQ(switchText(s), "ON");
  s.Group.remove();

  // Source 2 is used by position below, so the list must be long enough before it is indexed.
  ASSERT_GE(theNews.Source.size(), 2);
  theNews.Source[2].Active = false;
  showMenuDialog(menuDialogTypeNewsSettings, "");
  EXPECT_EQ(switchText(dialog().NewsSourceSwitches[2]), "OFF");
  ASSERT_TRUE(tap("NewsSourceSwitch2"));
  EXPECT_TRUE(theNews.Source[2].Active);
  EXPECT_EQ(switchText(dialog().NewsSourceSwitches[2]), "ON");
  ASSERT_TRUE(tap("ButtonOK"));
  // The switch is named by the source's position in the list, but the row is looked up by the
  // source's own ID; the two need not be equal.
  EXPECT_EQ(dbNumber("SELECT Active FROM ovNewsSource WHERE NewsSourceID = " + std::to_string(theNews.Source[2].ID)),
            1);
}

TEST_F(Settings, SlidersSetTheVolumesAndTheirChannels) {
  // Gives the click something to play, so that an active UI channel can be observed without any
  // audible sound.
  sfxHolder.ClickSound = pf::makeSilentSound(200);
  struct Case {
    const char* slider;
    int value;
  } cases[] = {{"MusicSlider", 0}, {"MusicSlider", 37}, {"MusicSlider", 100},
               {"SfxSlider", 0},   {"SfxSlider", 60},   {"SfxSlider", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slider) + " " + std::to_string(c.value));
    // Stops a click left from the round before; otherwise the channel could still be active and
    // the check at the end of the round would prove nothing.
    pf::stop(sndChannelUI);
    // Both volumes and all channels start from the middle, so a slider that touches the other
    // one's side shows up as a value other than 50 or 0.5.
    thePlayer.MusicVolume = thePlayer.SfxVolume = 50;
    pf::setVolume(sndChannelBgMusic, 0.5);
    for (int ch : {sndChannelSfx, sndChannelSfx2, sndChannelUI, sndChannelSfxBg}) pf::setVolume(ch, 0.5);
    sliderListener({c.slider, c.value});
    const bool music = std::string(c.slider) == "MusicSlider";
    const double v = c.value;
    EXPECT_EQ(thePlayer.MusicVolume, music ? c.value : 50);
    EXPECT_EQ(thePlayer.SfxVolume, music ? 50 : c.value);
    EXPECT_DOUBLE_EQ(pf::getVolume(sndChannelBgMusic), music ? v / 100 : 0.5);
    for (int ch : {sndChannelSfx, sndChannelSfx2, sndChannelUI})
      EXPECT_DOUBLE_EQ(pf::getVolume(ch), music ? 0.5 : v / 100) << "channel " << ch;
    // The background effects channel runs at a quarter of the effects volume: slider value 60
    // gives 0.6 on the other three channels and 0.15 here.
    EXPECT_DOUBLE_EQ(pf::getVolume(sndChannelSfxBg), music ? 0.5 : v / 400);
    EXPECT_EQ(pf::isChannelActive(sndChannelUI), !music);  // the click, at the new volume
  }
  sliderListener({"RearWing", 10});  // another slider is not ours
  EXPECT_EQ(thePlayer.MusicVolume, 50);

  // The real slider: a touch on the track moves the volume, OK stores it, the
  // next opening shows it.
  openSettings();
  auto* slider = dialog().MusicSlider.get();
  ASSERT_TRUE(slider);
  EXPECT_EQ(slider->value(), 50);
  const pf::Box b = slider->contentBounds();
  // The slider translates the value 80 into a position on its track, so the tap does not depend on
  // the slider's size or place.
  pf::injectTap(slider->contentXFor(80), b.y + b.h / 2);
  EXPECT_EQ(thePlayer.MusicVolume, 80);
  ASSERT_TRUE(tap("ButtonOK"));
  EXPECT_EQ(stored("MusicVolume"), 80);
  frames(1);
  openSettings();
  EXPECT_EQ(dialog().MusicSlider->value(), 80);
}

TEST_F(Settings, EveryWayOutStoresThePreferencesFirst) {
  // The control's name is what the test taps; the kind is what must be open afterwards, and 0 also
  // serves as false in the branch below.
  struct Exit {
    const char* control;
    int opens;  // the kind shown next; 0 none
  } exits[] = {{"ButtonOK", 0},
               {"SettingsEditorButton", menuDialogTypeEditor},
               {"SettingsLanguageButton", menuDialogTypeLanguage},
               {"RestoreButton", menuDialogTypeBackup}};
  // The restore button is shown only while a restore is available, and the last round has to tap
  // it.
  thePlayer.RestoreAvailable = true;
  thePlayer.BackupFromID = "device-42";
  // Follows the expected value across the rounds, as each one flips the switch once more from
  // where the last one left it. Flipping by 1 - drive relies on a start of 0 or 1.
  int drive = thePlayer.DrivePreference;
  for (const Exit& e : exits) {
    SCOPED_TRACE(e.control);
    openSettings();
    ASSERT_TRUE(tap("DriveSwitch"));
    drive = 1 - drive;
    // Changes with every round, 11 and 10 in turn, so a value stored by the previous round cannot
    // pass for this one's.
    thePlayer.SfxVolume = 10 + drive;  // a slider moved as well
    ASSERT_TRUE(tap(e.control));
    EXPECT_EQ(stored("DrivePreference"), drive);
    EXPECT_EQ(stored("SfxVolume"), 10 + drive);
    if (e.opens) {
      EXPECT_TRUE(dialogOpen());
      EXPECT_EQ(dialog().OKType, e.opens);
      // The next kind opens in the same dialog, so the form's own group must be hidden beneath it.
      EXPECT_FALSE(dialog().SettingsGroup->isVisible);
    } else {
      frames(1);
      EXPECT_FALSE(dialogOpen());
    }
    hideMenuDialog();
  }
  showMenuDialog(menuDialogTypeBackup, "");
  EXPECT_EQ(text(dialog().ButtonCancelTxt), "Cancel");
}

TEST_F(Settings, RestoreIsOfferedOnlyWhenAvailableAndAFailedOneChangesNothing) {
  thePlayer.BackupStatus = false;
  // Both flags are set before opening, because the form takes its restore button and status from
  // them as it is built.
  thePlayer.RestoreAvailable = false;
  openSettings();
  EXPECT_FALSE(dialog().BackupRestoreButton->isVisible);
  EXPECT_EQ(text(dialog().BackupStatusTxt), "NO");
  EXPECT_TRUE(red(dialog().BackupStatus->fill));
  thePlayer.BackupStatus = true;  // the cloud answered meanwhile: a tap looks again
  ASSERT_TRUE(tap("BackupStatusButton"));
  EXPECT_EQ(text(dialog().BackupStatusTxt), "YES");
  EXPECT_TRUE(green(dialog().BackupStatus->fill));
  hideMenuDialog();

  thePlayer.RestoreAvailable = true;
  thePlayer.BackupFromID = "ABC-123";
  openSettings();
  ASSERT_TRUE(dialog().BackupRestoreButton->isVisible);
  ASSERT_TRUE(tap("RestoreButton"));
  ASSERT_EQ(dialog().OKType, menuDialogTypeBackup);
  EXPECT_EQ(text(dialog().HeadingTxt), "Backup");
  EXPECT_EQ(text(dialog().MessageTxt),
            "Are you sure you want to restore a backup from device ABC-123?\n\nThis will replace the current "
            "progress on this device. The app will exit after the restore and you will need to restart it.");
  // The size of the database file serves as a simple sign that the failed restore has not replaced
  // it.
  const auto before = std::filesystem::file_size(pf::documentsPath("OV.db"));
  ASSERT_TRUE(tap("ButtonOK"));
  frames(2);
  EXPECT_EQ(text(dialog().MessageTxt), "Sit tight, getting backup from ABC-123");
  // The stand-in store holds no backup of that device: the restore says so and the game goes on.
  for (int i = 0; i < 2000 && restoreInProgress(); ++i) {
    // The restore's result arrives as work for the main queue, so without draining it here
    // restoreInProgress would not end. The loop gives up after 2000 rounds of 2 ms, at least four
    // seconds.
    pf::drainMainQueue();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Separates a restore that never finished from one that finished with the wrong message.
  ASSERT_FALSE(restoreInProgress());
  frames(2);
  ASSERT_TRUE(dialogOpen());
  EXPECT_EQ(dialog().OKType, menuDialogTypeInfo);
  EXPECT_EQ(text(dialog().MessageTxt), "Backup response error code: 404");
  EXPECT_TRUE(std::filesystem::exists(pf::documentsPath("OV.db")));
  // A failed restore leaves no second database behind, and the status below shows that the game is
  // still in the season menu instead of exiting.
  EXPECT_FALSE(std::filesystem::exists(pf::documentsPath("OV-backup.db")));
  EXPECT_EQ(std::filesystem::file_size(pf::documentsPath("OV.db")), before);
  EXPECT_EQ(myGameStatus, gameStatusMainMenu);
}

// Takes the place of the platform's browser and keeps the addresses in the order they were opened,
// so nothing leaves the test.
class RecordingBrowser : public pf::WebBrowser {
 public:
  void open(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

TEST_F(Settings, LinksOpenTheirSettingsAddressesOncePerTap) {
  // Shared ownership lets the test read the list after handing the browser to the platform.
  auto browser = std::make_shared<RecordingBrowser>();
  pf::setWebBrowser(browser);
  pf::setSetting("web.feedback", "https://feedback.example.org/kv");
  pf::setSetting("web.site", "https://www.example.org/");
  pf::setSetting("web.social", "http://social.example.org/kelvanor");
  openSettings();
  // Each tap must add exactly one address, in this order. The privacy page has no setting here: it
  // is the site's address followed by "privacy/".
  for (const char* link : {"FeedbackLink", "WebsiteLink", "SocialLink", "PrivacyButton"}) ASSERT_TRUE(tap(link));
  EXPECT_EQ(browser->opened, (std::vector<std::string>{"https://feedback.example.org/kv", "https://www.example.org/",
                                                       "http://social.example.org/kelvanor",
                                                       "https://www.example.org/privacy/"}));
  // Only web addresses leave the game.
  pf::setSetting("web.social", "file:///etc/passwd");
  // The tap itself succeeds, but a file address is turned down: the list stays at four and the
  // form stays open.
  ASSERT_TRUE(tap("SocialLink"));
  EXPECT_EQ(browser->opened.size(), 4u);
  EXPECT_TRUE(dialogOpen());
  // Drops the addresses set above, so later tests do not inherit them.
  pf::resetSettings();
}

TEST_F(Settings, LeavingForTheTopMenuClosesTheFormAndTheNextKindOpensWithItsOwnLayout) {
  thePlayer.Language = "en";
  userAckVersion = true;  // the top menu asks nothing
  openSettings();
  // The release of the back key leads from the season menu to the top menu, and the open form has
  // to close on the way.
  onKeyEvent("up", "back");
  EXPECT_EQ(myGameStatus, gameStatusMainMenuTop);
  EXPECT_FALSE(dialogOpen());
  // An info message must bring its own height and hide the settings group, even though the
  // settings form was the last to use this dialog.
  showMenuDialog(menuDialogTypeInfo, "hello");
  EXPECT_FLOAT_EQ(dialog().DialogPane->height, 250);
  EXPECT_FALSE(dialog().SettingsGroup->isVisible);
}

}  // namespace
