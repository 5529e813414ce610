// Whole drives of the driving challenges, driven by the scripted player through
// the controls as a player's fingers would: grades, lives, determinism.
#include "events_fixture.h"
#include "events/driving_rules.h"
#include "events/event_rules.h"
#include "race/scripted_driver.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "screen/screen_services.h"
#include "shell/load_app.h"
#include <cmath>

namespace {

class Drive : public EventRace {
 protected:
  void SetUp() override {
    EventRace::SetUp();
    pf::setMultitouch(true);  // as the game starts: one finger steers while another brakes
  }
  // Builds the challenge of that type on the shown race and opens it.
  kv::EventRecord& open(int type, int variant = 1) {
    if (type == kv::eventTypeChicane || type == kv::eventTypeHairpin) {
      kv::objRace.DriveChallenge = type;
      kv::createEvent(kv::thePlayer.Team, type, kv::objRace, {}, 160, 240, variant);
    }
    kv::showEvent(type, kv::objRace);
    return event(type);
  }
  // Runs whole frames (clock, physics, the tick) with the scripted driver at the
  // controls until the event closes; the frames it took.
  int driveToEnd(int type, kv::ScriptedDriver& driver, int maxFrames = 1000) {
    int frames = 0;
    while (kv::currEventType == type && frames < maxFrames) {
      driver.drive(type);
      kv::runFrame();
      ++frames;
    }
    driver.letGo();
    return frames;
  }
};

// The scripted player's fingers on separate ids: the wheel, the brake, the limiter.
TEST_F(Drive, PassingChicanesEarnAGoodGradeWithEveryLife) {
  for (int variant : {1, 2}) {
    SCOPED_TRACE("chicane " + std::to_string(variant));
    showRaceOf();
    me().NewScoreDelta = 0;
    kv::EventRecord& rec = open(kv::eventTypeChicane, variant);
    kv::ScriptedDriver driver;
    driveToEnd(kv::eventTypeChicane, driver);
    EXPECT_EQ(rec.Lives, 5);
    EXPECT_TRUE(me().NewScoreDelta == 10 || me().NewScoreDelta == 5) << me().NewScoreDelta;
    EXPECT_EQ(pf::physics().bodyCount(), 0u) << "closing takes every body out of the world";
  }
}

TEST_F(Drive, TheLimiterHandsOverToThePitStopInTheSameTick) {
  showRaceOf();
  me().NewScoreDelta = 0;
  kv::EventRecord& rec = open(kv::eventTypePitLimiter);
  kv::ScriptedDriver driver;
  int closedAt = 0;
  for (int frames = 0; frames < 1000 && kv::currEventType == kv::eventTypePitLimiter; ++frames) {
    driver.drive(kv::eventTypePitLimiter);
    kv::runFrame();
    closedAt = rec.Timer;
  }
  driver.letGo();
  ASSERT_EQ(kv::currEventType, kv::eventTypePitStop) << "the stop opens as the limiter closes";
  EXPECT_TRUE(kv::eventHold);
  EXPECT_EQ(closedAt, rec.FinishTime + 132);
  EXPECT_TRUE(rec.SpeedLimited);
  EXPECT_LE(rec.FinishingSpeed, 80);
  const int limiterGrade = me().NewScoreDelta;
  EXPECT_GE(limiterGrade, 5);
  // The stop's own grade adds to the limiter's, both pending for the next lap.
  for (int frames = 0; frames < 1000 && kv::currEventType == kv::eventTypePitStop; ++frames) {
    if (shown(event(kv::eventTypePitStop).PitTapper)) pf::tapOn("PitTapper");
    kv::runFrame();
  }
  const std::string verdict = textOf(event(kv::eventTypePitStop).FinishTxt2);
  const int stopGrade = verdict == kv::getText("Event:44") ? 10 : verdict == kv::getText("Event:45") ? 5
                        : verdict == kv::getText("Event:46") ? 3 : verdict == kv::getText("Event:47") ? 1 : -5;
  EXPECT_EQ(me().NewScoreDelta, limiterGrade + stopGrade);
}

// A driver weaving hard from wall to wall (the wheel swung between 80 and 280
// every second) crashes again and again: each loss at least two whole seconds of
// the game's clock after the last, and the fifth ends the run in that tick.
TEST_F(Drive, CrashingOutEndsTheRunAtTheFifthLife) {
  showRaceOf();
  me().NewScoreDelta = 0;
  kv::EventRecord& rec = open(kv::eventTypeChicane);
  std::vector<double> losses;
  int lives = 5;
  while (kv::currEventType == kv::eventTypeChicane && rec.Timer < 800) {
    if (rec.IntroDone) rec.Wheel.Image->rotation = (rec.Timer / 30) % 2 ? 80 : 280;
    kv::runFrame();
    if (rec.Lives != lives) {
      lives = rec.Lives;
      losses.push_back(pf::clock().nowMs());
      if (lives == 0) {
        EXPECT_EQ(rec.FinishTime, rec.Timer) << "the fifth loss ends the run that tick";
        EXPECT_EQ(textOf(rec.FinishTxt1), kv::getText("Event:53"));
        EXPECT_EQ(textOf(rec.FinishTxt2), kv::getText("Event:54"));
      }
    }
  }
  ASSERT_EQ(losses.size(), 5u) << "all five lives lost";
  for (size_t i = 1; i < losses.size(); ++i) EXPECT_GE(losses[i] - losses[i - 1], 1000.0) << "loss " << i + 1;
  for (size_t i = 1; i < losses.size(); ++i)
    EXPECT_GE(std::floor(losses[i] / 1000) - std::floor(losses[i - 1] / 1000), 2) << "two whole seconds on";
  EXPECT_EQ(me().NewScoreDelta, -8);
}

// Held against the avoid road's right wall until the fifth life goes: the run ends
// in contact, with the world paused, and the red of that contact goes with it.
TEST_F(Drive, ARunEndingInContactLeavesNothingTintedRed) {
  showRaceOf();
  kv::thePlayer.DriveMode = kv::driveModeSteer;
  kv::EventRecord& rec = open(kv::eventTypeAvoid);
  while (kv::currEventType == kv::eventTypeAvoid && rec.FinishTime == 0) {
    if (rec.IntroDone) rec.Wheel.Image->rotation = 90;
    kv::runFrame();
  }
  ASSERT_EQ(rec.Lives, 0) << "the run ended at a contact";
  kv::runFrame();
  const pf::Color white{255, 255, 255, 255};
  EXPECT_EQ(rec.Cars[0].Sprite->tint, white);
  for (const auto& seg : rec.RoadSegments)
    for (const auto& wall : {seg.LeftRect, seg.RightRect})
      EXPECT_TRUE(wall->fill.r == 255 && wall->fill.g == 255 && wall->fill.b == 255) << "a wall left red";
}

// The tracks stand on the screen's visible bottom, and so do their start and
// finish: on a tall phone the car starts where it does on a 2:3 screen, relative
// to the art (on the road, not in the hairpin's wall), and drives the same run.
TEST_F(Drive, ATallScreenDrivesTheSameTrackAsTheContentScreen) {
  struct Run {
    float startAboveBottom, finishAboveBottom, startX;
    int livesAtGo, finish, lives;
  };
  auto run = [&](int pixelWidth, int pixelHeight, int type) {
    const kv::ScreenMetrics m = kv::screenMetricsFor(pixelWidth, pixelHeight);
    kv::virtualZeroX = m.zeroX, kv::virtualZeroY = m.zeroY, kv::virtualWidth = m.width, kv::virtualHeight = m.height;
    const float B = m.zeroY + m.height;
    showRaceOf();
    kv::EventRecord& rec = open(type);
    const auto* car = rec.Cars[0].Sprite.get();
    Run r{B - car->y, B - rec.FinishLine->y, car->x - m.zeroX, 0, 0, 0};
    kv::ScriptedDriver driver;
    while (kv::currEventType == type && !rec.FinishTime) {
      driver.drive(type);
      kv::runFrame();
      if (rec.Timer == kv::kPlayStart) r.livesAtGo = rec.Lives;
    }
    driver.letGo();
    r.finish = rec.FinishTime;
    r.lives = rec.Lives;
    kv::hideSimulator();
    return r;
  };
  for (int type : {kv::eventTypeChicane, kv::eventTypeHairpin, kv::eventTypePitLimiter}) {
    SCOPED_TRACE("type " + std::to_string(type));
    const Run content = run(640, 960, type), tall = run(1080, 2340, type);
    EXPECT_FLOAT_EQ(tall.startAboveBottom, content.startAboveBottom);
    EXPECT_FLOAT_EQ(tall.finishAboveBottom, content.finishAboveBottom);
    EXPECT_FLOAT_EQ(tall.startX, content.startX);
    EXPECT_EQ(tall.livesAtGo, 5) << "no life lost before the start";
    EXPECT_EQ(tall.lives, content.lives);
    EXPECT_NEAR(tall.finish, content.finish, 2);
  }
}

TEST_F(Drive, OneSeedAndOneInputDriveTheSameRun) {
  struct Run {
    int finish, lives;
    int delta;
    float x, y, rotation;
  };
  auto run = [&] {
    pf::rng().seed64(42);
    showRaceOf();
    me().NewScoreDelta = 0;
    kv::EventRecord& rec = open(kv::eventTypeAvoid);
    kv::ScriptedDriver driver;
    Run r{};
    while (kv::currEventType == kv::eventTypeAvoid) {
      driver.drive(kv::eventTypeAvoid);
      kv::runFrame();
      if (rec.FinishTime && !r.finish) {
        r = {rec.FinishTime, rec.Lives, me().NewScoreDelta, rec.Cars[0].Sprite->x, rec.Cars[0].Sprite->y,
             rec.Cars[0].Sprite->rotation};
      }
    }
    driver.letGo();
    return r;
  };
  const Run a = run(), b = run();
  EXPECT_EQ(a.finish, b.finish);
  EXPECT_EQ(a.lives, b.lives);
  EXPECT_EQ(a.delta, b.delta);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.rotation, b.rotation);
}

// The limiter is kept and shown before every stop: a wet lap's grip and rain, and
// its last run's speed, do not carry over to a dry one.
TEST_F(Drive, TheLimiterShownAgainStartsAfresh) {
  showRaceOf();
  kv::objRace.Laps.Curr = 1;
  kv::objRace.Weather.CurrentType = 7;
  auto& forecast = kv::objRace.Weather.LapForecast;
  for (int lap = 1; lap <= forecast.size(); ++lap) forecast[lap] = 7;
  kv::EventRecord& rec = open(kv::eventTypePitLimiter);
  EXPECT_DOUBLE_EQ(rec.Cars[0].drift, kv::kWetDrift);
  EXPECT_TRUE(shown(rec.WetLookImg));
  kv::ScriptedDriver driver;
  while (kv::currEventType == kv::eventTypePitLimiter) {
    driver.drive(kv::eventTypePitLimiter);
    kv::runFrame();
  }
  driver.letGo();
  kv::hideEvent(kv::objRace);  // the stop that followed
  EXPECT_EQ(pf::physics().bodyCount(), 0u);
  kv::objRace.Weather.CurrentType = 2;
  for (int lap = 1; lap <= forecast.size(); ++lap) forecast[lap] = 2;
  kv::showEvent(kv::eventTypePitLimiter, kv::objRace);
  EXPECT_DOUBLE_EQ(rec.Cars[0].drift, 0.00395);
  EXPECT_FALSE(shown(rec.WetLookImg));
  EXPECT_EQ(rec.Speed, 0);
  EXPECT_EQ(rec.FinishingSpeed, 0);
  EXPECT_EQ(textOf(rec.SpeedTxt), "0 km/h");
  EXPECT_FALSE(rec.SpeedLimited);
  EXPECT_DOUBLE_EQ(rec.Cars[0].maxSpeed, 240);
  EXPECT_DOUBLE_EQ(rec.Cars[0].vVelocity.magnitude(), 0);
  EXPECT_DOUBLE_EQ(rec.Cars[0].vLateralV.magnitude(), 0);
  EXPECT_EQ(pf::physics().bodyCount(), 2u) << "the track and the car, added again";
  EXPECT_NEAR(rec.Cars[0].Body.mass(), kv::kCarMass, 1e-4) << "the calibrated car";
}

// Leaving the race in the middle of a challenge closes it: no body stays, and the
// removed challenge is never stepped again.
TEST_F(Drive, QuittingMidChallengeLeavesNothingBehind) {
  showRaceOf();
  kv::EventRecord& rec = open(kv::eventTypeChicane);
  kv::ScriptedDriver driver;
  for (int i = 0; i < 250; ++i) {
    driver.drive(kv::eventTypeChicane);
    kv::runFrame();
  }
  driver.letGo();
  ASSERT_TRUE(rec.IntroDone);
  kv::hideSimulator();
  EXPECT_EQ(pf::physics().bodyCount(), 0u);
  EXPECT_EQ(kv::currEventType, 0);
  EXPECT_FALSE(kv::eventHold);
  kv::runFrame();
}

}  // namespace
