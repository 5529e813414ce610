/*
 * Drives the shared physics world through its handles and checks what comes back: object
 * positions, velocities, collision events and log lines. Each test adds bodies to display objects
 * on the stage, sets velocities or forces, then advances time with update() and looks at the
 * result. The world and the stage are global state, so the fixture stops the world and empties the
 * stage around every test. Bodies need a started world, and their handles die when it stops. The
 * expected numbers rest on 30 display units to the metre.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/display.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace {

using pf::CollisionPhase;

class PhysicsWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::setLogQuiet(true);
    pf::resetStage();
    // A paused world carries on with its old bodies when started, so stop() has to come first to
    // get an empty one.
    pf::physics().stop();
    pf::physics().start();
  }
  void TearDown() override {
    pf::physics().stop();
    pf::resetStage();
  }
  void steps(int n) {
    // Thirty steps make one simulated second, so a speed in units per second times n / 30 is the
    // distance to expect.
    for (int i = 0; i < n; ++i) pf::physics().update(1.0 / 30);
  }
  // A 36 by 72 car like the driving challenges use, centred at (x, y).
  pf::Body car(float x, float y, float bounce = 0.2f) {
    auto r = pf::newRect(nullptr, x - 18, y - 36, 36, 72);
    pf::BodyDef def;
    // With no shape given, the fixture is the object's own 36 by 72 box, which the mass check
    // below confirms.
    def.fixtures = {pf::FixtureDef{.density = 0.525f, .friction = 0.2f, .bounce = bounce}};
    return pf::physics().addBody(r, def);
  }
};

struct Seen {
  CollisionPhase phase;
  int64_t other;
};

TEST_F(PhysicsWorldTest, CarPushedIntoAWallReportsBeganAndEndedOnce) {
  // The wall is one static body of two polygon fixtures, both touched at once.
  auto wallObj = pf::newRect(nullptr, 195, 0, 10, 400);
  pf::BodyDef wallDef{.type = pf::BodyType::Static};
  for (float top : {-200.f, 0.f})
    wallDef.fixtures.push_back({.density = 2, .friction = 0.5f, .shape = {-5, top, 5, top, 5, top + 200, -5, top + 200}});
  pf::Body wall = pf::physics().addBody(wallObj, wallDef);
  // The car spans y 164 to 236 and so straddles the seam between the fixtures at y 200. Counting
  // contacts per fixture instead of per body would report two begins.
  pf::Body c = car(100, 200, 0.6f);
  ASSERT_TRUE(wall && c);

  std::vector<Seen> carSaw, wallSaw;
  c.setCollisionListener([&](const pf::Collision& e) {
    carSaw.push_back({e.phase, e.otherBodyId});
    EXPECT_EQ(e.otherObject.get(), wallObj.get());
  });
  wall.setCollisionListener([&](const pf::Collision& e) { wallSaw.push_back({e.phase, e.otherBodyId}); });

  // The gap is 195 - 118 = 77 units, covered in about 8 steps at 300 units a second; the other 52
  // or so leave time to bounce clear.
  c.setLinearVelocity(300, 0);
  steps(60);  // hits the wall, bounces back, drifts away

  ASSERT_EQ(carSaw.size(), 2u);
  EXPECT_EQ(carSaw[0].phase, CollisionPhase::Began);
  EXPECT_EQ(carSaw[1].phase, CollisionPhase::Ended);
  EXPECT_EQ(carSaw[0].other, wall.id());
  ASSERT_EQ(wallSaw.size(), 2u);
  EXPECT_EQ(wallSaw[0].other, c.id());
  EXPECT_LT(c.linearVelocity().x, 0) << "bounced back";
  EXPECT_LT(c.position().x, 190 - 18);
}

TEST_F(PhysicsWorldTest, ObjectFollowsItsBodyInDisplayUnits) {
  pf::Body c = car(100, 100);
  auto obj = c.object();
  // One metre is kPhysicsScale display units: 36 x 72 units = 1.2 m x 2.4 m.
  EXPECT_NEAR(c.mass(), 0.525 * 1.2 * 2.4, 1e-4);
  c.setLinearVelocity(60, -30);
  c.setAngularVelocity(90);
  steps(30);
  EXPECT_NEAR(obj->x, 160, 0.5);
  EXPECT_NEAR(obj->y, 70, 0.5);
  EXPECT_NEAR(obj->rotation, 90, 0.5);
  EXPECT_NEAR(c.angle(), obj->rotation, 1e-4);
}

TEST_F(PhysicsWorldTest, ForcesTorquesAndImpulsesMoveTheCar) {
  pf::Body c = car(100, 300);
  c.setAngularDamping(12);
  c.setLinearDamping(0.1f);
  EXPECT_FLOAT_EQ(c.angularDamping(), 12);
  // The mass is 0.525 x 1.2 x 2.4 = 1.512 kg, so this impulse gives 1 m/s, or 30 units a second;
  // up is negative y.
  c.applyLinearImpulse(0, -1.512f);  // 1 m/s up for this mass
  pf::physics().update();
  EXPECT_NEAR(c.linearVelocity().y, -30, 0.5);
  for (int i = 0; i < 30; ++i) {
    c.applyForce(0, -1.65f);
    c.applyTorque(2.5f);
    pf::physics().update();
  }
  EXPECT_LT(c.linearVelocity().y, -40);
  EXPECT_GT(c.angle(), 0) << "positive torque turns clockwise on screen";
}

TEST_F(PhysicsWorldTest, GameMovingTheObjectTakesTheBodyAlong) {
  pf::Body c = car(100, 100);
  // Writes to the object reach the body at the next update, while setPosition further down moves
  // the object at once.
  c.object()->x = 250;
  c.object()->rotation = 45;
  pf::physics().update();
  EXPECT_NEAR(c.position().x, 250, 1e-3);
  EXPECT_NEAR(c.angle(), 45, 1e-3);
  c.setPosition(20, 30);
  EXPECT_FLOAT_EQ(c.object()->x, 20);
  EXPECT_FLOAT_EQ(c.object()->y, 30);
}

TEST_F(PhysicsWorldTest, FiltersLetBodiesPassThrough) {
  auto make = [&](float x, uint16_t cat, uint16_t mask) {
    auto r = pf::newRect(nullptr, x - 10, 90, 20, 20);
    return pf::physics().addBody(r, {.fixtures = {{.filter = {cat, mask, 0}}}});
  };
  // The mask 0xFFFD has every bit but 0x2, the category both bodies carry, so neither accepts the
  // other. In one second the first goes from 100 to 220, straight through the one at 140.
  pf::Body a = make(100, 0x2, 0xFFFD), b = make(140, 0x2, 0xFFFD);
  int events = 0;
  a.setCollisionListener([&](const pf::Collision&) { ++events; });
  a.setLinearVelocity(120, 0);
  steps(30);
  EXPECT_EQ(events, 0);
  EXPECT_GT(a.position().x, b.position().x);
}

TEST_F(PhysicsWorldTest, PauseHoldsStillAndStopInvalidatesHandles) {
  pf::Body c = car(100, 100);
  c.setLinearVelocity(90, 0);
  pf::physics().pause();
  steps(10);
  EXPECT_FLOAT_EQ(c.object()->x, 100);
  // Starting after a pause resumes with the velocity kept: 90 units a second for 10 steps is 30
  // units.
  pf::physics().start();
  steps(10);
  EXPECT_NEAR(c.object()->x, 130, 0.5);

  auto obj = c.object();
  pf::physics().stop();
  EXPECT_FALSE(c.valid());
  c.applyForce(5, 5);  // no-op on a stale handle
  EXPECT_EQ(c.linearVelocity().x, 0);
  EXPECT_TRUE(obj) << "stopping keeps the display objects";
  EXPECT_FALSE(pf::physics().addBody(obj, {})) << "no world, no body";
}

TEST_F(PhysicsWorldTest, RemovedObjectsLeaveTheWorldAndTheirPartnersHearEnded) {
  auto wallObj = pf::newRect(nullptr, 95, 0, 10, 200);
  pf::Body wall = pf::physics().addBody(wallObj, {.type = pf::BodyType::Static});
  pf::Body c = car(100 - 5 - 18, 100);  // already touching
  std::vector<CollisionPhase> wallSaw;
  wall.setCollisionListener([&](const pf::Collision& e) { wallSaw.push_back(e.phase); });
  c.setLinearVelocity(10, 0);
  steps(2);
  // The body goes with its object, and the wall must still hear the end of a contact that no
  // movement broke.
  c.object().remove();
  steps(2);
  EXPECT_FALSE(c.valid());
  EXPECT_EQ(pf::physics().bodyCount(), 1u);
  EXPECT_EQ(wallSaw, (std::vector<CollisionPhase>{CollisionPhase::Began, CollisionPhase::Ended}));
}

TEST_F(PhysicsWorldTest, UnusableShapesAreLeftOutWithALogLine) {
  auto obj = pf::newRect(nullptr, 0, 0, 20, 20);
  pf::setLogCapture(true);
  // Throws away lines captured so far, so that the searches below see just those from addBody.
  pf::takeCapturedLog();
  pf::BodyDef def{.type = pf::BodyType::Static};
  def.fixtures = {{.shape = {0, 0, 10, 0, 20, 0}},            // a line
                  {.shape = {0, 0, 10, 0, 10}},               // odd count
                  {.shape = {0, 0, 10, 0, 10, 10, 0, 10}}};  // fine
  // One usable fixture is enough for a body; the log counts fixtures from 1.
  pf::Body b = pf::physics().addBody(obj, def);
  std::string logged = pf::takeCapturedLog();
  EXPECT_TRUE(b);
  EXPECT_NE(logged.find("fixture 1"), std::string::npos) << logged;
  EXPECT_NE(logged.find("fixture 2"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("fixture 3"), std::string::npos) << logged;
  // A box without area gives no usable shape, and with no fixture left there is no body.
  auto empty = pf::newRect(nullptr, 0, 0, 0, 0);
  EXPECT_FALSE(pf::physics().addBody(empty, {}));
  pf::setLogCapture(false);
}

}  // namespace
