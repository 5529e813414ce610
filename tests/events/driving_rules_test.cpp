// The driving challenges' rules as tables: grades at every boundary, the avoid
// challenge's lines, the clocks, steering input, torque, drive force, the vector
// record and the collision outlines.
#include <gtest/gtest.h>

#include <cmath>

#include "events/drive_vector.h"
#include "events/driving_rules.h"
#include "events/event_rules.h"
#include "physics/outline_modules.h"
#include "shell/dictionary.h"

using namespace kv;

namespace {

// Calls the driving rules as plain functions, with no race staged, and compares the results with
// tables whose rows mostly sit just on either side of a limit. Times are counted in ticks, 33 to
// the second, so 462 ticks read as 14.00. Expected texts go through this dictionary lookup, so a
// grade test pins which key was chosen and how the line is put together, not the wording itself.
// The car-model checks pass rates and top speeds as arguments and need no shared state, while the
// outline checks load modules by name and repeat one load to catch changes left behind by the
// first.
std::string t(const char* key) { return getText(key); }

// The limits are distances in ticks above the base, not percentages: 0 earns 10, 1 to 3 earn 5, 4
// to 7 earn 3, 8 to 16 earn 1, and 17 or more cost 5. The base of 204 shows it, since 220 is 16
// over and still earns 1 while 221 is 17 over and loses 5.
TEST(DrivingGrades, ChicaneHairpinAndCircuit18AtEveryBoundary) {
  struct Case {
    int g, base, lives;
    const char* verdict;
    int delta;
  };
  for (const Case& c : {Case{132, 132, 5, "Event:44", 10}, Case{133, 132, 5, "Event:45", 5},
                        Case{135, 132, 5, "Event:45", 5},  Case{136, 132, 5, "Event:46", 3},
                        Case{139, 132, 5, "Event:46", 3},  Case{140, 132, 5, "Event:47", 1},
                        Case{148, 132, 5, "Event:47", 1},  Case{149, 132, 5, "Event:48", -5},
                        Case{462, 132, 5, "Event:48", -5}, Case{204, 204, 1, "Event:44", 10},
                        Case{205, 204, 3, "Event:45", 5},  Case{220, 204, 2, "Event:47", 1},
                        Case{221, 204, 2, "Event:48", -5}, Case{100, 132, 0, "Event:54", -8}}) {
    SCOPED_TRACE(std::to_string(c.g) + " against " + std::to_string(c.base) + ", lives " + std::to_string(c.lives));
    const DrivingGrade g = challengeGrade(c.g, c.base, c.lives);
    EXPECT_EQ(g.line2, t(c.verdict));
    EXPECT_EQ(g.scoreDelta, c.delta);
    // With no lives left the time is not shown at all. The row with 100 ticks against 132 beats
    // its base and still gets the failure line and -8, so lives have to be checked before time.
    EXPECT_EQ(g.line1, c.lives == 0 ? t("Event:53") : t("Event:42") + " " + playClockText(c.g) + " " + t("Event:43"));
  }
  EXPECT_EQ(challengeGrade(462, 132, 5).line1, t("Event:42") + " 14.00 " + t("Event:43")) << "the time limit reads 14.00";
}

// The order of the checks matters. No lives left comes first, so 150 ticks at 200 gives -8 and not
// -50; then a speed above 80 costs 50 however quick the run was, with 80 itself still allowed.
// Only then does time count, in bands ending at 165, 187, 209 and 231 ticks, 22 apart.
TEST(DrivingGrades, PitLimiterBySpeedThenTime) {
  struct Case {
    int g, speed, lives;
    const char* verdict;
    int delta;
  };
  for (const Case& c : {Case{100, 81, 5, "Event:105", -50}, Case{165, 80, 5, "Event:44", 10},
                        Case{166, 80, 5, "Event:109", 5},   Case{187, 60, 5, "Event:109", 5},
                        Case{188, 60, 5, "Event:110", 2},   Case{209, 60, 5, "Event:110", 2},
                        Case{210, 60, 5, "Event:103", -1},  Case{231, 60, 5, "Event:103", -1},
                        Case{232, 60, 5, "Event:104", -4},  Case{150, 200, 0, "Event:54", -8}}) {
    SCOPED_TRACE(std::to_string(c.g) + " ticks at " + std::to_string(c.speed));
    const DrivingGrade g = limiterGrade(c.g, c.speed, c.lives);
    EXPECT_EQ(g.line2, t(c.verdict));
    EXPECT_EQ(g.scoreDelta, c.delta);
  }
  // The time and the speed share the first text, split by a line break. 166 / 33 is 5.0303, shown
  // as 5.03.
  EXPECT_EQ(limiterGrade(166, 80, 5).line1, t("Event:42") + " 5.03 " + t("Event:43") + "\n" + t("Event:106") + " 80 km/h");
}

// From 2 to 4 lives the count is used twice: as tenths of a second in the text and as the score,
// so 3 lives give 0.30 and 3 points. The two ends leave that pattern, with 0 and 1 sharing the
// worst grade and 5 earning 10.
TEST(DrivingGrades, AvoidByLivesLeft) {
  struct Case {
    int lives;
    std::string verdict;
    int delta;
  };
  for (const Case& c : {Case{0, t("Event:48"), -5}, Case{1, t("Event:48"), -5},
                        Case{2, t("Event:52") + " 0.20 " + t("Event:43") + "!", 2},
                        Case{3, t("Event:52") + " 0.30 " + t("Event:43") + "!", 3},
                        Case{4, t("Event:52") + " 0.40 " + t("Event:43") + "!", 4}, Case{5, t("Event:44"), 10}}) {
    const DrivingGrade g = avoidGrade(c.lives, "en");
    EXPECT_EQ(g.line1, t("Event:50") + " " + std::to_string(c.lives) + " " + t("Event:51"));
    EXPECT_EQ(g.line2, c.verdict);
    EXPECT_EQ(g.scoreDelta, c.delta);
  }
  EXPECT_EQ(avoidGrade(1, "pl").line1, t("Event:50") + " 1 " + t("Event:95")) << "Polish has its own form for one";
  EXPECT_EQ(avoidGrade(2, "pl").line1, t("Event:50") + " 2 " + t("Event:51"));
}

// The avoid clock counts down to tick 660 and rounds to whole seconds: 198 leaves 462 / 33 = 14,
// 17 ticks left are 0.52 and show 1, and 16 are 0.48 and show 0. The play clock counts up and
// keeps two decimals.
TEST(DrivingClock, PlayClockCountdownAndClosingTicks) {
  EXPECT_EQ(playClockText(1), "0.03");
  EXPECT_EQ(playClockText(33), "1.00");
  EXPECT_EQ(playClockText(67), "2.03");
  EXPECT_EQ(avoidSecondsLeft(198), 14) << "the avoid clock at the first tick of driving";
  EXPECT_EQ(avoidSecondsLeft(660), 0);
  EXPECT_EQ(avoidSecondsLeft(660 - 16), 0);
  EXPECT_EQ(avoidSecondsLeft(660 - 17), 1) << "halves go up";
  for (auto [tick, text] : {std::pair{0, "5"}, {33, "4"}, {66, "3"}, {99, "2"}, {132, "1"}, {165, "GO!"}})
    EXPECT_EQ(countdownTextAt(tick), text) << tick;
  EXPECT_EQ(kPlayStart, 198);
  // A challenge closes exactly 132 ticks after its end: a finish at 330 at 462, a time-out at 660 at 792.
  EXPECT_EQ(330 + kResultTicks, 462);
  EXPECT_EQ(kPlayTimeOut + kResultTicks, kLastCloseTick);
}

// Each tick turns the angle by the rate and wraps it only once it has passed an end: 1 - 2.5 =
// -1.5 becomes 358.5, and 358.5 + 2.5 = 361 becomes 1. A sum of exactly 360 is left as it is, so
// readers of the angle must accept 360 as well as 0.
TEST(CarModel, SteeringInputOfTheTurnButtons) {
  EXPECT_DOUBLE_EQ(steeringInput(1, true, false, 2.5), 358.5);
  EXPECT_DOUBLE_EQ(steeringInput(358.5, false, true, 2.5), 1);
  EXPECT_DOUBLE_EQ(steeringInput(357.5, false, true, 2.5), 360) << "read as 0 at the next tick";
  EXPECT_DOUBLE_EQ(steeringInput(90, true, true, 2.5), 90) << "both held cancel out";
  EXPECT_DOUBLE_EQ(steeringInput(90, false, false, 2.5), 90);
}

// The torque is the signed angle from heading to wheel, taken the short way and then capped. The
// cap falls from 2.5 at rest to 1.25 by half the top speed and stays there, which is why 120, 240
// and 480 agree. For wheel 359.7 and heading 0.2 the raw difference of 359.5 becomes -0.5, under
// the cap and so used whole.
TEST(CarModel, SteeringTorqueTheShortWayRound) {
  struct Case {
    double wheel, heading, speed, torque;
  };
  for (const Case& c : {Case{0.8, 0, 240, 0.8},       // in proportion when close
                        Case{90, 0, 0, 2.5},          // full at rest
                        Case{90, 0, 240, 1.25},       // half at top speed
                        Case{90, 0, 480, 1.25},       // never below half
                        Case{90, 0, 120, 1.25},       // 2.5 x (1 - 0.5)
                        Case{200, 0, 0, -2.5},        // the short way is anticlockwise
                        Case{0, 200, 0, 2.5},
                        Case{0, 359.7, 240, 0.3},     // across north: 0.3 off, not 359.7
                        Case{359.7, 0.2, 240, -0.5},
                        Case{180, 0, 0, 2.5}}) {      // exactly opposite turns clockwise
    SCOPED_TRACE(std::to_string(c.wheel) + " vs " + std::to_string(c.heading) + " at " + std::to_string(c.speed));
    EXPECT_NEAR(steeringTorque(c.wheel, c.heading, c.speed, 2.5, 240), c.torque, 1e-9);
  }
}

// Both limits belong to the side without force: reaching the top speed exactly already gives 0,
// and so does braking at exactly 10. Stopping the brake force there keeps it from pushing a slow
// car backwards.
TEST(CarModel, DriveForceNeverReverses) {
  EXPECT_DOUBLE_EQ(driveForce(false, 0, 1.65, -1.45, 240), 1.65);
  EXPECT_DOUBLE_EQ(driveForce(false, 239.9, 1.65, -1.45, 240), 1.65);
  EXPECT_DOUBLE_EQ(driveForce(false, 240, 1.65, -1.45, 240), 0);
  EXPECT_DOUBLE_EQ(driveForce(true, 10, 1.65, -1.45, 240), 0) << "braking at 10 or less does nothing";
  EXPECT_DOUBLE_EQ(driveForce(true, 10.5, 1.65, -1.45, 240), -1.45);
  EXPECT_DOUBLE_EQ(driveForce(false, 80, 1.65, -1.45, 80), 0) << "the limiter's top speed";
}

// The sideways step grows with the angle off north and is full from 45 degrees, so 300 counts as
// -60 and is capped at -2.5, while 340 counts as -20. Straight back at 180 is a case of its own:
// the cap alone would give a full step, yet the result is 0.
TEST(CarModel, AvoidSideStep) {
  EXPECT_NEAR(avoidSideStep(30, 2.5), 30.0 / 45 * 2.5, 1e-9);
  EXPECT_DOUBLE_EQ(avoidSideStep(45, 2.5), 2.5);
  EXPECT_DOUBLE_EQ(avoidSideStep(300, 2.5), -2.5);
  EXPECT_NEAR(avoidSideStep(340, 2.5), -20.0 / 45 * 2.5, 1e-9);
  EXPECT_DOUBLE_EQ(avoidSideStep(180, 2.5), 0);
}

// Directions are in degrees clockwise from up, with y growing downwards, so 0 is (0, -1) and 90 is
// (1, 0). These are compared with a tolerance because sines and cosines of such angles need not
// come out as exact zeros.
TEST(VectorRecord, DirectionsDotAndScaling) {
  Vector2 v;
  v.setDirection(0);
  EXPECT_NEAR(v.x, 0, 1e-12);
  EXPECT_NEAR(v.y, -1, 1e-12);
  v.setDirection(90);
  EXPECT_NEAR(v.x, 1, 1e-12);
  EXPECT_NEAR(v.y, 0, 1e-12);
  v.setDirection(180);
  EXPECT_NEAR(v.x, 0, 1e-12);
  EXPECT_NEAR(v.y, 1, 1e-12);
  v.setDirection(270);
  EXPECT_NEAR(v.x, -1, 1e-12);
  const Vector2 right = Vector2::New(1, 0), velocity = Vector2::New(3, 4);
  EXPECT_DOUBLE_EQ(velocity.dot(right), 3);
  // The two spellings differ in effect: Mult returns a new vector, while mult changes the one it
  // is called on.
  const Vector2 scaled = Vector2::Mult(right, 3);
  EXPECT_DOUBLE_EQ(scaled.x, 3);
  EXPECT_DOUBLE_EQ(scaled.magnitude(), 3);
  EXPECT_DOUBLE_EQ(right.x, 1) << "Mult leaves its vector as it was";
  Vector2 any = Vector2::New(5, -7);
  any.mult(0);
  EXPECT_DOUBLE_EQ(any.x, 0);
  EXPECT_DOUBLE_EQ(any.y, 0);
}

TEST(OutlineModules, ScaledFreshRecordsTheirFixturesAndSides) {
  // Measures the box around a body's fixtures together. A shape is a flat list of x and y in turn,
  // hence the step of two.
  auto extent = [](const OutlineRecord& r, const std::string& body) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& f : r.data.at(body))
      for (size_t i = 0; i + 1 < f.shape.size(); i += 2) {
        x0 = std::min(x0, f.shape[i]), x1 = std::max(x1, f.shape[i]);
        y0 = std::min(y0, f.shape[i + 1]), y1 = std::max(y1, f.shape[i + 1]);
      }
    return std::pair{x1 - x0, y1 - y0};
  };
  // The second load guards against scaling shared data in place: a quarter applied twice would
  // give a width of 180 instead of 720.
  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE("call " + std::to_string(call));
    auto pit = physicsData("pitentry1", 0.25);
    ASSERT_TRUE(pit);
    const auto [w, h] = extent(*pit, "bgPitEntry");
    EXPECT_NEAR(w, 720, 1e-3);
    EXPECT_NEAR(h, 1280, 1e-3);
    const auto fixtures = pit->get("bgPitEntry");
    ASSERT_EQ(fixtures.size(), 27u);
    EXPECT_EQ(fixtures.front().name, "TrackLeft");
    EXPECT_EQ(fixtures.back().name, "TrackRight");
    for (const auto& f : fixtures) {
      EXPECT_FLOAT_EQ(f.density, 2);
      EXPECT_FLOAT_EQ(f.friction, 0.5f);
      EXPECT_FLOAT_EQ(f.bounce, 0);
      EXPECT_EQ(f.filter.maskBits, 65535);
    }
  }
  const auto full = physicsData("pitentry1");
  EXPECT_NEAR(extent(*full, "bgPitEntry").first, 2880, 1e-2) << "a missing scale is 1";
  const auto hairpin = physicsData("trackhairpin1");
  // Fixture numbers start at 1, so 15 is the last of this body's 15, and a number past the end
  // gives an empty name.
  EXPECT_EQ(hairpin->getFixtureId("hairpinPhysics", 1), "TrackTop");
  EXPECT_EQ(hairpin->getFixtureId("hairpinPhysics", 15), "TrackBottom");
  EXPECT_EQ(hairpin->getFixtureId("hairpinPhysics", 16), "");
  EXPECT_TRUE(hairpin->get("noSuchBody").empty());
  EXPECT_FALSE(physicsData("noSuchModule"));
  for (auto [module, body, count] : {std::tuple{"track18", "track18physics", 25u}, {"trackchicane", "bgTrackChicane", 11u},
                                     {"trackchicane2", "bgTrackChicane2", 10u}, {"trackdrivertest", "DriverTestPhysics", 12u},
                                     {"trackhairpin1", "hairpinPhysics", 15u}})
    EXPECT_EQ(physicsData(module)->get(body).size(), count) << module;
}

}  // namespace
