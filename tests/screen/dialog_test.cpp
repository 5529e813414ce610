// The screen dialog: how each of its five kinds looks, what OK and Cancel do to the
// race's hold and the sound, the retirement chain, and that nothing under an open
// dialog can be touched.
#include "events/event_services.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "race/widget_access.h"
#include "race/frame_tick.h"
#include "race/headless_race.h"
#include "race/race_finish.h"
#include "race/standings.h"
#include "screen_fixture.h"
#include "shell/dictionary.h"
#include "shell/utilities.h"

using namespace kv;

namespace {

struct DialogCase {
  int type;
  const char* heading;
  bool cancelShown;
  const char* okLabel;  // dictionary key, or nullptr for "OK"
  bool okOnTheRight;
  bool okReleasesHold;
};

const DialogCase kCases[] = {
    {raceDialogTypeInfo, "Race:16", false, nullptr, false, false},
    {raceDialogTypeQuit, "Race:17", true, nullptr, true, false},
    {raceDialogTypeQualQuit, "Race:48", true, nullptr, true, true},
    {raceDialogTypePause, "Race:18", false, "Race:19", false, true},
    {raceDialogTypeInfo2, "Race:16", false, nullptr, false, true},
};

}  // namespace

class ScreenDialog : public RaceScreen {
 protected:
  void SetUp() override {
    RaceScreen::SetUp();
    showRaceScreen();
  }
  SimulatorMessageDialog& dialog() { return objRace.MenuMessageDialog; }
  bool open() { return dialog().Group->isVisible; }
};

TEST_F(ScreenDialog, EachKindShowsItsHeadingButtonsAndLabel) {
  for (const auto& c : kCases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    showSimulatorMessageDialog(objRace, c.type, "message");
    const auto& d = dialog();
    EXPECT_TRUE(open());
    EXPECT_EQ(d.HeadingTxt->text(), getText(c.heading));
    EXPECT_EQ(d.MessageTxt->text(), "message");
    EXPECT_EQ(d.ButtonCancel->isVisible, c.cancelShown);
    EXPECT_EQ(d.ButtonCancelTxt->isVisible, c.cancelShown);
    EXPECT_EQ(d.ButtonLineVert->isVisible, c.cancelShown);
    EXPECT_EQ(d.ButtonOKLabel->text(), c.okLabel ? getText(c.okLabel) : "OK");
    EXPECT_FLOAT_EQ(d.ButtonOK->x, c.okOnTheRight ? d.xRight : d.xCenter);
    EXPECT_FLOAT_EQ(d.ButtonOK->width, c.okOnTheRight ? d.xWidth / 2 : d.xWidth);
    // Only the results show the overlay.
    EXPECT_EQ(d.RaceResultGroup->isVisible, c.type == raceDialogTypeInfo);
    SimulatorButtonCancelListener();
    setTextOf(dialog().ButtonOKLabel, "OK");
  }
}

TEST_F(ScreenDialog, OkAndCancelGiveBackTheHoldTheyFound) {
  for (const auto& c : kCases) {
    if (c.type == raceDialogTypeInfo || c.type == raceDialogTypeQuit) continue;  // they end the race
    SCOPED_TRACE("type " + std::to_string(c.type));
    for (bool ok : {true, false}) {
      eventHold = false;
      showSimulatorMessageDialog(objRace, c.type, "x");
      eventHold = true;  // what the pause and close buttons do after opening it
      ok ? SimulatorButtonOKListener() : SimulatorButtonCancelListener();
      EXPECT_FALSE(open());
      EXPECT_EQ(eventHold, !(ok ? c.okReleasesHold : true));
    }
  }
  // A notice over an open event leaves the event's hold in force.
  eventHold = true;
  showSimulatorMessageDialog(objRace, raceDialogTypeInfo2, "x");
  SimulatorButtonOKListener();
  EXPECT_TRUE(eventHold);
}

TEST_F(ScreenDialog, PauseHoldsTheRaceAndSoundUntilResumed) {
  startAndGoGreen();
  frames(20);
  pf::play(pf::makeSilentSound(10000), {.channel = sndChannelSfx});
  ASSERT_TRUE(pf::tapOn("Pause"));
  EXPECT_TRUE(eventHold);
  EXPECT_TRUE(pf::audioPaused());
  EXPECT_FALSE(pf::isChannelActive(sndChannelSfx));
  const int timer = objRace.Timer;
  frames(60);
  EXPECT_EQ(objRace.Timer, timer);
  ASSERT_TRUE(pf::tapOn("DialogOK"));
  EXPECT_FALSE(eventHold);
  EXPECT_FALSE(pf::audioPaused());
  EXPECT_EQ(dialog().ButtonOKLabel->text(), "OK");
  frames(1);
  EXPECT_EQ(objRace.Timer, timer + 1);
}

TEST_F(ScreenDialog, CloseThenCancelLeavesTheRaceAsItWas) {
  startAndGoGreen();
  frames(10);
  const double score = playerRaceEntry()->CurrLapScore;
  const int lap = objRace.Laps.Curr;
  ASSERT_TRUE(pf::tapOn("Close"));
  EXPECT_EQ(dialog().DialogType, raceDialogTypeQuit);
  EXPECT_EQ(dialog().MessageTxt->text(), getText("Race:22"));
  EXPECT_TRUE(eventHold);
  ASSERT_TRUE(pf::tapOn("DialogCancel"));
  EXPECT_FALSE(eventHold);
  EXPECT_FALSE(objRace.DNF);
  EXPECT_EQ(playerRaceEntry()->CurrLapScore, score);
  EXPECT_EQ(objRace.Laps.Curr, lap);
}

TEST_F(ScreenDialog, QuitOnLapFiveOfFiftyRetiresThePlayerAndRewardsOnce) {
  startAndGoGreen();
  objRace.Laps.Num = 50;
  objRace.Laps.Curr = 5;
  objRace.Laps.Actions = List1<LapActionEntry>(50);
  const int raceIndex = theSeason.RaceIndex;
  ASSERT_TRUE(pf::tapOn("Close"));
  ASSERT_TRUE(pf::tapOn("DialogOK"));
  const RaceStandingEntry* me = playerRaceEntry();
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->Outlap, 5);
  EXPECT_FALSE(isRunning(*me));
  EXPECT_TRUE(objRace.DNF);
  EXPECT_EQ(objRace.Laps.Curr, 51);
  EXPECT_EQ(objRace.Flag.Status, flagStatusChequered);
  EXPECT_EQ(playerStanding(standingTypeRace), objRace.Standings.size());
  for (int i = 1; i < objRace.Standings.size(); ++i) EXPECT_TRUE(isRunning(objRace.Standings[i]));
  EXPECT_TRUE(eventHold);  // the race is over; the hold ends with the screen
  EXPECT_TRUE(pf::idleTimerEnabled());
  // The back key asks again: a second yes rewards nothing more.
  onKeyEvent("up", "back");
  SimulatorButtonOKListener();
  EXPECT_EQ(theSeason.RaceIndex, raceIndex + 1);
  // The results follow once the rows are home and two seconds have passed.
  EXPECT_TRUE(runFramesUntil([] { return objRace.MenuMessageDialog.ResultsShown; }, 400));
  EXPECT_EQ(dialog().ResultsLabel->text(), objRace.Result.myString);
  EXPECT_TRUE(dialog().PositionLabel->text().empty());
}

TEST_F(ScreenDialog, BackKeyAsksToRetireWithoutHoldingTheRace) {
  startAndGoGreen();
  onKeyEvent("up", "back");
  EXPECT_TRUE(open());
  EXPECT_EQ(dialog().MessageTxt->text(), getText("Util:04"));
  EXPECT_FALSE(eventHold);
  const int timer = objRace.Timer;
  frames(5);
  EXPECT_EQ(objRace.Timer, timer + 5);
  SimulatorButtonCancelListener();
  EXPECT_FALSE(eventHold);
}

TEST_F(ScreenDialog, NothingUnderAnOpenDialogTakesATap) {
  frames(110);  // the intro has gone
  showSimulatorMessageDialog(objRace, raceDialogTypeInfo2, "notice");
  ASSERT_TRUE(pf::tapOn("Pause"));  // lands on the dim layer
  ASSERT_TRUE(pf::tapOn("Close"));
  ASSERT_TRUE(pf::tapOn("TickerRow1"));
  EXPECT_EQ(dialog().DialogType, raceDialogTypeInfo2);
  EXPECT_FALSE(eventHold);
  EXPECT_EQ(objRace.TickerMode, tickerModeTime);
  // A press that slides off OK before lifting does nothing.
  auto* ok = dialog().ButtonOK.get();
  pf::injectTouch(pf::TouchPhase::Began, ok->x, ok->y);
  EXPECT_EQ(ok->alpha, 1.0f);  // the pressed look
  pf::injectTouch(pf::TouchPhase::Moved, ok->x, ok->y - 100);
  pf::injectTouch(pf::TouchPhase::Ended, ok->x, ok->y - 100);
  EXPECT_TRUE(open());
  EXPECT_EQ(ok->alpha, 0.0f);
}

// The pause turned into the quit question by the back key: whichever answer is
// given, the audio the pause took comes back, and OK is labelled "OK" again.
TEST_F(ScreenDialog, APauseTurnedIntoTheQuitQuestionGivesTheAudioBack) {
  for (const char* answer : {"DialogCancel", "DialogOK"}) {
    SCOPED_TRACE(answer);
    startAndGoGreen();
    frames(5);
    ASSERT_TRUE(pf::tapOn("Pause"));
    ASSERT_TRUE(pf::audioPaused());
    onKeyEvent("up", "back");
    EXPECT_EQ(dialog().DialogType, raceDialogTypeQuit);
    EXPECT_EQ(dialog().ButtonOKLabel->text(), "OK");
    ASSERT_TRUE(pf::tapOn(answer));
    EXPECT_FALSE(open());
    EXPECT_FALSE(pf::audioPaused());
  }
}

// The back key's question lets the race run on, but no event opens under it: a
// stop due at the lap's opening instant waits for the next lap, and once the
// question is answered the pit sequence (the limiter first) opens and holds the race.
TEST_F(ScreenDialog, NoEventOpensUnderTheBackKeyQuestion) {
  startAndGoGreen();
  frames(5);
  const int lap = objRace.Laps.Curr;
  ASSERT_TRUE(requestPitStop(objRace, objRace.Standings[playerStanding(standingTypeRace)].Tyre.Index));
  onKeyEvent("up", "back");
  const int fpl = framesPerLap();
  // Past the opening instant of the stop's lap, with the question still open.
  ASSERT_TRUE(runFramesUntil([&] { return objRace.Timer > (lap + 1) * (fpl - 1); }, 2 * fpl));
  EXPECT_EQ(currEventType, 0);
  EXPECT_FALSE(eventHold);
  EXPECT_EQ(objRace.Event[eventTypePitStop].WarningSent, lap + 2);
  ASSERT_TRUE(pf::tapOn("DialogCancel"));
  EXPECT_FALSE(eventHold);
  ASSERT_TRUE(runFramesUntil([] { return currEventType == eventTypePitLimiter; }, 2 * fpl));
  EXPECT_EQ(objRace.Laps.Curr, lap + 2);
  EXPECT_TRUE(eventHold);
}

// An event that was open when the question came and ended under it leaves the
// race free when the question is answered; one still open keeps it held.
TEST_F(ScreenDialog, AnsweringTheQuestionHoldsTheRaceExactlyWhenAnEventIsOpen) {
  for (bool endsUnderTheQuestion : {true, false}) {
    SCOPED_TRACE(endsUnderTheQuestion ? "the stop ends under the question" : "the stop is still open");
    startAndGoGreen();
    showEvent(eventTypePitStop, objRace);
    ASSERT_EQ(currEventType, eventTypePitStop);
    onKeyEvent("up", "back");
    if (endsUnderTheQuestion) hideEvent(objRace);
    ASSERT_TRUE(pf::tapOn("DialogCancel"));
    EXPECT_EQ(eventHold, !endsUnderTheQuestion);
    hideEvent(objRace);
  }
}

// Retiring on the grid ends the race before it began: Start is gone and nothing
// opens the start lights over the finished race; the results follow.
TEST_F(ScreenDialog, RetiringBeforeTheStartLeavesNothingToStart) {
  ASSERT_EQ(objRace.Flag.Status, flagStatusStart);
  ASSERT_TRUE(pf::tapOn("Close"));
  ASSERT_TRUE(pf::tapOn("DialogOK"));
  EXPECT_EQ(objRace.Flag.Status, flagStatusChequered);
  EXPECT_FALSE(pf::tapOn("StartButton"));
  EXPECT_FALSE(startRace());
  EXPECT_TRUE(runFramesUntil([] { return objRace.MenuMessageDialog.ResultsShown; }, 400));
  EXPECT_NE(currEventType, eventTypeStart);
  EXPECT_EQ(objRace.Flag.Status, flagStatusChequered);
  EXPECT_EQ(objRace.Timer, 0);
  EXPECT_EQ(objRace.FinishCalls, 1);
}
