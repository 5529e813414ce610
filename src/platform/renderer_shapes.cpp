#include "platform/renderer_shapes.h"

#include <SDL2/SDL2_gfxPrimitives.h>

#include <algorithm>
#include <cmath>

namespace pf::shapes {

Outline dedupe(const Outline& in, bool closed) {
  auto same = [](Point a, Point b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) <= 0.01f; };
  Outline out;
  for (auto& p : in)
    if (out.empty() || !same(p, out.back())) out.push_back(p);
  if (closed && out.size() > 2 && same(out.front(), out.back())) out.pop_back();
  return out;
}

SDL_Color Paint::at(Point p) const {
  if (!ramp) return color;
  float dx = end.x - from.x, dy = end.y - from.y;
  float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? std::clamp(((p.x - from.x) * dx + (p.y - from.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
  auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * t + 0.5f); };
  return {mix(color.r, toColor.r), mix(color.g, toColor.g), mix(color.b, toColor.b), mix(color.a, toColor.a)};
}

namespace {

float signedArea(const Outline& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Point& q = p[i];
    const Point& r = p[(i + 1) % p.size()];
    a += q.x * r.y - r.x * q.y;
  }
  return a / 2;
}

bool isConvex(const Outline& p) {
  int sign = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Point &a = p[i], &b = p[(i + 1) % p.size()], &c = p[(i + 2) % p.size()];
    float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    if (std::fabs(cross) < 1e-4f) continue;
    int s = cross > 0 ? 1 : -1;
    if (sign && s != sign) return false;
    sign = s;
  }
  return true;
}

Point normalized(Point v) {
  float len = std::hypot(v.x, v.y);
  return len > 1e-6f ? Point{v.x / len, v.y / len} : Point{0, 0};
}

// Per-point offset directions: outward for closed rings, to one side for open
// paths, mitred at corners (limited so sharp spikes do not shoot off).
Outline offsetDirections(const Outline& p, bool closed) {
  size_t n = p.size();
  Outline edgeNormal(n);
  float orient = closed && signedArea(p) < 0 ? -1.0f : 1.0f;
  size_t edges = closed ? n : n - 1;
  for (size_t i = 0; i < edges; ++i) {
    Point d = normalized({p[(i + 1) % n].x - p[i].x, p[(i + 1) % n].y - p[i].y});
    edgeNormal[i] = {d.y * orient, -d.x * orient};
  }
  Outline dir(n);
  for (size_t i = 0; i < n; ++i) {
    bool hasPrev = closed || i > 0, hasNext = closed || i < edges;
    Point prev = hasPrev ? edgeNormal[(i + edges - 1) % edges] : edgeNormal[i];
    Point next = hasNext ? edgeNormal[i % edges] : prev;
    Point m = normalized({prev.x + next.x, prev.y + next.y});
    float cosHalf = std::max(0.35f, m.x * next.x + m.y * next.y);
    dir[i] = {m.x / cosHalf, m.y / cosHalf};
  }
  return dir;
}

Outline offsetBy(const Outline& p, const Outline& dir, float d) {
  Outline out(p.size());
  for (size_t i = 0; i < p.size(); ++i) out[i] = {p[i].x + dir[i].x * d, p[i].y + dir[i].y * d};
  return out;
}

// Thin strokes keep one pixel of width and fade instead, so they do not vanish.
void thinStroke(float& widthPx, SDL_Color& c) {
  if (widthPx >= 1) return;
  c.a = static_cast<uint8_t>(c.a * std::max(widthPx, 0.0f));
  widthPx = 1;
}

}  // namespace

std::vector<Outline> strokeOutlines(const Outline& path, bool closed, float width) {
  auto dir = offsetDirections(path, closed);
  float h = width / 2;
  Outline outer = offsetBy(path, dir, h), inner = offsetBy(path, dir, -h);
  std::reverse(inner.begin(), inner.end());
  if (closed) return {outer, inner};
  outer.insert(outer.end(), inner.begin(), inner.end());
  return {outer};
}

// ---- Triangles with soft edges ----------------------------------------------------------

namespace {

class GeometryPainter : public Painter {
 public:
  explicit GeometryPainter(SDL_Renderer* sdl) : sdl_(sdl) {}

  void fill(const std::vector<Outline>& contours, const Paint& paint) override {
    for (auto& p : contours) {
      if (p.size() < 3) continue;
      if (isConvex(p)) {
        fillConvex(p, paint);
        flush();
      } else {
        // The scanline fill knows one colour: a ramp shows its middle there.
        Point mid{(paint.from.x + paint.end.x) / 2, (paint.from.y + paint.end.y) / 2};
        fillConcave(p, paint.at(mid));
      }
    }
  }

  void stroke(const Outline& p, bool closed, float widthPx, SDL_Color c) override {
    thinStroke(widthPx, c);
    auto dir = offsetDirections(p, closed);
    SDL_Color clear{c.r, c.g, c.b, 0};
    float h = widthPx / 2;
    if (h - 0.5f > 0) band(p, dir, closed, -(h - 0.5f), c, h - 0.5f, c);
    band(p, dir, closed, h - 0.5f, c, h + 0.5f, clear);
    band(p, dir, closed, -(h - 0.5f), c, -(h + 0.5f), clear);
    flush();
  }

  void setClip(const SDL_Rect*) override {}  // SDL clips what it draws

 private:
  int add(Point p, SDL_Color c) {
    verts_.push_back({{p.x, p.y}, c, {0, 0}});
    return static_cast<int>(verts_.size()) - 1;
  }
  void tri(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }

  // The band between the rings at offsets dA and dB (+ outward), a colour at each;
  // colours that differ in alpha make a soft edge.
  void band(const Outline& p, const Outline& dir, bool closed, float dA, SDL_Color cA, float dB, SDL_Color cB) {
    int n = static_cast<int>(p.size());
    int base = static_cast<int>(verts_.size());
    for (int i = 0; i < n; ++i) {
      add({p[i].x + dir[i].x * dA, p[i].y + dir[i].y * dA}, cA);
      add({p[i].x + dir[i].x * dB, p[i].y + dir[i].y * dB}, cB);
    }
    int segs = closed ? n : n - 1;
    for (int i = 0; i < segs; ++i) {
      int a0 = base + 2 * i, a1 = a0 + 1;
      int b0 = base + 2 * ((i + 1) % n), b1 = b0 + 1;
      tri(a0, a1, b1);
      tri(a0, b1, b0);
    }
  }

  void fillConvex(const Outline& p, const Paint& paint) {
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    Point centre{0, 0};
    for (auto& q : p) {
      minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
      minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
      centre = {centre.x + q.x, centre.y + q.y};
    }
    auto dir = offsetDirections(p, true);
    // Shapes a few pixels across are too small for a soft edge to stay inside them.
    float soft = (maxX - minX < 3 || maxY - minY < 3) ? 0.0f : 0.5f;
    int n = static_cast<int>(p.size());
    // A fan from the centre: a fan from a corner makes slivers. Colours go on the
    // vertices, which is exact for a linear ramp.
    Point mid{centre.x / n, centre.y / n};
    int centreVertex = add(mid, paint.at(mid));
    int base = static_cast<int>(verts_.size());
    for (int i = 0; i < n; ++i) {
      Point q{p[i].x - dir[i].x * soft, p[i].y - dir[i].y * soft};
      add(q, paint.at(q));
    }
    for (int i = 0; i < n; ++i) tri(centreVertex, base + i, base + (i + 1) % n);
    if (soft <= 0) return;
    // The soft edge: full colour inside, clear outside, both as the ramp has it there.
    int ring = static_cast<int>(verts_.size());
    for (int i = 0; i < n; ++i) {
      Point in{p[i].x - dir[i].x * soft, p[i].y - dir[i].y * soft};
      Point out{p[i].x + dir[i].x * soft, p[i].y + dir[i].y * soft};
      SDL_Color clear = paint.at(out);
      clear.a = 0;
      add(in, paint.at(in));
      add(out, clear);
    }
    for (int i = 0; i < n; ++i) {
      int a0 = ring + 2 * i, a1 = a0 + 1, b0 = ring + 2 * ((i + 1) % n), b1 = b0 + 1;
      tri(a0, a1, b1);
      tri(a0, b1, b0);
    }
  }

  // Even-odd scanline fill, then a smoothed edge.
  void fillConcave(const Outline& p, SDL_Color c) {
    std::vector<Sint16> vx, vy;
    for (auto& q : p) {
      vx.push_back(static_cast<Sint16>(std::lround(std::clamp(q.x, -32000.0f, 32000.0f))));
      vy.push_back(static_cast<Sint16>(std::lround(std::clamp(q.y, -32000.0f, 32000.0f))));
    }
    int n = static_cast<int>(p.size());
    filledPolygonRGBA(sdl_, vx.data(), vy.data(), n, c.r, c.g, c.b, c.a);
    aapolygonRGBA(sdl_, vx.data(), vy.data(), n, c.r, c.g, c.b, c.a);
  }

  void flush() {
    if (!indices_.empty()) {
      SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
      SDL_RenderGeometry(sdl_, nullptr, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                         static_cast<int>(indices_.size()));
    }
    verts_.clear();
    indices_.clear();
  }

  SDL_Renderer* sdl_;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
};

// ---- Coverage rasteriser ------------------------------------------------------------------

// Exact area coverage by signed-area accumulation: each edge adds, per pixel it
// crosses, the signed area to its right; a running sum along the row gives the
// winding coverage of every pixel.
class SurfacePainter : public Painter {
 public:
  SurfacePainter(SDL_Renderer* sdl, SDL_Surface* target) : sdl_(sdl), target_(target) {}

  void fill(const std::vector<Outline>& contours, const Paint& paint) override {
    if (paint.color.a == 0 && (!paint.ramp || paint.toColor.a == 0)) return;
    bool any = false;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (auto& p : contours)
      for (auto& q : p) {
        if (!any) minX = maxX = q.x, minY = maxY = q.y, any = true;
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
      }
    // A position gone wrong (NaN, infinity) draws nothing rather than everything.
    if (!any || !std::isfinite(minX + maxX + minY + maxY)) return;
    SDL_Rect area = clipArea();
    auto toPixel = [](float v) { return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)); };
    x0_ = std::max(area.x, toPixel(std::floor(minX)));
    y0_ = std::max(area.y, toPixel(std::floor(minY)));
    int x1 = std::min(area.x + area.w, toPixel(std::ceil(maxX)));
    int y1 = std::min(area.y + area.h, toPixel(std::ceil(maxY)));
    if (x1 <= x0_ || y1 <= y0_) return;
    w_ = x1 - x0_;
    h_ = y1 - y0_;
    stride_ = w_ + 2;
    if (acc_.size() < static_cast<size_t>(stride_ * h_)) acc_.assign(stride_ * h_, 0.0f);
    rowLo_.assign(h_, stride_);
    rowHi_.assign(h_, -1);
    for (auto& p : contours)
      for (size_t i = 0; i < p.size() && p.size() > 1; ++i) clippedEdge(p[i], p[(i + 1) % p.size()]);
    // SDL may still hold drawing for this picture: it must land underneath.
    SDL_RenderFlush(sdl_);
    blend(paint);
  }

  void stroke(const Outline& p, bool closed, float widthPx, SDL_Color c) override {
    thinStroke(widthPx, c);
    Paint solid;
    solid.color = c;
    fill(strokeOutlines(p, closed, widthPx), solid);
  }

  void setClip(const SDL_Rect* clip) override {
    hasClip_ = clip != nullptr;
    if (clip) clip_ = *clip;
  }

 private:
  SDL_Rect clipArea() const {
    SDL_Rect whole{0, 0, target_->w, target_->h};
    if (!hasClip_) return whole;
    SDL_Rect r;
    return SDL_IntersectRect(&whole, &clip_, &r) ? r : SDL_Rect{0, 0, 0, 0};
  }

  // Parts of an edge left of the area still count for the pixels to their right:
  // they become a vertical edge on the area's left side (right of it, on its right).
  void clippedEdge(Point a, Point b) {
    a = {a.x - x0_, a.y - y0_};
    b = {b.x - x0_, b.y - y0_};
    float W = static_cast<float>(w_);
    float ts[4] = {0, 1, 1, 1};
    int n = 1;
    for (float bound : {0.0f, W})
      if ((a.x - bound) * (b.x - bound) < 0) ts[n++] = (bound - a.x) / (b.x - a.x);
    if (n == 3 && ts[1] > ts[2]) std::swap(ts[1], ts[2]);
    ts[n] = 1;
    for (int i = 0; i < n; ++i) {
      Point p{a.x + (b.x - a.x) * ts[i], a.y + (b.y - a.y) * ts[i]};
      Point q{a.x + (b.x - a.x) * ts[i + 1], a.y + (b.y - a.y) * ts[i + 1]};
      p.x = std::clamp(p.x, 0.0f, W);
      q.x = std::clamp(q.x, 0.0f, W);
      edge(p, q);
    }
  }

  void edge(Point p0, Point p1) {
    if (std::fabs(p0.y - p1.y) <= 1e-6f) return;
    float dir = 1;
    if (p0.y > p1.y) {
      std::swap(p0, p1);
      dir = -1;
    }
    float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    int yStart = std::max(0, static_cast<int>(std::floor(p0.y)));
    int yEnd = std::min(h_, static_cast<int>(std::ceil(p1.y)));
    float x = p0.x + std::max(0.0f, yStart - p0.y) * dxdy;
    for (int y = yStart; y < yEnd; ++y) {
      float* row = &acc_[y * stride_];
      int& lo = rowLo_[y];
      int& hi = rowHi_[y];
      float dy = std::min(static_cast<float>(y + 1), p1.y) - std::max(static_cast<float>(y), p0.y);
      float xnext = x + dxdy * dy;
      float d = dy * dir;
      float xa = std::clamp(std::min(x, xnext), 0.0f, static_cast<float>(w_));
      float xb = std::clamp(std::max(x, xnext), 0.0f, static_cast<float>(w_));
      float xaf = std::floor(xa);
      int xai = static_cast<int>(xaf);
      float xbc = std::ceil(xb);
      int xbi = static_cast<int>(xbc);
      lo = std::min(lo, xai);
      hi = std::max(hi, std::max(xbi, xai + 1));
      if (xbi <= xai + 1) {
        float xmf = 0.5f * (xa + xb) - xaf;
        row[xai] += d - d * xmf;
        row[xai + 1] += d * xmf;
      } else {
        float s = 1.0f / (xb - xa);
        float xf0 = xa - xaf;
        float a0 = 0.5f * s * (1 - xf0) * (1 - xf0);
        float xf1 = xb - xbc + 1;
        float am = 0.5f * s * xf1 * xf1;
        row[xai] += d * a0;
        if (xbi == xai + 2) {
          row[xai + 1] += d * (1 - a0 - am);
        } else {
          float a1 = s * (1.5f - xf0);
          row[xai + 1] += d * (a1 - a0);
          for (int xi = xai + 2; xi < xbi - 1; ++xi) row[xi] += d * s;
          float a2 = a1 + static_cast<float>(xbi - xai - 3) * s;
          row[xbi - 1] += d * (1 - a2 - am);
        }
        row[xbi] += d * am;
      }
      x = xnext;
    }
  }

  // Sums each row into coverage, blends the paint in, and leaves the buffer zeroed.
  void blend(const Paint& paint) {
    SDL_LockSurface(target_);
    SDL_Color c = paint.color;
    float alpha = c.a / 255.0f;
    for (int y = 0; y < h_; ++y) {
      float* row = &acc_[y * stride_];
      auto* px = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(target_->pixels) + (y0_ + y) * target_->pitch) + x0_;
      // Left of a row's first edge and right of its last the winding is zero.
      int lo = rowLo_[y], hi = std::min(rowHi_[y], w_ - 1);
      float sum = 0;
      for (int x = lo; x <= hi; ++x) {
        sum += row[x];
        row[x] = 0;
        if (paint.ramp) {
          c = paint.at({x0_ + x + 0.5f, y0_ + y + 0.5f});
          alpha = c.a / 255.0f;
        }
        float cov = std::min(std::fabs(sum), 1.0f);
        int a = static_cast<int>(cov * alpha * 255.0f + 0.5f);
        if (a <= 0) continue;
        if (a >= 255) {
          px[x] = 0xFF000000u | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b;
          continue;
        }
        Uint32 d = px[x];
        int inv = 255 - a;
        Uint32 da = d >> 24, dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
        dr = (c.r * a + dr * inv + 127) / 255;
        dg = (c.g * a + dg * inv + 127) / 255;
        db = (c.b * a + db * inv + 127) / 255;
        da = a + (da * inv + 127) / 255;
        px[x] = (da << 24) | (dr << 16) | (dg << 8) | db;
      }
      for (int x = std::max(lo, hi + 1); x <= std::min(rowHi_[y], w_ + 1); ++x) row[x] = 0;
    }
    SDL_UnlockSurface(target_);
  }

  SDL_Renderer* sdl_;
  SDL_Surface* target_;
  bool hasClip_ = false;
  SDL_Rect clip_{};
  std::vector<float> acc_;
  std::vector<int> rowLo_, rowHi_;  // cells each row's edges touched
  int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0, stride_ = 0;
};

}  // namespace

std::unique_ptr<Painter> makeGeometryPainter(SDL_Renderer* sdl) { return std::make_unique<GeometryPainter>(sdl); }

std::unique_ptr<Painter> makeSurfacePainter(SDL_Renderer* sdl, SDL_Surface* target) {
  return std::make_unique<SurfacePainter>(sdl, target);
}

}  // namespace pf::shapes
