// Shapes shared by many pictures: buttons, arrows, cog, helmet, tick, and the
// frame walker of the sprite sheets.
#include <cmath>

#include "painters.h"
#include "palette.h"

namespace art {

// Draws small vector shapes straight onto the caller's canvas, in order, so later fills cover
// earlier ones. Shapes that move the origin, and the frame walker, wrap their work in save and
// restore, leaving the caller's transform unchanged. The walker goes row by row and hands its
// callback a number from 1: with 4 columns, i = 5 lands in column 1, row 1 as frame 6. A nonzero
// cols is required whenever frames is positive.
void forEachFrame(Canvas& c, int frameW, int frameH, int cols, int frames,
                  const std::function<void(Canvas&, int)>& frame) {
  for (int i = 0; i < frames; ++i) {
    c.save();
    c.translate(static_cast<float>((i % cols) * frameW), static_cast<float>((i / cols) * frameH));
    // Set after the translate, so the clip is in frame coordinates and stops drawing spilling into
    // neighbouring cells.
    c.clipRect(0, 0, static_cast<float>(frameW), static_cast<float>(frameH));
    frame(c, i + 1);
    c.restore();
  }
}

void discButton(Canvas& c, float cx, float cy, float r, Color base) {
  c.fill(Path().circle(cx, cy + r * 0.06f, r), withAlpha(pal::ink, 0.35f));
  c.fill(Path().circle(cx, cy, r), linear({cx, cy - r}, lighten(base, 0.25f), {cx, cy + r}, darken(base, 0.2f)));
  c.stroke(Path().circle(cx, cy, r - r * 0.06f), r * 0.08f, withAlpha(pal::white, 0.85f));
}

void chevron(Canvas& c, float cx, float cy, float w, float h, float thickness, int dir, Color col) {
  // The sign of dir mirrors the shape: 1 points right, -1 left.
  float hw = w / 2 * dir;
  Path p;
  p.moveTo(cx - hw, cy - h / 2).lineTo(cx + hw, cy).lineTo(cx - hw, cy + h / 2);
  c.stroke(p, thickness, col);
}

void arrowHead(Canvas& c, float cx, float cy, float size, float deg, Color col) {
  c.save();
  c.translate(cx, cy);
  c.rotate(deg);
  c.fill(Path().polygon({{size * 0.6f, 0}, {-size * 0.4f, -size * 0.5f}, {-size * 0.4f, size * 0.5f}}), col);
  c.restore();
}

void cog(Canvas& c, float cx, float cy, float r, Color col, Color hole) {
  const int teeth = 8;
  std::vector<Pt> pts;
  for (int i = 0; i < teeth * 4; ++i) {
    // Four points per tooth, a quarter pitch apart: i = 5 gives 1.25 pitches of 45 degrees, or
    // 56.25.
    float a = (i / 4 + (i % 4) * 0.25f) * 2 * 3.14159265f / teeth;
    float rr = (i % 4 == 1 || i % 4 == 2) ? r : r * 0.76f;
    pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
  }
  c.fill(Path().polygon(pts), col);
  c.fill(Path().circle(cx, cy, r * 0.32f), hole);
}

void helmet(Canvas& c, float cx, float cy, float s, Color shell, Color visor) {
  float u = s / 48;
  c.save();
  // Precedes the scale, so the offset is in caller units: s = 24 gives u = 0.5 and shifts by 12,
  // centring the 48-unit design.
  c.translate(cx - 24 * u, cy - 24 * u);
  c.scaleBy(u, u);
  Path shellPath;
  shellPath.moveTo(6, 30).cubicTo(4, 12, 18, 4, 28, 5).cubicTo(40, 6, 46, 16, 45, 28).lineTo(44, 38)
      .cubicTo(44, 42, 41, 44, 36, 44).lineTo(12, 44).cubicTo(8, 44, 6, 40, 6, 36).close();
  c.fill(shellPath, shell);
  c.fill(Path().roundRect(22, 17, 24, 11, 5), visor);
  c.fill(Path().rect(6, 34, 38, 3), withAlpha(pal::white, 0.7f));
  c.stroke(shellPath, 2, withAlpha(pal::ink, 0.6f));
  c.restore();
}

void tickMark(Canvas& c, float cx, float cy, float s, float width, Color col) {
  Path p;
  p.moveTo(cx - s * 0.42f, cy).lineTo(cx - s * 0.12f, cy + s * 0.3f).lineTo(cx + s * 0.42f, cy - s * 0.32f);
  c.stroke(p, width, col);
}

}  // namespace art
