/*
 * Each frame turns the state of the open challenge into a wanted heading and a brake decision,
 * then into touches. In the avoid challenge the heading comes from the nearby traffic; in the
 * others it points at a spot further along the driving line. The wheel finger goes down once and
 * is then only moved, and the brake finger changes only when the decision does. What is held down
 * is remembered between frames, so letGo must run when driving ends.
 */
#include "race/scripted_driver.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "events/event_services.h"
#include "platform/input.h"
#include "shell/constants.h"
#include "shell/game_state.h"

namespace kv {

namespace {

constexpr int kWheelFinger = 7, kBrakeFinger = 8, kLimiterFinger = 9;
constexpr double kFingerRadius = 40;
constexpr double kLookAhead = 100;
constexpr double kDeg = 180.0 / 3.14159265358979323846;
constexpr double kBrakeDecel = 110;  // display units per second, braking

// An event counts as open only while it has a display group; a leftover table entry without one
// gives null.
EventRecord* openEvent(int type) {
  EventTable& table = type == eventTypeDriverTest ? objDriverTest.Event : objRace.Event;
  auto found = table.find(type);
  return found == table.end() || !found->second.Group ? nullptr : &found->second;
}

// Brings a turn into the range above -180 up to 180, so the shorter way round is taken: 350
// becomes -10.
double wrap180(double d) {
  d = std::fmod(d, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

struct OnLine {
  size_t segment = 0;
  double along = 0;  // from the segment's start
};

OnLine nearestOnLine(const std::vector<pf::Point>& line, pf::Point p) {
  OnLine best;
  double bestD = 1e18;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const double vx = line[i + 1].x - line[i].x, vy = line[i + 1].y - line[i].y, l2 = vx * vx + vy * vy;
    // The projection is clamped to the segment, so a car beyond an end is measured from that end.
    // A segment of zero length counts as its start point.
    const double u = l2 > 0 ? std::clamp(((p.x - line[i].x) * vx + (p.y - line[i].y) * vy) / l2, 0.0, 1.0) : 0;
    const double dx = line[i].x + u * vx - p.x, dy = line[i].y + u * vy - p.y, d = dx * dx + dy * dy;
    if (d < bestD) bestD = d, best = {i, u * std::sqrt(l2)};
  }
  return best;
}

// The point `ahead` along the line from where the car is.
pf::Point pointAhead(const std::vector<pf::Point>& line, OnLine at, double ahead) {
  // Counted from the segment's start, which is why the part already driven is added. Past the end
  // of the line the last point is returned, so the line must not be empty.
  double left = ahead + at.along;
  for (size_t i = at.segment; i + 1 < line.size(); ++i) {
    const double vx = line[i + 1].x - line[i].x, vy = line[i + 1].y - line[i].y, l = std::hypot(vx, vy);
    if (left <= l && l > 0) return {float(line[i].x + vx * left / l), float(line[i].y + vy * left / l)};
    left -= l;
  }
  return line.back();
}

// Distance along the line from the car to where the line crosses the finish height.
double toFinish(const std::vector<pf::Point>& line, OnLine at, float finishY) {
  // Starts negative to take off the part already driven. A car 30 into a segment of length 100
  // falling from y 100 to 0, with the finish at 40, gets -30 + 60 = 30. Without a crossing the
  // result is the distance to the line's end.
  double run = -at.along;
  for (size_t i = at.segment; i + 1 < line.size(); ++i) {
    const pf::Point a = line[i], b = line[i + 1];
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    if ((a.y - finishY) * (b.y - finishY) <= 0 && a.y != b.y) return run + l * (a.y - finishY) / (a.y - b.y);
    run += l;
  }
  return run;
}

// The avoid challenge: keep clear of the traffic coming down the road.
double avoidWheelAngle(const EventRecord& rec) {
  // Cars[0] is the player's own car, so the traffic starts at index 1. The first visible car in
  // list order inside the window decides, not the nearest one.
  const auto* me = rec.Cars[0].Sprite.get();
  const float centre = virtualZeroX + virtualWidth / 2;
  float target = me->x;
  for (size_t i = 1; i < rec.Cars.size(); ++i) {
    const auto* s = rec.Cars[i].Sprite.get();
    if (!s || !s->isVisible || s->y < me->y - 260 || s->y > me->y + 50 || std::fabs(s->x - me->x) > 48) continue;
    // Past it on the side with more room.
    target = s->x > centre ? centre - 45 : s->x < centre ? centre + 45 : (me->x <= centre ? centre - 45 : centre + 45);
    break;
  }
  target = std::clamp(target, centre - 48, centre + 48);
  // The sideways error is capped at 2.5 and scaled to at most 45 degrees. A left turn is given as
  // 360 minus the angle, so -2.5 becomes 315.
  const double step = std::clamp(double(target - me->x), -2.5, 2.5);
  return step >= 0 ? step / 2.5 * 45 : 360 + step / 2.5 * 45;
}

}  // namespace

bool ScriptedDriver::drives(int type) {
  return type == eventTypeAvoid || type == eventTypeChicane || type == eventTypeHairpin ||
         type == eventTypePitLimiter || type == eventTypeDriverTest;
}

void driveOpenChallenge(bool driving) {
  // One driver serves all calls, since the fingers he holds must be known in the next frame.
  static ScriptedDriver driver;
  if (driving && ScriptedDriver::drives(currEventType)) driver.drive(currEventType);
  else driver.letGo();
}

void ScriptedDriver::letGo() {
  if (wheelDown_) pf::injectTouch(pf::TouchPhase::Ended, 0, 0, kWheelFinger);
  if (braking_) pf::injectTouch(pf::TouchPhase::Ended, brakeX_, brakeY_, kBrakeFinger);
  wheelDown_ = braking_ = false;
}

void ScriptedDriver::drive(int type) {
  EventRecord* rec = openEvent(type);
  const bool test = type == eventTypeDriverTest;
  // The test drive is steered only in stages 4 and 6; a race challenge from the end of its intro
  // until a finish time is set.
  const bool driving = rec && !rec->Cars.empty() &&
                       (test ? rec->EventStage == 4 || rec->EventStage == 6 : rec->IntroDone && rec->FinishTime == 0);
  if (!driving) {
    letGo();
    return;
  }
  auto* wheel = rec->Wheel.Image.get();
  auto* car = rec->Cars[0].Sprite.get();
  if (!wheel || !car) return;
  if (!wheel->isVisible) {
    pf::tapOn("DriveModeButton");  // he steers with the wheel
    return;
  }
  double target = 0, speed = rec->Cars[0].Body.linearVelocity().x;
  speed = std::hypot(speed, double(rec->Cars[0].Body.linearVelocity().y));
  bool brake = false;
  if (type == eventTypeAvoid) {
    target = avoidWheelAngle(*rec);
  } else {
    const std::vector<pf::Point> line = drivingLine(type);
    if (line.size() < 2) return;
    const pf::Point at{car->x, car->y};
    const OnLine on = nearestOnLine(line, at);
    const pf::Point aim = pointAhead(line, on, kLookAhead);
    // Zero degrees points up the screen and angles grow clockwise, so y is negated: an aim
    // straight to the right gives 90.
    target = std::atan2(aim.x - at.x, -(aim.y - at.y)) * kDeg;
    if (type == eventTypePitLimiter && rec->FinishLine) {
      // Braking starts when the distance needed to reach 78, plus a margin of 30, fills what is
      // left. At speed 100 that is (10000 - 6084) / 220, about 18, so the brake goes on with 48
      // left.
      const double left = toFinish(line, on, rec->FinishLine->y);
      // Down to the limit before the line, then the limiter holds it there.
      brake = !rec->SpeedLimited && speed > 79 && (speed * speed - 78.0 * 78.0) / (2 * kBrakeDecel) >= left - 30;
      // The button is tapped only once the speed is within the limit and the line is near or
      // braking has begun.
      if (!rec->SpeedLimited && rec->Speed <= eventPitLimiterSpeed && (brake || braking_ || left < 200)) {
        if (const auto* button = rec->PitLimiter.get()) {
          const pf::Box b = button->contentBounds();
          pf::injectTouch(pf::TouchPhase::Began, b.x + b.w / 2, b.y + b.h / 2, kLimiterFinger);
          pf::injectTouch(pf::TouchPhase::Ended, b.x + b.w / 2, b.y + b.h / 2, kLimiterFinger);
        }
      }
      // Once the limiter holds the speed, the brake finger must come off.
      if (rec->SpeedLimited) brake = false;
    } else {
      // Off the line by much at speed: slow down for the bend.
      brake = speed > 170 && std::fabs(wrap180(target - car->rotation)) > 40;
    }
  }
  const pf::Box b = wheel->contentBounds();
  const double cx = b.x + b.w / 2, cy = b.y + b.h / 2;
  if (!wheelDown_) {
    // At 90 degrees the finger is straight below the centre, as y grows downwards; this matches
    // the touch that follows.
    phi_ = 90;
    pf::injectTouch(pf::TouchPhase::Began, float(cx), float(cy + kFingerRadius), kWheelFinger);
    wheelDown_ = true;
  }
  // The finger moves on by what the wheel still has to turn, so the angle adds up over frames and
  // may pass 360 without harm to the sine and cosine.
  phi_ += wrap180(target - wheel->rotation);
  pf::injectTouch(pf::TouchPhase::Moved, float(cx + kFingerRadius * std::cos(phi_ / kDeg)),
                  float(cy + kFingerRadius * std::sin(phi_ / kDeg)), kWheelFinger);
  if (brake != braking_) {
    if (const auto* pedal = rec->BrakeButton.Image.get()) {
      const pf::Box p = pedal->contentBounds();
      brakeX_ = p.x + p.w / 2;
      brakeY_ = p.y + p.h / 2;
      pf::injectTouch(brake ? pf::TouchPhase::Began : pf::TouchPhase::Ended, brakeX_, brakeY_, kBrakeFinger);
      // Set only when the pedal was there to touch; otherwise the change is tried again next
      // frame.
      braking_ = brake;
    }
  }
}

}  // namespace kv
