// The avoid challenge: an endless straight of seven pieces scrolling down the
// screen, the player's car moved directly (sideways by the steering, up unless
// braking), and the slower cars of the race launched down the road as traffic.
#include <algorithm>
#include <cmath>

#include "events/driving_parts.h"
#include "platform/random.h"
#include "race/race_context.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

// Piece centres start half a piece above the top and go down in steps of 120, so the seventh
// starts 660 below virtualZeroY.
constexpr int kPieces = 7;
constexpr float kPieceH = 120;
constexpr float kScroll = 6;
constexpr float kHalfCar = 36;
constexpr float kWallW = 10;

float roadCentre() { return virtualZeroX + virtualWidth / 2; }
// Traffic comes in from just above the visible top, whatever the screen's height:
// a car waits there (or above) to be launched, unseen until it drives in.
float launchY() { return virtualZeroY - kHalfCar; }
// A piece centred here has its lower edge exactly on the top line, so it comes back out of sight.
float pieceTop() { return virtualZeroY - kPieceH / 2; }

// The fallback of 150 equals the frame width of the road sheet below, so the walls still line up
// when no width is known.
float roadWidth() {
  auto road = theRoads.find(roadTypeThinStraight);
  return road != theRoads.end() && road->second.Width > 0 ? float(road->second.Width) : 150.0f;
}

// Moves a piece down and back to the top once it has left the bottom.
float scrolled(float y, float step) {
  y += step;
  // The piece is completely below the screen once its centre is half a piece past the visible
  // bottom; wrapping earlier would make it vanish in view.
  return y >= visibleBottom() + kPieceH / 2 ? pieceTop() : y;
}

}  // namespace

void buildAvoidRoad(EventRecord& rec) {
  pf::Group* track = rec.GroupPhysics.get();
  const float cx = roadCentre();
  rec.DrivingBg.clear();
  for (int i = 0; i < kPieces; ++i) {
    DrivingTile strip;
    strip.Image = pf::newImage(track, "images/drivingBg.jpg", cx - 180, pieceTop() + kPieceH * float(i) - kPieceH / 2,
                               360, kPieceH);
    rec.DrivingBg.push_back(strip);
  }
  const auto sheet = pf::newImageSheet("images/RoadSS.jpg", 150, 120, 1, 1);
  // Distance from the road's centre to a wall's centre. For a road of 150 it is 75 + 5 = 80, so
  // the left wall spans cx - 85 to cx - 75 and its inner face lies on the road's edge.
  const float offset = roadWidth() / 2 + kWallW / 2;
  rec.RoadSegments.clear();
  for (int i = 0; i < kPieces; ++i) {
    const float y = pieceTop() + kPieceH * float(i);
    RoadSegment seg;
    pf::Ref<pf::SpriteObject> image = pf::newSprite(track, sheet, {frameSequence("roadTypeThinStraight", 1)});
    image->x = cx;
    image->y = y;
    seg.Image = image;
    seg.Type = roadTypeThinStraight;
    seg.LeftRect = pf::newRect(track, cx - offset - kWallW / 2, y - kPieceH / 2, kWallW, kPieceH);
    seg.RightRect = pf::newRect(track, cx + offset - kWallW / 2, y - kPieceH / 2, kWallW, kPieceH);
    rec.RoadSegments.push_back(seg);
  }
}

// Needs rec.Cars filled first, because buildCars replaces the whole vector and would drop the
// tags. They start empty above the top edge until showAvoidTraffic fills them.
void buildNameTags(EventRecord& rec) {
  pf::Group* g = rec.Group.get();
  for (DrivingCar& car : rec.Cars) {
    car.NameBg = pf::newRoundedRect(g, virtualZeroX - 120, virtualZeroY - 107, 40, 15, 4);
    car.NameTxt = eventText(g, "", virtualZeroX - 100, virtualZeroY - 108, 14, true);
    car.NameTxt->anchorY = 0.5f;
  }
}

void showAvoidTraffic(EventRecord& rec, int type) {
  if (rec.Cars.empty()) return;
  DrivingCar& me = rec.Cars[0];
  if (auto* s = me.Sprite.get()) {
    s->x = roadCentre();
    s->y = 480 - rec.StartEndOffset;
    // Set before addCarBody, which takes the car's forward direction from the sprite's rotation.
    s->rotation = 0;
  }
  setAlphaOf(me.NameBg, 0);
  setAlphaOf(me.NameTxt, 0);
  addCarBody(rec, type, me, false);
  // The traffic: the cars of the race from the back towards the front, the
  // player's own car and the retired ones left out.
  const int mine = playerStanding(standingTypeRace);
  const auto& standings = objRace.Standings;
  int entry = static_cast<int>(standings.size());
  // Standings are counted from 1 here. With five entries, the player third and the fifth retired,
  // the traffic cars take entries 4, 2 and 1, and any further cars are parked.
  for (size_t i = 1; i < rec.Cars.size(); ++i) {
    DrivingCar& car = rec.Cars[i];
    while (entry >= 1 && (entry == mine || !isRunning(standings[entry]))) --entry;
    auto* s = car.Sprite.get();
    if (!s) continue;
    s->x = 160;
    s->y = -200;
    s->rotation = 0;
    car.RelativeSpeed = car.RelativeDirection = 0;
    if (entry >= 1) {
      const RaceStandingEntry& e = standings[entry--];
      const TeamRecord& team = teamOfCar(e);
      setSequenceOf(car.Sprite, std::to_string(team.ImageIndex));
      setTextOf(car.NameTxt, team.TeamMember.has(e.DriverIndex) ? team.TeamMember[e.DriverIndex].NameCode : "");
      setAlphaOf(car.NameBg, 1);
      setAlphaOf(car.NameTxt, 1);
      addCarBody(rec, type, car, false);
    } else {
      // Fewer running cars than places in the traffic: the rest stay parked.
      setAlphaOf(car.NameBg, 0);
      setAlphaOf(car.NameTxt, 0);
      // No body is added on this path, and stepAvoidCars passes over cars that have none.
      s->isVisible = false;
    }
    if (auto* bg = car.NameBg.get()) bg->x = virtualZeroX - 100, bg->y = virtualZeroY - 100;
    if (auto* t = car.NameTxt.get()) t->x = virtualZeroX - 100, t->y = virtualZeroY - 100;
  }
  for (RoadSegment& seg : rec.RoadSegments)
    for (auto* wall : {&seg.LeftRect, &seg.RightRect}) {
      pf::BodyDef def;
      def.type = pf::BodyType::Static;
      pf::FixtureDef f;
      f.density = 2;
      f.friction = 0;
      f.bounce = 1;
      def.fixtures = {f};
      pf::physics().addBody(*wall, def);
      // White also wipes the red that a collision in an earlier run may have left.
      setFillOf(*wall, 255, 255, 255);
    }
}

// Walls copy the y of their road image instead of scrolling by themselves, so the three wrap
// together and cannot drift apart.
void processRoads(EventRecord& rec, float step) {
  for (RoadSegment& seg : rec.RoadSegments) {
    auto* image = seg.Image.get();
    if (!image) continue;
    image->y = scrolled(image->y, step);
    for (auto* wall : {seg.LeftRect.get(), seg.RightRect.get()})
      if (wall) wall->y = image->y;
  }
}

void scrollAvoidRoad(EventRecord& rec) {
  for (DrivingTile& strip : rec.DrivingBg)
    if (auto* image = strip.Image.get()) image->y = scrolled(image->y, kScroll);
  processRoads(rec, kScroll);
}

// Reads Cars[0] without a test; processCars has already returned when the list is empty.
void stepAvoidCars(EventRecord& rec, double a) {
  DrivingCar& me = rec.Cars[0];
  if (auto* s = me.Sprite.get()) {
    const double side = avoidSideStep(a, me.turn);
    // The player's car is moved by its coordinates, so any velocity picked up from a hit is
    // cleared each tick and cannot carry it along.
    me.Body.setLinearVelocity(0, 0);
    s->x += float(side);
    s->rotation = float(2 * side);
    const float y = s->y + (rec.BrakeButton.isPressed ? 2.5f : -2.5f);
    // Keeps the car's centre strictly between 196 and 444. A step that would leave this band is
    // dropped, and the car stays at its height.
    if (y > 160 + kHalfCar && y < 480 - kHalfCar) s->y = y;
  }
  for (size_t i = 1; i < rec.Cars.size(); ++i) {
    DrivingCar& car = rec.Cars[i];
    auto* s = car.Sprite.get();
    if (!s || !car.Body) continue;
    // Brings the angle into -180 to 180 so the car straightens the short way, one degree a tick:
    // 350 becomes -10, then -9. Within one degree it snaps to 0, which stops it from swinging
    // around zero.
    double r = std::fmod(double(s->rotation), 360.0);
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    s->rotation = std::fabs(r) <= 1 ? 0.0f : float(r - (r > 0 ? 1 : -1));
    // RelativeSpeed is the speed to hold down the screen, so a car slowed by a hit is pushed until
    // it is back at that speed.
    if (car.Body.linearVelocity().y < car.RelativeSpeed) car.Body.applyForce(0, 10);
    // Tags fade as the car comes down: full at y 0 or above, half at 120, gone from 240 on.
    const float alpha = std::clamp((240 - s->y) / 240, 0.0f, 1.0f);
    for (pf::DisplayObject* tag : {static_cast<pf::DisplayObject*>(car.NameBg.get()),
                                   static_cast<pf::DisplayObject*>(car.NameTxt.get())}) {
      if (!tag) continue;
      tag->x = s->x;
      tag->y = s->y;
      tag->alpha = alpha;
    }
  }
  if (rec.Timer % 50 != 0) return;
  for (size_t i = 1; i < rec.Cars.size(); ++i) {
    DrivingCar& car = rec.Cars[i];
    auto* s = car.Sprite.get();
    // Only a car still at or above the launch line may start, so one already on the road is never
    // pulled back.
    if (!s || !car.Body || s->y > launchY()) continue;
    car.Body.setPosition(160, launchY());
    car.Body.setLinearVelocity(0, 0);
    car.RelativeDirection = double(pf::rng().between(10, 55));
    if (pf::rng().between(1, 2) == 2) car.RelativeDirection = -car.RelativeDirection;
    car.RelativeSpeed = double(pf::rng().between(50, 80));
    car.Body.applyForce(float(car.RelativeDirection), float(car.RelativeSpeed));
    // One launch per 50 ticks; without this, all waiting cars would start on the same spot
    // together.
    break;
  }
}

}  // namespace kv
