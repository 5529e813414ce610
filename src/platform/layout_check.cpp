#include "platform/layout_check.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/files.h"
#include "platform/renderer.h"
#include "platform/widgets_scroll.h"

namespace pf {

namespace {

// Below this a text, a cover or a control is not really seen.
constexpr float kSeenAlpha = 0.3f;
// Overlaps of less than this (content units) in either direction are a touch, not a fault.
constexpr float kSlack = 1.0f;

float area(const Box& b) { return b.empty() ? 0 : b.w * b.h; }

Box intersection(const Box& a, const Box& b) {
  const float l = std::max(a.x, b.x), t = std::max(a.y, b.y);
  const float r = std::min(a.x + a.w, b.x + b.w), btm = std::min(a.y + a.h, b.y + b.h);
  return {l, t, r - l, btm - t};
}

bool overlapsBy(const Box& a, const Box& b, float slack) {
  const Box i = intersection(a, b);
  return i.w > slack && i.h > slack;
}

// How far `inner` sticks out of `outer` on its worst side (0 when inside).
float overhang(const Box& inner, const Box& outer) {
  return std::max({outer.x - inner.x, outer.y - inner.y, inner.x + inner.w - (outer.x + outer.w),
                   inner.y + inner.h - (outer.y + outer.h), 0.0f});
}

float horizontalOverhang(const Box& inner, const Box& outer) {
  return std::max({outer.x - inner.x, inner.x + inner.w - (outer.x + outer.w), 0.0f});
}

Box boundsOf(const std::vector<Point>& pts) {
  float l = pts[0].x, r = l, t = pts[0].y, b = t;
  for (const Point& p : pts) {
    l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
  }
  return {l, t, r - l, b - t};
}

Box toContent(const DisplayObject& o, const Box& local) {
  const Affine m = o.localToContent();
  return boundsOf({m.apply({local.x, local.y}), m.apply({local.x + local.w, local.y}),
                   m.apply({local.x, local.y + local.h}), m.apply({local.x + local.w, local.y + local.h})});
}

std::string round1(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// The picture files' pixels, for telling a picture's see-through parts from its body.
class PixelCache {
 public:
  ~PixelCache() {
    for (auto& [path, s] : surfaces_)
      if (s) SDL_FreeSurface(s);
  }
  // Keyed by the file found, so that two resource folders' pictures of one name stay apart.
  SDL_Surface* get(const std::string& path) {
    const std::string file = resourcePath(path);
    auto it = surfaces_.find(file);
    if (it != surfaces_.end()) return it->second;
    SDL_Surface* argb = nullptr;
    if (SDL_Surface* raw = IMG_Load(file.c_str())) {
      argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(raw);
    }
    return surfaces_[file] = argb;
  }
  // The part of a frame that is at least half opaque, as fractions of the frame
  // (the whole frame for a missing picture, which draws as an opaque stand-in).
  Box opaquePart(const std::string& path, const SDL_Rect* frame) {
    SDL_Surface* s = get(path);
    if (!s) return {0, 0, 1, 1};
    const SDL_Rect r = frame ? *frame : SDL_Rect{0, 0, s->w, s->h};
    const auto key = std::make_tuple(resourcePath(path), r.x, r.y, r.w, r.h);
    if (auto it = opaque_.find(key); it != opaque_.end()) return it->second;
    int left = r.w, right = -1, top = r.h, bottom = -1;
    for (int y = std::max(0, r.y); y < std::min(s->h, r.y + r.h); ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = std::max(0, r.x); x < std::min(s->w, r.x + r.w); ++x)
        if ((row[x] >> 24) >= 128) {
          left = std::min(left, x - r.x), right = std::max(right, x - r.x);
          top = std::min(top, y - r.y), bottom = std::max(bottom, y - r.y);
        }
    }
    Box part{};
    if (right >= left && r.w > 0 && r.h > 0)
      part = {static_cast<float>(left) / r.w, static_cast<float>(top) / r.h, static_cast<float>(right + 1 - left) / r.w,
              static_cast<float>(bottom + 1 - top) / r.h};
    return opaque_[key] = part;
  }

 private:
  std::map<std::string, SDL_Surface*> surfaces_;
  std::map<std::tuple<std::string, int, int, int, int>, Box> opaque_;
};

PixelCache& pixels() {
  static PixelCache cache;
  return cache;
}

// Opacity (0..1) of a picture at a point of its frame, as fractions of the frame.
float pictureAlpha(const std::string& path, const SDL_Rect* frame, float fx, float fy) {
  SDL_Surface* s = pixels().get(path);
  if (!s) return 1;  // a missing picture draws as an opaque stand-in
  SDL_Rect r = frame ? *frame : SDL_Rect{0, 0, s->w, s->h};
  const int px = std::clamp(r.x + static_cast<int>(fx * r.w), 0, s->w - 1);
  const int py = std::clamp(r.y + static_cast<int>(fy * r.h), 0, s->h - 1);
  const auto* row = static_cast<const uint8_t*>(s->pixels) + py * s->pitch;
  const uint32_t argb = reinterpret_cast<const uint32_t*>(row)[px];
  return static_cast<float>(argb >> 24) / 255.0f;
}

bool isPicture(const DisplayObject& o) {
  return o.kind() == DisplayObject::Kind::Image || o.kind() == DisplayObject::Kind::Sprite;
}

// The frame of the sheet a sprite shows now.
SDL_Rect spriteFrame(const SpriteObject& s) {
  const int columns = s.sheet->columns > 0 ? s.sheet->columns : 1;
  const int f = std::max(1, s.sheetFrame()) - 1;
  return {(f % columns) * s.sheet->frameWidth, (f / columns) * s.sheet->frameHeight, s.sheet->frameWidth,
          s.sheet->frameHeight};
}

float fillAlpha(const DisplayObject& o) {
  if (o.fillGradient) return std::max(o.fillGradient->from.a, o.fillGradient->to.a) / 255.0f;
  return o.fill.a / 255.0f;
}

// How opaque an object is at a content point: 0 where it leaves what lies beneath seen.
float opacityAt(const DisplayObject& o, Point content, float alpha) {
  const Point p = o.contentToLocal(content);
  const Box b = o.localBounds();
  if (!b.contains(p.x, p.y) || b.empty()) return 0;
  const float fx = (p.x - b.x) / b.w, fy = (p.y - b.y) / b.h;
  switch (o.kind()) {
    case DisplayObject::Kind::Rect:
    case DisplayObject::Kind::RoundedRect:
    case DisplayObject::Kind::Polygon: return alpha * fillAlpha(o);
    case DisplayObject::Kind::Circle: {
      const float dx = fx - 0.5f, dy = fy - 0.5f;
      return dx * dx + dy * dy <= 0.25f ? alpha * fillAlpha(o) : 0;
    }
    case DisplayObject::Kind::Image: return alpha * pictureAlpha(static_cast<const ImageObject&>(o).path, nullptr, fx, fy);
    case DisplayObject::Kind::Sprite: {
      const auto& s = static_cast<const SpriteObject&>(o);
      if (!s.sheet) return 0;
      const SDL_Rect frame = spriteFrame(s);
      return alpha * pictureAlpha(s.sheet->path, &frame, fx, fy);
    }
    default: return 0;
  }
}

// The box of a picture's opaque part in content space; an object's whole box otherwise.
Box opaqueBounds(const DisplayObject& o) {
  const Box b = o.localBounds();
  Box part{0, 0, 1, 1};
  if (o.kind() == DisplayObject::Kind::Image) {
    part = pixels().opaquePart(static_cast<const ImageObject&>(o).path, nullptr);
  } else if (o.kind() == DisplayObject::Kind::Sprite) {
    const auto& s = static_cast<const SpriteObject&>(o);
    if (!s.sheet) return {};
    const SDL_Rect frame = spriteFrame(s);
    part = pixels().opaquePart(s.sheet->path, &frame);
  }
  if (part.empty()) return {};
  return toContent(o, {b.x + part.x * b.w, b.y + part.y * b.h, part.w * b.w, part.h * b.h});
}

struct Seen {
  const DisplayObject* obj = nullptr;
  int order = 0;  // drawing order
  float alpha = 1;
  Box box;        // content space (the ink box for texts)
  Box clip;       // the clip boxes of its groups, met (the whole plane when none)
};

struct Scene {
  std::vector<Seen> texts, shapes, controls;
  int order = 0;
};

bool isBlank(const std::string& s) { return s.find_first_not_of(" \t\n") == std::string::npos; }

void collect(const Group& g, float alpha, const Box& clip, Scene& scene) {
  Box inner = clip;
  if (g.clip) inner = intersection(clip, toContent(g, *g.clip));
  for (const ObjectPtr& c : g.children()) {
    const DisplayObject& o = *c;
    if (!o.isVisible || o.alpha <= 0.01f) continue;
    const float a = alpha * o.alpha;
    const int order = ++scene.order;
    // Shapes and controls count only where their clip lets them be seen: the
    // rows of a scroll view scrolled out of it cover and catch nothing.
    const Box seenBox = intersection(o.contentBounds(), inner);
    if ((o.onTouch || o.onTap) && a >= kSeenAlpha && !seenBox.empty())
      scene.controls.push_back({&o, order, a, seenBox, inner});
    if (isPicture(o) && !seenBox.empty()) {
      // A picture covers only with its body, not the see-through margins of its box.
      if (const Box body = intersection(opaqueBounds(o), inner); !body.empty())
        scene.shapes.push_back({&o, order, a, body, inner});
      continue;
    }
    if (o.kind() == DisplayObject::Kind::Group) {
      collect(static_cast<const Group&>(o), a, inner, scene);
    } else if (o.kind() == DisplayObject::Kind::Text) {
      const auto& t = static_cast<const TextObject&>(o);
      if (!isBlank(t.text()) && a * (t.fill.a / 255.0f) >= kSeenAlpha)
        scene.texts.push_back({&o, order, a, textInkBounds(t), inner});
    } else if (o.kind() != DisplayObject::Kind::Line && !seenBox.empty()) {
      scene.shapes.push_back({&o, order, a, seenBox, inner});
    }
  }
}

std::string pathOf(const DisplayObject& o) {
  std::string path;
  for (const Group* g = o.parent(); g; g = g->parent())
    if (!g->name.empty()) path = g->name + (path.empty() ? "" : "/" + path);
  return path;
}

std::string describeObject(const DisplayObject& o) {
  std::string what;
  if (o.kind() == DisplayObject::Kind::Text) {
    std::string t = static_cast<const TextObject&>(o).text();
    std::replace(t.begin(), t.end(), '\n', ' ');
    if (t.size() > 48) t = t.substr(0, 45) + "...";
    what = "\"" + t + "\"";
  } else if (o.kind() == DisplayObject::Kind::Image) {
    what = "picture " + static_cast<const ImageObject&>(o).path;
  } else if (o.kind() == DisplayObject::Kind::Sprite) {
    const auto& s = static_cast<const SpriteObject&>(o);
    what = "sprite " + (s.sheet ? s.sheet->path : std::string()) + ":" + s.sequence();
  } else {
    static const char* kinds[] = {"group", "rectangle", "rounded rectangle", "circle", "line", "polygon",
                                  "picture", "sprite", "text"};
    what = kinds[static_cast<int>(o.kind())];
  }
  if (!o.name.empty()) what += " " + o.name;
  const std::string path = pathOf(o);
  if (!path.empty()) what += " in " + path;
  return what;
}

bool isInside(const DisplayObject* o, const DisplayObject* ancestor) {
  for (const DisplayObject* p = o; p; p = p->parent())
    if (p == ancestor) return true;
  return false;
}

// Points spread over a box, for asking what lies there.
std::vector<Point> samplePoints(const Box& b) {
  const int cols = std::clamp(static_cast<int>(b.w / 4), 3, 16), rows = 3;
  std::vector<Point> pts;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      pts.push_back({b.x + b.w * (c + 0.5f) / cols, b.y + b.h * (r + 0.5f) / rows});
  return pts;
}

double channel(uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Color blend(Color top, float alpha, Color under) {
  auto mix = [alpha](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a * alpha + b * (1 - alpha))); };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

// The topmost thing drawn before a text under a point of it: what the text stands on.
const Seen* standsOn(const Seen& t, const Scene& scene, Point at) {
  const Seen* panel = nullptr;
  for (const Seen& s : scene.shapes)
    if (s.order < t.order && s.box.contains(at.x, at.y) && opacityAt(*s.obj, at, s.alpha) >= kSeenAlpha) panel = &s;
  return panel;
}

// Whether shapes drawn after `order` cover a content point (off the screen counts
// as covered: nothing shows there anyway).
bool coveredAfter(int order, const Scene& scene, const Box& screen, Point at) {
  if (!screen.contains(at.x, at.y)) return true;
  for (const Seen& s : scene.shapes)
    if (s.order > order && s.box.contains(at.x, at.y) && opacityAt(*s.obj, at, s.alpha) >= 0.5f) return true;
  return false;
}

// For a text wholly covered: the picture over its middle, when what lies around the
// text still shows (a picture laid on its panel or on the screen over it). Nothing
// when the text is hidden with its surroundings, under a panel or a layer laid over
// the screen, which is on purpose.
const Seen* hidingPicture(const Seen& t, const Scene& scene, const Box& screen) {
  const Point centre{t.box.x + t.box.w / 2, t.box.y + t.box.h / 2};
  const Seen* top = nullptr;
  for (const Seen& s : scene.shapes)
    if (s.order > t.order && s.box.contains(centre.x, centre.y) && opacityAt(*s.obj, centre, s.alpha) >= 0.5f) top = &s;
  if (!top || !isPicture(*top->obj)) return nullptr;
  // A ring around the text, a letter's height out.
  const float m = static_cast<const TextObject&>(*t.obj).size;
  const Box ring{t.box.x - m, t.box.y - m, t.box.w + 2 * m, t.box.h + 2 * m};
  constexpr int kSteps = 8;
  for (int i = 0; i <= kSteps; ++i) {
    const float fx = ring.x + ring.w * i / kSteps, fy = ring.y + ring.h * i / kSteps;
    for (const Point p : {Point{fx, ring.y}, Point{fx, ring.y + ring.h}, Point{ring.x, fy}, Point{ring.x + ring.w, fy}})
      if (!coveredAfter(t.order, scene, screen, p)) return top;
  }
  return nullptr;
}

// Whether an object's body is at a content point: a picture's or a shape's by its
// pixels, a text's or a group's by its box.
bool solidAt(const Seen& s, Point p) {
  if (!s.box.contains(p.x, p.y)) return false;
  const auto k = s.obj->kind();
  return k == DisplayObject::Kind::Group || k == DisplayObject::Kind::Text || opacityAt(*s.obj, p, 1) >= 0.5f;
}

// How much of two objects' bodies lie on one another, in square content units.
float bodiesMeet(const Seen& a, const Seen& b) {
  const Box both = intersection(a.box, b.box);
  if (both.empty()) return 0;
  const int cols = std::clamp(static_cast<int>(both.w), 2, 24), rows = std::clamp(static_cast<int>(both.h), 2, 24);
  int met = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const Point p{both.x + both.w * (c + 0.5f) / cols, both.y + both.h * (r + 0.5f) / rows};
      if (solidAt(a, p) && solidAt(b, p)) ++met;
    }
  return met * (both.w / cols) * (both.h / rows);
}

// Something laid over a control it is not part of: standing on the control's body,
// it must stay within the control's box (a label or an icon on its button); from
// outside, its body must not meet the control's.
void checkOverControl(const Seen& over, const Seen& control, const std::string& who, std::vector<LayoutIssue>& issues) {
  if (!overlapsBy(control.box, over.box, kSlack)) return;
  const Point centre{over.box.x + over.box.w / 2, over.box.y + over.box.h / 2};
  if (solidAt(control, centre)) {
    if (const float o = overhang(over.box, control.box); o > kSlack)
      issues.push_back({"control", who, "leaves " + describeObject(*control.obj) + " by " + round1(o)});
  } else if (bodiesMeet(over, control) > 2 * kSlack * kSlack) {
    issues.push_back({"control", who, "runs over " + describeObject(*control.obj)});
  }
}

// Pictures laid over controls drawn before them. A scroll view is a surface, not a
// control here: what it holds is checked as texts, and its paging arrows stand on
// its edge.
void checkPicturesOverControls(const Scene& scene, const Box& screen, std::vector<LayoutIssue>& issues) {
  for (const Seen& p : scene.shapes) {
    if (!isPicture(*p.obj) || p.alpha < kSeenAlpha) continue;
    for (const Seen& c : scene.controls)
      if (c.order < p.order && c.obj != p.obj && area(c.box) < 0.5f * area(screen) && !isInside(p.obj, c.obj) &&
          !dynamic_cast<const ScrollView*>(c.obj))
        checkOverControl(p, c, describeObject(*p.obj), issues);
  }
}

}  // namespace

float contrastRatio(Color a, Color b) {
  auto lum = [](Color c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); };
  const double la = lum(a), lb = lum(b);
  return static_cast<float>((std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05));
}

Box textInkBounds(const TextObject& t) {
  TextMeasurer& m = textMeasurer();
  const Box box = t.localBounds();
  const float lineH = m.lineHeight(t.font, t.size);
  const auto lines = t.lines();
  float left = box.x + box.w, right = box.x, shown = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (t.boxHeight > 0 && i > 0 && (i + 1) * lineH > t.boxHeight + 0.5f) break;
    shown = static_cast<float>(i + 1);
    const std::string& line = lines[i];
    const float w = m.width(t.font, t.size, line);
    if (w <= 0) continue;
    const float l = t.align == TextAlign::Left ? box.x : t.align == TextAlign::Center ? box.x + (box.w - w) / 2
                                                                                        : box.x + box.w - w;
    // Blanks at either end of a line take room but draw nothing (a label indented
    // with spaces beside an icon).
    const size_t first = line.find_first_not_of(' '), last = line.find_last_not_of(' ');
    if (first == std::string::npos) continue;
    const float lead = first > 0 ? m.width(t.font, t.size, line.substr(0, first)) : 0;
    const float trail = last + 1 < line.size() ? m.width(t.font, t.size, line.substr(last + 1)) : 0;
    left = std::min(left, l + lead), right = std::max(right, l + w - trail);
  }
  if (right <= left) return {};
  // Glyphs stand within the line spacing: leave out the gap above and below.
  const float gap = std::max(0.0f, (lineH - t.size) / 2) + 0.08f * t.size;
  return toContent(t, {left, box.y + gap, right - left, shown * lineH - 2 * gap});
}

TextBackdrop::TextBackdrop() = default;
TextBackdrop::~TextBackdrop() = default;
TextBackdrop::TextBackdrop(TextBackdrop&&) noexcept = default;
TextBackdrop& TextBackdrop::operator=(TextBackdrop&&) noexcept = default;

Color TextBackdrop::at(float cx, float cy) const {
  if (!canvas || !canvas->ok()) return {0, 0, 0, 255};
  SDL_Surface* s = canvas->surface();
  const int px = static_cast<int>(originX + cx * scale), py = static_cast<int>(originY + cy * scale);
  if (px < 0 || py < 0 || px >= s->w || py >= s->h) return {0, 0, 0, 255};
  const auto* row = static_cast<const uint8_t*>(s->pixels) + py * s->pitch;
  const uint32_t v = reinterpret_cast<const uint32_t*>(row)[px];
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
}

TextBackdrop drawTextBackdrop(const Box& screen) {
  TextBackdrop b;
  redrawTextBackdrop(b, screen);
  return b;
}

void redrawTextBackdrop(TextBackdrop& b, const Box& screen) {
  const int w = static_cast<int>(std::lround(screen.w)), h = static_cast<int>(std::lround(screen.h));
  if (!b.canvas || !b.canvas->ok() || b.canvas->surface()->w != w || b.canvas->surface()->h != h) {
    b.canvas = std::make_unique<SoftwareCanvas>(w, h, false);
    if (!b.canvas->ok()) return;
    // Drawn whole every time, so that nothing of another stage drawn before is kept.
    b.canvas->renderer().setDrawOnlyChanges(false);
  }
  std::vector<DisplayObject*> hidden;
  forEachObject(stage(), [&](DisplayObject& o) {
    if (o.kind() == DisplayObject::Kind::Text && o.isVisible) {
      o.isVisible = false;
      hidden.push_back(&o);
    }
  });
  b.canvas->renderer().drawStage();
  for (DisplayObject* o : hidden) o->isVisible = true;
  const Letterbox& lb = b.canvas->renderer().letterbox();
  b.scale = lb.scale, b.originX = lb.originX, b.originY = lb.originY;
}

std::vector<LayoutIssue> checkLayout(const Group& root, const LayoutCheckOptions& options) {
  Scene scene;
  const Box plane{-1e6f, -1e6f, 2e6f, 2e6f};
  collect(root, root.isVisible ? root.alpha : 0, plane, scene);
  const Box& screen = options.screen;

  // A layer over (nearly) the whole screen, a dialog's dim layer say, leaves
  // everything drawn before it out of the reckoning.
  int floor = 0;
  for (const Seen& s : scene.shapes)
    if (area(intersection(s.box, screen)) >= 0.9f * area(screen) &&
        opacityAt(*s.obj, {s.box.x + s.box.w / 2, s.box.y + s.box.h / 2}, s.alpha) >= kSeenAlpha)
      floor = std::max(floor, s.order);
  auto above = [floor](std::vector<Seen>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [floor](const Seen& s) { return s.order < floor; }), v.end());
  };
  above(scene.texts), above(scene.shapes), above(scene.controls);

  std::vector<LayoutIssue> issues;
  std::vector<const Seen*> shown;
  for (const Seen& t : scene.texts) {
    const auto& text = static_cast<const TextObject&>(*t.obj);
    const Box& ink = t.box;
    if (ink.empty()) continue;
    // Wholly out of its clip box or off the screen is parked out of sight, not cut.
    if (!overlapsBy(ink, t.clip, 0) || !overlapsBy(ink, screen, 0)) continue;

    // Covered by shapes drawn later: wholly is hidden (not seen, nothing to check), partly is a fault.
    const std::vector<Point> pts = samplePoints(ink);
    std::vector<bool> covered(pts.size(), false);
    const Seen* coverer = nullptr;
    for (const Seen& s : scene.shapes) {
      if (s.order < t.order || !overlapsBy(s.box, ink, 0)) continue;
      for (size_t i = 0; i < pts.size(); ++i)
        if (!covered[i] && s.box.contains(pts[i].x, pts[i].y) && opacityAt(*s.obj, pts[i], s.alpha) >= 0.5f) {
          covered[i] = true;
          if (!coverer) coverer = &s;
        }
    }
    const auto nCovered = std::count(covered.begin(), covered.end(), true);
    const std::string who = describeObject(text);
    if (nCovered == static_cast<long>(pts.size())) {
      // Hidden with what it stands on (a panel laid over a panel) is out of sight on
      // purpose; a picture laid on a text's panel over the text hides it.
      if (const Seen* p = hidingPicture(t, scene, screen)) issues.push_back({"hidden", who, "by " + describeObject(*p->obj)});
      continue;
    }
    if (nCovered > 0) issues.push_back({"covered", who, "by " + describeObject(*coverer->obj)});

    const auto lines = text.lines();
    const float lineH = textMeasurer().lineHeight(text.font, text.size);
    if (text.boxHeight > 0 && lines.size() > 1 && lines.size() * lineH > text.boxHeight + 0.5f)
      issues.push_back({"cut", who, "shows " + std::to_string(std::max(1, int((text.boxHeight + 0.5f) / lineH))) +
                                        " of " + std::to_string(lines.size()) + " lines"});
    if (const float o = overhang(ink, screen); o > 0.5f)
      issues.push_back({"screen", who, "leaves the screen by " + round1(o)});
    if (const float o = horizontalOverhang(ink, t.clip); o > 0.5f)
      issues.push_back({"clip", who, "is cut by its clip box by " + round1(o)});

    // What can be seen of it, for what it may run into: a text scrolled partly out
    // of its view is cut off by the view, not laid over what lies beyond.
    const Box seenInk = intersection(ink, t.clip);
    // Its panel: the topmost thing drawn before it under its centre.
    const Point centre{seenInk.x + seenInk.w / 2, seenInk.y + seenInk.h / 2};
    const Seen* panel = standsOn(t, scene, centre);
    if (panel && area(panel->box) < 0.9f * area(screen))
      if (const float o = overhang(seenInk, panel->box); o > kSlack)
        issues.push_back({"panel", who, "leaves " + describeObject(*panel->obj) + " by " + round1(o)});

    Seen seenText = t;
    seenText.box = seenInk;
    for (const Seen& c : scene.controls)
      if (area(c.box) < 0.5f * area(screen) && !isInside(&text, c.obj)) checkOverControl(seenText, c, who, issues);

    if (options.backdrop) {
      std::vector<float> ratios;
      Color worstBg{};
      const std::vector<Point> seenPts = samplePoints(seenInk);
      for (const Point& p : seenPts) {
        const Color bg = options.backdrop->at(p.x, p.y);
        ratios.push_back(contrastRatio(blend(text.fill, t.alpha * text.fill.a / 255.0f, bg), bg));
      }
      std::vector<float> sorted = ratios;
      std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
      const float median = sorted[sorted.size() / 2];
      for (size_t i = 0; i < seenPts.size(); ++i)
        if (ratios[i] == median) worstBg = options.backdrop->at(seenPts[i].x, seenPts[i].y);
      if (median < options.minContrast) {
        const Color f = text.fill;
        issues.push_back({"contrast", who,
                          round1(median) + ":1, colour " + std::to_string(f.r) + "," + std::to_string(f.g) + "," +
                              std::to_string(f.b) + " on " + std::to_string(worstBg.r) + "," +
                              std::to_string(worstBg.g) + "," + std::to_string(worstBg.b)});
      }
    }
    shown.push_back(&t);
  }

  checkPicturesOverControls(scene, screen, issues);

  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const Seen &a = *shown[i], &b = *shown[j];
      if (!overlapsBy(intersection(a.box, a.clip), intersection(b.box, b.clip), kSlack)) continue;
      const auto& ta = static_cast<const TextObject&>(*a.obj);
      const auto& tb = static_cast<const TextObject&>(*b.obj);
      // A text drawn twice a little apart is a shadow or an outline, on purpose.
      if (ta.text() == tb.text() && std::fabs(a.box.x - b.box.x) <= 3 && std::fabs(a.box.y - b.box.y) <= 3) continue;
      issues.push_back({"overlap", describeObject(ta), "runs into " + describeObject(tb)});
    }
  return issues;
}

}  // namespace pf
