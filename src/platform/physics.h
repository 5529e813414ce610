// The 2D rigid-body world (a thin layer over Box2D) used by the driving challenges:
// zero gravity, bodies tied to display objects, forces, and per-body collision events.
//
// Units: positions, sizes and velocities are display units (and degrees for angles,
// clockwise as on screen, y down); one metre of the world is kPhysicsScale display
// units. Forces (N), torques (N·m), impulses (N·s) and densities (kg/m²) are passed
// to the world as they are, so handling tuned for this scale stays the same.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"

namespace pf {

// Display units per metre: the engine's one, fixed scale.
inline constexpr float kPhysicsScale = 30.0f;

enum class BodyType { Static, Dynamic, Kinematic };

struct CollisionFilter {
  uint16_t categoryBits = 0x0001;
  uint16_t maskBits = 0xFFFF;
  int16_t groupIndex = 0;
};

// One fixture of a body. With neither shape nor radius it is the display object's
// rectangle (its width and height times its scale), centred on the object.
struct FixtureDef {
  float density = 1.0f;
  float friction = 0.3f;
  float bounce = 0.0f;
  CollisionFilter filter{};
  bool isSensor = false;
  // A convex polygon as x1, y1, x2, y2, ... (3 to 8 vertices) in display units,
  // relative to the object's position.
  std::vector<float> shape{};
  float radius = 0;  // a circle of this radius in place of shape
  std::string name{};  // for the game's own use (which side of the road)
};

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  std::vector<FixtureDef> fixtures{};  // empty: one rectangle fixture with defaults
  float linearDamping = 0;
  float angularDamping = 0;
  bool fixedRotation = false;
  bool isBullet = false;
};

class Body;

enum class CollisionPhase { Began, Ended };

// A contact between two bodies. Touching through several fixtures at once is still
// one contact: "began" when the first fixture pair touches, "ended" when the last parts.
struct Collision {
  CollisionPhase phase = CollisionPhase::Began;
  // Set only for the body whose listener is called.
  Ref<DisplayObject> selfObject{};
  Ref<DisplayObject> otherObject{};
  int64_t otherBodyId = 0;
  // Indexes (from 0) of the first fixture pair that touched.
  int selfFixture = 0, otherFixture = 0;
};

// A handle to a body. It never dangles: once the body is gone (removed, the world
// stopped, its display object removed) every call is a no-op returning zeros.
class Body {
 public:
  Body() = default;
  int64_t id() const { return id_; }
  bool valid() const;
  explicit operator bool() const { return valid(); }
  bool operator==(const Body& o) const { return id_ == o.id_; }

  Ref<DisplayObject> object() const;

  // At the centre of mass, in the world's units (see the top of this file).
  void applyForce(float fx, float fy);
  void applyTorque(float torque);
  void applyLinearImpulse(float ix, float iy);

  // Display units per second.
  Point linearVelocity() const;
  void setLinearVelocity(float vx, float vy);
  // Degrees per second, clockwise.
  float angularVelocity() const;
  void setAngularVelocity(float degreesPerSecond);

  // Display units and degrees; moving the body moves its object too.
  Point position() const;
  void setPosition(float x, float y);
  float angle() const;
  void setAngle(float degrees);

  void setLinearDamping(float d);
  void setAngularDamping(float d);
  float linearDamping() const;
  float angularDamping() const;
  float mass() const;  // kilograms
  float inertia() const;  // kg·m² about the centre of mass
  // Overrides the mass and rotational inertia the fixtures' densities gave, keeping
  // the shape (a body that must collide as drawn but handle as a lighter one).
  void setMassData(float kilograms, float inertia);
  bool isAwake() const;

  // Called on the main thread after the step in which a contact began or ended.
  void setCollisionListener(std::function<void(const Collision&)> listener);

  // Takes the body out of the world; its display object stays.
  void remove();

 private:
  friend class PhysicsWorld;
  explicit Body(int64_t id) : id_(id) {}
  int64_t id_ = 0;
};

// There is one world, physics(); body handles are resolved in it.
class PhysicsWorld {
 public:
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Creates the zero-gravity world if there is none, and lets it run.
  void start();
  // Holds the world still; bodies keep their state until start() again.
  void pause();
  // Destroys every body and the world. Handles go invalid; objects stay.
  void stop();
  bool isStarted() const;
  bool isRunning() const;

  // One step: the frame loop calls this once a frame. While running it moves bodies
  // whose objects the game moved, steps the world by dt, moves every object to its
  // body, then calls the collision listeners. Does nothing while paused or stopped.
  void update(double dtSeconds = 1.0 / 30.0);

  // Adds a body at the object's position and rotation; the object then follows it.
  // An object that is moved by the game between steps takes its body along.
  // Before start(), or for an empty object, nothing is added (invalid handle, log line).
  // All bodies should share one parent group, since positions are local to it.
  Body addBody(const Ref<DisplayObject>& object, const BodyDef& def);
  // The body of an object, if it has one.
  Body bodyOf(const DisplayObject* object) const;

  size_t bodyCount() const;

  // The layer's own access for body handles.
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  friend class Body;
  friend PhysicsWorld& physics();
  PhysicsWorld();
  std::unique_ptr<Impl> impl_;
};

// The game's one world.
PhysicsWorld& physics();

}  // namespace pf
