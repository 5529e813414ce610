// The aggression dial, turned by a finger between two end stops 120 degrees either
// side of upright, and the race flag's sprite.
#include "screen/aggression_dial.h"

#include <cmath>

#include "platform/input.h"
#include "race/consumables.h"
#include "race/standings.h"
#include "race/ticker_dial.h"
#include "screen/screen_services.h"
#include "screen/screen_widgets.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;

double bearing(pf::Point centre, pf::Point p) { return std::atan2(p.y - centre.y, p.x - centre.x) * 180.0 / kPi; }

// The last accepted point of the drag in progress (one finger has the knob at a time).
pf::Point dragPrevious;

}  // namespace

double dialStyleNum(double angle) {
  const double r = rotationFixer(angle);
  if (r <= 120) return 50 + r / 120 * 50;
  if (r >= 240) return (r - 240) / 30 * 12.5;
  return -1;
}

bool turnDial(DriverAgroBox& dial, double turn) {
  auto* knob = dial.Image.get();
  if (!knob) return false;
  // A turn across the left horizontal jumps by a full circle in bearing; take the short way.
  while (turn > 180) turn -= 360;
  while (turn <= -180) turn += 360;
  const double next = rotationFixer(knob->rotation - turn);
  // Only angles within the end stops are accepted, however fast the finger moves.
  if (next > 120 && next < 240) return false;
  knob->rotation = static_cast<float>(next > 180 ? next - 360 : next);
  if (auto* wheel = dial.WheelImage.get()) wheel->rotation = knob->rotation;
  dial.StyleNum = dialStyleNum(next);
  return true;
}

bool buildSimulatorDriverAgroBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, const SheetInfo&) {
  DriverAgroBox& d = rec.DriverAgroDial;
  d.Group = pf::newGroup(&group);
  pf::Group* g = d.Group.get();
  d.Background = centredRect(g, x, y, 115, 115);
  d.Background->alpha = 0;
  d.BgImage = centredImage(g, "images/DrivingStyleBg.png", x, y, 115, 107);
  d.Image = centredImage(g, "images/AgroDial.png", x, y + 4, 120, 120);
  d.Image->name = "AgroDial";
  d.WheelImage = centredImage(g, "images/steeringSml.png", x, y + 4, 60, 38);
  d.StyleTxt = centredText(g, getText("Race:06"), x, y + 48, font.bold, 11, {255, 255, 255, 255});
  d.StyleNumTxt = centredText(g, "00", x, y + 4 - 25, font.bold, 12, {255, 255, 255, 255});
  centredText(g, getText("Race:05"), x, y + 35, font.normal, 10, {255, 255, 255, 255});
  d.StyleNum = 0;
  d.Image->onTouch = [&rec](const pf::TouchEvent& e) {
    DriverAgroBox& dial = rec.DriverAgroDial;
    auto* knob = dial.Image.get();
    if (!knob) return true;
    const bool focused = pf::focusOf(e.id) == knob;
    switch (e.phase) {
      case pf::TouchPhase::Began:
        pf::setFocus(knob, e.id);
        dragPrevious = {e.x, e.y};
        break;
      case pf::TouchPhase::Moved: {
        if (!focused) break;
        const pf::Point centre = knob->localToContent().apply({0, 0});
        const double turn = bearing(centre, dragPrevious) - bearing(centre, {e.x, e.y});
        if (turnDial(dial, turn)) {
          dragPrevious = {e.x, e.y};
          updateDriverAgo(rec);
          updateFuel(rec);
        }
        break;
      }
      case pf::TouchPhase::Ended:
      case pf::TouchPhase::Cancelled:
        if (focused) pf::setFocus(nullptr, e.id);
        break;
    }
    return true;
  };
  return true;
}

bool buildSimulatorFlag(pf::Group& group, RaceSimulatorRecord& rec, float x, float y) {
  FlagPanel& f = rec.Flag;
  SheetInfo flags{pf::newImageSheet("images/flagss.png", 52, 37, 4, 4),
                  namedSequences({"Green", "Yellow", "Chequered", "White"})};
  f.Sprite = sheetSprite(&group, flags, x, y);
  f.Sprite->isVisible = false;
  f.xHome = x;
  f.yHome = y;
  f.Status = flagStatusStart;
  f.Timer = 0;
  f.StartAnim = 0;
  return true;
}

}  // namespace kv
