#include "platform/renderer.h"

#include <SDL2/SDL_image.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>
#include <map>
#include <set>
#include <vector>

#include "platform/decoded_pictures.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/log.h"
#include "platform/renderer_damage.h"
#include "platform/renderer_shapes.h"
#include "platform/renderer_direct.h"
#include "platform/texture_cache.h"

namespace pf {

Letterbox computeLetterbox(int pixelWidth, int pixelHeight, float contentWidth, float contentHeight) {
  Letterbox lb;
  lb.pixelWidth = std::max(1, pixelWidth);
  lb.pixelHeight = std::max(1, pixelHeight);
  lb.scale = std::min(lb.pixelWidth / contentWidth, lb.pixelHeight / contentHeight);
  float visibleW = lb.pixelWidth / lb.scale, visibleH = lb.pixelHeight / lb.scale;
  // The content sits in the middle; the spare area splits evenly on both sides.
  lb.visible = {-(visibleW - contentWidth) / 2, -(visibleH - contentHeight) / 2, visibleW, visibleH};
  lb.originX = -lb.visible.x * lb.scale;
  lb.originY = -lb.visible.y * lb.scale;
  return lb;
}

namespace {

// How far an embossed text's light and dark edges stand out from it, in content units.
constexpr float kEmbossOffset = 1.0f;

bool isAbsolute(const std::string& p) { return !p.empty() && p.front() == '/'; }

std::string withSuffix(const std::string& name, const std::string& suffix) {
  size_t slash = name.find_last_of('/');
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

std::string locate(const std::string& name) { return isAbsolute(name) ? name : resourcePath(name); }

}  // namespace

ImageFile chooseImageFile(const std::string& resourceName, float pixelsPerUnit) {
  struct Variant {
    float minScale;
    const char* suffix;
    int factor;
  };
  static const Variant variants[] = {{3.0f, "@4x", 4}, {1.5f, "@2x", 2}};
  for (const auto& v : variants) {
    if (pixelsPerUnit < v.minScale) continue;
    std::string candidate = locate(withSuffix(resourceName, v.suffix));
    if (fileExists(candidate)) return {candidate, v.factor};
  }
  return {locate(resourceName), 1};
}

namespace {

SDL_Color withAlpha(Color c, float alpha) {
  return {c.r, c.g, c.b, static_cast<uint8_t>(std::clamp(c.a * alpha, 0.0f, 255.0f) + 0.5f)};
}

struct ClipRect {
  bool active = false;
  SDL_Rect rect{};
};

// FNV-1a over the inputs of a drawing: equal hashes, equal pictures.
struct StateHash {
  uint64_t value = 1469598103934665603ull;
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) value = (value ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  StateHash& operator<<(const T& v) {
    // No padding bytes (they hold anything) among what is hashed.
    static_assert(std::has_unique_object_representations_v<T> || std::is_floating_point_v<T>);
    bytes(&v, sizeof v);
    return *this;
  }
  StateHash& operator<<(const std::string& s) {
    *this << s.size();
    bytes(s.data(), s.size());
    return *this;
  }
  StateHash& operator<<(const Color& c) { return *this << c.r << c.g << c.b << c.a; }
  StateHash& operator<<(const Box& b) { return *this << b.x << b.y << b.w << b.h; }
  StateHash& operator<<(const Affine& m) { return *this << m.a << m.b << m.c << m.d << m.tx << m.ty; }
  StateHash& operator<<(const ClipRect& c) {
    *this << c.active;
    return c.active ? *this << c.rect.x << c.rect.y << c.rect.w << c.rect.h : *this;
  }
};

}  // namespace

// ---- Renderer --------------------------------------------------------------------------

struct Renderer::Impl {
  SDL_Renderer* sdl;
  bool isScreen;
  std::unique_ptr<shapes::Painter> painter;
  Letterbox box;
  float density = 1;  // pixels per content unit that picture variants are chosen for
  int64_t framesDrawn = 0;

  // Budgets of the texture caches: a screen's pictures fit with room to spare, and a
  // season of circuits or a changing clock text cannot pile up.
  static constexpr size_t kPictureBytes = 16u << 20, kTextBytes = 6u << 20, kTurnedBytes = 6u << 20;
  static constexpr int64_t kIdleFrames = 90;  // three seconds of drawing

  struct ImageTex : CachedTexture {
    int w = 0, h = 0, factor = 1;
    bool opaque = false;  // every pixel fully opaque: drawn upright at full alpha it needs no blending
    std::vector<uint32_t> premul;  // its pixels premultiplied, read back when it is first drawn turned
  };
  TextureCache<ImageTex> images{{kPictureBytes}};  // by resource name and density bucket
  struct TextTex : CachedTexture {
    int w = 0, h = 0;
    bool coloured = false;  // drawn in its text colour already (a line with emoji)
  };
  TextureCache<TextTex> texts{{kTextBytes, SIZE_MAX, kIdleFrames}};  // by font, pixel size and line
  // Turned pictures that stay at one angle (a gauge's needle), kept turned: the
  // software renderer would otherwise turn them anew every frame. An angle is kept
  // only when seen on two frames in a row, so a swinging flag makes none.
  struct TurnedTex : CachedTexture {
    SDL_Texture* source = nullptr;               // the picture it was turned from
    int w = 0, h = 0, offsetX = 0, offsetY = 0;  // the picture's box lies offset into the texture
  };
  // By picture, part, size, angle and mirroring; entries without a texture mark an
  // angle seen once.
  TextureCache<TurnedTex> turned{{kTurnedBytes, SIZE_MAX, kIdleFrames}};
  bool keepTurned = false;                  // a software renderer that can draw into textures
  ClipRect clip;

  Impl(SDL_Renderer* r, bool screen, SDL_Surface* direct)
      : sdl(r),
        isScreen(screen),
        painter(direct && direct->format->format == SDL_PIXELFORMAT_ARGB8888 ? shapes::makeSurfacePainter(r, direct)
                                                                              : shapes::makeGeometryPainter(r)) {
    SDL_RendererInfo info;
    keepTurned = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
                 (info.flags & SDL_RENDERER_TARGETTEXTURE);
    if (direct && direct->format->format == SDL_PIXELFORMAT_ARGB8888) target = direct;
    // Our own picture turns pictures itself (as fast, and on the same pixels every time).
    if (target) keepTurned = false;
  }

  // One line per fault for the whole run, however many renderers meet it.
  static void reportOnce(const std::string& key, const std::string& line) {
    static std::set<std::string> reported;
    if (reported.insert(key).second) log(line);
  }

  void fillPolygon(const std::vector<Point>& raw, SDL_Color c) {
    shapes::Paint paint;
    paint.color = c;
    fillPolygon(raw, paint);
  }

  void fillPolygon(const std::vector<Point>& raw, const shapes::Paint& paint) {
    if (paint.color.a == 0 && (!paint.ramp || paint.toColor.a == 0)) return;
    auto p = shapes::dedupe(raw, true);
    if (p.size() >= 3) painter->fill({p}, paint);
  }

  // The object's fill: its colour, or its gradient laid across its own box.
  static shapes::Paint paintOf(const DisplayObject& o, const Affine& m, float alpha) {
    shapes::Paint paint;
    paint.color = withAlpha(o.fill, alpha);
    if (!o.fillGradient) return paint;
    const Gradient& g = *o.fillGradient;
    Box r = o.localBounds();
    Point top{r.x + r.w / 2, r.y}, bottom{r.x + r.w / 2, r.y + r.h};
    Point left{r.x, r.y + r.h / 2}, right{r.x + r.w, r.y + r.h / 2};
    using D = Gradient::Direction;
    Point a = g.direction == D::Down ? top : g.direction == D::Up ? bottom : g.direction == D::Right ? left : right;
    Point b = g.direction == D::Down ? bottom : g.direction == D::Up ? top : g.direction == D::Right ? right : left;
    paint.ramp = true;
    paint.from = m.apply(a);
    paint.end = m.apply(b);
    paint.color = withAlpha(g.from, alpha);
    paint.toColor = withAlpha(g.to, alpha);
    return paint;
  }

  void strokePath(const std::vector<Point>& raw, bool closed, float widthPx, SDL_Color c) {
    if (c.a == 0 || widthPx <= 0) return;
    auto p = shapes::dedupe(raw, closed);
    if (p.size() >= 2) painter->stroke(p, closed && p.size() > 2, widthPx, c);
  }

  // --- textures ---
  ImageTex& image(const std::string& name) {
    float s = density;
    int bucket = s >= 3 ? 4 : s >= 1.5f ? 2 : 1;
    std::string key = name + '|' + std::to_string(bucket);
    ImageTex* cached = images.find(key);
    if (!cached) {
      ImageTex t;
      ImageFile file = chooseImageFile(name, s);
      // The screen loads each picture once anyway; an offscreen canvas borrows the
      // run's decoded copy.
      SDL_Surface* owned = nullptr;
      SDL_Surface* surf = isScreen ? (owned = IMG_Load(file.path.c_str())) : decodedPicture(file.path, owned);
      if (!surf) {
        reportOnce("img:" + name, "Image " + name + " could not be loaded (" + IMG_GetError() + "); showing a stand-in");
      } else {
        // Looked at before the texture copy is made, so a large picture is held
        // twice at most while it loads.
        t.opaque = isOpaque(surf);
        t.tex = SDL_CreateTextureFromSurface(sdl, surf);
        t.w = surf->w;
        t.h = surf->h;
        t.bytes = size_t(t.w) * size_t(t.h) * 4;
        t.factor = file.factor;
        if (owned) SDL_FreeSurface(owned);
        if (t.tex) SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
        else reportOnce("img:" + name, "Image " + name + " could not be drawn: " + SDL_GetError());
      }
      cached = &images.insert(key, t);
    }
    cached->lastUsed = framesDrawn;
    return *cached;
  }

  // A picture's own pixels, read back by copying its texture unblended into a
  // texture of our own: only for the few pictures ever drawn turned.
  bool readBack(ImageTex& picture) {
    if (picture.w <= 0 || picture.h <= 0) return false;
    SDL_Texture* copy = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, picture.w, picture.h);
    if (!copy) return false;
    std::vector<uint32_t> pixels(size_t(picture.w) * size_t(picture.h));
    SDL_Texture* previous = SDL_GetRenderTarget(sdl);
    bool ok = SDL_SetRenderTarget(sdl, copy) == 0;
    if (ok) {
      SDL_SetTextureColorMod(picture.tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(picture.tex, 255);
      SDL_SetTextureBlendMode(picture.tex, SDL_BLENDMODE_NONE);
      ok = SDL_RenderCopy(sdl, picture.tex, nullptr, nullptr) == 0 &&
           SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), picture.w * 4) == 0;
      SDL_SetRenderTarget(sdl, previous);
    }
    SDL_DestroyTexture(copy);
    if (!ok) return false;
    direct::premultiply(pixels);
    picture.premul = std::move(pixels);
    images.setBytes(picture, picture.bytes + picture.premul.size() * sizeof(uint32_t));
    return true;
  }

  // Draws a picture turned, straight into our own output picture.
  bool drawTurnedDirect(ImageTex& picture, const SDL_Rect& src, Point centre, float w, float h, double angle,
                        bool mirrored, Color mod, Uint8 alphaMod) {
    if (!target || !picture.tex) return false;
    if (picture.premul.empty() && !readBack(picture)) return false;
    // What SDL still holds for the output must land underneath.
    SDL_RenderFlush(sdl);
    direct::drawTurned(target, clip.active ? &clip.rect : nullptr, {picture.premul.data(), picture.w, src},
                     {centre.x, centre.y, w, h, angle, mirrored}, {mod.r, mod.g, mod.b, alphaMod});
    return true;
  }

  // A line is rendered white and coloured as it is drawn, unless it holds colour
  // glyphs: it is then rendered in its text colour (one texture a colour), so that
  // the emoji keep theirs. The white entry of such a line holds no texture, only
  // that mark, so an ordinary line costs no more than a look-up.
  TextTex* text(const std::string& font, int px, const std::string& line, Color colour) {
    const std::string key = font + '\x1f' + std::to_string(px) + '\x1f' + line;
    auto make = [&](const std::string& k, bool coloured) -> TextTex& {
      TextTex t;
      t.coloured = coloured;
      const SDL_Color ink = coloured ? SDL_Color{colour.r, colour.g, colour.b, 255} : SDL_Color{255, 255, 255, 255};
      if (SDL_Surface* surf = renderTextLine(font, px, line, ink)) {
        t.tex = SDL_CreateTextureFromSurface(sdl, surf);
        t.w = surf->w;
        t.h = surf->h;
        t.bytes = size_t(t.w) * size_t(t.h) * 4;
        SDL_FreeSurface(surf);
        if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
      }
      return texts.insert(k, t);
    };
    TextTex* cached = texts.find(key);
    if (!cached) {
      if (hasColourGlyphs(font, px, line)) {
        TextTex mark;
        mark.coloured = true;
        cached = &texts.insert(key, mark);
      } else {
        cached = &make(key, false);
      }
    }
    cached->lastUsed = framesDrawn;
    if (cached->coloured) {
      const std::string inColour =
          key + '\x1f' + std::to_string(colour.r) + ',' + std::to_string(colour.g) + ',' + std::to_string(colour.b);
      cached = texts.find(inColour);
      if (!cached) cached = &make(inColour, true);
      cached->lastUsed = framesDrawn;
    }
    return cached->tex ? cached : nullptr;
  }

  // Between frames: every cache back within its budget. A picture's turned copies
  // go with it, as their keys hold its texture's address, which a later picture may
  // reuse. Freed pictures are large, and given back to the system at once.
  void trimCaches() {
    bool droppedPicture = false;
    images.trim(framesDrawn, [&](const ImageTex& t) {
      droppedPicture = true;
      turned.eraseIf([&](const TurnedTex& tt) { return tt.source == t.tex; });
    });
    texts.trim(framesDrawn);
    turned.trim(framesDrawn);
#ifdef __GLIBC__
    if (droppedPicture) malloc_trim(0);
#endif
  }

  // The picture part `src` turned by `angle` at w x h pixels, in a texture of its
  // own; null until the same turn has been asked for on two frames in a row.
  TurnedTex* turnedPicture(SDL_Texture* tex, const SDL_Rect& src, float w, float h, double angle, bool mirrored) {
    if (!keepTurned) return nullptr;
    const int pw = static_cast<int>(std::lround(w)), ph = static_cast<int>(std::lround(h));
    if (pw <= 0 || ph <= 0 || pw > 2048 || ph > 2048) return nullptr;
    char key[160];
    std::snprintf(key, sizeof key, "%p|%d,%d,%d,%d|%dx%d|%.2f|%d", static_cast<void*>(tex), src.x, src.y, src.w, src.h,
                  pw, ph, angle, mirrored ? 1 : 0);
    TurnedTex& t = turned.slot(key);
    const bool seenLastFrame = t.lastUsed != 0 && t.lastUsed >= framesDrawn;
    t.lastUsed = framesDrawn + 1;  // never 0, so a first sighting is told apart
    if (t.tex || !seenLastFrame) return t.tex ? &t : nullptr;
    const double rad = angle * M_PI / 180.0;
    const double cw = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
    // Margins of whole pixels on each side, so the turned picture lands on the very
    // pixels a direct turn would give.
    t.w = static_cast<int>(std::ceil(pw * cw + ph * sn)) + 2;
    t.h = static_cast<int>(std::ceil(pw * sn + ph * cw)) + 2;
    t.w += (t.w - pw) % 2;
    t.h += (t.h - ph) % 2;
    t.offsetX = (t.w - pw) / 2;
    t.offsetY = (t.h - ph) / 2;
    t.tex = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, t.w, t.h);
    if (!t.tex) return nullptr;
    t.source = tex;
    turned.setBytes(t, size_t(t.w) * size_t(t.h) * 4);
    SDL_Texture* previous = SDL_GetRenderTarget(sdl);
    if (SDL_SetRenderTarget(sdl, t.tex) != 0) {
      SDL_DestroyTexture(t.tex);
      t.tex = nullptr;
      return nullptr;
    }
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
    SDL_RenderClear(sdl);
    // Copied, not blended, so the turned picture keeps its own alpha for the later draws.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_FRect dst{float(t.offsetX), float(t.offsetY), w, h};
    SDL_RenderCopyExF(sdl, tex, &src, &dst, angle, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    SDL_SetRenderTarget(sdl, previous);
    SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
    return &t;
  }

  // Whether every pixel of a loaded picture is fully opaque (one pass at load time).
  static bool isOpaque(SDL_Surface* surf) {
    if (!surf->format->Amask && !surf->format->palette) return true;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    bool opaque = SDL_LockSurface(argb) == 0;
    for (int y = 0; opaque && y < argb->h; ++y) {
      auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
      for (int x = 0; x < argb->w; ++x)
        if ((row[x] >> 24) != 0xFF) {
          opaque = false;
          break;
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return opaque;
  }

  // Draws `src` of a texture onto the local box `r` under m, keeping rotation and
  // mirroring (a skew from scaling a rotated parent is not kept). An opaque picture
  // drawn upright at full alpha and its own size is copied without blending, which
  // the software renderer does several times faster; a tint only multiplies colours.
  // Where a texture drawn on the local box r under m lands, as SDL is given it.
  struct Landing {
    SDL_FRect dst;
    Point centre;
    bool upright;  // neither turned nor mirrored
  };
  static Landing landing(const Box& r, const Affine& m) {
    const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    const Point c = m.apply({r.x + r.w / 2, r.y + r.h / 2});
    const float w = r.w * sx, h = r.h * sy;
    return {{c.x - w / 2, c.y - h / 2, w, h}, c, std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && m.d > 0};
  }
  static Uint8 alphaModOf(Color mod, float alpha) {
    return static_cast<Uint8>(std::clamp(mod.a * alpha, 0.0f, 255.0f) + 0.5f);
  }
  // An opaque picture drawn upright at full alpha and its own size is copied without
  // blending: it overwrites every pixel of its rectangle. Only at its own size: the
  // software renderer stretches an unblended picture with its slower smooth filter.
  static bool drawnAsCopy(const ImageTex* picture, const SDL_Rect& src, const Landing& l, Uint8 alphaMod) {
    return picture && picture->opaque && alphaMod == 255 && l.upright && std::lround(l.dst.w) == src.w &&
           std::lround(l.dst.h) == src.h;
  }

  void drawTexture(SDL_Texture* tex, const SDL_Rect& src, const Box& r, const Affine& m, Color mod, float alpha,
                   ImageTex* picture = nullptr) {
    const auto alphaMod = alphaModOf(mod, alpha);
    SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(tex, alphaMod);
    const Landing at = landing(r, m);
    const SDL_FRect dst = at.dst;
    const float w = dst.w, h = dst.h;
    const Point c = at.centre;
    bool mirrored = m.a * m.d - m.b * m.c < 0;
    if (at.upright) {
      const bool copy = drawnAsCopy(picture, src, at, alphaMod);
      SDL_SetTextureBlendMode(tex, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderCopyF(sdl, tex, &src, &dst);
      return;
    }
    // Turned pictures have empty corners around them, which only blending leaves out.
    double angle = std::atan2(m.b, m.a) * 180.0 / M_PI;
    if (picture && drawTurnedDirect(*picture, src, c, w, h, angle, mirrored, mod, alphaMod)) return;
    // Pictures only: a text's texture may be freed and its address reused. And only
    // on whole pixels: a kept turn lands on the pixels a direct one gives only there
    // (a car held still on screen by a following camera sits between pixels).
    const bool wholePixels = dst.x == std::floor(dst.x) && dst.y == std::floor(dst.y) && w == std::floor(w) &&
                             h == std::floor(h);
    if (TurnedTex* t = picture && wholePixels ? turnedPicture(tex, src, w, h, angle, mirrored) : nullptr) {
      SDL_SetTextureColorMod(t->tex, mod.r, mod.g, mod.b);
      SDL_SetTextureAlphaMod(t->tex, alphaMod);
      SDL_FRect whole{dst.x - t->offsetX, dst.y - t->offsetY, float(t->w), float(t->h)};
      SDL_RenderCopyF(sdl, t->tex, nullptr, &whole);
      return;
    }
    SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(tex, alphaMod);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(sdl, tex, &src, &dst, angle, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  }

  void standIn(const Box& r, const Affine& m, float alpha) {
    fillPolygon(corners(r, m), withAlpha({255, 0, 255, 255}, alpha));
  }

  static std::vector<Point> corners(const Box& r, const Affine& m) {
    return {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x + r.w, r.y + r.h}), m.apply({r.x, r.y + r.h})};
  }

  // Segments for a curve, from its size in pixels (bounded, and safe from NaN).
  static int segments(float wanted, int lo, int hi) {
    return std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, float(lo), float(hi))) : lo;
  }

  static float strokePixels(const DisplayObject& o, const Affine& m) {
    return o.strokeWidth * std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  }

  // --- per kind ---
  void drawRect(const RectObject& o, const Affine& m, float alpha) {
    Box r = o.localBounds();
    std::vector<Point> pts;
    float rad = std::min({o.cornerRadius, r.w / 2, r.h / 2});
    if (rad <= 0) {
      SDL_Color fc = withAlpha(o.fill, alpha);
      if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && o.strokeWidth <= 0 && !o.fillGradient) {
        // Upright rectangles are the common case: one fill, no triangles.
        if (fc.a == 0) return;
        Point a = m.apply({r.x, r.y}), b = m.apply({r.x + r.w, r.y + r.h});
        SDL_FRect f{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
        SDL_SetRenderDrawBlendMode(sdl, fc.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, fc.r, fc.g, fc.b, fc.a);
        SDL_RenderFillRectF(sdl, &f);
        return;
      }
      pts = corners(r, m);
    } else {
      float s = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
      int steps = segments(rad * s / 2, 3, 16);
      const float cx[4] = {r.x + r.w - rad, r.x + r.w - rad, r.x + rad, r.x + rad};
      const float cy[4] = {r.y + rad, r.y + r.h - rad, r.y + r.h - rad, r.y + rad};
      for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= steps; ++i) {
          float t = static_cast<float>(M_PI / 2) * (k - 1 + static_cast<float>(i) / steps);
          pts.push_back(m.apply({cx[k] + rad * std::cos(t), cy[k] + rad * std::sin(t)}));
        }
      }
    }
    fillPolygon(pts, paintOf(o, m, alpha));
    strokePath(pts, true, strokePixels(o, m), withAlpha(o.stroke, alpha));
  }

  void drawCircle(const CircleObject& o, const Affine& m, float alpha) {
    Box r = o.localBounds();
    float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    float px = o.radius * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    int n = segments(px * 1.5f, 12, 160);
    std::vector<Point> pts;
    pts.reserve(n);
    for (int i = 0; i < n; ++i) {
      float t = static_cast<float>(2 * M_PI * i / n);
      pts.push_back(m.apply({cx + o.radius * std::cos(t), cy + o.radius * std::sin(t)}));
    }
    fillPolygon(pts, paintOf(o, m, alpha));
    strokePath(pts, true, strokePixels(o, m), withAlpha(o.stroke, alpha));
  }

  void drawPath(const PathObject& o, const Affine& m, float alpha) {
    std::vector<Point> pts;
    pts.reserve(o.points.size());
    for (auto& q : o.points) pts.push_back(m.apply(q));
    bool closed = o.kind() == DisplayObject::Kind::Polygon;
    if (closed) fillPolygon(pts, paintOf(o, m, alpha));
    strokePath(pts, closed, strokePixels(o, m), withAlpha(o.stroke, alpha));
  }

  static Color multiply(Color a, Color b) {
    return {static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
            static_cast<uint8_t>(a.b * b.b / 255), static_cast<uint8_t>(a.a * b.a / 255)};
  }

  void drawImage(const ImageObject& o, const Affine& m, float alpha) {
    Box r = o.localBounds();
    ImageTex& t = image(o.path);
    if (!t.tex) return standIn(r, m, alpha);
    drawTexture(t.tex, SDL_Rect{0, 0, t.w, t.h}, r, m, multiply(o.tint, o.fill), alpha, &t);
  }

  void drawSprite(const SpriteObject& o, const Affine& m, float alpha) {
    Box r = o.localBounds();
    if (!o.sheet || o.sheet->frameWidth <= 0 || o.sheet->frameHeight <= 0) return standIn(r, m, alpha);
    ImageTex& t = image(o.sheet->path);
    if (!t.tex) return standIn(r, m, alpha);
    int fw = o.sheet->frameWidth * t.factor, fh = o.sheet->frameHeight * t.factor;
    int cols = o.sheet->columns > 0 ? o.sheet->columns : std::max(1, t.w / fw);
    int idx = o.sheetFrame() - 1;
    SDL_Rect src{(idx % cols) * fw, (idx / cols) * fh, fw, fh};
    if (src.x + src.w > t.w || src.y + src.h > t.h) {
      reportOnce("frame:" + o.sheet->path + std::to_string(idx),
                 "Sprite frame " + std::to_string(idx + 1) + " lies outside the sheet " + o.sheet->path);
      return standIn(r, m, alpha);
    }
    drawTexture(t.tex, src, r, m, multiply(o.tint, o.fill), alpha, &t);
  }

  // Where each line of a text lands: its texture and its box in the text's space.
  struct PlacedLine {
    TextTex* tex;
    Box box;
  };
  std::vector<PlacedLine> placeText(const TextObject& o, const Affine& m) {
    std::vector<PlacedLine> placed;
    if (!fontsReady() || o.size <= 0 || o.text().empty()) return placed;
    float sy = std::hypot(m.c, m.d);
    if (!std::isfinite(sy * o.size)) return placed;
    int px = static_cast<int>(std::lround(std::clamp(o.size * sy, 1.0f, 800.0f)));
    float perUnit = px / o.size;  // glyph pixels per local unit
    Box r = o.localBounds();
    float lineH = textMeasurer().lineHeight(o.font, o.size);
    auto lines = o.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
      // A box of fixed height shows the lines that fit (always the first).
      if (o.boxHeight > 0 && i > 0 && (i + 1) * lineH > o.boxHeight + 0.5f) break;
      if (lines[i].empty()) continue;
      TextTex* t = text(o.font, px, lines[i], o.fill);
      if (!t) continue;
      float w = t->w / perUnit, h = t->h / perUnit;
      float left = o.align == TextAlign::Left     ? r.x
                   : o.align == TextAlign::Center ? r.x + (r.w - w) / 2
                                                  : r.x + r.w - w;
      placed.push_back({t, Box{left, r.y + i * lineH, w, h}});
    }
    return placed;
  }

  void drawText(const TextObject& o, const Affine& m, float alpha) {
    const std::vector<PlacedLine> placed = placeText(o, m);
    if (o.embossed) {
      const Color light{255, 255, 255, static_cast<uint8_t>(o.fill.a * 4 / 5)}, dark{0, 0, 0, static_cast<uint8_t>(o.fill.a / 2)};
      for (const auto& [offset, ink] : {std::pair{kEmbossOffset, light}, std::pair{-kEmbossOffset, dark}})
        for (const PlacedLine& line : placed) {
          if (line.tex->coloured) continue;
          const Box b{line.box.x + offset, line.box.y + offset, line.box.w, line.box.h};
          drawTexture(line.tex->tex, SDL_Rect{0, 0, line.tex->w, line.tex->h}, b, m, ink, alpha);
        }
    }
    for (const PlacedLine& line : placed)
      drawTexture(line.tex->tex, SDL_Rect{0, 0, line.tex->w, line.tex->h}, line.box, m,
                  line.tex->coloured ? Color{255, 255, 255, o.fill.a} : o.fill, alpha);
  }

  // --- clipping ---
  // The pixel clip of a group's clip box under m, within the clip around it; false
  // when nothing of it is left (the group draws nothing).
  static bool clipWithin(const Box& local, const Affine& m, const ClipRect& outer, ClipRect& inner) {
    auto pts = corners(local, m);
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (auto& q : pts) {
      minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
      minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    // Under rotation the clip is the box around the rotated clip area.
    if (!std::isfinite(minX + maxX + minY + maxY)) return false;
    auto px = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1.0e6f, 1.0e6f))); };
    int l = px(minX), t = px(minY), rr = px(maxX), b = px(maxY);
    if (outer.active) {
      l = std::max(l, outer.rect.x), t = std::max(t, outer.rect.y);
      rr = std::min(rr, outer.rect.x + outer.rect.w), b = std::min(b, outer.rect.y + outer.rect.h);
    }
    if (rr <= l || b <= t) return false;
    inner = {true, {l, t, rr - l, b - t}};
    return true;
  }

  void useClip(const ClipRect& c) {
    clip = c;
    SDL_RenderSetClipRect(sdl, clip.active ? &clip.rect : nullptr);
    painter->setClip(clip.active ? &clip.rect : nullptr);
  }

  bool pushClip(const Box& local, const Affine& m, ClipRect& saved) {
    saved = clip;
    ClipRect inner;
    if (!clipWithin(local, m, clip, inner)) return false;
    useClip(inner);
    return true;
  }

  void popClip(const ClipRect& saved) { useClip(saved); }

  void draw(const DisplayObject& o, const Affine& parentM, float parentAlpha) {
    if (!o.isVisible) return;
    float alpha = parentAlpha * std::clamp(o.alpha, 0.0f, 1.0f);
    if (alpha <= 0.0f) return;
    Affine m = parentM * o.ownTransform();
    switch (o.kind()) {
      case DisplayObject::Kind::Group: {
        auto& g = static_cast<const Group&>(o);
        ClipRect saved;
        if (g.clip && !pushClip(*g.clip, m, saved)) return;
        for (auto& c : g.children()) draw(*c, m, alpha);
        if (g.clip) popClip(saved);
        break;
      }
      default: drawLeaf(o, m, alpha); break;
    }
  }

  void drawLeaf(const DisplayObject& o, const Affine& m, float alpha) {
    switch (o.kind()) {
      case DisplayObject::Kind::Group: break;
      case DisplayObject::Kind::Rect:
      case DisplayObject::Kind::RoundedRect: drawRect(static_cast<const RectObject&>(o), m, alpha); break;
      case DisplayObject::Kind::Circle: drawCircle(static_cast<const CircleObject&>(o), m, alpha); break;
      case DisplayObject::Kind::Line:
      case DisplayObject::Kind::Polygon: drawPath(static_cast<const PathObject&>(o), m, alpha); break;
      case DisplayObject::Kind::Image: drawImage(static_cast<const ImageObject&>(o), m, alpha); break;
      case DisplayObject::Kind::Sprite: drawSprite(static_cast<const SpriteObject&>(o), m, alpha); break;
      case DisplayObject::Kind::Text: drawText(static_cast<const TextObject&>(o), m, alpha); break;
    }
  }


  // --- frames drawn from what changed (software output kept between frames) ---
  SDL_Surface* target = nullptr;      // the picture drawn into, when it is ours to keep
  SDL_Surface* layer = nullptr;       // the bottom layer: the picture after its first objects
  bool drawOnlyChanges = true;
  uint64_t generation = 0;            // counts cache clears and resizes
  damage::Tracker tracker;
  struct Placed {
    const DisplayObject* obj;
    Affine m;
    float alpha;
    ClipRect clip;
  };
  std::vector<Placed> placed;
  std::vector<damage::Item> items;
  damage::Plan lastPlan;

  SDL_Texture* layerTexture = nullptr;  // the bottom layer where the output is a window
  bool keepsFrames() const { return target && drawOnlyChanges; }
  // A window's picture is gone once shown, but a bottom layer can still be kept in a
  // texture and copied in before the objects above it.
  bool keepsLayerTexture() const { return !target && drawOnlyChanges && sdl && SDL_RenderTargetSupported(sdl); }

  // Every object that draws, in drawing order, with what the recursive drawing would
  // hand it: its transform, alpha and clip. Hidden, transparent and clipped-away
  // subtrees are left out, as drawing leaves them out.
  void place(const DisplayObject& o, const Affine& parentM, float parentAlpha, const ClipRect& outer) {
    if (!o.isVisible) return;
    float alpha = parentAlpha * std::clamp(o.alpha, 0.0f, 1.0f);
    if (alpha <= 0.0f) return;
    Affine m = parentM * o.ownTransform();
    if (o.kind() != DisplayObject::Kind::Group) {
      placed.push_back({&o, m, alpha, outer});
      return;
    }
    auto& g = static_cast<const Group&>(o);
    ClipRect inner = outer;
    if (g.clip && !clipWithin(*g.clip, m, outer, inner)) return;
    for (auto& c : g.children()) place(*c, m, alpha, inner);
  }

  // Everything an object's picture depends on, for telling whether it changed.
  static uint64_t stateOf(const Placed& p) {
    const DisplayObject& o = *p.obj;
    StateHash h;
    h << o.kind() << p.m << p.alpha << p.clip << o.anchorX << o.anchorY << o.width << o.height << o.fill << o.stroke
      << o.strokeWidth << o.fillGradient.has_value();
    if (o.fillGradient) h << o.fillGradient->from << o.fillGradient->to << o.fillGradient->direction;
    switch (o.kind()) {
      case DisplayObject::Kind::Group: break;
      case DisplayObject::Kind::Rect:
      case DisplayObject::Kind::RoundedRect: h << static_cast<const RectObject&>(o).cornerRadius; break;
      case DisplayObject::Kind::Circle: h << static_cast<const CircleObject&>(o).radius; break;
      case DisplayObject::Kind::Line:
      case DisplayObject::Kind::Polygon: {
        const auto& pts = static_cast<const PathObject&>(o).points;
        h << pts.size();
        for (const Point& q : pts) h << q.x << q.y;
        break;
      }
      case DisplayObject::Kind::Image: {
        const auto& img = static_cast<const ImageObject&>(o);
        h << img.path << img.tint;
        break;
      }
      case DisplayObject::Kind::Sprite: {
        const auto& sp = static_cast<const SpriteObject&>(o);
        h << sp.tint << sp.sheetFrame() << static_cast<bool>(sp.sheet);
        if (sp.sheet)
          h << sp.sheet->path << sp.sheet->frameWidth << sp.sheet->frameHeight << sp.sheet->numFrames
            << sp.sheet->columns;
        break;
      }
      case DisplayObject::Kind::Text: {
        const auto& t = static_cast<const TextObject&>(o);
        h << t.text() << t.font << t.size << t.align << t.boxWidth << t.boxHeight << t.embossed;
        break;
      }
    }
    return h.value;
  }

  // The box a texture drawn on `r` under m covers, as drawTexture places it (upright
  // or turned about its centre).
  static void textureExtent(const Box& r, const Affine& m, float& minX, float& minY, float& maxX, float& maxY) {
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    Point c = m.apply({r.x + r.w / 2, r.y + r.h / 2});
    float w = r.w * sx, h = r.h * sy;
    float angle = std::atan2(m.b, m.a);
    float cs = std::fabs(std::cos(angle)), sn = std::fabs(std::sin(angle));
    float ex = (w * cs + h * sn) / 2, ey = (w * sn + h * cs) / 2;
    minX = std::min(minX, c.x - ex), maxX = std::max(maxX, c.x + ex);
    minY = std::min(minY, c.y - ey), maxY = std::max(maxY, c.y + ey);
  }

  // The pixels an object may touch: its outline's box, widened for strokes, mitred
  // corners, soft edges and rounding, within its clip and the output.
  SDL_Rect boundsOf(const Placed& p) {
    const DisplayObject& o = *p.obj;
    constexpr float inf = std::numeric_limits<float>::infinity();
    float minX = inf, minY = inf, maxX = -inf, maxY = -inf;
    auto around = [&](const Box& r) {
      for (const Point& q : corners(r, p.m)) {
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
      }
    };
    if (o.kind() == DisplayObject::Kind::Text) {
      const auto& t = static_cast<const TextObject&>(o);
      const float emboss = t.embossed ? kEmbossOffset : 0;
      for (const PlacedLine& line : placeText(t, p.m))
        for (float d : {-emboss, emboss})
          textureExtent(Box{line.box.x + d, line.box.y + d, line.box.w, line.box.h}, p.m, minX, minY, maxX, maxY);
    } else {
      Box r = o.localBounds();
      around(r);
      if (o.kind() == DisplayObject::Kind::Image || o.kind() == DisplayObject::Kind::Sprite)
        textureExtent(r, p.m, minX, minY, maxX, maxY);
    }
    if (minX > maxX) return {0, 0, 0, 0};
    SDL_Rect out{0, 0, box.pixelWidth, box.pixelHeight};
    if (std::isfinite(minX + minY + maxX + maxY)) {
      float pad = 3 + 1.5f * strokePixels(o, p.m);
      if (!std::isfinite(pad)) pad = 1.0e6f;
      auto px = [](float v) { return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)); };
      int l = px(std::floor(minX - pad)), t = px(std::floor(minY - pad));
      int r = px(std::ceil(maxX + pad)), b = px(std::ceil(maxY + pad));
      SDL_Rect box{l, t, r - l, b - t};
      if (!SDL_IntersectRect(&box, &out, &out)) return {0, 0, 0, 0};
    }
    if (p.clip.active && !SDL_IntersectRect(&out, &p.clip.rect, &out)) return {0, 0, 0, 0};
    return out;
  }

  void drawPlaced(const Placed& p) {
    if (p.clip.active != clip.active || (clip.active && !SDL_RectEquals(&p.clip.rect, &clip.rect))) useClip(p.clip);
    drawLeaf(*p.obj, p.m, p.alpha);
  }

  // Copies the rectangle between two pictures of one size and format.
  static void copyPixels(SDL_Surface* from, SDL_Surface* to, const SDL_Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y)
      std::memcpy(static_cast<uint8_t*>(to->pixels) + y * to->pitch + r.x * 4,
                  static_cast<const uint8_t*>(from->pixels) + y * from->pitch + r.x * 4, size_t(r.w) * 4);
  }

  uint64_t outputState() const {
    StateHash h;
    h << box.pixelWidth << box.pixelHeight << density << box.scale << box.originX << box.originY << fontsReady() << generation;
    return h.value;
  }

  // Everything is drawn within the area the screens are laid out in (when one is set).
  ClipRect stageClip() const {
    ClipRect c;
    if (const auto& area = contentArea().laidOut) clipWithin(*area, box.contentToPixels(), ClipRect{}, c);
    return c;
  }

  void planFrame() {
    placed.clear();
    items.clear();
    place(stage(), box.contentToPixels(), 1.0f, stageClip());
    for (const Placed& p : placed) items.push_back({p.obj, stateOf(p), {}});
    lastPlan = tracker.plan(items, outputState(), [this](size_t i) { return boundsOf(placed[i]); });
    useClip({});
  }

  void clearToBlack() {
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
  }

  void drawPlacedFrom(size_t first) {
    for (size_t i = first; i < placed.size(); ++i) drawPlaced(placed[i]);
    useClip({});
  }

  // The window's frame: the bottom layer's texture (made anew when the plan says so),
  // then every object above it.
  void drawOverLayerTexture() {
    planFrame();
    if (lastPlan.full) {
      int w = 0, h = 0;
      if (layerTexture) SDL_QueryTexture(layerTexture, nullptr, nullptr, &w, &h);
      if (layerTexture && (w != box.pixelWidth || h != box.pixelHeight)) {
        SDL_DestroyTexture(layerTexture);
        layerTexture = nullptr;
      }
      if (!layerTexture)
        layerTexture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, box.pixelWidth,
                                         box.pixelHeight);
      if (!layerTexture || SDL_SetRenderTarget(sdl, layerTexture) != 0) {
        // No layer to keep: this frame and the next are drawn whole.
        tracker.invalidate();
        clearToBlack();
        drawPlacedFrom(0);
        return;
      }
      clearToBlack();
      for (size_t i = 0; i < lastPlan.prefix; ++i) drawPlaced(placed[i]);
      useClip({});
      SDL_SetRenderTarget(sdl, nullptr);
      useClip({});
    } else if (lastPlan.rebuildLayer) {
      if (SDL_SetRenderTarget(sdl, layerTexture) != 0) {
        tracker.invalidate();
        clearToBlack();
        drawPlacedFrom(0);
        return;
      }
      if (lastPlan.layerFrom == 0) clearToBlack();
      for (size_t i = lastPlan.layerFrom; i < lastPlan.prefix; ++i) drawPlaced(placed[i]);
      useClip({});
      SDL_SetRenderTarget(sdl, nullptr);
      useClip({});
    }
    SDL_SetTextureBlendMode(layerTexture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(sdl, layerTexture, nullptr, nullptr);
    drawPlacedFrom(lastPlan.prefix);
  }

  // Draws the objects the plan adds to the bottom layer onto it, by lending its
  // pixels to the output picture for the while (both are ours and of one shape).
  void bringLayerUp() {
    SDL_RenderFlush(sdl);
    std::swap(target->pixels, layer->pixels);
    if (lastPlan.layerFrom == 0) clearToBlack();
    for (size_t i = lastPlan.layerFrom; i < lastPlan.prefix; ++i) drawPlaced(placed[i]);
    useClip({});
    SDL_RenderFlush(sdl);
    std::swap(target->pixels, layer->pixels);
  }

  // The rectangles that pictures drawn again this frame as copies overwrite whole
  // (where SDL puts a copy: its float rectangle cut to whole pixels), within their
  // clip: nothing below them needs restoring there. A track of picture tiles under
  // a moving camera covers the screen so, every frame.
  std::vector<SDL_Rect> copiedOver() {
    std::vector<SDL_Rect> covers;
    const SDL_Rect output{0, 0, box.pixelWidth, box.pixelHeight};
    for (size_t i = lastPlan.prefix; i < placed.size(); ++i) {
      const Placed& p = placed[i];
      if (!lastPlan.redraw[i] || p.obj->kind() != DisplayObject::Kind::Image) continue;
      const auto& o = static_cast<const ImageObject&>(*p.obj);
      ImageTex& t = image(o.path);
      const Landing at = landing(o.localBounds(), p.m);
      if (!t.tex || !drawnAsCopy(&t, {0, 0, t.w, t.h}, at, alphaModOf(multiply(o.tint, o.fill), p.alpha))) continue;
      SDL_Rect r{int(at.dst.x), int(at.dst.y), int(at.dst.w), int(at.dst.h)};
      if (!SDL_IntersectRect(&r, &output, &r) || (p.clip.active && !SDL_IntersectRect(&r, &p.clip.rect, &r))) continue;
      covers.push_back(r);
    }
    return covers;
  }

  void drawChangedStage() {
    planFrame();
    if (lastPlan.full) {
      clearToBlack();
      for (size_t i = 0; i < lastPlan.prefix; ++i) drawPlaced(placed[i]);
      useClip({});
      SDL_RenderFlush(sdl);
      if (!layer || layer->w != target->w || layer->h != target->h) {
        if (layer) SDL_FreeSurface(layer);
        layer = SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_ARGB8888);
        // The two lend each other their pixels, which needs rows of one length.
        if (layer && layer->pitch != target->pitch) {
          SDL_FreeSurface(layer);
          layer = nullptr;
        }
      }
      if (layer) copyPixels(target, layer, {0, 0, target->w, target->h});
      else tracker.invalidate();
      drawPlacedFrom(lastPlan.prefix);
    } else {
      if (lastPlan.rebuildLayer) bringLayerUp();
      if (lastPlan.region.empty()) return;
      SDL_RenderFlush(sdl);
      const std::vector<SDL_Rect> covered = copiedOver();
      for (const SDL_Rect& r : lastPlan.region.rects())
        for (const SDL_Rect& piece : damage::outside(r, covered)) copyPixels(layer, target, piece);
      for (size_t i = lastPlan.prefix; i < placed.size(); ++i)
        if (lastPlan.redraw[i]) drawPlaced(placed[i]);
    }
    useClip({});
  }

  void destroyTextures() {
    turned.clear();
    images.clear();
    texts.clear();
  }
};

Renderer::Renderer(SDL_Renderer* sdl, bool isScreen, SDL_Surface* directTarget)
    : impl_(std::make_unique<Impl>(sdl, isScreen, directTarget)) {
  int w = 320, h = 480;
  if (sdl) SDL_GetRendererOutputSize(sdl, &w, &h);
  resize(w, h);
}

Renderer::~Renderer() {
  if (screenRenderer() == this) setScreenRenderer(nullptr);
  impl_->destroyTextures();
  if (impl_->layer) SDL_FreeSurface(impl_->layer);
  if (impl_->layerTexture) SDL_DestroyTexture(impl_->layerTexture);
}

void Renderer::resize(int pixelWidth, int pixelHeight) {
  ++impl_->generation;
  impl_->box = computeLetterbox(pixelWidth, pixelHeight);
  if (impl_->isScreen) contentArea().visible = impl_->box.visible;
  setImageDensity(impl_->box.scale);
}

void Renderer::setImageDensity(float pixelsPerUnit) {
  if (pixelsPerUnit == impl_->density) return;
  impl_->density = pixelsPerUnit;
  // Pictures may switch to another variant; texts are drawn at the new size anyway.
  clearCaches();
}

const Letterbox& Renderer::letterbox() const { return impl_->box; }
SDL_Renderer* Renderer::sdl() const { return impl_->sdl; }

void Renderer::drawStage() {
  if (impl_->keepsFrames()) {
    impl_->drawChangedStage();
  } else if (impl_->keepsLayerTexture()) {
    impl_->drawOverLayerTexture();
  } else {
    drawWholeStage();
  }
  ++impl_->framesDrawn;
  // Idle entries are looked for once a second; a cache over budget is trimmed at once.
  if (impl_->framesDrawn % 30 == 0 || impl_->images.overBudget() || impl_->texts.overBudget() ||
      impl_->turned.overBudget())
    impl_->trimCaches();
}

void Renderer::setDrawOnlyChanges(bool on) {
  impl_->drawOnlyChanges = on;
  impl_->tracker.invalidate();
}

Renderer::FrameFacts Renderer::lastFrame() const {
  FrameFacts f;
  if (!impl_->keepsFrames() && !impl_->keepsLayerTexture()) return f;
  f.full = impl_->lastPlan.full;
  f.objects = impl_->placed.size();
  f.keptBelow = impl_->lastPlan.prefix;
  f.pixelsRestored = f.full ? 0 : impl_->lastPlan.region.area();
  for (uint8_t r : impl_->lastPlan.redraw) f.redrawn += r;
  if (f.full) f.redrawn = f.objects;
  if (impl_->keepsLayerTexture()) {
    f.redrawn = f.objects - f.keptBelow;
    f.pixelsRestored = 0;
  }
  return f;
}

void Renderer::drawWholeStage() {
  auto* sdl = impl_->sdl;
  SDL_RenderSetClipRect(sdl, nullptr);
  impl_->painter->setClip(nullptr);
  impl_->clip = {};
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
  SDL_RenderClear(sdl);
  impl_->useClip(impl_->stageClip());
  impl_->draw(stage(), impl_->box.contentToPixels(), 1.0f);
  impl_->useClip({});
}

void Renderer::drawObject(const DisplayObject& obj, const Affine& toPixels) {
  Affine parentM = toPixels;
  float alpha = 1;
  if (const Group* p = obj.parent()) {
    parentM = toPixels * p->localToContent();
    alpha = p->effectiveAlpha();
  }
  impl_->draw(obj, parentM, alpha);
}

bool Renderer::saveOutputPng(const std::string& path) {
  auto* sdl = impl_->sdl;
  SDL_RenderFlush(sdl);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl, &w, &h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  bool ok = shot && SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
            IMG_SavePNG(shot, path.c_str()) == 0;
  if (!ok) log("Screenshot " + path + " could not be saved: " + SDL_GetError());
  if (shot) SDL_FreeSurface(shot);
  return ok;
}

void Renderer::clearCaches() {
  ++impl_->generation;
  impl_->destroyTextures();
  // A window's textures may be gone with its device (targets reset): the layer too.
  if (impl_->layerTexture) SDL_DestroyTexture(impl_->layerTexture);
  impl_->layerTexture = nullptr;
}

size_t Renderer::cachedTextureCount() const { return impl_->images.size() + impl_->texts.size(); }

size_t Renderer::cachedTextureBytes() const {
  return impl_->images.bytes() + impl_->texts.bytes() + impl_->turned.bytes();
}

// ---- Offscreen canvas ----------------------------------------------------------------

SoftwareCanvas::SoftwareCanvas(int pixelWidth, int pixelHeight, bool isScreen) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, pixelWidth), std::max(1, pixelHeight), 32,
                                            SDL_PIXELFORMAT_ARGB8888);
  if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
  if (!sdl_) {
    log(std::string("Offscreen drawing unavailable: ") + SDL_GetError());
    return;
  }
  renderer_ = std::make_unique<Renderer>(sdl_, isScreen, surface_);
}

SoftwareCanvas::~SoftwareCanvas() {
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

Color SoftwareCanvas::pixel(int px, int py) {
  if (!surface_ || px < 0 || py < 0 || px >= surface_->w || py >= surface_->h) return {0, 0, 0, 0};
  if (sdl_) SDL_RenderFlush(sdl_);
  auto* row = static_cast<const uint8_t*>(surface_->pixels) + py * surface_->pitch;
  Uint32 v = reinterpret_cast<const Uint32*>(row)[px];
  Color c;
  SDL_GetRGBA(v, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

// ---- Screen renderer and group saves ------------------------------------------------

namespace {
Renderer*& screenSlot() {
  static Renderer* r = nullptr;
  return r;
}
}  // namespace

Renderer* screenRenderer() { return screenSlot(); }
void setScreenRenderer(Renderer* r) { screenSlot() = r; }

bool saveGroupAsPng(const Group& group, const std::string& path) {
  std::string file = isAbsolute(path) ? path : documentsPath(path);
  float scale = screenRenderer() ? screenRenderer()->letterbox().scale : 2.0f;
  Box b = group.contentBounds();
  if (b.empty() || !std::isfinite(b.x + b.y + b.w + b.h)) {
    log("Nothing to save in " + file + ": the group is empty");
    return false;
  }
  int w = static_cast<int>(std::ceil(std::clamp(b.w * scale, 1.0f, 8192.0f)));
  int h = static_cast<int>(std::ceil(std::clamp(b.h * scale, 1.0f, 8192.0f)));
  SoftwareCanvas canvas(w, h, false);
  if (!canvas.ok()) return false;
  canvas.renderer().setImageDensity(scale);
  SDL_Renderer* sdl = canvas.renderer().sdl();
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
  SDL_RenderClear(sdl);
  canvas.renderer().drawObject(group, Affine{scale, 0, 0, scale, -b.x * scale, -b.y * scale});
  SDL_RenderFlush(sdl);
  if (IMG_SavePNG(canvas.surface(), file.c_str()) != 0) {
    log("Picture " + file + " could not be saved: " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace pf
