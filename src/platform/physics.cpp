/*
 * Ties Box2D bodies to display objects and carries positions both ways once per update. A step
 * first takes in moves the game made to objects, then simulates, writes the results back and
 * finally calls the collision listeners. Contacts are queued while Box2D runs and delivered
 * afterwards, when bodies may be added or removed again. Handles carry just a number that is
 * looked up on every call, so a handle to a vanished body finds nothing and does nothing.
 */
#include "platform/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <unordered_map>

#include "platform/log.h"

namespace pf {

namespace {

// Multiply by this to get degrees, divide to get radians: 90 degrees / 57.3 is about 1.57.
constexpr float kDegPerRad = 180.0f / std::numbers::pi_v<float>;

// The weak pointer keeps a body from holding its object alive. The raw pointer is used as a lookup
// key and never followed, so it still serves to unmap the body after the object is gone.
struct BodyRecord {
  b2Body* body = nullptr;
  std::weak_ptr<DisplayObject> object;
  const DisplayObject* raw = nullptr;
  std::function<void(const Collision&)> listener;
  // What the last step wrote to the object: a difference means the game moved it.
  float x = 0, y = 0, rotation = 0;
};

// A contact between two bodies seen in the step, delivered after it.
struct PendingContact {
  CollisionPhase phase;
  // Ids instead of body pointers, because a listener may destroy a body that a later entry names.
  // Index 0 and index 1 mean the same side in all three arrays.
  int64_t id[2];
  int fixture[2];
  std::weak_ptr<DisplayObject> object[2];
};

b2Vec2 toWorld(float x, float y) { return {x / kPhysicsScale, y / kPhysicsScale}; }

// Box2D asserts on polygons that collapse to a line or a point, so they are refused
// here. Bodies are added while a challenge opens, so this works on the stack.
bool usablePolygon(const b2Vec2* pts, size_t count) {
  // This must come before the copy: the array below has room for b2_maxPolygonVertices points and
  // no more.
  if (count < 3 || count > b2_maxPolygonVertices) return false;
  std::array<b2Vec2, b2_maxPolygonVertices> p;
  std::copy(pts, pts + count, p.begin());
  // The chain below needs the points ordered by x, then by y.
  std::sort(p.begin(), p.begin() + count, [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Area of the convex hull (monotone chain), which is what Box2D will build.
  auto cross = [](b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::array<b2Vec2, 2 * b2_maxPolygonVertices> hull;
  size_t k = 0;
  for (size_t i = 0; i < count; ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  // Walks back from the second-last point to the first to add the other side of the hull. The
  // bound t keeps this pass from removing corners of the first side. It ends on the starting
  // point, so that corner is stored twice and a triangle gives k = 4.
  for (size_t i = count - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  if (k < 4) return false;  // fewer than three distinct corners
  // The shoelace sum gives twice the signed area: a square of 1 by 1 metre sums to 2, halved below
  // to 1.
  float area = 0;
  for (size_t i = 0; i + 1 < k; ++i) area += hull[i].x * hull[i + 1].y - hull[i + 1].x * hull[i].y;
  // Box2D merges corners that nearly coincide, which could leave it with fewer than three, so
  // hulls with very short edges are refused.
  float minEdge = b2_linearSlop;
  for (size_t i = 0; i + 1 < k; ++i)
    if (b2DistanceSquared(hull[i], hull[i + 1]) < minEdge * minEdge) return false;
  return std::fabs(area) * 0.5f > 10 * b2_epsilon;
}

}  // namespace

// Holds all state of the world and is also its contact listener. Box2D calls it from inside Step,
// when the world is locked against adding or destroying bodies, so it just records what happened.
struct PhysicsWorld::Impl : public b2ContactListener {
  std::unique_ptr<b2World> world;
  bool running = false;
  bool tearingDown = false;
  // Starts at 1 because id 0 stands for "no body", and keeps counting across stop(), so an old
  // handle can never match a newer body.
  int64_t nextId = 1;
  std::map<int64_t, BodyRecord> bodies;
  std::unordered_map<const DisplayObject*, int64_t> byObject;
  // Touching fixture pairs per body pair (lower id first). A challenge has a few
  // contacts at a time: a short list that keeps its room costs nothing per contact.
  struct Touching {
    std::pair<int64_t, int64_t> pair;
    int count;
  };
  std::vector<Touching> touching;
  std::vector<PendingContact> pending, delivering;

  // The pointer stays good while other bodies come and go, since map entries do not move; it ends
  // with the body's own record.
  BodyRecord* find(int64_t id) {
    auto it = bodies.find(id);
    return it == bodies.end() ? nullptr : &it->second;
  }

  // Turns fixture contacts into body contacts by counting. If two fixtures of a car touch a wall,
  // the count goes 1, 2 and later 1, 0: "began" is reported at the first 1 and "ended" at 0, with
  // nothing in between.
  void contact(b2Contact* c, CollisionPhase phase) {
    if (tearingDown) return;
    b2Fixture* f[2] = {c->GetFixtureA(), c->GetFixtureB()};
    int64_t id[2] = {static_cast<int64_t>(f[0]->GetBody()->GetUserData().pointer),
                     static_cast<int64_t>(f[1]->GetBody()->GetUserData().pointer)};
    // Box2D may name the two bodies in either order, so the key is sorted while id[] and f[] keep
    // their matching order.
    int lo = id[0] < id[1] ? 0 : 1;
    const auto key = std::make_pair(id[lo], id[1 - lo]);
    auto it = std::find_if(touching.begin(), touching.end(), [&](const Touching& t) { return t.pair == key; });
    if (it == touching.end()) it = touching.insert(touching.end(), {key, 0});
    // Copied out of the entry, because the erase below invalidates the iterator.
    const int count = it->count += phase == CollisionPhase::Began ? 1 : -1;
    bool report = phase == CollisionPhase::Began ? count == 1 : count <= 0;
    if (count <= 0) touching.erase(it);
    if (!report) return;
    PendingContact p{phase, {id[0], id[1]}, {}, {}};
    for (int i = 0; i < 2; ++i) {
      p.fixture[i] = static_cast<int>(f[i]->GetUserData().pointer);
      // Taken now so a listener can still be given the other object if that body is gone by
      // delivery.
      if (BodyRecord* r = find(id[i])) p.object[i] = r->object;
    }
    pending.push_back(std::move(p));
  }
  void BeginContact(b2Contact* c) override { contact(c, CollisionPhase::Began); }
  void EndContact(b2Contact* c) override { contact(c, CollisionPhase::Ended); }

  // The record must outlive DestroyBody, which calls EndContact at once, and contact() looks the
  // record up there. Erasing it first would lose the object reference in those "ended" events.
  void destroy(int64_t id) {
    auto it = bodies.find(id);
    if (it == bodies.end()) return;
    // Destroying a body ends its contacts; the bodies it touched hear "ended".
    if (world) world->DestroyBody(it->second.body);
    auto obj = byObject.find(it->second.raw);
    if (obj != byObject.end() && obj->second == id) byObject.erase(obj);
    bodies.erase(it);
  }

  // Objects the game moved since the last step take their bodies along; bodies of
  // removed objects leave the world.
  void pullFromObjects() {
    // Ids are gathered first, as destroy() erases from the map this loop walks.
    std::vector<int64_t> gone;
    for (auto& [id, r] : bodies) {
      auto obj = r.object.lock();
      if (!obj || obj->isRemoved()) {
        gone.push_back(id);
        continue;
      }
      // Exact comparison works because these are copies of the very values last written to the
      // object, not results worked out again.
      if (obj->x != r.x || obj->y != r.y || obj->rotation != r.rotation) {
        // This sets place and angle alone; the body keeps its velocity.
        r.body->SetTransform(toWorld(obj->x, obj->y), obj->rotation / kDegPerRad);
        r.body->SetAwake(true);
      }
    }
    for (int64_t id : gone) destroy(id);
  }

  void pushToObjects() {
    for (auto& [id, r] : bodies) {
      auto obj = r.object.lock();
      if (!obj) continue;
      b2Vec2 p = r.body->GetPosition();
      float rotation = obj->rotation;
      // Keep the object's own angle when Box2D's agrees, so no drift creeps in.
      if (std::fabs(r.body->GetAngle() - rotation / kDegPerRad) > 1e-6f) rotation = r.body->GetAngle() * kDegPerRad;
      // Object and record get the same value, so the next pullFromObjects() sees a difference only
      // if something else wrote to the object. A body at 2.5 m puts its object at 75.
      obj->x = r.x = p.x * kPhysicsScale;
      obj->y = r.y = p.y * kPhysicsScale;
      obj->rotation = r.rotation = rotation;
    }
  }

  void deliver() {
    // Listeners may add or remove bodies: the step's contacts are delivered from a
    // list of their own (both lists keep their room from frame to frame).
    delivering.clear();
    delivering.swap(pending);
    for (const PendingContact& p : delivering) {
      // Both bodies hear of the contact, each with itself as "self". The record is looked up anew
      // each time, since an earlier listener may have removed the body or stopped the world; the
      // remaining entries then find nothing and are skipped.
      for (int self = 0; self < 2; ++self) {
        BodyRecord* r = find(p.id[self]);
        if (!r || !r->listener) continue;
        int other = 1 - self;
        Collision c;
        c.phase = p.phase;
        c.selfObject = Ref<DisplayObject>(p.object[self].lock());
        c.otherObject = Ref<DisplayObject>(p.object[other].lock());
        c.otherBodyId = p.id[other];
        c.selfFixture = p.fixture[self];
        c.otherFixture = p.fixture[other];
        auto listener = r->listener;  // it may remove its own body
        listener(c);
      }
    }
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() { stop(); }

PhysicsWorld& physics() {
  static PhysicsWorld world;
  return world;
}

void PhysicsWorld::start() {
  if (!impl_->world) {
    impl_->world = std::make_unique<b2World>(b2Vec2(0, 0));
    // Box2D keeps this plain pointer, so Impl must stay at its address as long as the world lives.
    impl_->world->SetContactListener(impl_.get());
  }
  impl_->running = true;
}

void PhysicsWorld::pause() { impl_->running = false; }

// The b2Body pointers in the records belong to the world and die with it, so the records are
// dropped rather than destroyed one by one. Queued contacts are dropped too, and no listener hears
// of the end.
void PhysicsWorld::stop() {
  impl_->tearingDown = true;
  impl_->bodies.clear();
  impl_->byObject.clear();
  impl_->touching.clear();
  impl_->pending.clear();
  impl_->world.reset();
  impl_->running = false;
  impl_->tearingDown = false;
}

bool PhysicsWorld::isStarted() const { return impl_->world != nullptr; }
bool PhysicsWorld::isRunning() const { return impl_->world && impl_->running; }
size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

void PhysicsWorld::update(double dtSeconds) {
  if (!isRunning() || dtSeconds <= 0) return;
  // Pulling must come before the step: otherwise pushToObjects() would overwrite the game's moves
  // with the body's old place.
  impl_->pullFromObjects();
  // 8 velocity and 3 position iterations of the solver.
  impl_->world->Step(static_cast<float>(dtSeconds), 8, 3);
  impl_->pushToObjects();
  impl_->deliver();
}

Body PhysicsWorld::addBody(const Ref<DisplayObject>& object, const BodyDef& def) {
  auto obj = object.lock();
  if (!impl_->world) {
    log("Physics: a body was added before the world was started");
    return {};
  }
  if (!obj) {
    log("Physics: a body was added to a removed object");
    return {};
  }
  // An object has one body at most: adding another replaces the old one, and its listener goes
  // with it.
  if (Body old = bodyOf(obj.get())) old.remove();

  b2BodyDef bd;
  bd.type = def.type == BodyType::Static ? b2_staticBody : def.type == BodyType::Kinematic ? b2_kinematicBody : b2_dynamicBody;
  bd.position = toWorld(obj->x, obj->y);
  bd.angle = obj->rotation / kDegPerRad;
  bd.linearDamping = def.linearDamping;
  bd.angularDamping = def.angularDamping;
  bd.fixedRotation = def.fixedRotation;
  bd.bullet = def.isBullet;
  int64_t id = impl_->nextId++;
  // contact() reads this id back to find the record.
  bd.userData.pointer = static_cast<uintptr_t>(id);
  b2Body* body = impl_->world->CreateBody(&bd);

  // A default fixture has no radius and no shape, so it takes the rectangle branch below.
  static const std::vector<FixtureDef> kOneDefault(1);
  const std::vector<FixtureDef>& fixtures = def.fixtures.empty() ? kOneDefault : def.fixtures;
  int made = 0;
  for (size_t i = 0; i < fixtures.size(); ++i) {
    const FixtureDef& f = fixtures[i];
    // These may live on the stack for one pass, because CreateFixture makes its own copy of the
    // shape.
    b2PolygonShape polygon;
    b2CircleShape circle;
    b2Shape* shape = nullptr;
    // A radius wins over a polygon given with it.
    if (f.radius > 0) {
      circle.m_radius = f.radius / kPhysicsScale;
      shape = &circle;
    } else if (!f.shape.empty()) {
      std::array<b2Vec2, b2_maxPolygonVertices> pts;
      const size_t count = f.shape.size() / 2;
      // Copies no more than fits, but passes the full count on: a list of 10 corners fills 8
      // places and usablePolygon() then refuses it for its count of 10.
      for (size_t k = 0; k < count && k < pts.size(); ++k) pts[k] = toWorld(f.shape[2 * k], f.shape[2 * k + 1]);
      if (f.shape.size() % 2 == 0 && usablePolygon(pts.data(), count)) {
        polygon.Set(pts.data(), static_cast<int32>(count));
        shape = &polygon;
      }
    } else {
      // A mirrored object has a negative scale, yet its box needs positive sides. With a zero side
      // no shape is made and the fixture is left out.
      float w = obj->width * std::fabs(obj->xScale), h = obj->height * std::fabs(obj->yScale);
      if (w > 0 && h > 0) {
        // Centred on the object's picture, wherever its anchor puts the position.
        b2Vec2 centre = toWorld((0.5f - obj->anchorX) * w, (0.5f - obj->anchorY) * h);
        // SetAsBox takes half sizes: an object 60 units wide with anchorX 0 gets a half-width of 1
        // m, centred 1 m to the right of its position.
        polygon.SetAsBox(w / 2 / kPhysicsScale, h / 2 / kPhysicsScale, centre, 0);
        shape = &polygon;
      }
    }
    if (!shape) {
      log("Physics: fixture " + std::to_string(i + 1) + " of \"" + obj->name + "\" has no usable shape and was left out");
      continue;
    }
    b2FixtureDef fd;
    fd.shape = shape;
    fd.density = f.density;
    fd.friction = f.friction;
    fd.restitution = f.bounce;
    fd.isSensor = f.isSensor;
    fd.filter.categoryBits = f.filter.categoryBits;
    fd.filter.maskBits = f.filter.maskBits;
    fd.filter.groupIndex = f.filter.groupIndex;
    // The index in the caller's list, not among the fixtures made: if the first is left out, the
    // second still reports 1.
    fd.userData.pointer = i;
    body->CreateFixture(&fd);
    ++made;
  }
  // No record exists yet, so the body is taken straight out of the world instead of through
  // destroy().
  if (made == 0) {
    impl_->world->DestroyBody(body);
    log("Physics: \"" + obj->name + "\" got no body: none of its fixtures has a shape");
    return {};
  }
  BodyRecord r;
  r.body = body;
  r.object = obj;
  r.raw = obj.get();
  // Starting from the object's present values keeps the first update from taking them for a move
  // by the game.
  r.x = obj->x;
  r.y = obj->y;
  r.rotation = obj->rotation;
  impl_->bodies[id] = std::move(r);
  impl_->byObject[obj.get()] = id;
  return Body(id);
}

Body PhysicsWorld::bodyOf(const DisplayObject* object) const {
  auto it = impl_->byObject.find(object);
  return it == impl_->byObject.end() ? Body() : Body(it->second);
}

// ---- Body handle ----

namespace {
// Handle calls come through here. The pointer is for use at once and must not be kept, as the body
// may be removed later.
BodyRecord* recordOf(int64_t id) { return id ? physics().impl().find(id) : nullptr; }
b2Body* rawBody(int64_t id) {
  BodyRecord* r = recordOf(id);
  return r ? r->body : nullptr;
}
}  // namespace

bool Body::valid() const { return recordOf(id_) != nullptr; }

Ref<DisplayObject> Body::object() const {
  BodyRecord* r = recordOf(id_);
  return r ? Ref<DisplayObject>(r->object.lock()) : Ref<DisplayObject>();
}

// The last argument wakes a sleeping body, which would otherwise ignore the push. Box2D clears
// forces after each step, so a lasting push must be applied again every frame.
void Body::applyForce(float fx, float fy) {
  if (b2Body* b = rawBody(id_)) b->ApplyForceToCenter({fx, fy}, true);
}
void Body::applyTorque(float torque) {
  if (b2Body* b = rawBody(id_)) b->ApplyTorque(torque, true);
}
// Changes the velocity at once, so unlike a force it is applied a single time.
void Body::applyLinearImpulse(float ix, float iy) {
  if (b2Body* b = rawBody(id_)) b->ApplyLinearImpulseToCenter({ix, iy}, true);
}

Point Body::linearVelocity() const {
  b2Body* b = rawBody(id_);
  if (!b) return {};
  b2Vec2 v = b->GetLinearVelocity();
  return {v.x * kPhysicsScale, v.y * kPhysicsScale};
}
void Body::setLinearVelocity(float vx, float vy) {
  if (b2Body* b = rawBody(id_)) b->SetLinearVelocity(toWorld(vx, vy));
}
float Body::angularVelocity() const {
  b2Body* b = rawBody(id_);
  return b ? b->GetAngularVelocity() * kDegPerRad : 0;
}
void Body::setAngularVelocity(float degreesPerSecond) {
  if (b2Body* b = rawBody(id_)) b->SetAngularVelocity(degreesPerSecond / kDegPerRad);
}

// The body's origin, which is where its object stands, not its centre of mass.
Point Body::position() const {
  b2Body* b = rawBody(id_);
  if (!b) return {};
  return {b->GetPosition().x * kPhysicsScale, b->GetPosition().y * kPhysicsScale};
}
float Body::angle() const {
  b2Body* b = rawBody(id_);
  return b ? b->GetAngle() * kDegPerRad : 0;
}

namespace {
// Moves a body and its object together, so the next step does not see a game move.
void place(int64_t id, float x, float y, float degrees) {
  BodyRecord* r = recordOf(id);
  if (!r) return;
  r->body->SetTransform(toWorld(x, y), degrees / kDegPerRad);
  r->body->SetAwake(true);
  r->x = x;
  r->y = y;
  r->rotation = degrees;
  if (auto obj = r->object.lock()) {
    obj->x = x;
    obj->y = y;
    obj->rotation = degrees;
  }
}
}  // namespace

void Body::setPosition(float x, float y) { place(id_, x, y, angle()); }
void Body::setAngle(float degrees) {
  Point p = position();
  place(id_, p.x, p.y, degrees);
}

void Body::setLinearDamping(float d) {
  if (b2Body* b = rawBody(id_)) b->SetLinearDamping(d);
}
void Body::setAngularDamping(float d) {
  if (b2Body* b = rawBody(id_)) b->SetAngularDamping(d);
}
float Body::linearDamping() const {
  b2Body* b = rawBody(id_);
  return b ? b->GetLinearDamping() : 0;
}
float Body::angularDamping() const {
  b2Body* b = rawBody(id_);
  return b ? b->GetAngularDamping() : 0;
}
float Body::mass() const {
  b2Body* b = rawBody(id_);
  return b ? b->GetMass() : 0;
}
float Body::inertia() const {
  b2Body* b = rawBody(id_);
  return b ? b->GetInertia() : 0;
}
// Ignored for bodies that are not dynamic and for values of zero or less.
void Body::setMassData(float kilograms, float inertia) {
  b2Body* b = rawBody(id_);
  if (!b || b->GetType() != b2_dynamicBody || kilograms <= 0 || inertia <= 0) return;
  b2MassData m;
  m.mass = kilograms;
  m.center = b->GetLocalCenter();
  // Box2D keeps the inertia about the body's origin.
  m.I = inertia + kilograms * b2Dot(m.center, m.center);
  b->SetMassData(&m);
}
bool Body::isAwake() const {
  b2Body* b = rawBody(id_);
  return b && b->IsAwake();
}

// Replaces any earlier listener; an empty function turns delivery off for this body.
void Body::setCollisionListener(std::function<void(const Collision&)> listener) {
  if (BodyRecord* r = recordOf(id_)) r->listener = std::move(listener);
}

// May be called from a listener. The "ended" contacts it causes are queued and reach the other
// bodies at the next delivery, while this body hears nothing more.
void Body::remove() {
  if (valid()) physics().impl().destroy(id_);
}

}  // namespace pf
