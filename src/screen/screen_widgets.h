// Small makers the race screen's builders share: centred texts, text boxes placed
// from their centre, touch handlers that act on release with the click, touch
// blockers, circular boxes and sprite-sheet sequences. They keep no state.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace kv {

struct SheetInfo;

// The visible area in content units.
struct VisibleArea {
  float left, top, width, height;
  float centreX() const { return left + width / 2; }
  float centreY() const { return top + height / 2; }
  float right() const { return left + width; }
  float bottom() const { return top + height; }
};
VisibleArea visibleArea();

// Texts on the race screen's light background (the gauges' figures and captions).
inline constexpr pf::Color kGaugeText{25, 30, 45, 255};
// A one-line text whose centre is (cx, cy).
pf::Ref<pf::TextObject> centredText(pf::Group* g, const std::string& text, float cx, float cy,
                                    const std::string& fontName, float size, pf::Color colour = {0, 0, 0, 255});
// A multi-line text box of w x h whose centre is (cx, cy), placed through textAdjuster.
pf::Ref<pf::TextObject> boxText(pf::Group* g, const std::string& text, float cx, float cy, float w, float h,
                                const std::string& fontName, float size, pf::TextAlign align,
                                pf::Color colour = {0, 0, 0, 255});
// Centred text, or left-aligned for Japanese, whose lines read better that way.
pf::TextAlign languageAlign();

// A rectangle of w x h centred on (cx, cy).
pf::Ref<pf::RectObject> centredRect(pf::Group* g, float cx, float cy, float w, float h);
pf::Ref<pf::ImageObject> centredImage(pf::Group* g, const std::string& path, float cx, float cy, float w, float h);

// Plays the click on the interface channel.
void playClick();
// A control acting on release: every phase is swallowed, "ended" plays the click and
// runs the action.
void onRelease(pf::DisplayObject* obj, std::function<void()> action);
// Takes every touch and tap that reaches it, so nothing beneath can be used.
void swallowTouches(pf::DisplayObject* obj);

// The red of the circular boxes and the title bar.
inline constexpr pf::Color kBoxRed{200, 30, 36, 255};

// The circle of a circular box on its touchable invisible w x h area; returns the area.
pf::Ref<pf::DisplayObject> buildCircle(pf::Group& g, float x, float y, float w, float h, pf::Color fill);
// A circular box (position, lap, weather): a touchable invisible w x h area centred
// on (x, y) with a circle as tall as the box, the caption under the centre and the
// value above it. Returns the value text; the area goes to *area when asked.
pf::Ref<pf::TextObject> buildCircularBox(pf::Group& g, float x, float y, float w, float h, const std::string& caption,
                                         const std::string& value, pf::Color fill,
                                         pf::Ref<pf::DisplayObject>* area = nullptr);

// A caption under a circular box's centre (its caption or the weather's name) on a
// band of the box's colour, shown where the text is wider than the circle at its
// height: white never stands on the light background beside the circle.
struct CircleCaption {
  pf::Ref<pf::RectObject> plate;
  pf::Ref<pf::TextObject> text;
  float circleWidth = 0;  // the circle's width where the caption's glyphs reach
};
// The caption centred on (x, y), under the centre of a circle of that radius at (x, cy).
CircleCaption circleCaption(pf::Group& g, float x, float y, float cy, float radius, const std::string& text,
                            pf::Color fill);
// Sets the caption's text, fitted to the room between two boxes, and its band.
void setCircleCaption(const CircleCaption& c, const std::string& text);

// A text in capitals, the accented Latin letters of the nine languages too ("GP DE
// BAHREÏN", "GROSSBRITANNIEN"); with turkish, i becomes İ. Other scripts are kept.
std::string upperCaseText(const std::string& text, bool turkish);

// One-frame sequences named "1".."count", or by the given names in frame order.
std::vector<pf::SpriteSequence> numberedSequences(int count);
std::vector<pf::SpriteSequence> namedSequences(const std::vector<std::string>& names);
// A sprite of a sheet centred on (cx, cy), showing its first sequence.
pf::Ref<pf::SpriteObject> sheetSprite(pf::Group* g, const SheetInfo& sheet, float cx, float cy);

}  // namespace kv
