// The driving challenges' controls and car marks, from the rules' own numbers: the
// skid-mark pool, the limiter button, the mode button, the wheel's touch area and
// the countdown on the intro panel.
#include "database/db_access.h"
#include "events/event_rules.h"
#include "events_fixture.h"
#include "race/season_store.h"
#include "shell/dictionary.h"
#include "shell/load_app.h"

namespace {

using namespace kv;

class DrivingControls : public EventRace {
 protected:
  EventRecord& open(int type) {
    showRaceOf();
    if (type == eventTypeChicane || type == eventTypeHairpin) {
      objRace.DriveChallenge = type;
      createEvent(thePlayer.Team, type, objRace, {}, 160, 240, 1);
    }
    showEvent(type, objRace);
    return event(type);
  }
  static void touch(const pf::DisplayObject& o, pf::TouchPhase phase, int id = 3) {
    const pf::Box b = o.contentBounds();
    pf::injectTouch(phase, b.x + b.w / 2, b.y + b.h / 2, id);
  }
  static int marksShown(const EventRecord& rec) {
    int n = 0;
    for (const SkidMark& m : rec.SkidMarks) n += m.Image->isVisible && m.Status == 1;
    return n;
  }
};

// Sideways faster than 50 the car skids and lays one mark a tick from a pool of 40;
// the first tick with grip takes them all away.
TEST_F(DrivingControls, ASkidLaysAtMostFortyMarksAndGripClearsThemAll) {
  EventRecord& rec = open(eventTypeChicane);
  ASSERT_EQ(rec.SkidMarks.size(), 40u);
  EXPECT_EQ(marksShown(rec), 0);
  stepEvent(kPlayStart);
  ASSERT_TRUE(rec.IntroDone);
  DrivingCar& car = rec.Cars[0];
  auto tickSliding = [&](float sideways) {
    car.Sprite->rotation = 0;  // heading up the screen: sideways is x
    car.Body.setLinearVelocity(sideways, -100);
    stepEvent(1);
  };
  for (int tick = 1; tick <= 45; ++tick) {
    tickSliding(120);
    ASSERT_TRUE(car.isSkidding) << "tick " << tick;
    ASSERT_EQ(marksShown(rec), std::min(tick, 40)) << "tick " << tick;
  }
  tickSliding(20);
  tickSliding(20);
  EXPECT_FALSE(car.isSkidding);
  EXPECT_EQ(marksShown(rec), 0);
  for (const SkidMark& m : rec.SkidMarks) EXPECT_FALSE(m.Image->isVisible);
}

// A touch engages the limiter only at a shown speed of 80 or less; once engaged it
// stays so, the car's top speed held at 80.
TEST_F(DrivingControls, TheLimiterButtonRefusesAbove80AndStaysEngaged) {
  EventRecord& rec = open(eventTypePitLimiter);
  DrivingCar& car = rec.Cars[0];
  const pf::Color solidGreen{0, 255, 0, 255};
  rec.Speed = 81;
  touch(*rec.PitLimiter, pf::TouchPhase::Began);
  touch(*rec.PitLimiter, pf::TouchPhase::Ended);
  EXPECT_FALSE(rec.SpeedLimited) << "81 is over the limit";
  EXPECT_DOUBLE_EQ(car.maxSpeed, 240);
  EXPECT_NE(rec.SpeedBg->fill, solidGreen);

  rec.Speed = 80;
  touch(*rec.PitLimiter, pf::TouchPhase::Began);
  EXPECT_TRUE(rec.SpeedLimited) << "any touch at 80 engages it";
  EXPECT_DOUBLE_EQ(car.maxSpeed, 80);
  EXPECT_EQ(rec.SpeedBg->fill, solidGreen);
  EXPECT_FLOAT_EQ(rec.SpeedBg->alpha, 1);
  touch(*rec.PitLimiter, pf::TouchPhase::Ended);

  rec.Speed = 95;
  touch(*rec.PitLimiter, pf::TouchPhase::Began);
  touch(*rec.PitLimiter, pf::TouchPhase::Ended);
  EXPECT_TRUE(rec.SpeedLimited);
  EXPECT_DOUBLE_EQ(car.maxSpeed, 80);
}

// The mode button swaps the turn buttons for the wheel and back, the pedal moving
// with them; the choice is the player's and reaches the player row.
TEST_F(DrivingControls, TheModeButtonSwitchesTheControlsAndThePlayerKeepsTheChoice) {
  thePlayer.DriveMode = driveModeTilt;
  EventRecord& rec = open(eventTypeChicane);
  const float L = virtualZeroX;
  struct Look {
    const char* caption;
    std::string frame;
    int mode;
    bool wheel;
    float pedalX;
  };
  const Look buttons{"Event:12", "2", driveModeTilt, false, L + virtualWidth / 2};
  const Look wheel{"Event:13", "1", driveModeSteer, true, L + 45};
  auto expectLook = [&](const Look& look) {
    EXPECT_EQ(textOf(rec.ModeButtonLabel), getText(look.caption));
    EXPECT_EQ(rec.ModeButtonSprite->sequence(), look.frame);
    EXPECT_EQ(thePlayer.DriveMode, look.mode);
    EXPECT_EQ(rec.Wheel.Image->isVisible, look.wheel);
    EXPECT_EQ(rec.LeftTurnButton.Image->isVisible, !look.wheel);
    EXPECT_EQ(rec.RightTurnButton.Image->isVisible, !look.wheel);
    EXPECT_FLOAT_EQ(rec.BrakeButton.Image->x, look.pedalX);
  };
  expectLook(buttons);
  for (const Look* next : {&wheel, &buttons, &wheel}) {
    ASSERT_TRUE(pf::tapOn("DriveModeButton"));
    expectLook(*next);
  }
  ASSERT_TRUE(savePlayer());
  EXPECT_EQ(selectRows("SELECT DriveMode FROM ovPlayer").at(0).integer("DriveMode"), driveModeSteer);
}

// The wheel's touch area is 190 wide and 120 less the bottom safe-area inset high,
// its lower edge on that inset; the pit limiter's countdown stands 50 lower than the
// others, and every countdown is embossed.
TEST_F(DrivingControls, TheWheelsTouchAreaAndTheCountdownStandWhereTheyShould) {
  struct Shape {
    const char* name;
    int pixelWidth, pixelHeight;
    float bottomInset;
  };
  for (const Shape& shape : {Shape{"2x3", 640, 960, 0}, Shape{"9x19.5", 1080, 2340, 34}}) {
    SCOPED_TRACE(shape.name);
    const ScreenMetrics m = screenMetricsFor(shape.pixelWidth, shape.pixelHeight);
    virtualZeroX = m.zeroX, virtualZeroY = m.zeroY, virtualWidth = m.width, virtualHeight = m.height;
    virtualBottomInset = shape.bottomInset;
    EventRecord& chicane = open(eventTypeChicane);
    const pf::Box area = chicane.Wheel.TouchArea->contentBounds();
    EXPECT_FLOAT_EQ(area.w, 190);
    EXPECT_FLOAT_EQ(area.h, 120 - shape.bottomInset);
    EXPECT_FLOAT_EQ(area.y + area.h, m.zeroY + m.height - shape.bottomInset);
    EXPECT_FLOAT_EQ(area.x + area.w, m.zeroX + m.width);
    const float chicaneCount = chicane.CountEmbTxt->y;
    EXPECT_TRUE(chicane.CountEmbTxt->embossed);
    hideEvent(objRace);
    EventRecord& limiter = open(eventTypePitLimiter);
    EXPECT_FLOAT_EQ(limiter.CountEmbTxt->y - chicaneCount, 50);
    EXPECT_TRUE(limiter.CountEmbTxt->embossed);
    hideSimulator();
  }
}

}  // namespace
