// The car animator: sprites from the season year's sheet, the pace per sector, jumps
// when the clock runs ahead, out of fuel, finishing, and equal indexes on two maps.
#include <gtest/gtest.h>

#include <cmath>

#include "caranim/car_animator.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/timers.h"
#include "platform/clock.h"

using namespace kv;

namespace {

// A straight path of 300 points from (0, 0) to the right, sectors of 100 points.
CircuitPath straightPath() {
  CircuitPath p;
  for (int i = 0; i < 300; ++i) p.points.push_back({double(i), 0});
  p.sector1 = 100;
  p.sector2 = 200;
  return p;
}

}  // namespace

class CarAnim : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::setLogQuiet(true);
    pf::resetStage();
    pf::resetTimers();
    group = pf::newGroup();
  }
  void TearDown() override {
    anim.reset();
    pf::resetTimers();
    pf::resetStage();
  }
  std::shared_ptr<CarAnimator> make(int year = 7) {
    anim = CarAnimator::init(*group.get(), straightPath(), {50, 60}, 0.25f, year, [this] { return clock; });
    return anim;
  }
  void frame(double ticks) {
    clock += ticks;
    pf::clock().advance(pf::kFrameMs);
    pf::updateTimers();
  }
  pf::Ref<pf::Group> group;
  std::shared_ptr<CarAnimator> anim;
  double clock = 0;
};

TEST_F(CarAnim, CarsComeFromTheirYearsSheetOnTheStartLine) {
  for (int year : {5, 6, 7}) {
    SCOPED_TRACE(year);
    auto a = make(year);
    const CarSheetOfYear sheet = carSheetOfYear(year);
    const int index = a->startCar(300, 0, sheet.first + 2, 1);
    auto* s = a->sprite(index);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sheet->path, "images/cars/CarSSY" + std::to_string(year) + ".png");
    EXPECT_EQ(s->sheetFrame(), 3);
    EXPECT_FLOAT_EQ(s->x, 50);
    EXPECT_FLOAT_EQ(s->y, 60);
    EXPECT_FLOAT_EQ(s->rotation, 90);  // heading 0 (to the right) plus 90
  }
}

TEST_F(CarAnim, APointAFrameWhileInStepAndJumpsWhenTheClockRunsAhead) {
  auto a = make();
  const int car = a->startCar(200, 0, 64, 1);  // 2 ticks a point in sector 1
  EXPECT_DOUBLE_EQ(a->car(car)->segmentTime, 2);
  for (int f = 0; f < 10; ++f) frame(2);
  EXPECT_EQ(a->pointOf(car), 10);  // one point a frame while it keeps up (due from the second)
  for (int f = 0; f < 5; ++f) frame(30);
  // At 30 ticks a frame and 2 a point the car keeps up within a few points.
  EXPECT_NEAR(1 + clock / 2, a->pointOf(car), 3);
  a->changeTime(2, 1000, car);
  EXPECT_DOUBLE_EQ(a->car(car)->segmentTime, 10);
}

TEST_F(CarAnim, OutOfFuelCarsStandStill) {
  auto a = make();
  const int dry = a->startCar(std::nullopt, 0, 64, 1);
  EXPECT_TRUE(a->car(dry)->FuelEmpty);
  const int other = a->startCar(100, 0, 65, 1);
  for (int f = 0; f < 20; ++f) frame(5);
  EXPECT_EQ(a->pointOf(dry), 1);
  ASSERT_NE(a->sprite(dry), nullptr);
  a->changeFuelEmptyStatus(true, other);
  const int at = a->pointOf(other);
  a->changeTime(2, 1, other);  // no longer changes its pace
  EXPECT_DOUBLE_EQ(a->car(other)->segmentTime, 1);
  for (int f = 0; f < 20; ++f) frame(5);
  EXPECT_EQ(a->pointOf(other), at);
}

TEST_F(CarAnim, FinishedCarsGoOnTheNextFrameAndTheLastPointEndsALap) {
  auto a = make();
  const int car = a->startCar(100, 0, 64, 1);
  a->finishCar(car);
  EXPECT_NE(a->sprite(car), nullptr);  // not at once
  frame(1);
  EXPECT_EQ(a->sprite(car), nullptr);
  const int lapper = a->startCar(0.0, 0, 64, 1);  // no time per point: straight to the end
  frame(1);
  EXPECT_EQ(a->pointOf(lapper), 300);
  frame(1);
  EXPECT_EQ(a->sprite(lapper), nullptr);
  EXPECT_FALSE(a->car(lapper)->active);
  EXPECT_EQ(pf::activeTimerCount(), 0u);
}

TEST_F(CarAnim, TwoMapsGiveACarTheSameIndex) {
  auto small = make();
  auto large = CarAnimator::init(*group.get(), straightPath(), {0, 0}, 0.25f, 7, [this] { return clock; });
  for (int k = 0; k < 3; ++k) EXPECT_EQ(small->startCar(100, 0, 64 + k, 1), large->startCar(100, 0, 64 + k, 1));
}

TEST_F(CarAnim, EmptySectorsDoNotDivideByZero) {
  CircuitPath p = straightPath();
  p.sector1 = 0;
  p.sector2 = 0;
  auto a = CarAnimator::init(*group.get(), p, {0, 0}, 0.25f, 7, [this] { return clock; });
  const int car = a->startCar(50, 0, 64, 1);
  EXPECT_DOUBLE_EQ(a->car(car)->segmentTime, 50);
  a->changeTime(2, 40, car);
  EXPECT_TRUE(std::isfinite(a->car(car)->segmentTime));
}
