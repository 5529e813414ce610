// The new player's test drive from the first-run screen to the offer list, driven
// by the scripted player's fingers: its seven stages, the slalom's end at -960 and
// the finish at -1840, and a game left clean behind it (no world, no hold).
#include "events/event_services.h"
#include "menu/menu_parts.h"
#include "menu_fixture.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "race/headless_race.h"
#include "race/scripted_driver.h"
#include "shell/dictionary.h"
#include "shell/startup.h"

using namespace kv;

namespace {

// Plays the whole test drive frame by frame, from the top menu to an accepted offer. The button
// DriverTestOK leads through the explanations of stages 1 to 3, 5 and 7, while the scripted driver
// steers the car through stages 4 and 6, with y falling as it moves ahead. The drive holds global
// state, namely eventHold, currEventType and the physics world, and the hand-over to the offers
// must give all of it back.
class TestDrive : public MenuWorld {
 protected:
  // Looked up anew on each call. The hand-over empties Event, so nothing may use this or the
  // helpers built on it after that.
  EventRecord& drive() { return objDriverTest.Event[eventTypeDriverTest]; }
  std::string explanation() { return drive().ExplanationTxt ? drive().ExplanationTxt->text() : ""; }
  std::string label() { return drive().DriveOK.Label ? drive().DriveOK.Label->text() : ""; }
  // Taps first, then runs one frame so that the stage has moved on before the caller looks. The
  // result tells whether the button took the tap.
  bool release() {
    const bool ok = pf::tapOn("DriverTestOK");
    runFrame();
    return ok;
  }
  // Drives on until the stage moves past `stage`; the car's y when it did.
  float driveThrough(int stage, ScriptedDriver& driver) {
    // The limit of 2000 frames keeps a stuck car from hanging the test; the caller's stage check
    // then fails.
    for (int i = 0; i < 2000 && drive().EventStage == stage; ++i) {
      driver.drive(eventTypeDriverTest);
      runFrame();
    }
    // Lifts the fingers, so that no held touch carries over into the next stage.
    driver.letGo();
    return drive().Cars[0].Sprite->y;
  }
};

TEST_F(TestDrive, SevenStagesFromTheFirstRunToTheOffers) {
  pf::setMultitouch(true);
  myGameStatus = gameStatusMainMenuTop;
  showMainMenu();
  // The loader must exist before the drive starts, as its group is shown and hidden during both
  // changes of screen.
  buildLoaderOverlay();
  ASSERT_GT(objMainMenu.DriverTestTeamIndex, 0);
  ASSERT_TRUE(startDriverTest());
  ASSERT_TRUE(runFramesUntil([] { return myGameStatus == gameStatusDriverTest; }, 10));
  EXPECT_FALSE(loaderGroup->isVisible);
  EXPECT_EQ(currEventType, eventTypeDriverTest);
  EXPECT_TRUE(eventHold);
  EXPECT_EQ(drive().EventStage, 1);
  EXPECT_EQ(drive().HeadingEmbTxt->text(), getText("Event:17"));
  EXPECT_EQ(explanation(), getText("Event:19"));
  EXPECT_EQ(label(), "OK");
  EXPECT_FALSE(drive().CountEmbTxt->effectivelyVisible()) << "no countdown, clock or lives in the test drive";
  EXPECT_FALSE(drive().TimerTxt->effectivelyVisible());
  EXPECT_FALSE(drive().LivesTxt->effectivelyVisible());
  EXPECT_EQ(pf::physics().bodyCount(), 12u) << "the track, the car and ten cones";

  ASSERT_TRUE(release());
  EXPECT_EQ(drive().EventStage, 2);
  EXPECT_EQ(explanation(), getText("Event:80"));
  EXPECT_EQ(label(), "OK");
  ASSERT_TRUE(release());
  EXPECT_EQ(drive().EventStage, 3);
  EXPECT_EQ(explanation(), getText("Event:81"));
  EXPECT_EQ(label(), "GO");
  ASSERT_TRUE(release());
  EXPECT_EQ(drive().EventStage, 4);
  EXPECT_FALSE(drive().IntroGroup->isVisible);

  ScriptedDriver driver;
  const float slalomEnd = driveThrough(4, driver);
  ASSERT_EQ(drive().EventStage, 5);
  // The car moves in steps and passes -960 somewhere within a frame, so only a range can be
  // checked.
  EXPECT_LT(slalomEnd, -960);
  EXPECT_GT(slalomEnd, -1840) << "the slalom ends well before the finish";
  EXPECT_FALSE(drive().atFinishLine);
  // The world stands still while the explanation is read; the car resumes from here in stage 6.
  EXPECT_FALSE(pf::physics().isRunning());
  EXPECT_EQ(explanation(), getText("Event:82"));
  EXPECT_EQ(label(), "GO");
  ASSERT_TRUE(release());
  EXPECT_EQ(drive().EventStage, 6);

  const float finish = driveThrough(6, driver);
  ASSERT_EQ(drive().EventStage, 7);
  // Unlike the slalom's end this is an exact place: the car has to stand on the line, not wherever
  // its last step took it.
  EXPECT_FLOAT_EQ(finish, -1840);
  EXPECT_FALSE(drive().Wheel.isActive);
  EXPECT_EQ(explanation(), getText("Event:49"));
  EXPECT_EQ(label(), "OK");

  ASSERT_TRUE(release());
  EXPECT_TRUE(loaderGroup->isVisible);
  release();  // a second release while the hand-over is on its way asks for nothing more
  ASSERT_TRUE(runFramesUntil([] { return myGameStatus == gameStatusMainMenuOffer; }, 30));
  EXPECT_TRUE(objDriverTest.Event.empty());
  EXPECT_FALSE(pf::physics().isStarted()) << "the drive's world goes with it";
  EXPECT_EQ(pf::physics().bodyCount(), 0u);
  EXPECT_FALSE(eventHold);
  EXPECT_EQ(currEventType, 0);
  EXPECT_FALSE(loaderGroup->isVisible);
  EXPECT_TRUE(objMainMenu.OfferDisplay[1].BgRect->effectivelyVisible()) << "on the offer list";
  // Gives a second unloading time to show itself by changing the status.
  for (int i = 0; i < 10; ++i) runFrame();
  EXPECT_EQ(myGameStatus, gameStatusMainMenuOffer) << "the unloader ran once";
  ASSERT_TRUE(tap("AcceptButton1"));
  EXPECT_EQ(myGameStatus, gameStatusMainMenu);
}

}  // namespace
