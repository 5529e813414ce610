// Full-screen pictures: the race screen background, the rain and night veils,
// the menu backgrounds, the pit lane and the results backdrop. Each comes in the
// tall (320 x 568) and the wide (360 x 480) shape; the drawing adapts to the size.
#include <cmath>

#include "painters.h"
#include "palette.h"

namespace art {
namespace {

float W(const Canvas& c) { return static_cast<float>(c.width()); }
float H(const Canvas& c) { return static_cast<float>(c.height()); }

// Broad diagonal speed stripes, the motif of every background.
void speedStripes(Canvas& c, Color col, float spacing, float width, float slant) {
  for (float x = -H(c); x < W(c) + H(c); x += spacing) {
    Path p;
    p.polygon({{x, H(c)}, {x + width, H(c)}, {x + width + H(c) * slant, 0}, {x + H(c) * slant, 0}});
    c.fill(p, col);
  }
}

void raceBackground(Canvas& c) {
  c.fill(Path().rect(0, 0, W(c), H(c)), linear({0, 0}, rgb(0xeef2f6), {0, H(c)}, rgb(0xc8d2dc)));
  speedStripes(c, withAlpha(pal::white, 0.18f), 64, 22, 0.45f);
  // A faint sweeping racing line low on the screen.
  Path line;
  line.moveTo(-10, H(c) * 0.86f).cubicTo(W(c) * 0.3f, H(c) * 0.70f, W(c) * 0.7f, H(c) * 0.98f, W(c) + 10, H(c) * 0.80f);
  c.stroke(line, 26, withAlpha(pal::asphalt, 0.10f));
  c.stroke(line, 2, withAlpha(pal::white, 0.45f));
}

void rainVeil(Canvas& c) {
  c.fill(Path().rect(0, 0, W(c), H(c)), withAlpha(rgb(0x5d7b96), 0.22f));
  Scatter s(7);
  for (int i = 0; i < 420; ++i) {
    float x = s.range(-20, W(c) + 20), y = s.range(-20, H(c) + 20), len = s.range(8, 20);
    Path streak;
    streak.moveTo(x, y).lineTo(x - len * 0.25f, y + len);
    c.stroke(streak, s.range(0.6f, 1.3f), withAlpha(rgb(0xdcecff), s.range(0.35f, 0.7f)));
  }
  for (int i = 0; i < 60; ++i) {
    float x = s.range(0, W(c)), y = s.range(0, H(c)), r = s.range(1.5f, 4.5f);
    c.fill(Path().circle(x, y, r), withAlpha(rgb(0xe8f4ff), 0.35f));
    c.fill(Path().circle(x - r * 0.3f, y - r * 0.3f, r * 0.35f), withAlpha(pal::white, 0.6f));
  }
}

void nightVeil(Canvas& c) {
  // Translucent at every point: the game raises its opacity up to 1 on the last lap.
  float cx = W(c) / 2, cy = H(c) / 2, r = std::hypot(W(c), H(c)) / 2;
  c.fill(Path().rect(0, 0, W(c), H(c)), radial({cx, cy}, r, withAlpha(rgb(0x0b1530), 0.42f), withAlpha(rgb(0x050a18), 0.72f)));
  Scatter s(11);
  for (int i = 0; i < 40; ++i)
    c.fill(Path().circle(s.range(0, W(c)), s.range(0, H(c) * 0.35f), s.range(0.4f, 1.0f)), withAlpha(pal::white, 0.5f));
}

void menuBackground(Canvas& c, bool top) {
  c.fill(Path().rect(0, 0, W(c), H(c)), linear({0, 0}, pal::paper, {0, H(c)}, rgb(0xdfe5eb)));
  speedStripes(c, withAlpha(pal::white, 0.55f), 90, 30, 0.5f);
  // Red and blue accent bands sweeping across the lower corner.
  float y = H(c) * (top ? 0.78f : 0.84f);
  Path red, blue;
  red.polygon({{-10, y + 40}, {W(c) + 10, y - 30}, {W(c) + 10, y - 12}, {-10, y + 58}});
  blue.polygon({{-10, y + 64}, {W(c) + 10, y - 6}, {W(c) + 10, y + 2}, {-10, y + 72}});
  c.fill(red, withAlpha(pal::red, 0.85f));
  c.fill(blue, withAlpha(pal::blue, 0.85f));
  if (top) {
    // A chequered band for the top menu, faint behind the buttons.
    float sq = 12;
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i * sq < W(c) + sq; ++i)
        if ((i + row) % 2 == 0) c.fill(Path().rect(i * sq, H(c) * 0.2f + row * sq, sq, sq), withAlpha(pal::ink, 0.06f));
  }
}

void pitLane(Canvas& c) {
  c.fill(Path().rect(0, 0, W(c), H(c)), pal::asphalt);
  Scatter s(3);
  for (int i = 0; i < 900; ++i)
    c.fill(Path().rect(s.range(0, W(c)), s.range(0, H(c)), 1, 1), withAlpha(s.next() < 0.5f ? pal::ink : pal::steel, 0.25f));
  // The garage floor on the left with the crew's fresh tyres, the pit wall on
  // the right, the fast-lane line between; the lane itself is bare asphalt, where
  // the pit box's yellow lines are the only colour.
  c.fill(Path().rect(0, 0, 36, H(c)), pal::slate);
  for (float y = 0; y < H(c); y += 16) c.fill(Path().rect(0, y, 36, 1.5f), withAlpha(pal::ink, 0.4f));
  c.fill(Path().rect(36, 0, 4, H(c)), pal::red);
  float mid = H(c) / 2;
  for (float y : {mid - 130, mid - 108, mid + 108, mid + 130}) {
    c.fill(Path().circle(18, y + 1.5f, 10), withAlpha(pal::ink, 0.5f));
    c.fill(Path().circle(18, y, 10), pal::tyreRubber);
    c.fill(Path().circle(18, y, 5), pal::steel);
  }
  c.fill(Path().rect(W(c) - 16, 0, 16, H(c)), pal::mist);
  for (float y = 0; y < H(c); y += 24) c.fill(Path().rect(W(c) - 16, y, 16, 12), pal::red);
  for (float y = 6; y < H(c); y += 40) c.fill(Path().rect(W(c) - 40, y, 4, 22), withAlpha(pal::white, 0.8f));
}

void pitBox(Canvas& c) {
  // The box around a car standing nose up at the centre (160, 240).
  Color paint = withAlpha(pal::yellow, 0.9f);
  c.stroke(Path().rect(42, 40, 236, 400), 5, paint);
  c.fill(Path().rect(42, 40, 236, 26), withAlpha(pal::yellow, 0.25f));
  // Wheel marks where the crew waits.
  for (Pt w : {Pt{94, 137}, Pt{229, 137}, Pt{229, 374}, Pt{94, 374}}) {
    float side = w.x < 160 ? -1.0f : 1.0f;
    c.fill(Path().rect(w.x + side * 38 - 3, w.y - 22, 6, 44), withAlpha(pal::white, 0.85f));
    c.fill(Path().rect(w.x + side * 38 - (side > 0 ? 0 : 18), w.y - 3, 18, 6), withAlpha(pal::white, 0.85f));
  }
  c.text("PIT", 160, 53, 16, pal::ink);
}

void resultsBackdrop(Canvas& c) {
  float w = W(c), h = H(c);
  c.fill(Path().rect(0, 0, w, h), linear({0, 0}, rgb(0x0a4f86), {0, h}, rgb(0x02223d)));
  // Light rays from the podium.
  for (int i = 0; i < 14; ++i) {
    float a0 = (-170 + i * 12.0f) * 3.14159265f / 180, a1 = a0 + 5 * 3.14159265f / 180;
    Path ray;
    ray.polygon({{w / 2, h * 0.72f}, {w / 2 + 2 * h * std::cos(a0), h * 0.72f + 2 * h * std::sin(a0)},
                 {w / 2 + 2 * h * std::cos(a1), h * 0.72f + 2 * h * std::sin(a1)}});
    c.fill(ray, withAlpha(pal::white, 0.06f));
  }
  // Confetti in the game's colours.
  Scatter s(21);
  const Color colors[] = {pal::red, pal::yellow, pal::white, pal::sky, pal::green};
  for (int i = 0; i < 260; ++i) {
    c.save();
    c.translate(s.range(0, w), s.range(0, h * 0.8f));
    c.rotate(s.range(0, 180));
    float sz = s.range(5, 12);
    c.fill(Path().rect(-sz / 2, -sz / 4, sz, sz / 2), withAlpha(colors[i % 5], 0.8f));
    c.restore();
  }
  // Chequered band low on the picture, the stage floor below it.
  float sq = w / 24, y = h * 0.80f;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 24; ++i)
      c.fill(Path().rect(i * sq, y + row * sq, sq, sq), ((i + row) % 2) ? pal::ink : pal::white);
  c.fill(Path().rect(0, y + 2 * sq, w, h - y - 2 * sq), linear({0, y}, pal::slate, {0, h}, pal::ink));
}

}  // namespace

void addBackgrounds(Registry& r) {
  for (const char* shape : {"High", "Wide"}) {
    std::string s = shape;
    r["images/RaceBg" + s + ".png"] = raceBackground;
    r["images/WetLook" + s + ".png"] = rainVeil;
    r["images/DarkLook" + s + ".png"] = nightVeil;
    r["images/MenuBg" + s + ".png"] = [](Canvas& c) { menuBackground(c, false); };
    r["images/MenuBg" + s + "Top.png"] = [](Canvas& c) { menuBackground(c, true); };
    r["images/PitBg" + s + ".jpg"] = pitLane;
  }
  r["images/bgPitstop.png"] = pitBox;
  r["images/ResultsScreen1640x2048.png"] = resultsBackdrop;
}

}  // namespace art
