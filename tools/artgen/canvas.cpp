/*
 * Turns vector paths, strokes, text and other canvases into pixels held as premultiplied float
 * RGBA, and writes them out as PNG or JPEG. Path flattens curves into points as it is built; fill
 * and stroke take those points through the current transform, gather coverage for a clipped box of
 * device pixels and pass it to composite, which asks paintAt for each colour. Text feeds composite
 * from glyph alpha, while blit blends pixels itself. The top of the state stack supplies transform
 * and clip, so these must be set before the drawing they affect. Canvases share only the font
 * cache, guarded by a mutex.
 */
#include "canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace art {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kSubScanlines = 5;  // vertical samples per pixel row

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

// Takes red from the top byte of a 24-bit number, so 0xff8000 gives 1, 0.502, 0. The result is
// straight colour; multiplying by alpha waits until it is drawn.
Color rgb(unsigned hex, float alpha) {
  return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, alpha};
}
// Blends alpha along with the colour and does not clamp t; paintAt clamps before calling.
Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color withAlpha(Color c, float alpha) {
  c.a = alpha;
  return c;
}
// The white target carries the colour's own alpha, so only the shade moves.
Color lighten(Color c, float t) { return mix(c, {1, 1, 1, c.a}, t); }
Color darken(Color c, float t) { return mix(c, {0, 0, 0, c.a}, t); }

// The result applies this transform first and o second. A shift by 10 followed by a doubling sends
// x to 2x + 20, not 2x + 10.
Xform Xform::then(const Xform& o) const {
  // o * this
  return {o.a * a + o.c * b, o.b * a + o.d * b, o.a * c + o.c * d, o.b * c + o.d * d, o.a * e + o.c * f + o.e,
          o.b * e + o.d * f + o.f};
}

// ---- Path -------------------------------------------------------------------

Path& Path::moveTo(float x, float y) {
  contours_.push_back({{x, y}});
  // Both lists grow together, so closed_.back() speaks for contours_.back().
  closed_.push_back(false);
  return *this;
}
Path& Path::lineTo(float x, float y) {
  // A closed contour takes no more points: the next line begins a new contour at its own end
  // point.
  if (contours_.empty() || closed_.back()) return moveTo(x, y);
  contours_.back().push_back({x, y});
  return *this;
}
Path& Path::cubicTo(float x1, float y1, float x2, float y2, float x, float y) {
  // With no current point there is nothing to curve from, so only the end point is kept.
  if (contours_.empty() || contours_.back().empty()) return moveTo(x, y);
  Pt p0 = contours_.back().back();
  float len = std::hypot(x1 - p0.x, y1 - p0.y) + std::hypot(x2 - x1, y2 - y1) + std::hypot(x - x2, y - y2);
  // The control polygon's length sets the step count: 60 units give 40 steps, within 6 to 64.
  // Lengths are in path units, so a larger canvas scale adds no steps.
  int n = std::clamp(static_cast<int>(len / 1.5f), 6, 64);
  for (int i = 1; i <= n; ++i) {
    float t = static_cast<float>(i) / n, u = 1 - t;
    float a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
    lineTo(a * p0.x + b * x1 + c * x2 + d * x, a * p0.y + b * y1 + c * y2 + d * y);
  }
  return *this;
}
Path& Path::close() {
  // Matters to stroke, which then draws the last side; fill joins the last point to the first in
  // any case.
  if (!closed_.empty()) closed_.back() = true;
  return *this;
}
Path& Path::rect(float x, float y, float w, float h) {
  return moveTo(x, y).lineTo(x + w, y).lineTo(x + w, y + h).lineTo(x, y + h).close();
}
Path& Path::roundRect(float x, float y, float w, float h, float r) {
  // Limits the radius to half the shorter side so that opposite corners cannot overlap.
  r = std::min({r, w / 2, h / 2});
  if (r <= 0) return rect(x, y, w, h);
  moveTo(x + r, y);
  // With y pointing down, -90 degrees is the top, so the four arcs run clockwise. Each arc's first
  // point is reached by lineTo, which draws the straight side before it.
  arc(x + w - r, y + r, r, -90, 0, false);
  arc(x + w - r, y + h - r, r, 0, 90, false);
  arc(x + r, y + h - r, r, 90, 180, false);
  arc(x + r, y + r, r, 180, 270, false);
  return close();
}
Path& Path::ellipse(float cx, float cy, float rx, float ry) {
  int n = std::clamp(static_cast<int>(std::max(rx, ry) * 1.6f), 24, 180);
  // Stops before the full turn, since close supplies the last side; a radius of 50 gives 80
  // points.
  for (int i = 0; i < n; ++i) {
    float t = 2 * kPi * i / n;
    if (i == 0)
      moveTo(cx + rx * std::cos(t), cy + ry * std::sin(t));
    else
      lineTo(cx + rx * std::cos(t), cy + ry * std::sin(t));
  }
  return close();
}
Path& Path::arc(float cx, float cy, float r, float a0, float a1, bool pie) {
  if (pie) moveTo(cx, cy);
  // Angles are in degrees. A quarter turn of radius 100 takes 40 steps, and the loop includes both
  // ends.
  int n = std::clamp(static_cast<int>(std::fabs(a1 - a0) / 360.0f * r * 1.6f), 4, 120);
  for (int i = 0; i <= n; ++i) {
    float t = (a0 + (a1 - a0) * i / n) * kPi / 180;
    // An open contour is continued with a line to the arc's start, as roundRect needs; a pie has
    // already started at its centre.
    if (!pie && i == 0 && (contours_.empty() || closed_.back()))
      moveTo(cx + r * std::cos(t), cy + r * std::sin(t));
    else
      lineTo(cx + r * std::cos(t), cy + r * std::sin(t));
  }
  if (pie) close();
  return *this;
}
Path& Path::polygon(const std::vector<Pt>& pts) {
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i == 0)
      moveTo(pts[i].x, pts[i].y);
    else
      lineTo(pts[i].x, pts[i].y);
  }
  return close();
}
Path& Path::star(float cx, float cy, float rOuter, float rInner, int points, float rotDeg) {
  std::vector<Pt> pts;
  for (int i = 0; i < points * 2; ++i) {
    float r = (i % 2 == 0) ? rOuter : rInner;
    // The -90 points the first outer tip straight up when there is no rotation. Five points make
    // ten corners 36 degrees apart, alternating between the two radii.
    float t = (rotDeg - 90 + 180.0f * i / points) * kPi / 180;
    pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  return polygon(pts);
}

Paint solid(Color c) { return {PaintKind::Solid, c, c, {}, {}, 1}; }
Paint linear(Pt p0, Color c0, Pt p1, Color c1) { return {PaintKind::Linear, c0, c1, p0, p1, 1}; }
// The centre travels in p0, where paintAt reads it for this kind; p1 stays unused.
Paint radial(Pt centre, float radius, Color c0, Color c1) { return {PaintKind::Radial, c0, c1, centre, {}, radius}; }

// ---- Canvas -----------------------------------------------------------------

Canvas::Canvas(int w, int h, float scale)
    : w_(w), h_(h), pw_(static_cast<int>(std::lround(w * scale))), ph_(static_cast<int>(std::lround(h * scale))),
      scale_(scale), px_(static_cast<size_t>(pw_) * ph_ * 4, 0.0f) {
  // The bottom state maps logical units to pixels and clips to the whole buffer. Clip bounds are
  // device pixels with the far edges excluded: 320 x 568 at scale 2 clips at 640 and 1136.
  State s;
  s.xf = Xform{scale, 0, 0, scale, 0, 0};
  s.cx0 = 0;
  s.cy0 = 0;
  s.cx1 = pw_;
  s.cy1 = ph_;
  state_.push_back(s);
}

// Covers the whole buffer, ignoring clip and transform, and replaces pixels instead of blending.
void Canvas::clear(Color c) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = c.r * c.a;
    px_[i + 1] = c.g * c.a;
    px_[i + 2] = c.b * c.a;
    px_[i + 3] = c.a;
  }
}

void Canvas::save() { state_.push_back(state_.back()); }
void Canvas::restore() {
  // The bottom state is never popped, so state_.back() stays valid even after an extra restore.
  if (state_.size() > 1) state_.pop_back();
}
void Canvas::translate(float x, float y) {
  Xform t{1, 0, 0, 1, x, y};
  // The new step acts on points before the existing transform, so a translate followed by a rotate
  // turns the drawing about the translated origin.
  state_.back().xf = t.then(state_.back().xf);
}
void Canvas::rotate(float degrees) {
  // Positive angles turn clockwise on screen, as y points down.
  float r = degrees * kPi / 180, c = std::cos(r), s = std::sin(r);
  Xform t{c, s, -s, c, 0, 0};
  state_.back().xf = t.then(state_.back().xf);
}
void Canvas::scaleBy(float sx, float sy) {
  Xform t{sx, 0, 0, sy, 0, 0};
  state_.back().xf = t.then(state_.back().xf);
}
void Canvas::clipRect(float x, float y, float w, float h) {
  State& s = state_.back();
  Pt a = s.xf.apply({x, y}), b = s.xf.apply({x + w, y + h});
  // The clip can only shrink; a save before and a restore after bring the wider one back. The min
  // and max sort the corners, which a negative scale swaps.
  s.cx0 = std::max(s.cx0, static_cast<int>(std::lround(std::min(a.x, b.x))));
  s.cy0 = std::max(s.cy0, static_cast<int>(std::lround(std::min(a.y, b.y))));
  s.cx1 = std::min(s.cx1, static_cast<int>(std::lround(std::max(a.x, b.x))));
  s.cy1 = std::min(s.cy1, static_cast<int>(std::lround(std::max(a.y, b.y))));
}

Color Canvas::paintAt(const Paint& paint, float px, float py) const {
  if (paint.kind == PaintKind::Solid) return paint.c0;
  // Gradients are given in the logical frame of the current transform: map the
  // pixel back through its inverse.
  const Xform& m = state_.back().xf;
  // The transform must be invertible, as both coordinates are divided by this determinant. It is
  // the transform at drawing time that counts, not the one in force when the paint was made.
  float det = m.a * m.d - m.b * m.c;
  float dx = px - m.e, dy = py - m.f;
  float lx = (m.d * dx - m.c * dy) / det, ly = (-m.b * dx + m.a * dy) / det;
  float t;
  if (paint.kind == PaintKind::Linear) {
    float vx = paint.p1.x - paint.p0.x, vy = paint.p1.y - paint.p0.y;
    float len2 = vx * vx + vy * vy;
    // Projects the point on the gradient's axis: from (0, 0) to (0, 400), a point at y = 100 gives
    // 0.25. When both ends coincide, the first colour is used.
    t = len2 > 0 ? ((lx - paint.p0.x) * vx + (ly - paint.p0.y) * vy) / len2 : 0;
  } else {
    t = std::hypot(lx - paint.p0.x, ly - paint.p0.y) / paint.radius;
  }
  // The clamp extends the end colours beyond the gradient.
  return mix(paint.c0, paint.c1, clamp01(t));
}

// The coverage holds one value per pixel of the box, row by row. Callers must have clipped the box
// to the buffer, as nothing is checked here.
void Canvas::composite(const std::vector<float>& cov, int x0, int y0, int x1, int y1, const Paint& paint) {
  int bw = x1 - x0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float k = cov[static_cast<size_t>(y - y0) * bw + (x - x0)];
      if (k <= 0.0f) continue;
      if (k > 1.0f) k = 1.0f;
      Color c = paintAt(paint, x + 0.5f, y + 0.5f);
      // Coverage scales the paint's alpha, then the paint goes over the premultiplied pixel.
      // Opaque white at coverage 0.5 over opaque black leaves 0.5 grey with alpha still 1.
      float a = c.a * k;
      float* d = &px_[(static_cast<size_t>(y) * pw_ + x) * 4];
      d[0] = c.r * a + d[0] * (1 - a);
      d[1] = c.g * a + d[1] * (1 - a);
      d[2] = c.b * a + d[2] * (1 - a);
      d[3] = a + d[3] * (1 - a);
    }
  }
}

void Canvas::fill(const Path& p, const Paint& paint, bool evenOdd) {
  const State& s = state_.back();
  struct Edge {
    float x0, y0, x1, y1;
    // Edges are stored top to bottom; this keeps the original direction, 1 for down and -1 for up,
    // for the winding count.
    int dir;
  };
  std::vector<Edge> edges;
  float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
  for (const auto& c : p.contours()) {
    if (c.size() < 3) continue;
    for (size_t i = 0; i < c.size(); ++i) {
      Pt a = s.xf.apply(c[i]), b = s.xf.apply(c[(i + 1) % c.size()]);
      minx = std::min({minx, a.x, b.x});
      maxx = std::max({maxx, a.x, b.x});
      miny = std::min({miny, a.y, b.y});
      maxy = std::max({maxy, a.y, b.y});
      // A horizontal edge has no height to sample and would divide by zero below; its ends still
      // count in the bounds.
      if (a.y == b.y) continue;
      if (a.y < b.y)
        edges.push_back({a.x, a.y, b.x, b.y, 1});
      else
        edges.push_back({b.x, b.y, a.x, a.y, -1});
    }
  }
  if (edges.empty()) return;
  int x0 = std::max(s.cx0, static_cast<int>(std::floor(minx)));
  int x1 = std::min(s.cx1, static_cast<int>(std::ceil(maxx)) + 1);
  int y0 = std::max(s.cy0, static_cast<int>(std::floor(miny)));
  int y1 = std::min(s.cy1, static_cast<int>(std::ceil(maxy)) + 1);
  if (x0 >= x1 || y0 >= y1) return;
  int bw = x1 - x0;
  std::vector<float> cov(static_cast<size_t>(bw) * (y1 - y0), 0.0f);
  std::vector<std::pair<float, int>> xs;
  // Each of the five sample lines adds a fifth, so a fully covered pixel sums to about 1. A span
  // from 10.25 to 12.5 adds 0.75w, w and 0.5w to pixels 10, 11 and 12.
  const float w = 1.0f / kSubScanlines;
  // Exact horizontal coverage of [a, b) within a row, weighted by w.
  auto addSpan = [&](float* row, float a, float b) {
    // Crossings may lie outside the clip; cutting them here keeps the row index in range.
    a = std::max(a, static_cast<float>(x0));
    b = std::min(b, static_cast<float>(x1));
    if (b <= a) return;
    int ia = static_cast<int>(std::floor(a)), ib = static_cast<int>(std::floor(b));
    if (ia == ib) {
      row[ia - x0] += (b - a) * w;
      return;
    }
    row[ia - x0] += (ia + 1 - a) * w;
    for (int i = ia + 1; i < ib; ++i) row[i - x0] += w;
    // A span that reaches the right bound has ib equal to x1, one cell past the row.
    if (ib < x1) row[ib - x0] += (b - ib) * w;
  };
  for (int y = y0; y < y1; ++y) {
    float* row = &cov[static_cast<size_t>(y - y0) * bw];
    for (int k = 0; k < kSubScanlines; ++k) {
      float sy = y + (k + 0.5f) * w;
      xs.clear();
      for (const Edge& e : edges) {
        // The lower end is excluded, so a corner shared by two edges going the same way is crossed
        // once, not twice.
        if (sy < e.y0 || sy >= e.y1) continue;
        float t = (sy - e.y0) / (e.y1 - e.y0);
        xs.push_back({e.x0 + (e.x1 - e.x0) * t, e.dir});
      }
      if (xs.size() < 2) continue;
      std::sort(xs.begin(), xs.end());
      int wind = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        // Without evenOdd, an inner contour makes a hole only if it runs against the outer one,
        // bringing the sum back to 0. With evenOdd, direction does not matter.
        wind += evenOdd ? 1 : xs[i].second;
        bool inside = evenOdd ? (wind % 2 != 0) : (wind != 0);
        if (inside) addSpan(row, xs[i].first, xs[i + 1].first);
      }
    }
  }
  composite(cov, x0, y0, x1, y1, paint);
}

void Canvas::stroke(const Path& p, float width, const Paint& paint) {
  const State& s = state_.back();
  // Width scales with the transform's mean scale.
  float sc = std::sqrt(std::fabs(s.xf.a * s.xf.d - s.xf.b * s.xf.c));
  // Half the width in device pixels: scaled by 2 and 8, the mean is 4, so a width of 3 gives 6.
  float hw = width * sc / 2;
  std::vector<std::pair<Pt, Pt>> segs;
  float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
  const auto& cs = p.contours();
  for (size_t ci = 0; ci < cs.size(); ++ci) {
    const auto& c = cs[ci];
    bool closed = p.closed(ci);
    size_t n = c.size();
    if (n == 0) continue;
    // A closed contour gets one more segment back to its start, except with two points, where it
    // would retrace the first.
    size_t count = closed && n > 2 ? n : n - 1;
    // A lone point becomes a segment of no length, which draws a round dot.
    if (n == 1) count = 1;
    for (size_t i = 0; i < count; ++i) {
      Pt a = s.xf.apply(c[i]), b = s.xf.apply(c[(i + 1) % n]);
      segs.push_back({a, b});
      minx = std::min({minx, a.x, b.x});
      maxx = std::max({maxx, a.x, b.x});
      miny = std::min({miny, a.y, b.y});
      maxy = std::max({maxy, a.y, b.y});
    }
  }
  if (segs.empty()) return;
  // The extra pixel leaves room for the soft edge.
  int x0 = std::max(s.cx0, static_cast<int>(std::floor(minx - hw - 1)));
  int x1 = std::min(s.cx1, static_cast<int>(std::ceil(maxx + hw + 1)));
  int y0 = std::max(s.cy0, static_cast<int>(std::floor(miny - hw - 1)));
  int y1 = std::min(s.cy1, static_cast<int>(std::ceil(maxy + hw + 1)));
  if (x0 >= x1 || y0 >= y1) return;
  int bw = x1 - x0;
  std::vector<float> cov(static_cast<size_t>(bw) * (y1 - y0), 0.0f);
  for (const auto& [a, b] : segs) {
    int sx0 = std::max(x0, static_cast<int>(std::floor(std::min(a.x, b.x) - hw - 1)));
    int sx1 = std::min(x1, static_cast<int>(std::ceil(std::max(a.x, b.x) + hw + 1)));
    int sy0 = std::max(y0, static_cast<int>(std::floor(std::min(a.y, b.y) - hw - 1)));
    int sy1 = std::min(y1, static_cast<int>(std::ceil(std::max(a.y, b.y) + hw + 1)));
    float vx = b.x - a.x, vy = b.y - a.y, len2 = vx * vx + vy * vy;
    for (int y = sy0; y < sy1; ++y) {
      for (int x = sx0; x < sx1; ++x) {
        float qx = x + 0.5f - a.x, qy = y + 0.5f - a.y;
        // Clamping to the segment's ends measures distance to the nearest end point beyond them,
        // which gives round caps and joins.
        float t = len2 > 0 ? std::clamp((qx * vx + qy * vy) / len2, 0.0f, 1.0f) : 0.0f;
        // Coverage fades over one pixel around the edge: with hw = 2, a distance of 1.5 gives 1, 2
        // gives 0.5 and 2.5 gives 0.
        float d = std::hypot(qx - t * vx, qy - t * vy);
        // A hairline below a pixel wide keeps its weight as lower opacity.
        float k = hw < 0.5f ? clamp01(1.0f - d) * hw * 2 : clamp01(hw + 0.5f - d);
        float& cell = cov[static_cast<size_t>(y - y0) * bw + (x - x0)];
        // Taking the maximum, not the sum, keeps a translucent stroke even where its segments
        // overlap.
        cell = std::max(cell, k);
      }
    }
  }
  composite(cov, x0, y0, x1, y1, paint);
}

namespace {
std::mutex fontMutex;
// Keyed by weight and pixel size, and touched only under fontMutex.
std::map<std::pair<bool, int>, TTF_Font*> fontCache;

// Fontconfig returns its closest match, which may be another face. With no match the path is
// empty, no font opens and text draws nothing.
std::string facePath(bool bold) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(bold ? "DejaVu Sans:style=Bold" : "DejaVu Sans"));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  std::string path;
  FcChar8* file = nullptr;
  // The name belongs to the match, so it is copied before the match is destroyed.
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return path;
}
}  // namespace

void Canvas::text(const std::string& utf8, float cx, float cy, float size, Color c, bool bold) {
  SDL_Surface* glyphs = nullptr;
  {
    // SDL_ttf is not thread-safe; the painters run in parallel.
    std::lock_guard<std::mutex> lock(fontMutex);
    // Size follows the canvas scale alone: rotate and scaleBy move the text's centre but neither
    // turn nor resize the glyphs.
    int px = std::max(4, static_cast<int>(std::lround(size * scale_)));
    auto key = std::make_pair(bold, px);
    // The reference creates an empty entry, which a failed open leaves null, so the next call
    // tries again.
    TTF_Font*& font = fontCache[key];
    if (!font) font = TTF_OpenFont(facePath(bold).c_str(), px);
    if (!font) return;
    // Rendered white because only its alpha is used; the colour comes in at composite.
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) return;
    // Fixes the byte order so that alpha is the fourth byte of each pixel, where the loop below
    // reads it.
    glyphs = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
  }
  if (!glyphs) return;
  const State& s = state_.back();
  Pt centre = s.xf.apply({cx, cy});
  int ox = static_cast<int>(std::lround(centre.x - glyphs->w / 2.0f));
  int oy = static_cast<int>(std::lround(centre.y - glyphs->h / 2.0f));
  int x0 = std::max(s.cx0, ox), y0 = std::max(s.cy0, oy);
  int x1 = std::min(s.cx1, ox + glyphs->w), y1 = std::min(s.cy1, oy + glyphs->h);
  if (x0 < x1 && y0 < y1) {
    std::vector<float> cov(static_cast<size_t>(x1 - x0) * (y1 - y0));
    const auto* pix = static_cast<const Uint8*>(glyphs->pixels);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        cov[static_cast<size_t>(y - y0) * (x1 - x0) + (x - x0)] = pix[(y - oy) * glyphs->pitch + (x - ox) * 4 + 3] / 255.0f;
    composite(cov, x0, y0, x1, y1, solid(c));
  }
  SDL_FreeSurface(glyphs);
}

// Copies pixel for pixel: the transform places the top left corner only, and the source is neither
// scaled nor turned.
void Canvas::blit(const Canvas& src, float x, float y, float alpha) {
  const State& s = state_.back();
  Pt o = s.xf.apply({x, y});
  int ox = static_cast<int>(std::lround(o.x)), oy = static_cast<int>(std::lround(o.y));
  for (int sy = 0; sy < src.ph_; ++sy) {
    int dy = oy + sy;
    if (dy < s.cy0 || dy >= s.cy1) continue;
    for (int sx = 0; sx < src.pw_; ++sx) {
      int dx = ox + sx;
      if (dx < s.cx0 || dx >= s.cx1) continue;
      const float* a = &src.px_[(static_cast<size_t>(sy) * src.pw_ + sx) * 4];
      float* d = &px_[(static_cast<size_t>(dy) * pw_ + dx) * 4];
      // The source colours are already multiplied by their own alpha, so they take only the extra
      // alpha; k is what hides the pixel beneath.
      float k = a[3] * alpha;
      for (int i = 0; i < 3; ++i) d[i] = a[i] * alpha + d[i] * (1 - k);
      d[3] = k + d[3] * (1 - k);
    }
  }
}

// Takes device pixels, which must lie inside the buffer, and returns straight colour. An empty
// pixel returns early to avoid dividing by zero.
Color Canvas::pixel(int px, int py) const {
  const float* d = &px_[(static_cast<size_t>(py) * pw_ + px) * 4];
  if (d[3] <= 0) return {0, 0, 0, 0};
  return {d[0] / d[3], d[1] / d[3], d[2] / d[3], d[3]};
}

bool Canvas::save(const std::string& path) const {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, pw_, ph_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return false;
  // Only a lower-case .jpg ending selects JPEG; other names are written as PNG.
  bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
  auto* pix = static_cast<Uint8*>(out->pixels);
  for (int y = 0; y < ph_; ++y) {
    for (int x = 0; x < pw_; ++x) {
      const float* d = &px_[(static_cast<size_t>(y) * pw_ + x) * 4];
      Uint8* o = pix + y * out->pitch + x * 4;
      float a = d[3];
      for (int i = 0; i < 3; ++i) {
        // JPEG has no alpha, so the premultiplied colour is stored as if over black, while PNG
        // needs straight colour. White at alpha 0.5 becomes grey 128 in a JPEG, but 255 with alpha
        // 128 in a PNG.
        float v = jpeg ? d[i] : (a > 0 ? d[i] / a : 0);
        o[i] = static_cast<Uint8>(std::lround(clamp01(v) * 255));
      }
      o[3] = jpeg ? 255 : static_cast<Uint8>(std::lround(clamp01(a) * 255));
    }
  }
  int rc = jpeg ? IMG_SaveJPG(out, path.c_str(), 90) : IMG_SavePNG(out, path.c_str());
  SDL_FreeSurface(out);
  return rc == 0;
}

}  // namespace art
