// Pictures of the race events: driving controls, skid marks, cones and the
// avoid challenge's scrolling road.
#include <cmath>
#include <string>

#include "painters.h"
#include "palette.h"
#include "shell/constants.h"

namespace art {
namespace {

void pedal(Canvas& c) {
  // Pressed-look tinting is done by the game, so the pedal stays light grey.
  Path plate;
  plate.roundRect(6, 4, 52, 76, 12);
  c.fill(plate, withAlpha(pal::ink, 0.35f));
  c.fill(Path().roundRect(6, 2, 52, 76, 12), linear({0, 2}, rgb(0xf2f4f6), {0, 78}, rgb(0xaab4be)));
  for (int i = 0; i < 6; ++i) c.fill(Path().roundRect(14, 12 + i * 10.5f, 36, 5, 2.5f), withAlpha(pal::slate, 0.55f));
  c.stroke(Path().roundRect(7, 3, 50, 74, 11), 2, withAlpha(pal::white, 0.9f));
}

void turnButton(Canvas& c, int dir) {
  discButton(c, 38, 38, 34, pal::blue);
  arrowHead(c, 38 + dir * 4.0f, 38, 34, dir > 0 ? 0.0f : 180.0f, pal::white);
}

void pitLimiter(Canvas& c) {
  c.fill(Path().roundRect(1, 2, 70, 37, 10), withAlpha(pal::ink, 0.35f));
  c.fill(Path().roundRect(1, 0, 70, 37, 10), linear({0, 0}, rgb(0xffd24d), {0, 37}, rgb(0xe0a800)));
  c.stroke(Path().roundRect(2, 1, 68, 35, 9), 2, withAlpha(pal::white, 0.85f));
  // A speed-limit roundel with the pit lane "P".
  c.fill(Path().circle(20, 18.5f, 13), pal::white);
  c.stroke(Path().circle(20, 18.5f, 11.5f), 3, pal::red);
  c.text("P", 20, 18.5f, 13, pal::ink);
  // The figure is the game's own limit, so the button always says what it does.
  c.text(std::to_string(kv::eventPitLimiterSpeed), 50, 18.5f, 15, pal::ink);
}

void modeIcon(Canvas& c, int frame) {
  if (frame == 1) {
    // The wheel.
    c.stroke(Path().circle(12, 12, 9), 3, pal::white);
    c.fill(Path().circle(12, 12, 2.5f), pal::white);
    Path spokes;
    spokes.moveTo(3, 12).lineTo(21, 12).moveTo(12, 12).lineTo(12, 21);
    c.stroke(spokes, 2.5f, pal::white);
  } else {
    // The two turn buttons.
    c.fill(Path().circle(6.5f, 12, 6), pal::white);
    c.fill(Path().circle(17.5f, 12, 6), pal::white);
    arrowHead(c, 6, 12, 7, 180, pal::blue);
    arrowHead(c, 18, 12, 7, 0, pal::blue);
  }
}

void skidMark(Canvas& c) {
  // Two rubber streaks, soft at the ends: they overlap as the pool is laid.
  for (float y : {1.5f, 5.0f}) {
    c.fill(Path().roundRect(1, y, 18, 2.2f, 1.1f),
           linear({1, 0}, withAlpha(rgb(0x111111), 0.1f), {19, 0}, withAlpha(rgb(0x111111), 0.55f)));
  }
}

void cone(Canvas& c) {
  c.fill(Path().roundRect(1, 18, 17, 4.5f, 1.5f), rgb(0xe65100));
  Path body;
  body.polygon({{8, 1}, {11, 1}, {16, 19}, {3, 19}});
  c.fill(body, linear({3, 0}, rgb(0xff8f3c), {16, 0}, rgb(0xe65100)));
  c.fill(Path().polygon({{6.3f, 8}, {12.7f, 8}, {13.6f, 12}, {5.4f, 12}}), pal::white);
}

void drivingVerge(Canvas& c) {
  // Grass either side of the road of the avoid challenge, tiled vertically.
  c.fill(Path().rect(0, 0, 360, 120), pal::grass);
  for (int i = 0; i < 6; ++i) c.fill(Path().rect(0, i * 20.0f, 360, 10), withAlpha(pal::grassDark, 0.5f));
  Scatter s(5);
  for (int i = 0; i < 60; ++i) {
    float x = s.range(0, 360), y = s.range(2, 118);
    c.fill(Path().circle(x, y, s.range(1.5f, 3)), withAlpha(pal::grassDark, 0.8f));
  }
  // Run-off strips next to the road (road centred, 150 wide).
  c.fill(Path().rect(90, 0, 15, 120), pal::gravel);
  c.fill(Path().rect(255, 0, 15, 120), pal::gravel);
}

void roadStraight(Canvas& c) {
  c.fill(Path().rect(0, 0, 150, 120), pal::asphalt);
  // Kerbs on both edges; stripes repeat every 120 so segments join seamlessly.
  for (int i = 0; i < 6; ++i) {
    Color k = i % 2 ? pal::kerbWhite : pal::kerbRed;
    c.fill(Path().rect(0, i * 20.0f, 8, 20), k);
    c.fill(Path().rect(142, i * 20.0f, 8, 20), k);
  }
  c.fill(Path().rect(12, 0, 2, 120), withAlpha(pal::white, 0.8f));
  c.fill(Path().rect(136, 0, 2, 120), withAlpha(pal::white, 0.8f));
  for (int i = 0; i < 2; ++i) c.fill(Path().rect(73, 15 + i * 60.0f, 4, 30), withAlpha(pal::white, 0.85f));
}

}  // namespace

void addEventArt(Registry& r) {
  r["images/pedal.png"] = pedal;
  r["images/TurnLeft.png"] = [](Canvas& c) { turnButton(c, -1); };
  r["images/TurnRight.png"] = [](Canvas& c) { turnButton(c, 1); };
  r["images/pitlimit.png"] = pitLimiter;
  r["images/ModeButton.png"] = [](Canvas& c) { forEachFrame(c, 24, 24, 2, 2, modeIcon); };
  r["images/skidmark.png"] = skidMark;
  r["images/cone.png"] = cone;
  r["images/drivingBg.jpg"] = drivingVerge;
  r["images/RoadSS.jpg"] = roadStraight;
}

}  // namespace art
