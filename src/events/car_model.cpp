// The top-down car model: the cars and their bodies, the driving controls (wheel,
// turn buttons, brake, the mode switch), the collision listener that counts lives,
// and processCars, the one car step per tick of driving.
#include <algorithm>
#include <cmath>

#include "caranim/car_animator.h"
#include "events/driving_parts.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

constexpr float kWheelW = 150, kWheelH = 95;
constexpr float kPedalW = 64, kPedalH = 84;
constexpr float kTurnSize = 76;
// Degrees the wheel jumps at the moment a turn button or key goes down.
constexpr double kTurnKick = 10;

// An unknown year or team gives 0, so callers need no check of their own.
int teamImageIndex(int yearID, int teamID) {
  auto year = theTeams.find(yearID);
  if (year == theTeams.end()) return 0;
  auto team = year->second.find(teamID);
  return team == year->second.end() ? 0 : team->second.ImageIndex;
}

// Colours a car, a wall or a cone, whatever kind of object it is.
void tintObject(const pf::Ref<pf::DisplayObject>& ref, int r, int g, int b) {
  pf::DisplayObject* o = ref.get();
  if (!o) return;
  const pf::Color c{uint8_t(r), uint8_t(g), uint8_t(b), 255};
  // Sprites and images are multiplied by the tint, so white restores their own colours. A
  // rectangle has its fill replaced instead, and its alpha is kept.
  if (o->kind() == pf::DisplayObject::Kind::Sprite) static_cast<pf::SpriteObject*>(o)->tint = c;
  else if (o->kind() == pf::DisplayObject::Kind::Image) static_cast<pf::ImageObject*>(o)->tint = c;
  else if (o->kind() == pf::DisplayObject::Kind::Rect) o->setFillColor(r, g, b, o->fill.a);
}

// Looks the record up by event type at each contact and checks the id, since the listener holds no
// pointer to either. The end of a contact whitens both objects for any car, but only car 1, the
// player's, can lose a life.
void onCarCollision(int type, int carID, const pf::Collision& c) {
  EventRecord* rec = drivingEventOf(type);
  if (!rec || carID < 1 || carID > static_cast<int>(rec->Cars.size())) return;
  DrivingCar& car = rec->Cars[size_t(carID - 1)];
  if (c.phase == pf::CollisionPhase::Ended) {
    tintObject(c.selfObject, 255, 255, 255);
    tintObject(c.otherObject, 255, 255, 255);
    return;
  }
  if (carID != 1) return;
  // The game's clock, so a run with the same input loses the same lives.
  const long long now = static_cast<long long>(pf::clock().nowMs() / 1000.0);
  // Times are whole seconds and a negative lastCollision means no hit yet. After a hit in second
  // 10, hits in seconds 10 and 11 are ignored and one in second 12 counts, so a long scrape does
  // not use up all lives at once.
  if (car.lastCollision >= 0 && now - car.lastCollision <= 1) return;
  car.lastCollision = now;
  rec->Lives = std::max(0, rec->Lives - 1);
  setTextOf(rec->LivesTxt, std::to_string(rec->Lives) + "/5");
  tintObject(c.selfObject, 255, 0, 0);
  tintObject(c.otherObject, 255, 0, 0);
}

// Any mode other than tilt counts as wheel steering, the same test showDriveMode makes.
bool steeringByWheel() { return thePlayer.DriveMode != driveModeTilt; }

// A press while already pressed does nothing, so a repeating key gives one kick and not a stream
// of them. The kick is stored in the wheel picture's rotation, which processCars reads as the
// steering angle.
void pressTurn(EventRecord& rec, DriveControl& button, double kick) {
  if (button.isPressed) return;
  button.isPressed = true;
  if (auto* img = button.Image.get()) img->setTint(0, 255, 0);
  if (auto* wheel = rec.Wheel.Image.get()) wheel->rotation = float(rotationFixer(wheel->rotation + kick));
}

// Releasing does not take the kick back; the wheel keeps its angle until processCars works out the
// next one.
void releaseControl(DriveControl& button) {
  button.isPressed = false;
  if (auto* img = button.Image.get()) img->setTint(255, 255, 255);
}

// A control held by its own touch: it takes the focus at "began" and lets go at the end.
void holdWith(pf::ImageObject& img, int type, DriveControl EventRecord::*which, double kick) {
  // Captures the event type and a member pointer, not the control's address, so the control is
  // looked up in the current record at each touch.
  img.onTouch = [type, which, kick](const pf::TouchEvent& e) {
    EventRecord* rec = drivingEventOf(type);
    if (!rec) return true;
    DriveControl& control = rec->*which;
    if (e.phase == pf::TouchPhase::Began) {
      pf::setFocus(e.target, e.id);
      // A kick of 0 marks the brake, which is only flagged as pressed: no green tint and no
      // movement of the wheel.
      if (kick != 0) pressTurn(*rec, control, kick);
      else control.isPressed = true;
    } else if (e.phase == pf::TouchPhase::Ended || e.phase == pf::TouchPhase::Cancelled) {
      releaseControl(control);
      pf::setFocus(nullptr, e.id);
    }
    return true;
  };
}

// Takes the centre of the control and converts it to the top left corner that newImage is given.
pf::Ref<pf::ImageObject> controlImage(pf::Group* g, const std::string& path, const std::string& name, float cx,
                                      float cy, float w, float h) {
  auto img = pf::newImage(g, path, cx - w / 2, cy - h / 2, w, h);
  img->name = name;
  return img;
}

// 0 means no key listener has been added yet.
pf::ListenerId driveKeys = 0;

}  // namespace

// Sequences are named by team image index, not by frame number: with first 11 and count 3, frames
// 1 to 3 are called "11", "12" and "13". That is why a team's ImageIndex can be passed straight to
// setSequenceOf.
SheetInfo topViewCarSheet(int yearID) {
  const CarSheetOfYear cars = carSheetOfYear(yearID);
  SheetInfo sheet{pf::newImageSheet("images/cars/CarSS" + cars.suffix + ".png", 18, 36, cars.count, 4), {}};
  for (int k = 1; k <= cars.count; ++k) sheet.sequences.push_back(frameSequence(std::to_string(cars.first + k - 1), k));
  return sheet;
}

// Must run before name tags and bodies are added, because assign throws away the earlier cars with
// everything stored in them. The avoid event gets the player plus fourteen traffic cars; other
// events get the player alone.
void buildCars(EventRecord& rec, const DrivingSetup& setup) {
  const SheetInfo sheet = topViewCarSheet(setup.yearID);
  const int image = teamImageIndex(setup.yearID, setup.teamID);
  const int count = setup.type == eventTypeAvoid ? 15 : 1;
  rec.Cars.assign(size_t(count), DrivingCar{});
  for (int i = 1; i <= count; ++i) {
    DrivingCar& car = rec.Cars[size_t(i - 1)];
    car.Sprite = pf::newSprite(rec.GroupPhysics.get(), sheet.sheet, sheet.sequences);
    setSequenceOf(car.Sprite, std::to_string(image));
    // The 18 by 36 frame is drawn at 36 by 72.
    car.Sprite->xScale = car.Sprite->yScale = 2;
    car.Sprite->name = i == 1 ? "DriveCar" : "DriveTraffic";
    car.Sprite->x = 160;
    car.Sprite->y = i == 1 ? 240 : -200;
    // Ids count from 1 while the vector counts from 0; onCarCollision subtracts one to find the
    // car again.
    car.myID = i;
  }
}

pf::BodyDef dynamicBody(float density, float friction, float bounce, float linearDamping, float angularDamping) {
  pf::BodyDef def;
  def.type = pf::BodyType::Dynamic;
  pf::FixtureDef f;
  f.density = density, f.friction = friction, f.bounce = bounce;
  def.fixtures = {f};
  def.linearDamping = linearDamping, def.angularDamping = angularDamping;
  return def;
}

// Call it once the sprite is placed and turned. It gives the car a body and clears the motion
// state of the last run, so processCars starts from speed 0.
void addCarBody(EventRecord&, int type, DrivingCar& car, bool forceDriven) {
  // One description for every car, made once: a show only adds bodies.
  static const pf::BodyDef def = dynamicBody(0.525f, 0.2f, 0.2f, 0.1f, 12);
  car.Body = pf::physics().addBody(car.Sprite, def);
  // The force-driven car keeps its drawn outline but handles as the model's car.
  if (forceDriven) car.Body.setMassData(float(kCarMass), float(kCarInertia));
  // Captures the id by value, because a reference to the car would dangle once buildCars refills
  // the vector.
  car.Body.setCollisionListener([type, id = car.myID](const pf::Collision& c) { onCarCollision(type, id, c); });
  car.speed = 0;
  car.vVelocity = car.vLateralV = {};
  // Takes the heading from the sprite as it stands, so a rotation set after this call would leave
  // vForward behind.
  car.vForward.setDirection(car.Sprite ? car.Sprite->rotation : 0);
  car.isSkidding = false;
  setTintOf(car.Sprite, 255, 255, 255);
}

void buildDriveControls(EventRecord& rec, int type) {
  pf::Group* g = rec.Group.get();
  // The bottom edge is raised by the system's inset, and every control below is placed from it.
  const float L = virtualZeroX, R = virtualZeroX + virtualWidth, B = visibleBottom() - virtualBottomInset;
  rec.Wheel.Image = controlImage(g, "images/steering.png", "DriveWheelPicture", R - 85, B - 62, kWheelW, kWheelH);
  rec.Wheel.Image->isVisible = false;
  // Above the bottom inset, which is the system's: 120 high less that inset.
  const float areaH = 120 - virtualBottomInset;
  // The touch area is wider than the 150 wheel picture and may be taller, so a thumb need not land
  // on the picture itself.
  rec.Wheel.TouchArea = pf::newRect(g, R - 190, B - areaH, 190, areaH);
  rec.Wheel.TouchArea->name = "DriveWheel";
  rec.Wheel.TouchArea->alpha = 0;
  // Needed because the area is drawn with alpha 0 and must still receive touches.
  rec.Wheel.TouchArea->isHitTestable = true;
  rec.Wheel.TouchArea->onTouch = [type](const pf::TouchEvent& e) {
    EventRecord* r = drivingEventOf(type);
    // The area stays in place in tilt mode, so the picture's visibility decides whether a touch
    // may steer. The touch is consumed either way.
    if (r && r->Wheel.isActive && r->Wheel.Image && r->Wheel.Image->isVisible) spinWheel(e);
    return true;
  };
  rec.BrakeButton.Image = controlImage(g, "images/pedal.png", "DriveBrake", L + 45, B - 52, kPedalW, kPedalH);
  holdWith(*rec.BrakeButton.Image, type, &EventRecord::BrakeButton, 0);
  rec.LeftTurnButton.Image = controlImage(g, "images/TurnLeft.png", "DriveLeft", L + 46, B - 46, kTurnSize, kTurnSize);
  holdWith(*rec.LeftTurnButton.Image, type, &EventRecord::LeftTurnButton, -kTurnKick);
  rec.RightTurnButton.Image = controlImage(g, "images/TurnRight.png", "DriveRight", R - 46, B - 46, kTurnSize, kTurnSize);
  holdWith(*rec.RightTurnButton.Image, type, &EventRecord::RightTurnButton, kTurnKick);
}

void buildModeButton(EventRecord& rec) {
  pf::Group* g = rec.Group.get();
  const float L = virtualZeroX + 6, top = virtualZeroY + virtualTopInset + 4;
  // The caption over the track reads on a dark strip, as the other captions do.
  auto captionBox = pf::newRoundedRect(g, L, top - 1, 90, 15, 4);
  captionBox->setFillColor(0, 0, 0, 160);
  auto caption = eventText(g, getText("Event:11"), L + 45, top, 10, true, 90);
  caption->fill = {255, 255, 255, 255};
  rec.ModeButton = pf::newRoundedRect(g, L, top + 16, 90, 30, 6);
  rec.ModeButton->setFillColor(30, 90, 200);
  rec.ModeButton->name = "DriveModeButton";
  rec.ModeButtonSprite = pf::newSprite(g, pf::newImageSheet("images/ModeButton.png", 24, 24, 2, 2),
                                       {frameSequence("1", 1), frameSequence("2", 2)});
  rec.ModeButtonSprite->x = L + 16;
  rec.ModeButtonSprite->y = top + 30;
  rec.ModeButtonLabel = eventText(g, getText("Event:12"), L + 58, top + 23, 10, true, 58);
  rec.ModeButtonLabel->fill = {255, 255, 255, 255};
  // One mode button serves every driving event: the tap finds the open one.
  rec.ModeButton->onTap = [](const pf::TapEvent&) {
    // Captures no record or type, so a button from any driving event acts on the event open at the
    // time of the tap.
    EventRecord* r = isDrivingType(currEventType) ? drivingEventOf(currEventType) : nullptr;
    if (!r) return true;
    pf::play(sfxHolder.ClickSound, {.channel = sndChannelUI});
    // The label serves as the switch's state: showDriveMode writes the "Event:12" text in tilt
    // mode, so finding it there means the tap goes to the wheel. Changing the label elsewhere
    // would break the toggle.
    const bool toWheel = r->ModeButtonLabel && r->ModeButtonLabel->text() == getText("Event:12");
    thePlayer.DriveMode = toWheel ? driveModeSteer : driveModeTilt;
    showDriveMode(*r, thePlayer.DriveMode);
    return true;
  };
}

// Changes only what is shown. Steering itself follows thePlayer.DriveMode, so the two must be set
// together, as the mode button does.
void showDriveMode(EventRecord& rec, int mode) {
  const bool wheel = mode != driveModeTilt;
  const float L = virtualZeroX;
  setVisibleOf(rec.Wheel.Image, wheel);
  setVisibleOf(rec.LeftTurnButton.Image, !wheel);
  setVisibleOf(rec.RightTurnButton.Image, !wheel);
  // In tilt mode the left turn button takes the left corner, so the pedal moves to the middle of
  // the screen.
  if (auto* pedal = rec.BrakeButton.Image.get()) pedal->x = wheel ? L + 45 : L + virtualWidth / 2;
  setTextOf(rec.ModeButtonLabel, getText(wheel ? "Event:13" : "Event:12"));
  setSequenceOf(rec.ModeButtonSprite, wheel ? "1" : "2");
}

void resetControls(EventRecord& rec) {
  // A finger still on the wheel would otherwise keep the focus after the reset, and its later
  // moves would go on turning it. The wheel's angle is left as it is.
  if (rec.Wheel.isFocus) pf::setFocus(nullptr, rec.Wheel.touchId);
  rec.Wheel.isFocus = false;
  rec.Wheel.touchId = -1;
  for (DriveControl* c : {&rec.BrakeButton, &rec.LeftTurnButton, &rec.RightTurnButton}) releaseControl(*c);
}

float bottomControlsTop(const EventRecord& rec) {
  float top = visibleBottom();
  for (const pf::DisplayObject* control :
       {static_cast<const pf::DisplayObject*>(rec.Wheel.Image.get()), static_cast<const pf::DisplayObject*>(rec.BrakeButton.Image.get()),
        static_cast<const pf::DisplayObject*>(rec.LeftTurnButton.Image.get()),
        static_cast<const pf::DisplayObject*>(rec.RightTurnButton.Image.get()),
        static_cast<const pf::DisplayObject*>(rec.PitLimiter.get())})
    // Upright top edge: the wheel's turn must not move the line.
    if (control && control->isVisible)
      top = std::min(top, control->y - control->height * std::fabs(control->yScale) * control->anchorY);
  return top;
}

void clearContactTint(EventRecord& rec) {
  // The world is paused at the end of a run, so a contact still going on then never
  // reports its end: whatever it tinted red is made white here instead.
  for (const DrivingCar& car : rec.Cars) tintObject(car.Sprite, 255, 255, 255);
  for (const RoadSegment& seg : rec.RoadSegments)
    for (const auto& wall : {seg.LeftRect, seg.RightRect}) tintObject(wall, 255, 255, 255);
  for (const auto& cone : rec.Cones) tintObject(cone, 255, 255, 255);
  tintObject(rec.PhysicsRect, 255, 255, 255);
}

// Status 0 marks a skid mark as free, so processCars can place it again.
void clearSkidMarks(EventRecord& rec) {
  for (SkidMark& m : rec.SkidMarks) {
    setVisibleOf(m.Image, false);
    m.Status = 0;
  }
}

// Turns the wheel by the angle the finger travels around its centre between two events. Starting
// from the last point and not from an absolute angle means the wheel does not jump when grabbed.
bool spinWheel(const pf::TouchEvent& e) {
  EventRecord* rec = isDrivingType(currEventType) ? drivingEventOf(currEventType) : nullptr;
  if (!rec) return true;
  SteeringWheel& w = rec->Wheel;
  auto* wheel = w.Image.get();
  if (!wheel) return true;
  if (e.phase == pf::TouchPhase::Began) {
    pf::setFocus(e.target, e.id);
    w.isFocus = true;
    w.touchId = e.id;
    w.x1 = e.x;
    w.y1 = e.y;
    return true;
  }
  // Only the finger that took hold may turn or release the wheel; a second one on the area is
  // ignored.
  if (!w.isFocus || e.id != w.touchId) return true;
  if (e.phase == pf::TouchPhase::Moved) {
    const pf::Box b = wheel->contentBounds();
    const double cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    constexpr double kDeg = 180.0 / 3.14159265358979323846;
    // Moving from right of the centre to straight below goes from 0 to 90 and adds 90 degrees.
    // Crossing the left side can jump from 179 to -179 and add -358, which leaves the picture in
    // the same position as +2.
    const double from = std::atan2(w.y1 - cy, w.x1 - cx) * kDeg, to = std::atan2(e.y - cy, e.x - cx) * kDeg;
    wheel->rotation += float(to - from);
    w.x1 = e.x;
    w.y1 = e.y;
  } else {
    pf::setFocus(nullptr, e.id);
    w.isFocus = false;
    w.touchId = -1;
  }
  return true;
}

void listenToDriveKeys() {
  // Removing the old listener first keeps a second call from handling each key twice.
  if (driveKeys) pf::removeKeyListener(driveKeys);
  driveKeys = pf::addKeyListener([](const pf::KeyEvent& k) {
    EventRecord* rec = isDrivingType(currEventType) ? drivingEventOf(currEventType) : nullptr;
    if (!rec) return false;
    DriveControl* control = k.keyName == "left"    ? &rec->LeftTurnButton
                            : k.keyName == "right" ? &rec->RightTurnButton
                            : k.keyName == "space" ? &rec->BrakeButton
                                                   : nullptr;
    if (!control) return false;
    // A key going up only clears the pressed state, while left and right going down pass through
    // pressTurn and get the same kick as the screen buttons.
    if (!k.down) releaseControl(*control);
    else if (control == &rec->BrakeButton) control->isPressed = true;
    else pressTurn(*rec, *control, control == &rec->LeftTurnButton ? -kTurnKick : kTurnKick);
    return true;
  });
}

// One tick of driving. The steering angle gives a torque, brake and speed give a force along the
// nose, then the sideways part of the velocity is damped and the track moves on. The order
// matters: the later steps use the axes and velocity set by the earlier ones.
bool processCars(EventRecord& rec, int type) {
  if (rec.Cars.empty()) return true;
  DrivingCar& car = rec.Cars[0];
  auto* wheel = rec.Wheel.Image.get();
  auto* sprite = car.Sprite.get();
  if (!wheel || !sprite) return true;
  double a = rotationFixer(wheel->rotation);
  if (!steeringByWheel()) a = steeringInput(a, rec.LeftTurnButton.isPressed, rec.RightTurnButton.isPressed, car.turn);
  // Written back in both modes, so the wheel picture carries the steering angle from tick to tick
  // even while it is hidden in tilt mode.
  wheel->rotation = float(a);
  // Avoid cars are moved directly and use none of the force model below.
  if (type == eventTypeAvoid) {
    stepAvoidCars(rec, a);
    return true;
  }
  pf::Body& body = car.Body;
  // On the first tick of a run the car gets one extra push along its nose, a third of maxSpeed,
  // before the normal forces act.
  if (rec.FirstTime) {
    car.vForward.setDirection(sprite->rotation);
    body.applyForce(float(car.vForward.x * car.maxSpeed / 3), float(car.vForward.y * car.maxSpeed / 3));
    rec.FirstTime = false;
  }
  // vVelocity still holds what the previous tick stored, so torque and drive force work with a
  // speed one tick old, and with 0 on the first tick after addCarBody.
  car.speed = car.vVelocity.magnitude();
  body.applyTorque(float(steeringTorque(a, rotationFixer(sprite->rotation), car.speed, car.turn, car.maxSpeed)));
  const bool brake = rec.BrakeButton.isPressed;
  const double F = driveForce(brake, car.speed, car.power, car.braking, car.maxSpeed);
  car.vForward.setDirection(sprite->rotation);
  car.vRight.setDirection(sprite->rotation + 90);
  body.applyForce(float(car.vForward.x * F), float(car.vForward.y * F));
  const pf::Point v = body.linearVelocity();
  car.vVelocity = {v.x, v.y};
  // The part of the velocity that points sideways. With a right axis of (1, 0) and a velocity of
  // (3, 4), the dot product is 3 and the sideways part (3, 0).
  car.vLateralV = Vector2::Mult(car.vRight, car.vVelocity.dot(car.vRight));
  const double lateral = car.vLateralV.magnitude();
  double grip = car.drift;
  car.isSkidding = lateral > car.skid;
  if (car.isSkidding) {
    // Shortens the sideways velocity to the skid limit, so the correction below stops growing: 8
    // with a limit of 2 is scaled by 0.25. The car then keeps sliding instead of being pulled
    // straight.
    car.vLateralV.mult(car.skid / lateral);
    // Skidding without the brake leaves 35 percent of the grip, so the slide lasts longer; braking
    // keeps it whole.
    if (!brake) grip *= 0.35;
    // Places at most one free mark per tick at the car's position. Once all are used, no more
    // appear until the skid ends.
    for (SkidMark& m : rec.SkidMarks) {
      if (m.Status != 0) continue;
      if (auto* img = m.Image.get()) {
        img->x = sprite->x;
        img->y = sprite->y;
        img->rotation = sprite->rotation;
        img->isVisible = true;
      }
      m.Status = 1;
      break;
    }
  } else {
    // The first tick without skidding hides every mark and frees them for the next skid.
    clearSkidMarks(rec);
  }
  // The minus signs push against the sideways motion, and grip sets how much of it is taken away.
  body.applyLinearImpulse(float(-car.vLateralV.x * grip), float(-car.vLateralV.y * grip));
  trackStep(rec, type);
  if (type == eventTypePitLimiter) {
    // The cap affects only the readout, since the next tick works out speed again from the
    // velocity. Rounding down shows 80.9 as 80, and that whole number is what is compared with the
    // limit.
    car.speed = std::min(car.speed, car.maxSpeed);
    rec.Speed = static_cast<int>(std::floor(car.speed));
    setTextOf(rec.SpeedTxt, std::to_string(rec.Speed) + " km/h");
    // Once SpeedLimited is set, the colour is no longer changed here.
    if (!rec.SpeedLimited) {
      if (rec.Speed <= eventPitLimiterSpeed) setFillOf(rec.SpeedBg, 100, 255, 100);
      else setFillOf(rec.SpeedBg, 255, 100, 100);
    }
    // Overwritten every tick, so after the last one it holds the speed at which the run ended.
    rec.FinishingSpeed = rec.Speed;
  }
  return true;
}

}  // namespace kv
