// Country flags of the 24 championship countries (our own simplified designs,
// recognisable by their colours at 60 x 32) and the four race flags.
#include <cmath>

#include "painters.h"
#include "palette.h"

namespace art {
namespace {

// The flag area inside a title-flag frame: a 2-unit margin for the outline.
constexpr float X = 2, Y = 2, FW = 56, FH = 28;

// Shares the flag height out by ratio: each band gets FH * weight / total. Spain's {1, 2, 1} adds
// up to 4, so its bands are 7, 14 and 7 units high. With no weights every colour counts as 1. A
// weight list must be at least as long as the colour list, because w is read once per colour.
void hStripes(Canvas& c, std::initializer_list<unsigned> colours, std::initializer_list<float> weights = {}) {
  std::vector<float> w(weights);
  if (w.empty()) w.assign(colours.size(), 1.0f);
  float total = 0;
  for (float v : w) total += v;
  float y = Y;
  size_t i = 0;
  for (unsigned col : colours) {
    float h = FH * w[i++] / total;
    // The extra 0.01 overlaps the next band so no hairline of background shows at the seam. y
    // still advances by the exact h, so the overlap does not add up, and the last band's excess is
    // cut by the clip set in countryFlag.
    c.fill(Path().rect(X, y, FW, h + 0.01f), rgb(col));
    y += h;
  }
}
// Equal columns from left to right, with the same small overlap as hStripes; three colours get 56
// / 3, about 18.67 units each.
void vStripes(Canvas& c, std::initializer_list<unsigned> colours) {
  float w = FW / colours.size(), x = X;
  for (unsigned col : colours) {
    c.fill(Path().rect(x, Y, w + 0.01f, FH), rgb(col));
    x += w;
  }
}
void star(Canvas& c, float cx, float cy, float r, unsigned col, float rot = 0) {
  c.fill(Path().star(cx, cy, r, r * 0.42f, 5, rot), rgb(col));
}
// The second circle has 0.82 of the radius and sits shift units to the right, so the thick side of
// the crescent is on the left. With r = 6 and shift = 2.2 its left edge lies at cx - 2.72, which
// leaves 3.28 units of colour there.
void crescent(Canvas& c, float cx, float cy, float r, float shift, unsigned col) {
  Path p;
  p.circle(cx, cy, r).circle(cx + shift, cy, r * 0.82f);
  c.fill(p, rgb(col), true);
}
// A small union-style canton: blue with a white and red cross and saltire.
void unionCanton(Canvas& c, float x, float y, float w, float h) {
  // The diagonals run corner to corner, so their thick ends would stick out past the box without
  // this clip. That matters when the canton fills only a quarter of a flag; the save and restore
  // pair then gives the caller its own clip back.
  c.save();
  c.clipRect(x, y, w, h);
  c.fill(Path().rect(x, y, w, h), rgb(0x012169));
  Path diag;
  diag.moveTo(x, y).lineTo(x + w, y + h).moveTo(x + w, y).lineTo(x, y + h);
  // Wide white first, narrow red on top, so white is left as an edge. All widths are fractions of
  // h, which lets the same code draw the quarter-size canton (h = 14, white 2.8 wide) and the full
  // flag (h = 28, white 5.6).
  c.stroke(diag, h * 0.2f, pal::white);
  c.stroke(diag, h * 0.07f, rgb(0xc8102e));
  // The upright cross comes after the saltire and covers its middle. White is 0.32 h and red 0.18
  // h, leaving 0.07 h of white on either side; both white bars must precede both red ones, or
  // white would cut through the red cross.
  c.fill(Path().rect(x + w / 2 - h * 0.16f, y, h * 0.32f, h), pal::white);
  c.fill(Path().rect(x, y + h / 2 - h * 0.16f, w, h * 0.32f), pal::white);
  c.fill(Path().rect(x + w / 2 - h * 0.09f, y, h * 0.18f, h), rgb(0xc8102e));
  c.fill(Path().rect(x, y + h / 2 - h * 0.09f, w, h * 0.18f), rgb(0xc8102e));
  c.restore();
}

}  // namespace

// Draws in three layers: a dark plate, the flag clipped to its area, then a sheen over the result.
// Because of the clip, the cases may paint past the edges. An id without a case of its own, 24
// included, gets the default tricolour.
void countryFlag(Canvas& c, int id) {
  // One unit larger than the flag on each side and painted before the clip is set, so it stays
  // visible as a thin border.
  c.fill(Path().roundRect(X - 1, Y - 1, FW + 2, FH + 2, 2), withAlpha(pal::ink, 0.35f));
  c.save();
  c.clipRect(X, Y, FW, FH);
  switch (id) {
    case 1:  // Australia
      c.fill(Path().rect(X, Y, FW, FH), rgb(0x012169));
      unionCanton(c, X, Y, FW / 2, FH / 2);
      star(c, X + 14, Y + 21, 4, 0xffffff);
      // These points already include the margin, unlike the offsets from X and Y used for the
      // large star and in case 3.
      for (Pt p : {Pt{42, 8}, Pt{35, 15}, Pt{49, 14}, Pt{42, 25}}) star(c, p.x, p.y, 2.4f, 0xffffff);
      break;
    case 2:  // Malaysia
      // Eight stripes of 3.5 units, red for even i. The canton, crescent and star have to follow,
      // since they lie on top of the stripes.
      for (int i = 0; i < 8; ++i) c.fill(Path().rect(X, Y + i * FH / 8, FW, FH / 8 + 0.01f), i % 2 ? pal::white : rgb(0xcc0001));
      c.fill(Path().rect(X, Y, FW / 2, FH * 0.57f), rgb(0x010066));
      crescent(c, X + 10, Y + 8, 6, 2.2f, 0xffcc00);
      star(c, X + 19, Y + 8, 4, 0xffcc00);
      break;
    case 3:  // China
      c.fill(Path().rect(X, Y, FW, FH), rgb(0xde2910));
      star(c, X + 9, Y + 8, 5.5f, 0xffde00);
      for (Pt p : {Pt{18, 4}, Pt{21, 8}, Pt{21, 13}, Pt{18, 17}}) star(c, X + p.x, Y + p.y, 1.8f, 0xffde00, 20);
      break;
    case 4: {  // Bahrain
      c.fill(Path().rect(X, Y, FW, FH), rgb(0xce1126));
      std::vector<Pt> pts{{X, Y}, {X + 14, Y}};
      // Builds the serrated edge downwards, one tip at X + 20 and one notch at X + 14 per tooth.
      // Tooth 0 has its tip 2.8 and its notch 5.6 units below the top; the last notch lands
      // exactly on the bottom edge, so the corner added after the loop closes the shape cleanly.
      for (int i = 0; i < 5; ++i) {
        pts.push_back({X + 20, Y + FH * (i + 0.5f) / 5});
        pts.push_back({X + 14, Y + FH * (i + 1.0f) / 5});
      }
      pts.push_back({X, Y + FH});
      c.fill(Path().polygon(pts), pal::white);
      break;
    }
    case 5:  // Spain
      hStripes(c, {0xaa151b, 0xf1bf00, 0xaa151b}, {1, 2, 1});
      c.fill(Path().roundRect(X + 12, Y + 10, 7, 8, 2), rgb(0xaa151b));
      break;
    case 6: hStripes(c, {0xce1126, 0xffffff}); break;  // Monaco
    case 7: {  // Canada
      c.fill(Path().rect(X, Y, FW, FH), pal::white);
      c.fill(Path().rect(X, Y, FW / 4, FH), rgb(0xd52b1e));
      c.fill(Path().rect(X + FW * 3 / 4, Y, FW / 4, FH), rgb(0xd52b1e));
      float cx = X + FW / 2, cy = Y + FH / 2;
      // The leaf is traced from its top point down the right side and back up the left. Each
      // right-hand point has a mirror image about cx, so a change to one side needs the same
      // change on the other.
      c.fill(Path().polygon({{cx, cy - 10}, {cx + 2, cy - 6}, {cx + 5, cy - 7}, {cx + 4, cy - 2}, {cx + 9, cy - 4},
                             {cx + 7, cy + 1}, {cx + 8, cy + 3}, {cx + 1, cy + 3}, {cx + 1, cy + 9}, {cx - 1, cy + 9},
                             {cx - 1, cy + 3}, {cx - 8, cy + 3}, {cx - 7, cy + 1}, {cx - 9, cy - 4}, {cx - 4, cy - 2},
                             {cx - 5, cy - 7}, {cx - 2, cy - 6}}),
             rgb(0xd52b1e));
      break;
    }
    case 8: unionCanton(c, X, Y, FW, FH); break;        // Britain
    case 9: hStripes(c, {0x000000, 0xdd0000, 0xffce00}); break;   // Germany
    case 10: hStripes(c, {0xce2939, 0xffffff, 0x477050}); break;  // Hungary
    case 11: vStripes(c, {0x000000, 0xfdda24, 0xef3340}); break;  // Belgium
    case 12: vStripes(c, {0x009246, 0xffffff, 0xce2b37}); break;  // Italy
    case 13:  // Singapore
      hStripes(c, {0xef3340, 0xffffff});
      crescent(c, X + 10, Y + 7, 5, 2, 0xffffff);
      // Five small stars on a circle of radius 3.5, 72 degrees apart. y grows downwards, so the
      // -90 puts the first one at the top, at (X + 16, Y + 3.5).
      for (int i = 0; i < 5; ++i) {
        float a = (i * 72 - 90) * 3.14159265f / 180;
        star(c, X + 16 + 3.5f * std::cos(a), Y + 7 + 3.5f * std::sin(a), 1.3f, 0xffffff);
      }
      break;
    case 14: {  // Korea
      c.fill(Path().rect(X, Y, FW, FH), pal::white);
      float cx = X + FW / 2, cy = Y + FH / 2;
      // The emblem depends on paint order: a full blue disc, its upper half in red, then two
      // circles of half the radius on the dividing line. The red one bulges down on the left and
      // the blue one up on the right, which bends the straight border into an S.
      c.fill(Path().circle(cx, cy, 8), rgb(0x0047a0));
      c.fill(Path().arc(cx, cy, 8, 180, 360, true), rgb(0xcd2e3a));
      c.fill(Path().circle(cx - 4, cy, 4), rgb(0xcd2e3a));
      c.fill(Path().circle(cx + 4, cy, 4), rgb(0x0047a0));
      for (Pt p : {Pt{-17, -8}, Pt{17, -8}, Pt{-17, 8}, Pt{17, 8}}) {
        c.save();
        c.translate(cx + p.x, cy + p.y);
        // The product is positive for the top left and bottom right groups (-17 * -8 = 136), so
        // the two diagonals tilt in opposite directions. Translating first makes each group turn
        // about its own centre.
        c.rotate(p.x * p.y > 0 ? 35.0f : -35.0f);
        for (int k = 0; k < 3; ++k) c.fill(Path().rect(-4, -3.5f + k * 2.5f, 8, 1.5f), pal::ink);
        c.restore();
      }
      break;
    }
    case 15:  // Japan
      c.fill(Path().rect(X, Y, FW, FH), pal::white);
      c.fill(Path().circle(X + FW / 2, Y + FH / 2, 8.5f), rgb(0xbc002d));
      break;
    case 16:  // India
      hStripes(c, {0xff9933, 0xffffff, 0x138808});
      c.stroke(Path().circle(X + FW / 2, Y + FH / 2, 3.6f), 1, rgb(0x000080));
      c.fill(Path().circle(X + FW / 2, Y + FH / 2, 1), rgb(0x000080));
      break;
    case 17:  // Abu Dhabi
      hStripes(c, {0x00732f, 0xffffff, 0x000000});
      // Painted over the left quarter of the finished stripes, so it must stay after hStripes.
      c.fill(Path().rect(X, Y, FW / 4, FH), rgb(0xff0000));
      break;
    case 18:  // USA
      // With 13 stripes and red for even i, the first and the last are both red. The canton is
      // 7/13 high and therefore ends on the seam below the seventh stripe.
      for (int i = 0; i < 13; ++i) c.fill(Path().rect(X, Y + i * FH / 13, FW, FH / 13 + 0.01f), i % 2 ? pal::white : rgb(0xb22234));
      c.fill(Path().rect(X, Y, FW * 0.42f, FH * 7 / 13), rgb(0x3c3b6e));
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col) c.fill(Path().circle(X + 2.5f + col * 4.6f, Y + 2.2f + row * 3.6f, 0.9f), pal::white);
      break;
    case 19: {  // Brazil
      c.fill(Path().rect(X, Y, FW, FH), rgb(0x009c3b));
      float cx = X + FW / 2, cy = Y + FH / 2;
      c.fill(Path().polygon({{cx, Y + 2.5f}, {X + FW - 4, cy}, {cx, Y + FH - 2.5f}, {X + 4, cy}}), rgb(0xffdf00));
      c.fill(Path().circle(cx, cy, 7), rgb(0x002776));
      c.stroke(Path().arc(cx + 2, cy + 12, 13, 240, 300, false), 1.2f, pal::white);
      break;
    }
    case 20: hStripes(c, {0xed2939, 0xffffff, 0xed2939}); break;  // Austria
    case 21: hStripes(c, {0xffffff, 0x0039a6, 0xd52b1e}); break;  // Russia
    case 22:  // Mexico
      vStripes(c, {0x006847, 0xffffff, 0xce1126});
      c.fill(Path().ellipse(X + FW / 2, Y + FH / 2, 4.5f, 4), rgb(0x8c5a2b));
      // Angles grow clockwise on screen, so 20 to 160 degrees is the lower part of the circle: a
      // wreath under the brown ellipse.
      c.stroke(Path().arc(X + FW / 2, Y + FH / 2 + 1, 6, 20, 160, false), 1.2f, rgb(0x006847));
      break;
    case 23:  // Azerbaijan
      hStripes(c, {0x00b5e2, 0xef3340, 0x509e2f});
      crescent(c, X + FW / 2 - 1, Y + FH / 2, 4, 1.4f, 0xffffff);
      star(c, X + FW / 2 + 4, Y + FH / 2, 1.8f, 0xffffff);
      break;
    default: vStripes(c, {0x002395, 0xffffff, 0xed2939}); break;  // France
  }
  c.restore();
  // A soft sheen so the flags read as cloth.
  c.fill(Path().rect(X, Y, FW, FH), linear({X, Y}, withAlpha(pal::white, 0.18f), {X, Y + FH}, withAlpha(pal::ink, 0.12f)));
}

namespace {

// Race flags on a pole, waving: Green, Yellow, Chequered, White.
void raceFlag(Canvas& c, int frame) {
  c.fill(Path().roundRect(3, 2, 3, 34, 1.5f), pal::slate);
  c.fill(Path().circle(4.5f, 2.5f, 2.5f), pal::steel);
  // The wave depends on u alone, so the top and bottom edges run parallel and vertical lines stay
  // vertical. The cloth covers x 7 to 49 and stays within y 1.5 to 28.5, inside the 52 x 37 cell.
  auto cloth = [](float u, float v) {
    // (u, v) in 0..1 over the cloth, waved along u.
    return Pt{7 + u * 42, 4 + v * 22 + std::sin(u * 5.5f) * 2.5f};
  };
  Path outline;
  const int n = 24;
  // Follows the top edge left to right, then the bottom edge right to left, so the points form one
  // ring that does not cross itself.
  for (int i = 0; i <= n; ++i) {
    Pt p = cloth(static_cast<float>(i) / n, 0);
    if (i == 0) outline.moveTo(p.x, p.y); else outline.lineTo(p.x, p.y);
  }
  for (int i = n; i >= 0; --i) {
    Pt p = cloth(static_cast<float>(i) / n, 1);
    outline.lineTo(p.x, p.y);
  }
  outline.close();
  // Frames 3 and 4 both start white; frame 3 then gets its dark squares.
  Color base = frame == 1 ? pal::green : frame == 2 ? pal::yellow : pal::white;
  c.fill(outline, base);
  if (frame == 3) {
    const int cols = 7, rows = 4;
    for (int i = 0; i < cols; ++i)
      for (int j = 0; j < rows; ++j) {
        // Squares with an odd sum are skipped and the white base shows through, which leaves 14 of
        // the 28 to paint. Their corners go through cloth() so the pattern waves with the flag.
        if ((i + j) % 2) continue;
        float u0 = static_cast<float>(i) / cols, u1 = static_cast<float>(i + 1) / cols;
        float v0 = static_cast<float>(j) / rows, v1 = static_cast<float>(j + 1) / rows;
        Pt a = cloth(u0, v0), b = cloth(u1, v0), d = cloth(u1, v1), e = cloth(u0, v1);
        c.fill(Path().polygon({a, b, d, e}), pal::ink);
      }
  }
  c.stroke(outline, 1, withAlpha(pal::ink, 0.5f));
}

}  // namespace

// The frame number is handed straight to countryFlag as its id, so the position in the sheet is
// the country number: 3 columns by 8 rows.
void addFlags(Registry& r) {
  r["images/TitleFlagSS.png"] = [](Canvas& c) { forEachFrame(c, 60, 32, 3, 24, countryFlag); };
  r["images/flagss.png"] = [](Canvas& c) { forEachFrame(c, 52, 37, 4, 4, raceFlag); };
}

}  // namespace art
