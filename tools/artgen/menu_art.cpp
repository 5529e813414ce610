// Pictures of the menus: the title, the seasonal banner, the continue bands,
// the upgrade and settings icons and the arrows.
#include <cmath>

#include "painters.h"
#include "palette.h"

namespace art {
namespace {

void seasonTitle(Canvas& c) {
  // The game's name in a slanted plate, for the red title bars.
  c.save();
  // Moves the origin into the plate, so the shapes below use coordinates around it: the plate's x
  // from -100 to 96 becomes 0 to 196.
  c.translate(100, 25);
  c.scaleBy(1, 1);
  Path plate;
  plate.polygon({{-92, -17}, {96, -17}, {88, 17}, {-100, 17}});
  c.fill(plate, pal::white);
  // The dark plate is 4 units shorter at the top and at the bottom, leaving a white frame.
  c.fill(Path().polygon({{-88, -13}, {92, -13}, {85, 13}, {-95, 13}}), pal::ink);
  c.text("KELVANOR", -4, 0, 22, pal::white);
  // Three slanted stripes 5 wide at a step of 7, so 2 units of dark show between them.
  for (int i = 0; i < 3; ++i) c.fill(Path().polygon({{70.0f + i * 7, -13}, {75.0f + i * 7, -13}, {69.0f + i * 7, 13}, {64.0f + i * 7, 13}}), pal::red);
  c.restore();
}

void xmasBanner(Canvas& c, int frame) {
  c.fill(Path().rect(0, 0, 360, 48), withAlpha(pal::red, 0.0f));
  // A garland of lights that alternate between the two frames.
  Path wire;
  wire.moveTo(0, 10);
  // Six sagging spans of 60 units, each starting where the last one ended. With control points at
  // y = 26 a span is lowest at y = 22, the same depth the sine below gives the bulbs, so they hang
  // on the wire.
  for (int i = 0; i < 6; ++i) wire.cubicTo(i * 60 + 20, 26, i * 60 + 40, 26, i * 60 + 60, 10);
  c.stroke(wire, 1.5f, rgb(0x1b5e20));
  const Color bulbs[] = {pal::red, pal::yellow, pal::green, pal::sky};
  for (int i = 0; i < 24; ++i) {
    // t is the position within a span. Four bulbs fall in each, at 7.5, 22.5, 37.5 and 52.5.
    float x = 7.5f + i * 15, t = std::fmod(x, 60.0f) / 60.0f;
    float y = 10 + 12 * std::sin(t * 3.14159265f);
    // Frame 1 lights the odd bulbs (yellow and sky), frame 2 the even ones (red and green).
    bool on = (i + frame) % 2 == 0;
    Color col = bulbs[i % 4];
    if (on) c.fill(Path().circle(x, y + 5, 7), radial({x, y + 5}, 7, withAlpha(col, 0.6f), withAlpha(col, 0)));
    c.fill(Path().ellipse(x, y + 5, 3, 4), on ? col : darken(col, 0.5f));
  }
  // Seeded with the frame number, so the snow lies differently in the two frames.
  Scatter s(static_cast<unsigned>(frame));
  for (int i = 0; i < 30; ++i) c.fill(Path().circle(s.range(0, 360), s.range(20, 46), s.range(0.8f, 1.8f)), withAlpha(pal::white, 0.85f));
}

void continueBand(Canvas& c, bool season) {
  c.fill(Path().rect(0, 0, 320, 29), linear({0, 0}, season ? rgb(0x1aa3e8) : rgb(0x38c98a), {0, 29},
                                                  season ? pal::blue : rgb(0x23965f)));
  c.fill(Path().rect(0, 0, 320, 1.5f), withAlpha(pal::white, 0.6f));
  // Chevrons running to the right: carry on.
  for (int i = 0; i < 3; ++i) chevron(c, 262 + i * 14.0f, 14.5f, 8, 14, 3.5f, 1, withAlpha(pal::white, 0.5f + 0.25f * i));
  // The same three chevrons at the left end, also growing from half to full opacity in the
  // direction they point.
  for (int i = 0; i < 3; ++i) chevron(c, 30 + i * 14.0f, 14.5f, 8, 14, 3.5f, 1, withAlpha(pal::white, 0.5f + 0.25f * i));
}

void testDriveSkid(Canvas& c) {
  // Two black tyre marks sweeping across, ending in a chequered flag: the test drive.
  for (int k = 0; k < 2; ++k) {
    // The second mark starts 9 units higher but ends 5.4 lower, so the two cross on the way.
    float o = k * 9.0f;
    Path mark;
    mark.moveTo(6, 34 - o).cubicTo(50, 38 - o, 100, 8 - o * 0.2f + 14, 168, 12 + o * 0.6f);
    c.stroke(mark, 5, withAlpha(pal::ink, 0.8f));
  }
  c.fill(Path().roundRect(172, 4, 3, 34, 1.5f), pal::slate);
  const float sq = 6;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j)
      c.fill(Path().rect(175 + i * sq, 5 + j * sq + std::sin(i * 0.9f) * 1.5f, sq, sq), (i + j) % 2 ? pal::ink : pal::white);
}

void upgradeButton(Canvas& c, bool locked) {
  discButton(c, 15, 15, 13.5f, locked ? pal::steel : pal::green);
  if (locked) {
    c.fill(Path().roundRect(9, 14, 12, 9, 2), pal::white);
    // The shackle is the upper half of a circle centred on the top edge of the lock's body, so
    // both ends meet it.
    c.stroke(Path().arc(15, 14, 4, 180, 360, false), 2.2f, pal::white);
  } else {
    // Two bars, 14 by 4, crossing at the disc's centre (15, 15).
    c.fill(Path().rect(13, 8, 4, 14), pal::white);
    c.fill(Path().rect(8, 13, 14, 4), pal::white);
  }
}

void arrowStart(Canvas& c) {
  discButton(c, 30, 30, 27, pal::green);
  // The triangle's centre of mass lies near x = 29.3, which makes it look centred on the disc.
  c.fill(Path().polygon({{22, 16}, {44, 30}, {22, 44}}), pal::white);
}

void arrowButton(Canvas& c, int dir) {
  c.fill(Path().circle(15, 15, 14), pal::green);
  // Shifts the chevron 1.5 units away from where it points: centre 13.5 for right, 16.5 for left.
  chevron(c, 15 - dir * 1.5f, 15, 7, 13, 3.5f, dir, pal::white);
}

}  // namespace

// The keys must equal the catalog paths exactly, since main.cpp looks painters up by them.
// Functions that take only a canvas are registered directly; the others need a lambda to supply
// their arguments.
void addMenuArt(Registry& r) {
  r["images/SeasonTitle.png"] = seasonTitle;
  r["images/XmasSS.png"] = [](Canvas& c) { forEachFrame(c, 360, 48, 1, 2, xmasBanner); };
  r["images/helmet_red.png"] = [](Canvas& c) { helmet(c, 24, 24, 46, pal::red, pal::ink); };
  r["images/Continue.png"] = [](Canvas& c) { continueBand(c, false); };
  r["images/ContinueSeason.png"] = [](Canvas& c) { continueBand(c, true); };
  r["images/TestDriveSkid.png"] = testDriveSkid;
  r["images/upgradeButton.png"] = [](Canvas& c) { upgradeButton(c, false); };
  r["images/upgradeButton-grey.png"] = [](Canvas& c) { upgradeButton(c, true); };
  r["images/settingsCog.png"] = [](Canvas& c) { cog(c, 12, 12, 11, pal::white, pal::red); };
  r["images/ArrowStart.png"] = arrowStart;
  r["images/arrowleft.png"] = [](Canvas& c) { arrowButton(c, -1); };
  r["images/arrowright.png"] = [](Canvas& c) { arrowButton(c, 1); };
}

}  // namespace art
