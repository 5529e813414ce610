// The driving tracks: each layout's tiles, outline, start and finish; the track's
// static body; and the step after every car move that keeps the car on the
// screen (bounds), moves the camera (the track group under the fixed controls)
// and sees the finish.
#include <algorithm>
#include <cmath>

#include "events/driving_parts.h"
#include "physics/outline_modules.h"
#include "physics/track_outlines.h"
#include "platform/log.h"
#include "race/widget_access.h"
#include "shell/game_state.h"

namespace kv {

float visibleBottom() { return virtualZeroY + virtualHeight; }

namespace {

constexpr float kTileW = 360, kTileH = 320;
constexpr float kFinishWidth = 6;

// The layouts give their start, finish and the test drive's slalom end for a
// screen whose visible bottom is the content's (480). The tiles (and the test
// drive's cones) stand on the visible bottom, so on a taller screen all of these
// move down with them: the car starts on the road (not in the hairpin's wall)
// and drives the same stretch, stage by stage, on every screen.
float trackLift() { return visibleBottom() - 480; }

// The lowest point of the car on the screen, turned as it is.
float screenBottomOf(const pf::DisplayObject& car) {
  const pf::Box b = car.contentBounds();
  return b.y + b.h;
}

}  // namespace

TrackLayout trackLayoutFor(int type, int variant, bool circuit18) {
  TrackLayout t;
  switch (type) {
    case eventTypeChicane:
      if (circuit18) {
        t = {"images/tracks/18/Track18", 2, 5, 0, false, 75, 480 - 100, 0, "track18", "track18physics", 1};
      } else {
        const bool second = variant == 2;
        t = {"images/tracks/TrackChicane" + std::string(second ? "2" : "1"), 1, 4, 0, true, second ? 210.0f : 150.0f,
             444, 0, second ? "trackchicane2" : "trackchicane", second ? "bgTrackChicane2" : "bgTrackChicane", 1};
      }
      break;
    case eventTypeHairpin:
      t = {"images/tracks/TrackHairpin1", 2, 3, 0, true, 9, 285, 30, "trackhairpin1", "hairpinPhysics", 1};
      break;
    case eventTypePitLimiter:
      t = {"images/tracks/PitEntry1", 2, 4, -kTileW, false, 210, 444, 0, "pitentry1", "bgPitEntry", 0.25};
      break;
    case eventTypeDriverTest:
      t = {"images/tracks/TrackChicane1", 1, 8, 0, false, 150, 444, 0, "trackdrivertest", "DriverTestPhysics", 1};
      break;
    default:
      break;
  }
  return t;
}

void buildTrack(EventRecord& rec, const DrivingSetup& setup) {
  const TrackLayout L = trackLayoutFor(setup.type, setup.variant, setup.circuit18);
  pf::Group* track = rec.GroupPhysics.get();
  rec.TilesWide = L.tilesWide;
  rec.TilesHigh = L.tilesHigh;
  rec.BgWidth = kTileW * float(L.tilesWide);
  rec.BgHeight = kTileH * float(L.tilesHigh);
  rec.carXStart = L.carXStart;
  const float left = virtualZeroX + L.shiftX, top = visibleBottom() - rec.BgHeight;
  const int tiles = L.tilesWide * L.tilesHigh;
  rec.DrivingBg.clear();
  for (int k = 1; k <= tiles; ++k) {
    // The test drive's run-up repeats the chicane's bottom tile.
    const int file = setup.type == eventTypeDriverTest ? std::min(k, 4) : k;
    const float x = left + kTileW * float((k - 1) % L.tilesWide), y = top + kTileH * float((k - 1) / L.tilesWide);
    DrivingTile tile;
    tile.Image = pf::newImage(track, L.tilePrefix + "-" + std::to_string(file) + ".jpg", x, y, kTileW, kTileH);
    rec.DrivingBg.push_back(tile);
  }
  if (setup.type == eventTypeDriverTest) buildDriverTestExtras(rec);
  // The finish line.
  const float F = -(rec.BgHeight - 720);
  float x1 = 0, x2 = 320, y = F;
  if (setup.type == eventTypeHairpin) x1 = 440, x2 = 850, y = 280;
  if (setup.type == eventTypePitLimiter) x1 = -320, x2 = 320;
  y += trackLift();
  rec.FinishLine = pf::newLine(track, virtualZeroX + x1, y, virtualZeroX + x2, y);
  rec.FinishLine->strokeWidth = kFinishWidth;
  rec.FinishLine->stroke = {0, 220, 0, 150};
  rec.PhysicsRect = pf::newRect(track, left, top, rec.BgWidth, rec.BgHeight);
  rec.PhysicsRect->isVisible = false;
  // The walls are made now, with the screen: a show only adds them to the world.
  rec.TrackBody = {};
  rec.TrackBody.type = pf::BodyType::Static;
  if (auto data = physicsData(L.module, L.scale)) rec.TrackBody.fixtures = data->get(L.body);
  else pf::log("Driving track: no outline module " + L.module);
}

void buildNightLights(EventRecord& rec, const DrivingSetup& setup) {
  const TrackLayout L = trackLayoutFor(setup.type, setup.variant, setup.circuit18);
  if (!L.lights) return;
  // "images/tracks/TrackChicane1" -> "images/tracks/TrackChicaneLights1"
  const std::string base = L.tilePrefix.substr(0, L.tilePrefix.size() - 1), number = L.tilePrefix.substr(L.tilePrefix.size() - 1);
  for (size_t k = 0; k < rec.DrivingBg.size(); ++k) {
    const pf::DisplayObject* tile = rec.DrivingBg[k].Image.get();
    if (!tile) continue;
    rec.DrivingBg[k].ImageLights =
        pf::newImage(rec.GroupPhysics.get(), base + "Lights" + number + "-" + std::to_string(k + 1) + ".png",
                     tile->x - kTileW / 2, tile->y - kTileH / 2, kTileW, kTileH);
    rec.DrivingBg[k].ImageLights->isVisible = false;
  }
}

void showTrack(EventRecord& rec, int type, bool night) {
  const TrackLayout L = trackLayoutFor(type, rec.Variant, rec.Circuit18);
  if (!rec.TrackBody.fixtures.empty()) pf::physics().addBody(rec.PhysicsRect, rec.TrackBody);
  for (DrivingTile& tile : rec.DrivingBg) setVisibleOf(tile.ImageLights, night);
  if (rec.Cars.empty()) return;
  DrivingCar& car = rec.Cars[0];
  if (auto* s = car.Sprite.get()) {
    s->x = virtualZeroX + L.carXStart;
    s->y = L.startY + trackLift();
    s->rotation = L.startHeading;
    rec.CarFloor = screenBottomOf(*s);
  }
  if (auto* wheel = rec.Wheel.Image.get()) wheel->rotation = L.startHeading;
}

std::vector<pf::Point> drivingLine(int type) {
  std::vector<pf::Point> line;
  const EventRecord* rec = drivingEventOf(type);
  if (!rec || type == eventTypeAvoid) return line;
  const TrackLayout L = trackLayoutFor(type, rec->Variant, rec->Circuit18);
  const tracks::TrackOutline* outline = tracks::findTrackOutline(L.module);
  if (!outline) return line;
  const float left = virtualZeroX + L.shiftX, top = visibleBottom() - rec->BgHeight;
  for (const tracks::Point& p : outline->centre) line.push_back({left + float(p.x), top + float(p.y)});
  return line;
}

void trackStep(EventRecord& rec, int type) {
  if (rec.Cars.empty()) return;
  auto* car = rec.Cars[0].Sprite.get();
  auto* track = rec.GroupPhysics.get();
  if (!car || !track) return;
  const float B = visibleBottom();
  // Bounds and finish.
  if (type == eventTypeHairpin) {
    if (car->x < 0) {
      car->x = 0;
    } else if (const auto* line = rec.FinishLine.get();
               line && car->x > line->x - line->strokeWidth / 2 && car->y > line->y) {
      rec.atFinishLine = true;
    }
  } else if (const float below = screenBottomOf(*car) - rec.CarFloor; below > 0) {
    // Driven (or spun round and driven) back down: held where the player still
    // sees all of it, clear of the controls at the bottom, as at a wall.
    car->y -= below;
    const pf::Point v = rec.Cars[0].Body.linearVelocity();
    if (v.y > 0) rec.Cars[0].Body.setLinearVelocity(v.x, 0);
  } else if (type == eventTypeDriverTest && rec.EventStage == 4 &&
             car->y < trackLift() - (rec.BgHeight - rec.DriverTestIntroEnd)) {
    pf::physics().pause();
    rec.EventStage = 5;
    showDriverTestStage(rec);
  } else if (const auto* line = rec.FinishLine.get(); line && car->y < line->y) {
    car->y = line->y;
    rec.atFinishLine = true;
  }
  // Camera: the track slides under the fixed controls as the car drives on, once
  // the car is StartEndOffset above the visible bottom.
  const float T = B - rec.StartEndOffset;
  if (car->y <= T) {
    if (rec.OldY == 0) {
      rec.OldY = car->y;
    } else {
      const float y = track->y - (car->y - rec.OldY);
      if (y >= 0 && y <= rec.BgHeight - virtualHeight) {
        track->y = y;
        rec.OldY = car->y;
      }
    }
  }
  const bool pit = type == eventTypePitLimiter;
  if (pit ? car->x < 160 : car->x > 120) {
    if (rec.OldX == 0) {
      rec.OldX = car->x;
    } else {
      const float x = track->x - (car->x - rec.OldX);
      const bool inRange = pit ? x >= 0 && x <= rec.BgWidth - virtualWidth : x >= -(rec.BgWidth - virtualWidth) && x <= 0;
      if (inRange) {
        track->x = x;
        rec.OldX = car->x;
      }
    }
  }
  // The floor follows the car up from its start to the line clear of the controls.
  if (type != eventTypeHairpin)
    rec.CarFloor = std::max(bottomControlsTop(rec), std::min(rec.CarFloor, screenBottomOf(*car)));
}

}  // namespace kv
