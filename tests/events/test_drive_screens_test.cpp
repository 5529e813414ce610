// The test drive on a tall phone: its track stands on the visible bottom, and so
// does everything laid on it (the car's start, the cones, the end of the slalom,
// the finish), so the scripted player drives the same road, stage by stage, as
// on a 2:3 screen, and the camera follows him the same way.
#include <algorithm>
#include <cmath>
#include <vector>

#include "events_fixture.h"
#include "platform/physics.h"
#include "race/scripted_driver.h"
#include "shell/dictionary.h"
#include "shell/load_app.h"

namespace {

// Places measured from the track's left edge and up from the visible bottom.
struct Spot {
  float x, up;
};

// What one whole drive left at each stage's start and end.
struct Drive {
  float B = 0, cameraCap = 0;  // the visible bottom; the camera's last offset up the track
  Spot start{}, slalomEnd{}, finish{}, finishLine{};
  float slalomEndOnScreen = 0;  // the car's height above the bottom, as the player sees it
  std::vector<Spot> cones, conesAtFinish;
  std::vector<float> camera;  // the track's offset, one entry per driven frame
  int slalomFrames = 0, chicaneFrames = 0, lives = 0;
};

class TestDriveScreens : public EventRace {
 protected:
  kv::EventRecord& drive() { return kv::objDriverTest.Event[kv::eventTypeDriverTest]; }

  Spot spotOf(const pf::DisplayObject& o, const Drive& d) { return {o.x - kv::virtualZeroX, d.B - o.y}; }

  void releaseOK() {
    ASSERT_TRUE(pf::tapOn("DriverTestOK"));
    kv::runFrame();
  }

  // Drives the stage the drive is in to its end; the frames it took.
  int driveStage(kv::ScriptedDriver& driver, Drive& d) {
    const int stage = drive().EventStage;
    int frames = 0;
    for (; frames < 2000 && drive().EventStage == stage; ++frames) {
      driver.drive(kv::eventTypeDriverTest);
      kv::runFrame();
      d.camera.push_back(drive().GroupPhysics->y);
    }
    driver.letGo();
    return frames;
  }

  // The whole drive on a screen of that pixel size and safe-area insets.
  Drive run(int pixelWidth, int pixelHeight, float topInset, float bottomInset) {
    const kv::ScreenMetrics m = kv::screenMetricsFor(pixelWidth, pixelHeight);
    kv::virtualZeroX = m.zeroX, kv::virtualZeroY = m.zeroY, kv::virtualWidth = m.width, kv::virtualHeight = m.height;
    kv::virtualTopInset = topInset, kv::virtualBottomInset = bottomInset;
    pf::setMultitouch(true);
    Drive d;
    d.B = m.zeroY + m.height;
    EXPECT_TRUE(kv::showDriverTest(kv::theTeamsByNum[kv::yearIDDefault][3].ID));
    kv::EventRecord& rec = drive();
    d.cameraCap = rec.BgHeight - m.height;
    const auto& car = *rec.Cars[0].Sprite;
    d.start = spotOf(car, d);
    d.finishLine = spotOf(*rec.FinishLine, d);
    for (const auto& cone : rec.Cones) d.cones.push_back(spotOf(*cone, d));
    for (int stage = 1; stage <= 3; ++stage) releaseOK();
    EXPECT_EQ(rec.EventStage, 4);
    kv::ScriptedDriver driver;
    d.slalomFrames = driveStage(driver, d);
    EXPECT_EQ(rec.EventStage, 5);
    d.slalomEnd = spotOf(car, d);
    d.slalomEndOnScreen = d.B - (car.y + rec.GroupPhysics->y);
    releaseOK();
    d.chicaneFrames = driveStage(driver, d);
    EXPECT_EQ(rec.EventStage, 7);
    d.finish = spotOf(car, d);
    for (const auto& cone : rec.Cones) d.conesAtFinish.push_back(spotOf(*cone, d));
    d.lives = rec.Lives;
    kv::destroyDriverTest();
    return d;
  }
};

TEST_F(TestDriveScreens, ATallPhoneDrivesTheSameRoadAsTheContentScreen) {
  struct Shape {
    const char* name;
    int pixelWidth, pixelHeight;
    float topInset, bottomInset;
  };
  const Drive content = run(640, 960, 0, 0);
  // The 2:3 screen drives the drive's own numbers: the car 36 above the bottom in
  // column 150, the rows of cones running up the road from 390 to 1050, the
  // slalom's end past -960 (1440 up) and the finish line at -1840 (2320 up).
  const float oneFrame = 300.0f / 30;  // more than the car covers in a tick
  EXPECT_FLOAT_EQ(content.start.x, 150);
  EXPECT_FLOAT_EQ(content.start.up, 36);
  ASSERT_EQ(content.cones.size(), 10u);
  EXPECT_FLOAT_EQ(content.cones[0].up - content.cones[9].up, 390 - 1050);
  EXPECT_GT(content.slalomEnd.up, 1440);
  EXPECT_LT(content.slalomEnd.up, 1440 + oneFrame);
  EXPECT_FLOAT_EQ(content.finishLine.up, 480 + 1840);
  EXPECT_FLOAT_EQ(content.finish.up, content.finishLine.up);

  for (const Shape& shape : {Shape{"9x16", 1080, 1920, 0, 0}, Shape{"9x19.5", 1080, 2340, 44, 34}}) {
    SCOPED_TRACE(shape.name);
    const Drive tall = run(shape.pixelWidth, shape.pixelHeight, shape.topInset, shape.bottomInset);
    ASSERT_GT(tall.B, content.B + 40) << "the tall phone shows more below the content";

    // The start, the cones and the finish line, relative to the road.
    EXPECT_FLOAT_EQ(tall.start.x, content.start.x);
    EXPECT_FLOAT_EQ(tall.start.up, content.start.up);
    EXPECT_FLOAT_EQ(tall.finishLine.up, content.finishLine.up);
    ASSERT_EQ(tall.cones.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
      SCOPED_TRACE("cone " + std::to_string(i + 1));
      EXPECT_FLOAT_EQ(tall.cones[i].x, content.cones[i].x);
      EXPECT_FLOAT_EQ(tall.cones[i].up, content.cones[i].up);
    }

    // The slalom ends at the same place of the road, the chicane on the line.
    EXPECT_GT(tall.slalomEnd.up, 1440);
    EXPECT_LT(tall.slalomEnd.up, 1440 + oneFrame);
    EXPECT_NEAR(tall.slalomEnd.x, content.slalomEnd.x, 2);
    EXPECT_FLOAT_EQ(tall.finish.up, content.finishLine.up);
    EXPECT_NEAR(tall.finish.x, content.finish.x, 2);

    // The stages take the scripted player as long, with the same knocks, and the
    // cones he pushed along end up where they do on the 2:3 screen.
    EXPECT_NEAR(tall.slalomFrames, content.slalomFrames, 2);
    EXPECT_NEAR(tall.chicaneFrames, content.chicaneFrames, 2);
    EXPECT_EQ(tall.lives, content.lives);
    for (size_t i = 0; i < 10; ++i) {
      SCOPED_TRACE("cone " + std::to_string(i + 1) + " at the finish");
      EXPECT_NEAR(tall.conesAtFinish[i].x, content.conesAtFinish[i].x, 2);
      EXPECT_NEAR(tall.conesAtFinish[i].up, content.conesAtFinish[i].up, 2);
    }

    // The camera: the car is as high on the screen when the slalom ends, and the
    // track slides the same way frame by frame until the tall phone, which shows
    // more of it, has the track's top at the top of its screen.
    EXPECT_NEAR(tall.slalomEndOnScreen, content.slalomEndOnScreen, 2);
    const size_t frames = std::min(tall.camera.size(), content.camera.size());
    ASSERT_GT(frames, 100u);
    for (size_t f = 0; f < frames; ++f) {
      if (content.camera[f] > tall.cameraCap - oneFrame) break;
      ASSERT_NEAR(tall.camera[f], content.camera[f], 2) << "frame " << f;
    }
    EXPECT_GT(tall.camera.back(), tall.cameraCap - oneFrame) << "up to the track's top";
    EXPECT_LE(tall.camera.back(), tall.cameraCap);
  }
}

// The OK bar's top strip lights with the bar while the finger is on it, and goes
// back when the touch is cancelled or ends; only the end moves the drive on.
TEST_F(TestDriveScreens, TheOKBarsTopStripLightsWithTheBar) {
  ASSERT_TRUE(kv::showDriverTest(kv::theTeamsByNum[kv::yearIDDefault][3].ID));
  kv::EventRecord& rec = drive();
  const pf::Color idle = rec.ButtonOKFiller->fill;
  const pf::Box bar = rec.DriveOK.Button->contentBounds();
  const float x = bar.x + bar.w / 2, y = bar.y + bar.h / 2;
  pf::injectTouch(pf::TouchPhase::Began, x, y, 2);
  EXPECT_NE(rec.ButtonOKFiller->fill, idle) << "lit at the start of the touch";
  pf::injectTouch(pf::TouchPhase::Cancelled, x, y, 2);
  EXPECT_EQ(rec.ButtonOKFiller->fill, idle) << "back when cancelled";
  EXPECT_EQ(rec.EventStage, 1);
  pf::injectTouch(pf::TouchPhase::Began, x, y, 2);
  EXPECT_NE(rec.ButtonOKFiller->fill, idle);
  pf::injectTouch(pf::TouchPhase::Ended, x, y, 2);
  EXPECT_EQ(rec.ButtonOKFiller->fill, idle) << "back when it ends";
  EXPECT_EQ(rec.EventStage, 2);
  kv::destroyDriverTest();
}

// A turn button held through the first bend spins the car round; let go facing
// back, it drives down the straight to the bottom of the track. Wherever it goes the
// player sees all of it, above the controls at the bottom of the screen.
TEST_F(TestDriveScreens, ASpunCarStaysWholeOnTheScreenAboveTheControls) {
  struct Shape {
    const char* name;
    int pixelWidth, pixelHeight;
    float topInset, bottomInset;
  };
  for (const Shape& shape : {Shape{"2x3", 640, 960, 0, 0}, Shape{"9x16", 1080, 1920, 0, 0},
                             Shape{"9x19.5", 1080, 2340, 44, 34}, Shape{"3x4", 1536, 2048, 0, 0}}) {
    SCOPED_TRACE(shape.name);
    const kv::ScreenMetrics m = kv::screenMetricsFor(shape.pixelWidth, shape.pixelHeight);
    kv::virtualZeroX = m.zeroX, kv::virtualZeroY = m.zeroY, kv::virtualWidth = m.width, kv::virtualHeight = m.height;
    kv::virtualTopInset = shape.topInset, kv::virtualBottomInset = shape.bottomInset;
    pf::setMultitouch(true);
    ASSERT_TRUE(kv::showDriverTest(kv::theTeamsByNum[kv::yearIDDefault][3].ID));
    kv::EventRecord& rec = drive();
    for (int stage = 1; stage <= 3; ++stage) releaseOK();
    kv::ScriptedDriver driver;
    Drive d;
    driveStage(driver, d);
    ASSERT_EQ(rec.EventStage, 5);
    if (textOf(rec.ModeButtonLabel) != kv::getText("Event:12")) {
      ASSERT_TRUE(pf::tapOn("DriveModeButton")) << "to the turn buttons";
    }
    releaseOK();
    ASSERT_EQ(rec.EventStage, 6);

    const pf::Box left = rec.LeftTurnButton.Image->contentBounds();
    pf::injectTouch(pf::TouchPhase::Began, left.x + left.w / 2, left.y + left.h / 2, 5);
    // Let go once the wheel has come round to face back down the track.
    auto target = [&] { return std::fmod(std::fmod(double(rec.Wheel.Image->rotation), 360.0) + 360.0, 360.0); };
    int frames = 0;
    for (; frames < 600 && !(frames > 40 && target() > 175 && target() < 185); ++frames) kv::runFrame();
    pf::injectTouch(pf::TouchPhase::Ended, left.x + left.w / 2, left.y + left.h / 2, 5);
    ASSERT_LT(frames, 600) << "the wheel came round";
    const auto* car = rec.Cars[0].Sprite.get();

    float controlsTop = kv::virtualZeroY + kv::virtualHeight;
    for (const auto* control : {static_cast<const pf::DisplayObject*>(rec.LeftTurnButton.Image.get()),
                                static_cast<const pf::DisplayObject*>(rec.RightTurnButton.Image.get()),
                                static_cast<const pf::DisplayObject*>(rec.BrakeButton.Image.get())})
      controlsTop = std::min(controlsTop, control->contentBounds().y);
    float lowest = -1e9f;
    for (int f = 0; f < 1000 && rec.EventStage == 6; ++f) {
      kv::runFrame();
      const pf::Box b = car->contentBounds();
      lowest = std::max(lowest, b.y + b.h);
      ASSERT_LE(b.y + b.h, controlsTop + 0.01f) << "frame " << f << ": the car under the controls";
      ASSERT_GE(b.y, kv::virtualZeroY) << "frame " << f << ": the car above the screen";
    }
    EXPECT_GT(lowest, controlsTop - 2) << "it drove all the way down";
    kv::destroyDriverTest();
  }
}

}  // namespace
