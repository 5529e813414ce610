/*
 * Makes and places the display objects that the race screen's builders combine, and fits or
 * capitalises the text they show. Makers return their object and keep nothing, so a caller that
 * wants to change a widget later must hold the reference. The circle is drawn first and its
 * caption and value over it, so creation order is also stacking order. The two name fitters at the
 * end work on texts already on screen, measuring them before moving them.
 */
#include "screen/screen_widgets.h"

#include <cmath>

#include "platform/audio.h"
#include "platform/text_fit.h"
#include "screen/screen_services.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

// A snapshot of the globals at the time of the call, so a stored copy does not follow later
// changes to them.
VisibleArea visibleArea() { return {virtualZeroX, virtualZeroY, virtualWidth, virtualHeight}; }

pf::Ref<pf::TextObject> centredText(pf::Group* g, const std::string& text, float cx, float cy,
                                    const std::string& fontName, float size, pf::Color colour) {
  // Setting x and y afterwards puts the text's anchor on the point. A caller that then changes
  // anchorX, as the ticker does for its value column, turns cx into that end of the text.
  auto t = pf::newText(g, text, cx, cy, fontName, size);
  t->x = cx;
  t->y = cy;
  t->fill = colour;
  return t;
}

pf::Ref<pf::TextObject> boxText(pf::Group* g, const std::string& text, float cx, float cy, float w, float h,
                                const std::string& fontName, float size, pf::TextAlign align, pf::Color colour) {
  TextOptions o{cx, cy, w, h};
  textAdjuster(o);
  auto t = pf::newText(g, text, float(o.x), float(o.y), fontName, size, w, h, align);
  t->fill = colour;
  return t;
}

pf::TextAlign languageAlign() { return thePlayer.Language == "jp" ? pf::TextAlign::Left : pf::TextAlign::Center; }

pf::Ref<pf::RectObject> centredRect(pf::Group* g, float cx, float cy, float w, float h) {
  // Rectangles are created from their top-left corner: centre 8 and width 13 give a left edge of
  // 1.5.
  return pf::newRect(g, cx - w / 2, cy - h / 2, w, h);
}

pf::Ref<pf::ImageObject> centredImage(pf::Group* g, const std::string& path, float cx, float cy, float w, float h) {
  return pf::newImage(g, path, cx - w / 2, cy - h / 2, w, h);
}

void playClick() { pf::play(sfxHolder.ClickSound, {.channel = sndChannelUI}); }

void onRelease(pf::DisplayObject* obj, std::function<void()> action) {
  if (!obj) return;
  // The action lives as long as the handler, so whatever it captures by reference must outlive the
  // object. This replaces an earlier touch handler.
  obj->onTouch = [action = std::move(action)](const pf::TouchEvent& e) {
    if (e.phase == pf::TouchPhase::Ended) {
      playClick();
      action();
    }
    return true;
  };
}

void swallowTouches(pf::DisplayObject* obj) {
  if (!obj) return;
  // Touches and taps arrive as separate events, so blocking one alone would let the other through.
  obj->onTouch = [](const pf::TouchEvent&) { return true; };
  obj->onTap = [](const pf::TapEvent&) { return true; };
}

pf::Ref<pf::DisplayObject> buildCircle(pf::Group& g, float x, float y, float w, float h, pf::Color fill) {
  auto touch = centredRect(&g, x, y, w, h);
  touch->alpha = 0;
  // An object with alpha 0 gets no touches unless it is marked hit-testable.
  touch->isHitTestable = true;
  auto circle = pf::newCircle(&g, x, y, h / 2);
  circle->setFillColor(fill.r, fill.g, fill.b);
  // Nearly opaque: on the light parts of the background a thinner red leaves the
  // white figures too faint (a lone "1" in the position box).
  circle->alpha = 0.9f;
  circle->setStrokeColor(255, 255, 255);
  circle->strokeWidth = 2;
  return touch;
}

namespace {
// The boxes stand a third of the column apart, 77 on the narrowest screen.
constexpr float kCaptionSize = 10, kCaptionFloor = 8, kCaptionRoom = 72;
}  // namespace

CircleCaption circleCaption(pf::Group& g, float x, float y, float cy, float radius, const std::string& text,
                            pf::Color fill) {
  CircleCaption c;
  c.plate = pf::newRoundedRect(&g, x - 20, y - 7, 40, 14, 4);
  c.plate->setFillColor(fill.r, fill.g, fill.b);
  c.plate->isVisible = false;
  c.text = centredText(&g, "", x, y, font.normal, kCaptionSize, {255, 255, 255, 255});
  // The glyphs reach about half the size either side of the caption's middle; the
  // circle's outline takes 2 of its edge.
  const float reach = std::abs(y - cy) + kCaptionSize / 2, inner = radius - 2;
  // Half the chord follows from Pythagoras: in a box 60 high the caption lies 15 below the centre,
  // so reach is 20, inner 28 and the width about 39. Zero means the glyphs reach past the circle,
  // and the band then shows for every text.
  c.circleWidth = reach < inner ? 2 * std::sqrt(inner * inner - reach * reach) : 0;
  setCircleCaption(c, text);
  return c;
}

void setCircleCaption(const CircleCaption& c, const std::string& text) {
  auto* t = c.text.get();
  if (!t) return;
  // The size is reset first, or a short text would keep the reduced size of a longer one before
  // it.
  t->size = kCaptionSize;
  pf::fitText(*t, text, kCaptionRoom, kCaptionFloor);
  if (auto* plate = c.plate.get()) {
    const float w = t->measuredWidth();
    plate->width = w + 8;
    // The band appears 2 before the text meets the circle's edge on either side: with a circle
    // width of 39, from a text wider than 35.
    plate->isVisible = w > c.circleWidth - 4;
  }
}

pf::Ref<pf::TextObject> buildCircularBox(pf::Group& g, float x, float y, float w, float h, const std::string& caption,
                                         const std::string& value, pf::Color fill, pf::Ref<pf::DisplayObject>* area) {
  auto touch = buildCircle(g, x, y, w, h, fill);
  // The returned caption record is dropped, so this caption stays as built; only the value text
  // can be changed by the caller.
  circleCaption(g, x, y + h / 4, y, h / 2, caption, fill);
  auto valueText = centredText(&g, value, x, y - h / 10, font.bold, 18, {255, 255, 255, 255});
  if (area) *area = touch;
  return valueText;
}

namespace {

// The capital of a letter of Latin-1 or Latin Extended-A; the letter when it has none.
unsigned capitalOf(unsigned cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 0x20;
  // 0xF7 is the division sign, which sits among the small letters but has no capital.
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;
  if (cp == 0xFF) return 0x178;
  // Must come before the pair rule below, which would turn 0x131 into 0x130, the dotted capital.
  if (cp == 0x131) return 'I';  // dotless i
  // Extended-A pairs its letters capital first, except in two runs where the small one comes second.
  if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) return cp & ~1u;
  // Here capitals are odd: 0x142 becomes 0x141, while 0x141 stays.
  if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return cp % 2 == 0 ? cp - 1 : cp;
  return cp;
}

// Writes one or two bytes, so cp must be below 0x800; 0x130 becomes C4 B0.
void appendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string upperCaseText(const std::string& text, bool turkish) {
  std::string out;
  out.reserve(text.size() + 4);
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (turkish && c == 'i') appendUtf8(out, 0x130);
      else appendUtf8(out, capitalOf(c));
      ++i;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
      // Joins five bits of the lead byte with six of the next: C3 AF gives 0xEF, whose capital is
      // 0xCF.
      const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      // One letter becomes two here, which capitalOf cannot express; it would return the sharp s
      // unchanged.
      if (cp == 0xDF) out += "SS";  // sharp s
      else appendUtf8(out, capitalOf(cp));
      i += 2;
    } else {
      // Three- and four-byte letters (Japanese) have no capitals: kept as they are.
      const size_t len = (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
      out.append(text, i, len);
      i += len;
    }
  }
  return out;
}

std::vector<pf::SpriteSequence> numberedSequences(int count) {
  std::vector<pf::SpriteSequence> seqs;
  // Frames count from 1, so name and frame number agree; a count of 0 gives an empty list.
  for (int i = 1; i <= count; ++i) seqs.push_back(frameSequence(std::to_string(i), i));
  return seqs;
}

std::vector<pf::SpriteSequence> namedSequences(const std::vector<std::string>& names) {
  std::vector<pf::SpriteSequence> seqs;
  int i = 1;
  for (const auto& n : names) seqs.push_back(frameSequence(n, i++));
  return seqs;
}

pf::Ref<pf::SpriteObject> sheetSprite(pf::Group* g, const SheetInfo& sheet, float cx, float cy) {
  auto s = pf::newSprite(g, sheet.sheet, sheet.sequences);
  s->x = cx;
  s->y = cy;
  return s;
}

void showNameToScreenEdge(const pf::Ref<pf::TextObject>& ref, const std::string& value, float size, float floor) {
  auto* t = ref.get();
  if (!t) return;
  // Taken before size and text change, since both alter the width. With x 100, width 40 and a
  // centred anchor the left edge is 80; a new width of 60 then puts x at 110.
  const float left = t->x - t->contentWidth() * t->anchorX;
  t->size = size;
  pf::fitText(*t, value, virtualZeroX + virtualWidth - 4 - left, floor);
  t->x = left + t->contentWidth() * t->anchorX;
}

void fitCircuitName(RaceSimulatorRecord& r) {
  auto* name = r.HeadingCircuitTxt.get();
  auto* heading = r.TickerVHeading.get();
  auto* flag = r.TitleFlagSprite.get();
  // The heading and the flag bound the room, so nothing happens until all three objects exist.
  if (!name || !heading || !flag) return;
  const pf::Box h = heading->contentBounds(), f = flag->contentBounds();
  const float left = h.x + h.w + 4, right = f.x - 4;
  if (right <= left) return;
  while (name->contentWidth() > right - left && name->size > 8) name->size -= 1;
  // The last term allows for the anchor: zero when centred, minus half the width when anchored
  // left. The size is only ever lowered here, so a later, shorter name does not grow back.
  name->x = (left + right) / 2 + (name->anchorX - 0.5f) * name->contentWidth();
}

}  // namespace kv
