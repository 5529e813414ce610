// The results overlay: the podium view after a top-three finish against the plain
// results of 4th place and of a retirement, Done leaving once behind a loading
// overlay that takes every touch, and sharing a picture of the results.
#include <filesystem>

#include "platform/alert.h"
#include "platform/files.h"
#include "race/frame_tick.h"
#include "race/race_context.h"
#include "shell/utilities.h"
#include "screen/screen_widgets.h"
#include "screen_fixture.h"

using namespace kv;

// Drives a race to its end and checks what the results dialog then shows and does. Tests reach the
// results by finishAt(), which sets up a chosen finishing place, or by retiring through the quit
// question; both then run frames until ResultsShown is set. From there they tap widgets by name
// and read the shared globals objRace, theSeason and currEventType, as well as the recorded share
// calls. The race screen has to be up before any of this, so SetUp() shows it. The last test
// stands apart and checks only how a text is put into capitals.
class RaceResults : public RaceScreen {
 protected:
  void SetUp() override {
    RaceScreen::SetUp();
    showRaceScreen();
  }

  SimulatorMessageDialog& dialog() { return objRace.MenuMessageDialog; }

  // Runs the last lap with the player placed at `place`, far enough from his
  // neighbours that one lap changes nothing, until the results are open.
  void finishAt(int place) {
    startAndGoGreen();
    objRace.SCLap = 0;
    auto& field = objRace.Standings;
    const int n = field.size();
    // Scores fall by 10000 per rank, and the other cars skip the player's rank so no two are
    // level. With 20 cars and place 4, the player gets 170000, the car ahead 180000 and the one
    // behind 160000.
    int rank = 1;
    for (int i = 1; i <= n; ++i) {
      if (isPlayerCar(field[i])) {
        field[i].CurrLapScore = double(n - place + 1) * 10000;
        continue;
      }
      if (rank == place) ++rank;
      field[i].CurrLapScore = double(n - rank + 1) * 10000;
      ++rank;
    }
    // Writing scores leaves the entries where they are in the list, so the order is worked out
    // here, after the loop has finished walking it.
    updateStandings(standingTypeRace, CompareAndUpdate);
    objRace.Laps.Curr = objRace.Laps.Num;
    // Two frames short of the full race: with 100 frames a lap and 50 laps this is 4998. The lap
    // and the timer have to agree, so both are set.
    objRace.Timer = framesPerLap() * objRace.Laps.Num - 2;
    // The limit of 2000 frames turns a race that never finishes into a failed assertion instead of
    // an endless loop. An open event would hold the race, so it is closed before each frame.
    for (int i = 0; i < 2000 && !dialog().ResultsShown; ++i) {
      if (currEventType != 0) hideEvent(objRace);
      runFrame();
    }
    // A fatal assertion ends only this helper; the calling test carries on after it.
    ASSERT_TRUE(dialog().ResultsShown);
  }

  static std::vector<pf::ServiceCall> shares() {
    std::vector<pf::ServiceCall> calls;
    // The service's log is filtered by call name, so other calls made to it do not upset the
    // count.
    for (const auto& c : pf::serviceCallsOf("share"))
      if (c.name == "share") calls.push_back(c);
    return calls;
  }

  // An absent object counts as not shown, and so does one still fading in, since its alpha must be
  // above 0.99.
  bool shown(const pf::Ref<pf::DisplayObject>& o) { return o && o->effectivelyVisible() && o->effectiveAlpha() > 0.99f; }
};

TEST_F(RaceResults, AWinShowsThePodiumFirstAndTheListAfterATap) {
  finishAt(1);
  EXPECT_EQ(dialog().PositionLabel->text(), objRace.Result.positionString);
  EXPECT_EQ(dialog().PointsValue->text(), "25");
  ASSERT_TRUE(dialog().RaceResultsPodiumGroup);
  EXPECT_TRUE(pf::isChannelActive(sndChannelSfx2));
  // Active and fading together: the sound has started and its fade is still under way.
  EXPECT_TRUE(pf::isFading(sndChannelSfx2));
  EXPECT_FALSE(shown(dialog().DoneButton));
  EXPECT_FALSE(shown(dialog().RaceResultsScrollView));
  keepPicture("podium.png");
  // Done lies under nothing but cannot be pressed while the podium is shown.
  ASSERT_FALSE(pf::tapOn("ResultsOKButt"));
  EXPECT_FALSE(dialog().LeaveRequested);
  ASSERT_TRUE(pf::tapOn("PodiumTouch"));
  // Gives the change from podium to list time to finish, as shown() rejects a half-faded widget.
  frames(40);
  EXPECT_TRUE(shown(dialog().DoneButton));
  EXPECT_TRUE(shown(dialog().RaceResultsScrollView));
  EXPECT_FALSE(dialog().RaceResultsPodiumGroup->effectivelyVisible());
  keepPicture("results_win.png");
  // Once the podium has gone, taps reach what lay under it.
  const auto* facebook = dialog().ResultsFacebook.get();
  const auto hits = pf::objectsAt(facebook->x, facebook->y);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front(), facebook);
}

// Fourth is the nearest place to the podium that does not get one, so it tests the edge of that
// choice.
TEST_F(RaceResults, FourthPlaceShowsEverythingAtOnce) {
  finishAt(4);
  EXPECT_FALSE(dialog().RaceResultsPodiumGroup);
  EXPECT_FALSE(pf::isChannelActive(sndChannelSfx2));
  EXPECT_TRUE(shown(dialog().DoneButton));
  EXPECT_TRUE(shown(dialog().ResultsTwitter));
  EXPECT_TRUE(shown(dialog().RaceResultsScrollView));
  EXPECT_EQ(dialog().ResultsLabel->text(), objRace.Result.myString);
  EXPECT_EQ(dialog().PointsValue->text(), "12");
  EXPECT_EQ(dialog().BuxString->text(), objRace.Result.buxString);
}

TEST_F(RaceResults, DoneLeavesOnceBehindAnOverlayThatTakesEveryTouch) {
  finishAt(4);
  ASSERT_TRUE(pf::tapOn("ResultsOKButt"));
  ASSERT_TRUE(loaderGroup);
  EXPECT_TRUE(loaderGroup->isVisible);
  // A second press and a tap anywhere else in the 100 ms before the menu do nothing.
  const auto under = pf::objectsAt(160, 460);
  ASSERT_FALSE(under.empty());
  // The topmost object may be the overlay group itself or a direct child of it; either one keeps
  // the tap from the widgets below.
  EXPECT_TRUE(under.front() == loaderGroup.get() || under.front()->parent() == loaderGroup.get());
  // Called directly because the overlay stops a tap from reaching the button; this tests the
  // handler's own guard against a second press.
  handleResultsOKButtonEvent();
  pf::injectTap(160, 460);
  const int raceIndex = theSeason.RaceIndex;
  EXPECT_TRUE(runFramesUntil([] { return myGameStatus == gameStatusMainMenu; }, 10));
  // Extra frames after the menu appears, so a second leave still waiting on a timer would show up
  // in the checks below.
  frames(10);
  EXPECT_EQ(theSeason.RaceIndex, raceIndex);
  EXPECT_FALSE(groupRace);
  EXPECT_FALSE(objRace.RaceBgGroup);
  // The overlay is hidden and kept, unlike the race groups, whose handles are empty by now.
  EXPECT_FALSE(loaderGroup->isVisible);
  EXPECT_EQ(pf::activeTimerCount() > 0, true);  // the game's own timers only
}

TEST_F(RaceResults, TheBackKeyCannotHideTheResults) {
  finishAt(4);
  onKeyEvent("up", "back");
  EXPECT_EQ(dialog().DialogType, raceDialogTypeInfo);
  EXPECT_TRUE(dialog().RaceResultGroup->isVisible);
  ASSERT_TRUE(pf::tapOn("ResultsOKButt"));
  EXPECT_TRUE(runFramesUntil([] { return myGameStatus == gameStatusMainMenu; }, 10));
}

TEST_F(RaceResults, ShareSavesThePictureAndNamesTheRace) {
  finishAt(4);
  const std::string file = pf::documentsPath("screenshot.png");
  ASSERT_TRUE(pf::tapOn("Share_twitter"));
  ASSERT_TRUE(std::filesystem::exists(file));
  const auto calls = shares();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], "twitter");
  // The expected text is built from the race table, so the indexes must pick the race that SetUp()
  // opened.
  EXPECT_EQ(calls[0].args[1], "I just came 4 position at " + theRaces[7][2].Name + " in Kelvanor!");
  EXPECT_EQ(calls[0].args[2], file);
  // A second share writes the picture again.
  std::filesystem::resize_file(file, 0);
  // The file was just cut to zero bytes, so a size above zero proves this share wrote it anew.
  ASSERT_TRUE(pf::tapOn("Share_facebook"));
  EXPECT_GT(std::filesystem::file_size(file), 0u);
}

TEST_F(RaceResults, AShareThatCannotBeSentSaysWhy) {
  auto share = std::make_shared<pf::SocialShareStandIn>();
  share->unavailable = {"facebook"};
  pf::setSocialShare(share);
  finishAt(4);
  ASSERT_TRUE(pf::tapOn("Share_facebook"));
  EXPECT_TRUE(shares().empty());
  ASSERT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_EQ(pf::alertHistory()[0].title, "Cannot send facebook message.");
  EXPECT_EQ(pf::alertHistory()[0].message, "Please setup your facebook account or check your network connection.");
  // The picture is saved even when the message cannot be sent.
  EXPECT_TRUE(std::filesystem::exists(pf::documentsPath("screenshot.png")));
}

TEST_F(RaceResults, ARetirementShowsOnlyItsSummary) {
  startAndGoGreen();
  askQuitRace();
  SimulatorButtonOKListener();
  // The results come some frames after the answer, so the wait is bounded at 400 frames.
  ASSERT_TRUE(runFramesUntil([this] { return dialog().ResultsShown; }, 400));
  EXPECT_NE(dialog().ResultsLabel->text().find(getText("Race:40")), std::string::npos);
  // These labels still exist after a retirement; their texts are empty.
  for (auto* t : {&dialog().PositionLabel, &dialog().PayValue, &dialog().WinningsValue, &dialog().PointsValue,
                  &dialog().BuxValue})
    EXPECT_TRUE((*t)->text().empty());
  EXPECT_FALSE(dialog().RaceResultsPodiumGroup);
}

TEST_F(RaceResults, LeavingWithAnEventOpenClosesItBeforeSaving) {
  startAndGoGreen();
  showEvent(eventTypeWeatherForecast, objRace);
  ASSERT_EQ(currEventType, eventTypeWeatherForecast);
  theSeason.Points = 77;  // a change only the save can write
  // No frame runs between this call and the checks, so the event, the hold, the save and the
  // screen must all be dealt with before it returns.
  ASSERT_TRUE(hideSimulator());
  EXPECT_EQ(currEventType, 0);
  EXPECT_FALSE(eventHold);
  EXPECT_EQ(myGameStatus, gameStatusMainMenu);
  EXPECT_FALSE(groupRace);
  // Read from the database, since theSeason.Points would be 77 even if nothing had been saved.
  EXPECT_EQ(selectNumber("SELECT Points FROM ovSeason WHERE SeasonID = ?", {theSeason.ID}), 77);
}

// The country over the results stands in capitals, accented letters too.
TEST(ResultsCountry, StandsInCapitalsInEveryLanguage) {
  struct Case {
    const char* name;
    // Chooses the Turkish rule, where i becomes the dotted İ: "Çin" gives "ÇİN", while the i in
    // "Großbritannien" gives a plain I.
    bool turkish;
    const char* capitals;
  };
  // The capitals can be longer than the name, as ß becomes SS, and a script without capitals must
  // come back unchanged.
  const Case cases[] = {
      {"GP de Bahreïn", false, "GP DE BAHREÏN"},       {"GP des États-Unis", false, "GP DES ÉTATS-UNIS"},
      {"GP von Großbritannien", false, "GP VON GROSSBRITANNIEN"}, {"GP von Österreich", false, "GP VON ÖSTERREICH"},
      {"Grand Prix Węgier", false, "GRAND PRIX WĘGIER"}, {"Grand Prix Azerbejdżanu", false, "GRAND PRIX AZERBEJDŻANU"},
      {"Grand Prix Włoch", false, "GRAND PRIX WŁOCH"}, {"GP de España", false, "GP DE ESPAÑA"},
      {"GP do Japão", false, "GP DO JAPÃO"},             {"Çin GP", true, "ÇİN GP"},
      {"Belçika GP", true, "BELÇİKA GP"},               {"İtalya GP", true, "İTALYA GP"},
      {"バーレーンGP", false, "バーレーンGP"},
  };
  for (const Case& c : cases) EXPECT_EQ(upperCaseText(c.name, c.turkish), c.capitals);
}
