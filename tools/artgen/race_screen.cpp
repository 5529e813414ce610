// Pictures of the race screen: tyre and weather icons, the dials and gauges,
// the start lights, the ticker plates, the radio icons, the results stands.
#include <cmath>
#include <cstring>

#include "painters.h"
#include "palette.h"

namespace art {
namespace {

constexpr float kPi = 3.14159265f;

// Tyre type index 1..11: compound letter and band colour.
struct Compound {
  // Not unique: "S", "M" and "H" each occur twice with different band colours, so letter and
  // colour together identify an entry.
  const char* letter;
  unsigned colour;
};
// The order is the frame order of the tyre sheet; moving an entry changes which tyre a type number
// shows.
const Compound kCompounds[11] = {
    {"SS", 0xd7263d}, {"S", 0xf5c400}, {"M", 0xf4f4f4}, {"H", 0xf28c28}, {"I", 0x2eb872}, {"W", 0x1e88e5},
    {"US", 0x8e44ad}, {"HS", 0xf06fa8}, {"S", 0xe53935}, {"M", 0xf5c400}, {"H", 0xf4f4f4},
};

// Paints from back to front: shadow, rubber, tread, band, hub, letter. type must be 1 to 11, as it
// indexes the table without a check.
void tyreIcon(Canvas& c, int type) {
  const Compound& k = kCompounds[type - 1];
  float cx = 30, cy = 30;
  c.fill(Path().circle(cx, cy + 1, 28), withAlpha(pal::ink, 0.3f));
  c.fill(Path().circle(cx, cy, 28), pal::tyreRubber);
  // Tread blocks around the rim.
  for (int i = 0; i < 24; ++i) {
    // Every block is the same rectangle at the right-hand rim, turned about the tyre's centre by
    // 15 degrees more each time; 24 blocks make the full circle. Without the restore the turns and
    // moves would pile up.
    c.save();
    c.translate(cx, cy);
    c.rotate(i * 15.0f);
    c.fill(Path().rect(25, -2, 3, 4), rgb(0x383d44));
    c.restore();
  }
  Path band;
  // A ring between radius 17 and 21. The hub drawn next has radius 15, so 2 units of rubber remain
  // visible between them.
  band.circle(cx, cy, 21).circle(cx, cy, 17);
  c.fill(band, rgb(k.colour), true);
  c.fill(Path().circle(cx, cy, 15), linear({cx, cy - 15}, rgb(0x59626d), {cx, cy + 15}, rgb(0x2e343b)));
  // Two-letter compounds use a smaller size so that they fit on the hub.
  c.text(k.letter, cx, cy, std::strlen(k.letter) > 1 ? 12.0f : 15.0f, pal::white);
}

// Weather 1..9: hot sun, sun, sun and cloud, overcast, drizzle, light rain, rain,
// heavy rain, thunderstorm.
void sun(Canvas& c, float cx, float cy, float r, bool hot) {
  // Twelve rays, 30 degrees apart, running from 1.3 to 1.75 times the radius. With r = 11 they
  // span 14.3 to 19.25, which leaves a gap around the disc and stays inside the 52-unit cell.
  for (int i = 0; i < 12; ++i) {
    float a = i * 30 * kPi / 180;
    Path ray;
    ray.moveTo(cx + std::cos(a) * r * 1.3f, cy + std::sin(a) * r * 1.3f).lineTo(cx + std::cos(a) * r * 1.75f, cy + std::sin(a) * r * 1.75f);
    c.stroke(ray, r * 0.22f, hot ? pal::orange : pal::yellow);
  }
  // The gradient starts a third of the radius up and to the left, so the light seems to come from
  // there.
  c.fill(Path().circle(cx, cy, r), radial({cx - r / 3, cy - r / 3}, r * 1.4f, rgb(0xffe27a), hot ? rgb(0xf57c00) : rgb(0xffb300)));
}
// Three puffs and a rounded base in one path, filled twice: first darker, then in the real colour
// 1.5 units higher. The strip of the first fill left uncovered becomes the shaded underside.
void cloud(Canvas& c, float cx, float cy, float s, Color col) {
  Path p;
  p.circle(cx - s * 0.45f, cy + s * 0.05f, s * 0.32f).circle(cx, cy - s * 0.15f, s * 0.42f).circle(cx + s * 0.45f, cy + s * 0.05f, s * 0.3f);
  p.roundRect(cx - s * 0.75f, cy, s * 1.5f, s * 0.36f, s * 0.18f);
  c.fill(p, darken(col, 0.25f));
  c.save();
  c.translate(0, -1.5f);
  c.fill(p, col);
  c.restore();
}
void drops(Canvas& c, float cx, float cy, int count, float len, float width) {
  for (int i = 0; i < count; ++i) {
    // Centres the row on cx whatever the count: four drops sit at -12, -4, 4 and 12. Odd ones hang
    // 4 units lower, so the row does not look ruled.
    float x = cx + (i - (count - 1) / 2.0f) * 8;
    float y = cy + (i % 2) * 4;
    Path d;
    d.moveTo(x + 2, y).lineTo(x - 1.5f, y + len);
    c.stroke(d, width, pal::blue);
  }
}
void weatherIcon(Canvas& c, int w) {
  Color white = rgb(0xf7f9fb), grey = rgb(0xb9c3cd), dark = rgb(0x7d8894);
  switch (w) {
    case 1: sun(c, 26, 26, 11, true); break;
    case 2: sun(c, 26, 26, 11, false); break;
    case 3:
      // The sun goes first so that the cloud covers part of it.
      sun(c, 20, 19, 9, false);
      cloud(c, 30, 32, 22, white);
      break;
    case 4:
      cloud(c, 20, 20, 16, grey);
      cloud(c, 28, 29, 24, white);
      break;
    case 5:
      cloud(c, 26, 20, 24, white);
      drops(c, 26, 35, 3, 5, 1.6f);
      break;
    case 6:
      cloud(c, 26, 19, 24, grey);
      drops(c, 26, 33, 4, 8, 1.8f);
      break;
    case 7:
      cloud(c, 26, 18, 25, dark);
      drops(c, 26, 31, 5, 12, 2.0f);
      break;
    case 8:
      cloud(c, 26, 17, 26, rgb(0x5f6a76));
      // The two rows are 8 units apart sideways, exactly one drop spacing, so they share three
      // columns. There the strokes overlap into longer streaks, which makes the rain look heavier
      // than in case 7.
      drops(c, 22, 29, 4, 16, 2.4f);
      drops(c, 30, 31, 4, 14, 2.4f);
      break;
    // Takes 9 and any other value. The bolt is drawn last so it stands in front of the rain.
    default:
      cloud(c, 26, 17, 26, rgb(0x4a5561));
      drops(c, 26, 31, 5, 13, 2.0f);
      c.fill(Path().polygon({{28, 24}, {19, 38}, {25, 38}, {21, 50}, {33, 33}, {27, 33}, {31, 24}}), pal::yellow);
      break;
  }
}

// Dial sheet: a blue ring with one to nine lit segments.
void blueDial(Canvas& c, int level) {
  float cx = 50, cy = 42.5f, r = 33;
  c.fill(Path().circle(cx, cy, r + 6), withAlpha(pal::navy, 0.9f));
  for (int i = 0; i < 9; ++i) {
    // Segments start every 30 degrees and are 26 long, leaving 4-degree gaps. The last runs from
    // 375 to 401, so the ring stays open at the bottom, between 41 and 135 degrees.
    float a0 = 135 + i * 30.0f, a1 = a0 + 26;
    Path seg;
    seg.arc(cx, cy, r, a0, a1, false);
    // Lit segments shift from sky to blue along the ring; the mix depends on the position, not on
    // level, so a segment keeps its colour from one frame to the next.
    c.stroke(seg, 8, i < level ? mix(pal::sky, pal::blue, i / 8.0f) : withAlpha(pal::white, 0.15f));
  }
  c.text(std::to_string(level), cx, cy, 20, pal::white);
}

void speedControl(Canvas& c, int frame) {
  // Indexed by frame - 1. The first entry is empty because frame 1 draws two bars instead of text.
  static const char* labels[] = {"", "1x", "2x", "3x"};
  c.fill(Path().roundRect(0.5f, 0.5f, 29, 14, 4), frame == 1 ? pal::slate : pal::ink);
  if (frame == 1) {
    c.fill(Path().rect(11, 4, 3, 7), pal::white);
    c.fill(Path().rect(16, 4, 3, 7), pal::white);
  } else {
    c.text(labels[frame - 1], 15, 7.5f, 9, frame == 4 ? pal::yellow : pal::white);
  }
}

void startLights(Canvas& c, int frame) {
  // Frames 1-5 light one more pair of red lamps each; frame 6 is lights out.
  c.fill(Path().roundRect(6, 26, 268, 112, 14), pal::ink);
  c.fill(Path().rect(130, 0, 20, 30), pal::slate);
  for (int i = 0; i < 5; ++i) {
    // Lamp columns at 36, 88, 140, 192 and 244, symmetrical about the housing's centre at x = 140.
    float x = 36 + i * 52;
    c.fill(Path().roundRect(x - 22, 36, 44, 92, 10), rgb(0x2b333d));
    for (int k = 0; k < 2; ++k) {
      float y = 60 + k * 44;
      // The frame <= 5 test is needed for lights out: with i < frame alone, frame 6 would light
      // all five columns.
      bool lit = frame <= 5 && i < frame;
      // The halo is wider than the lamp and goes under it, fading to nothing at radius 20.
      if (lit) c.fill(Path().circle(x, y, 20), radial({x, y}, 20, withAlpha(rgb(0xff5a5a), 0.9f), withAlpha(pal::red, 0.0f)));
      c.fill(Path().circle(x, y, 15), lit ? radial({x - 4, y - 4}, 18, rgb(0xffb0b0), rgb(0xe0102a)) : solid(rgb(0x151a20)));
      c.stroke(Path().circle(x, y, 15), 1.5f, withAlpha(pal::steel, 0.6f));
    }
  }
}

void tickerPlate(Canvas& c, int frame) {
  // The frames differ in fill, border and side tab: 3 and 4 have an orange border, 2 and 4 a blue
  // tab. The border test and the tab test below must be kept in step when a frame is added.
  Color fill = frame == 1 ? withAlpha(pal::white, 0.85f)
             : frame == 2 ? withAlpha(pal::sky, 0.95f)
             : frame == 3 ? withAlpha(pal::yellow, 0.6f)
                          : withAlpha(pal::orange, 0.9f);
  c.fill(Path().roundRect(0.5f, 0.5f, 79, 18, 4), fill);
  c.stroke(Path().roundRect(0.5f, 0.5f, 79, 18, 4), 1, frame >= 3 ? pal::orange : withAlpha(pal::steel, 0.8f));
  c.fill(Path().roundRect(2, 2, 4, 15, 2), frame == 2 || frame == 4 ? pal::blue : pal::red);
}

// Luminance masks: white shows, black hides; a black border keeps the edge clean.
void circleMask(Canvas& c) {
  // Clearing first makes every pixel opaque black, so no transparent area is left outside the
  // white shape.
  c.clear(rgb(0x000000));
  c.fill(Path().circle(58, 58, 54), pal::white);
}
void rectMask(Canvas& c) {
  c.clear(rgb(0x000000));
  // Sized from the canvas because two mask files with their own sizes share this painter; 3 units
  // of black remain on each side.
  c.fill(Path().rect(3, 3, static_cast<float>(c.width() - 6), static_cast<float>(c.height() - 6)), pal::white);
}

void pitButton(Canvas& c) {
  discButton(c, 19, 19, 17, pal::orange);
  // A wheel nut wrench.
  c.save();
  // The wrench is drawn upright around the origin and tilted as a whole, so its parts can be
  // edited without working out rotated coordinates.
  c.translate(19, 19);
  c.rotate(-45);
  c.fill(Path().roundRect(-2.5f, -3, 5, 14, 2), pal::white);
  Path head;
  head.circle(0, -7, 6).rect(-2, -14, 4, 6);
  c.fill(head, pal::white, true);
  c.restore();
}

void qualLabel(Canvas& c) {
  c.fill(Path().roundRect(1, 1, 42, 20, 6), pal::red);
  c.stroke(Path().roundRect(1.5f, 1.5f, 41, 19, 6), 1.5f, withAlpha(pal::white, 0.8f));
}

// The aggression dial: a gauge face from calm green through amber to red.
void styleBackground(Canvas& c) {
  float cx = 57.5f, cy = 58, r = 50;
  c.fill(Path().circle(cx, cy, r + 3), withAlpha(pal::ink, 0.85f));
  const int steps = 30;
  for (int i = 0; i < steps; ++i) {
    // Thirty arcs of 8 degrees cover 150 to 390, leaving the gap at the bottom. Each is half a
    // degree too long so no seams show between neighbours.
    float a0 = 150 + i * 240.0f / steps, a1 = a0 + 240.0f / steps + 0.5f;
    float t = static_cast<float>(i) / (steps - 1);
    // Two blends joined at yellow: t = 0.25 is halfway from green to yellow, t = 0.75 halfway from
    // yellow to red. Dividing by steps - 1 lets the last arc reach pure red.
    Color col = t < 0.5f ? mix(pal::green, pal::yellow, t * 2) : mix(pal::yellow, pal::red, (t - 0.5f) * 2);
    c.stroke(Path().arc(cx, cy, r - 6, a0, a1, false), 9, col);
  }
  // Eleven ticks 24 degrees apart span the same 240 degrees as the colour band. They lie at radius
  // 31 to 36, just inside the band's inner edge at 39.5.
  for (int i = 0; i <= 10; ++i) {
    float a = (150 + i * 24.0f) * kPi / 180;
    Path tick;
    tick.moveTo(cx + std::cos(a) * (r - 14), cy + std::sin(a) * (r - 14)).lineTo(cx + std::cos(a) * (r - 19), cy + std::sin(a) * (r - 19));
    c.stroke(tick, 1.5f, withAlpha(pal::white, 0.8f));
  }
}
void styleKnob(Canvas& c) {
  float cx = 60, cy = 60;
  c.fill(Path().circle(cx, cy + 2, 36), withAlpha(pal::ink, 0.4f));
  c.fill(Path().circle(cx, cy, 36), linear({cx, cy - 36}, rgb(0x6b7681), {cx, cy + 36}, rgb(0x2a3139)));
  c.stroke(Path().circle(cx, cy, 34), 2, withAlpha(pal::white, 0.35f));
  // The pointer at the top: the knob's rotation is the dial angle.
  c.fill(Path().polygon({{cx, 4}, {cx + 8, 20}, {cx - 8, 20}}), pal::white);
  c.fill(Path().roundRect(cx - 2.5f, 18, 5, 12, 2), pal::white);
}

void steeringWheel(Canvas& c, float w, float h, Color grip) {
  // The wheel is designed in a 60 x 38 box and scaled to the size asked for. Both registered sizes
  // keep that shape: 150 x 95 is 2.5 times as large in each direction.
  float u = w / 60;
  c.save();
  c.scaleBy(u, h / 38);
  // The outline is symmetrical about x = 30, so edits to one half need mirroring in the other.
  Path body;
  body.moveTo(8, 6).cubicTo(18, 2, 42, 2, 52, 6).cubicTo(58, 8, 60, 14, 59, 22).cubicTo(58, 32, 52, 36, 46, 36)
      .lineTo(14, 36).cubicTo(8, 36, 2, 32, 1, 22).cubicTo(0, 14, 2, 8, 8, 6).close();
  c.fill(body, pal::tyreRubber);
  c.fill(Path().roundRect(0, 8, 11, 24, 5), grip);
  c.fill(Path().roundRect(49, 8, 11, 24, 5), grip);
  c.fill(Path().roundRect(17, 10, 26, 13, 3), rgb(0x0f3d2a));
  c.fill(Path().rect(19, 12, 22, 9), withAlpha(pal::green, 0.8f));
  for (int i = 0; i < 4; ++i) c.fill(Path().circle(18 + i * 8, 29, 2.2f), i % 2 ? pal::yellow : pal::red);
  c.restore();
}

void fuelNeedle(Canvas& c) {
  // The needle points straight up, with its hub at (30, 30); the thin lighter triangle on top
  // gives it a raised ridge.
  c.fill(Path().polygon({{30, 5}, {33.5f, 30}, {26.5f, 30}}), pal::red);
  c.fill(Path().polygon({{30, 5}, {31.2f, 22}, {28.8f, 22}}), lighten(pal::red, 0.35f));
  c.fill(Path().circle(30, 30, 6), pal::ink);
  c.fill(Path().circle(30, 30, 2), pal::steel);
}
void fuelMeter(Canvas& c) {
  // The needle turns about a point 24 below the gauge's centre.
  float cx = 56, cy = 37.5f + 24, r = 52;
  Path face;
  face.arc(cx, cy, r, 180, 360, true);
  c.fill(Path().roundRect(cx - r, cy - 4, 2 * r, 14, 5), pal::ink);
  c.fill(face, linear({cx, cy - r}, rgb(0x2a3139), {cx, cy}, pal::ink));
  c.stroke(Path().arc(cx, cy, r - 2, 180, 360, false), 3, withAlpha(pal::white, 0.7f));
  // The needle swings 70 degrees either side of upright: the scale spans the
  // same arc, the red reserve at the empty end.
  c.stroke(Path().arc(cx, cy, r - 10, 200, 226, false), 6, pal::red);
  c.stroke(Path().arc(cx, cy, r - 10, 226, 340, false), 6, withAlpha(pal::green, 0.85f));
  for (int i = 0; i <= 8; ++i) {
    // Eight steps of 17.5 degrees make up the 140, with tick 4 exactly upright.
    float a = (200 + i * 17.5f) * kPi / 180;
    Path tick;
    tick.moveTo(cx + std::cos(a) * (r - 15), cy + std::sin(a) * (r - 15)).lineTo(cx + std::cos(a) * (r - 21), cy + std::sin(a) * (r - 21));
    c.stroke(tick, 1.5f, pal::white);
  }
  c.text("E", cx - 23, cy - 7, 10, pal::white);
  c.text("F", cx + 23, cy - 7, 10, pal::white);
}

void fuelCan(Canvas& c, Color col, float w, float h) {
  c.save();
  // The can is designed in a 17 x 23 box. Width and height scale separately, so the 20 x 24
  // version comes out slightly broader than the 17 x 23 one.
  c.scaleBy(w / 17, h / 23);
  Path can;
  can.moveTo(3, 5).lineTo(10, 5).lineTo(15, 9).lineTo(15, 21).cubicTo(15, 22, 14, 22.5f, 13, 22.5f).lineTo(3, 22.5f)
      .cubicTo(2, 22.5f, 1.5f, 22, 1.5f, 21).lineTo(1.5f, 6.5f).close();
  c.fill(can, col);
  c.stroke(can, 1, darken(col, 0.35f));
  c.fill(Path().roundRect(11, 1, 4, 6, 1.5f), darken(col, 0.3f));
  // A plus, for the litres a boost adds: a cross on the can read as "not available".
  Path plus;
  // The cross is centred on (8.25, 15), midway between the can's sides at 1.5 and 15; both strokes
  // are 8 units long.
  plus.moveTo(8.25f, 11).lineTo(8.25f, 19).moveTo(4.25f, 15).lineTo(12.25f, 15);
  c.stroke(plus, 1.8f, withAlpha(pal::white, 0.9f));
  c.restore();
}

void headphones(Canvas& c) {
  Path band;
  band.arc(26.5f, 28, 20, 180, 360, false);
  c.stroke(band, 5, pal::ink);
  // The ear cups mirror each other about x = 26.5, the centre of the band, and are drawn after it
  // to cover its ends.
  c.fill(Path().roundRect(3, 26, 12, 20, 5), pal::red);
  c.fill(Path().roundRect(38, 26, 12, 20, 5), pal::red);
  Path boom;
  boom.moveTo(10, 44).cubicTo(12, 52, 22, 53, 28, 51);
  c.stroke(boom, 2.5f, pal::ink);
  c.fill(Path().circle(30, 50.5f, 3.5f), pal::slate);
}
void helmetRadio(Canvas& c) {
  helmet(c, 16, 16, 30, pal::red, pal::ink);
  Path boom;
  boom.moveTo(12, 27).cubicTo(16, 31, 24, 31, 28, 28);
  c.stroke(boom, 1.6f, pal::ink);
  c.fill(Path().circle(28.5f, 27.5f, 2.2f), pal::slate);
}

void podiumStand(Canvas& c, int place) {
  static const unsigned colours[] = {0xf4c430, 0xc0c7cf, 0xcd7f32};
  // place must be 1 to 3, for gold, silver and bronze; it indexes the table unchecked.
  Color col = rgb(colours[place - 1]);
  // Light on the left and dark on the right, as if lit from the side. The paler top face drawn
  // next meets this front at y = 6.
  c.fill(Path().rect(0, 6, 40, 64), linear({0, 0}, lighten(col, 0.2f), {40, 0}, darken(col, 0.25f)));
  c.fill(Path().polygon({{0, 6}, {6, 0}, {34, 0}, {40, 6}}), lighten(col, 0.45f));
  c.text(std::to_string(place), 20, 32, 24, pal::ink);
}

void shareIcon(Canvas& c, bool second) {
  Color base = second ? rgb(0x29a3e0) : rgb(0x3b5d9c);
  c.fill(Path().roundRect(1, 1, 40, 40, 9), base);
  if (!second) {
    // Three linked dots: share.
    Pt a{14, 21}, b{28, 12}, d{28, 30};
    Path links;
    links.moveTo(a.x, a.y).lineTo(b.x, b.y).moveTo(a.x, a.y).lineTo(d.x, d.y);
    c.stroke(links, 2.5f, pal::white);
    // The dots follow the links so that they hide the line ends.
    for (Pt p : {a, b, d}) c.fill(Path().circle(p.x, p.y, 5), pal::white);
  } else {
    // A speech bubble: post a message.
    Path bubble;
    bubble.roundRect(8, 9, 26, 18, 6);
    c.fill(bubble, pal::white);
    // The tail starts at y = 26, one unit inside the bubble that ends at 27, so the two join
    // without a seam.
    c.fill(Path().polygon({{14, 26}, {22, 26}, {12, 33}}), pal::white);
    // Painted in the button's own colour, so the dots look like holes in the bubble.
    for (int i = 0; i < 3; ++i) c.fill(Path().circle(15 + i * 6.0f, 18, 2), base);
  }
}

}  // namespace

// The cell sizes here must match the coordinates used in the painters, and the frame counts set
// the largest index they receive: 11 for tyreIcon is what keeps it within kCompounds. Eleven
// frames in 3 columns leave the last cell of the fourth row empty.
void addRaceScreen(Registry& r) {
  r["images/tyress.png"] = [](Canvas& c) { forEachFrame(c, 60, 60, 3, 11, tyreIcon); };
  r["images/WeatherSS.png"] = [](Canvas& c) { forEachFrame(c, 52, 52, 3, 9, weatherIcon); };
  r["images/blueDialSS.png"] = [](Canvas& c) { forEachFrame(c, 100, 85, 3, 9, blueDial); };
  r["images/SpeedControlSS.png"] = [](Canvas& c) { forEachFrame(c, 30, 15, 1, 4, speedControl); };
  r["images/lightss.png"] = [](Canvas& c) { forEachFrame(c, 280, 163, 2, 6, startLights); };
  r["images/TickerVBgSS.png"] = [](Canvas& c) { forEachFrame(c, 80, 19, 1, 4, tickerPlate); };
  r["images/blueDialMask.png"] = circleMask;
  r["images/ScrollTyreSetMask.jpg"] = rectMask;
  r["images/ScrollWorldChampsMask.png"] = rectMask;
  r["images/PitButton.png"] = pitButton;
  r["images/QSectionLabel.png"] = qualLabel;
  r["images/DrivingStyleBg.png"] = styleBackground;
  r["images/AgroDial.png"] = styleKnob;
  r["images/steeringSml.png"] = [](Canvas& c) { steeringWheel(c, 60, 38, pal::red); };
  r["images/steering.png"] = [](Canvas& c) { steeringWheel(c, 150, 95, pal::red); };
  r["images/FuelNeedle.png"] = fuelNeedle;
  r["images/FuelMeter.png"] = fuelMeter;
  r["images/fuelRed.png"] = [](Canvas& c) { fuelCan(c, pal::red, 17, 23); };
  r["images/fuel.png"] = [](Canvas& c) { fuelCan(c, pal::green, 20, 24); };
  r["images/HeadPhone.png"] = headphones;
  r["images/HelmetRadio.png"] = helmetRadio;
  r["images/Tick.png"] = [](Canvas& c) { tickMark(c, 12, 12, 20, 3.5f, pal::green); };
  r["images/ArrowGrey.png"] = [](Canvas& c) { chevron(c, 9, 16.5f, 9, 24, 4, 1, pal::steel); };
  r["images/social_facebook.png"] = [](Canvas& c) { shareIcon(c, false); };
  r["images/social_twitter.png"] = [](Canvas& c) { shareIcon(c, true); };
  for (int place = 1; place <= 3; ++place) {
    static const char* names[] = {"1st", "2nd", "3rd"};
    // Place is captured by value because the painter runs long after this loop has ended. Place 1
    // registers "images/results/PodiumStand1st.png".
    r[std::string("images/results/PodiumStand") + names[place - 1] + ".png"] = [place](Canvas& c) { podiumStand(c, place); };
  }
}

}  // namespace art
