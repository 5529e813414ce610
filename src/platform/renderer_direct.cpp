#include "platform/renderer_direct.h"

#include <algorithm>
#include <cmath>

namespace pf::direct {

namespace {

// Four 8-bit channels handled two at a time in one 32-bit word (red and blue,
// then alpha and green): each stays within its 16 bits through one multiply by
// at most 256.
constexpr uint32_t kEven = 0x00FF00FF;

// a + (b - a) * w / 256, w from 0 to 256.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t rb = (((a & kEven) * (256 - w) + (b & kEven) * w) >> 8) & kEven;
  const uint32_t ag = (((a >> 8) & kEven) * (256 - w) + ((b >> 8) & kEven) * w) & ~kEven;
  return rb | ag;
}

// Every channel times f / 256, f from 0 to 256.
inline uint32_t scale(uint32_t p, uint32_t f) {
  return (((p & kEven) * f >> 8) & kEven) | (((p >> 8) & kEven) * f & ~kEven);
}

inline uint32_t tint(uint32_t p, SDL_Color mod) {
  const auto ch = [p](int shift, uint32_t m) { return ((((p >> shift) & 0xFF) * m + 127) / 255) << shift; };
  return (p & 0xFF000000u) | ch(16, mod.r) | ch(8, mod.g) | ch(0, mod.b);
}

// Narrows [lo, hi] to the steps t at which |base + step * t| <= limit.
void keepWithin(float base, float step, float limit, float& lo, float& hi) {
  if (std::fabs(step) < 1e-7f) {
    if (std::fabs(base) > limit) lo = 1, hi = 0;
    return;
  }
  float t1 = (-limit - base) / step, t2 = (limit - base) / step;
  if (t1 > t2) std::swap(t1, t2);
  lo = std::max(lo, t1);
  hi = std::min(hi, t2);
}

}  // namespace

void premultiply(std::vector<uint32_t>& argb) {
  for (uint32_t& p : argb) {
    const uint32_t a = p >> 24;
    const auto ch = [&](int shift) { return ((((p >> shift) & 0xFF) * a + 127) / 255) << shift; };
    p = a << 24 | ch(16) | ch(8) | ch(0);
  }
}

void drawTurned(SDL_Surface* target, const SDL_Rect* clip, const Source& s, const Placement& at, SDL_Color mod) {
  if (!target || !s.pixels || s.part.w <= 0 || s.part.h <= 0 || !(at.w > 0) || !(at.h > 0) || mod.a == 0) return;
  if (!std::isfinite(at.cx + at.cy + at.w + at.h) || !std::isfinite(at.angle)) return;
  SDL_Rect area{0, 0, target->w, target->h};
  if (clip && !SDL_IntersectRect(&area, clip, &area)) return;

  const double rad = at.angle * M_PI / 180.0;
  const float cs = float(std::cos(rad)), sn = float(std::sin(rad));
  const float halfW = at.w / 2, halfH = at.h / 2;
  // Rows the turned box covers, one pixel of soft edge included.
  const float ey = (std::fabs(at.w * sn) + std::fabs(at.h * cs)) / 2 + 1;
  const int y0 = std::max(area.y, int(std::floor(std::clamp(at.cy - ey, -1.0e6f, 1.0e6f))));
  const int y1 = std::min(area.y + area.h, int(std::ceil(std::clamp(at.cy + ey, -1.0e6f, 1.0e6f))));
  if (y1 <= y0) return;

  // Output pixel centre -> the picture's own frame (centre at 0, unturned):
  // lx = dx cos + dy sin, ly = -dx sin + dy cos, ly mirrored when flipped.
  const float flip = at.mirrored ? -1.0f : 1.0f;
  const float lxStep = cs, lyStep = -sn * flip;
  // The picture's frame -> its pixels (pixel centres on whole numbers).
  const float kx = float(s.part.w) / at.w, ky = float(s.part.h) / at.h;
  const int lastX = s.part.w - 1, lastY = s.part.h - 1;
  const bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255;
  const float innerW = halfW - 0.5f, innerH = halfH - 0.5f;
  const uint32_t* base = s.pixels + size_t(s.part.y) * size_t(s.stride) + size_t(s.part.x);

  auto* rows = static_cast<uint8_t*>(target->pixels);
  for (int y = y0; y < y1; ++y) {
    const float dy = float(y) + 0.5f - at.cy, dx0 = float(area.x) + 0.5f - at.cx;
    const float lx0 = dx0 * cs + dy * sn, ly0 = (-dx0 * sn + dy * cs) * flip;
    float lo = 0, hi = float(area.w - 1);
    keepWithin(lx0, lxStep, halfW + 0.5f, lo, hi);
    keepWithin(ly0, lyStep, halfH + 0.5f, lo, hi);
    if (hi < lo) continue;
    const int t0 = std::max(0, int(std::ceil(lo - 1e-3f))), t1 = std::min(area.w - 1, int(std::floor(hi + 1e-3f)));
    auto* out = reinterpret_cast<uint32_t*>(rows + size_t(y) * size_t(target->pitch)) + area.x;
    float lx = lx0 + lxStep * float(t0), ly = ly0 + lyStep * float(t0);
    // The picture's pixels in 16.16 fixed point, pixel centres on whole numbers,
    // offset by one so that a step just past the top or left edge stays positive.
    int32_t U = int32_t(std::lround(((lx + halfW) * kx + 0.5f) * 65536.0f));
    int32_t V = int32_t(std::lround(((ly + halfH) * ky + 0.5f) * 65536.0f));
    const int32_t dU = int32_t(std::lround(lxStep * kx * 65536.0f)), dV = int32_t(std::lround(lyStep * ky * 65536.0f));
    for (int t = t0; t <= t1; ++t, lx += lxStep, ly += lyStep, U += dU, V += dV) {
      // Inside the edges the picture covers the whole pixel; across them it fades.
      uint32_t cover = 256;
      const float ax = std::fabs(lx), ay = std::fabs(ly);
      if (ax > innerW || ay > innerH) {
        const float c = std::clamp(halfW - ax + 0.5f, 0.0f, 1.0f) * std::clamp(halfH - ay + 0.5f, 0.0f, 1.0f);
        cover = uint32_t(c * 256.0f + 0.5f);
        if (cover == 0) continue;
      }
      const int iu = (U >> 16) - 1, iv = (V >> 16) - 1;
      const uint32_t wx = uint32_t(((U & 0xFFFF) + 128) >> 8), wy = uint32_t(((V & 0xFFFF) + 128) >> 8);
      const int xa = std::clamp(iu, 0, lastX), xb = std::clamp(iu + 1, 0, lastX);
      const uint32_t* rowA = base + size_t(std::clamp(iv, 0, lastY)) * size_t(s.stride);
      const uint32_t* rowB = base + size_t(std::clamp(iv + 1, 0, lastY)) * size_t(s.stride);
      const uint32_t p00 = rowA[xa], p01 = rowA[xb], p10 = rowB[xa], p11 = rowB[xb];
      // Drawn art is mostly flat colour: four equal neighbours need no mixing.
      uint32_t src = p00 == p01 && p00 == p10 && p00 == p11 ? p00 : lerp(lerp(p00, p01, wx), lerp(p10, p11, wx), wy);
      if (cover != 256 || mod.a != 255) src = scale(src, (cover * mod.a + 127) / 255);
      if (tinted) src = tint(src, mod);
      const uint32_t a = src >> 24;
      if (a == 0) continue;
      // Source over: the colours come premultiplied, what lies below keeps 255 - a.
      out[t] = a == 255 ? src : src + scale(out[t], 255 - a);
    }
  }
}

}  // namespace pf::direct
