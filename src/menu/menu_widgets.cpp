// The menu's shared building blocks: sounds of its controls, the release
// handler, texts, buttons, the car sheets of the seven season years and the
// edges of the visible screen.
#include <algorithm>

#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "platform/audio.h"
#include "platform/text_fit.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

void menuClick() { pf::play(sfxHolder.ClickSound, {.channel = sndChannelUI}); }
void menuDollar() { pf::play(sfxHolder.DollarSound, {.channel = sndChannelUI}); }

void onRelease(pf::DisplayObject* obj, std::function<void()> action, bool click) {
  if (!obj) return;
  // Only what is shown takes touches: a hidden control must never catch a tap.
  obj->onTouch = [action = std::move(action), click](const pf::TouchEvent& e) {
    if (e.phase == pf::TouchPhase::Ended) {
      if (click) menuClick();
      if (action) action();
    }
    return true;
  };
  obj->onTap = [](const pf::TapEvent&) { return true; };
}

pf::Ref<pf::TextObject> menuText(pf::Group* parent, const std::string& text, float left, float top,
                                 const std::string& fontName, float size, float boxWidth, pf::TextAlign align) {
  auto t = pf::newText(parent, text, left, top, fontName, size, boxWidth, 0, align);
  t->setFillColor(0, 0, 0);
  // Held by its top-left corner, so a text set later grows right and down only.
  t->anchorX = 0;
  t->anchorY = 0;
  t->x = left;
  t->y = top;
  return t;
}

pf::Ref<pf::TextObject> centredText(pf::Group* parent, const std::string& text, float cx, float cy,
                                    const std::string& fontName, float size, float boxWidth) {
  auto t = pf::newText(parent, text, 0, 0, fontName, size, boxWidth, 0, pf::TextAlign::Center);
  t->setFillColor(0, 0, 0);
  t->x = cx;
  t->y = cy;
  return t;
}

pf::Ref<pf::Button> menuButton(pf::Group* parent, const std::string& id, const std::string& label, float left,
                               float top, float w, float h, pf::Color fill, pf::Color labelColor,
                               std::function<void()> action, float fontSize) {
  pf::ButtonOptions o;
  o.id = id;
  o.left = left;
  o.top = top;
  o.width = w;
  o.height = h;
  o.label = label;
  o.font = font.bold;
  o.fontSize = fontSize;
  o.labelColor = labelColor;
  o.labelOverColor = labelColor;
  o.fillDefault = fill;
  o.fillOver = {uint8_t(fill.r * 3 / 4), uint8_t(fill.g * 3 / 4), uint8_t(fill.b * 3 / 4), 255};
  o.cornerRadius = 4;
  o.onRelease = [action = std::move(action)](const pf::ButtonEvent&) {
    menuClick();
    if (action) action();
  };
  return pf::newButton(parent, o);
}

namespace {
// First image index of each season year's sheet; the sheets hold 11, 11, 10, 11, 10, 10, 10 cars.
constexpr int kFirstImageIndex[8] = {0, 1, 12, 23, 33, 44, 54, 64};
constexpr int kLastImageIndex[8] = {0, 11, 22, 32, 43, 53, 63, 73};
const char* const kSheetPath[8] = {"",
                                   "images/cars/CarSS3D.png",
                                   "images/cars/CarSS3DY2.png",
                                   "images/cars/CarSS3DY3.png",
                                   "images/cars/CarSS3DY4.png",
                                   "images/cars/CarSS3DY5.png",
                                   "images/cars/CarSS3DY6.png",
                                   "images/cars/CarSS3DY7.png"};
}  // namespace

pf::SheetPtr carSheet(int yearID) {
  static pf::SheetPtr sheets[8];
  if (yearID < 1 || yearID > 7) return nullptr;
  if (!sheets[yearID]) sheets[yearID] = pf::newImageSheet(kSheetPath[yearID], 91, 50, 11, 3);
  return sheets[yearID];
}

std::vector<pf::SpriteSequence> carSequences(int yearID) {
  std::vector<pf::SpriteSequence> seqs;
  if (yearID < 1 || yearID > 7) return seqs;
  for (int idx = kFirstImageIndex[yearID], frame = 1; idx <= kLastImageIndex[yearID]; ++idx, ++frame) {
    pf::SpriteSequence s;
    s.name = std::to_string(idx);
    s.start = frame;
    seqs.push_back(s);
  }
  return seqs;
}

List1<pf::Ref<pf::SpriteObject>> buildCarSprites(pf::Group* parent, float cx, float cy, float scale) {
  List1<pf::Ref<pf::SpriteObject>> sprites(7);
  for (int y = 1; y <= 7; ++y) {
    auto s = pf::newSprite(parent, carSheet(y), carSequences(y));
    s->width = 91;
    s->height = 50;
    s->x = cx;
    s->y = cy;
    s->xScale = s->yScale = scale;
    s->isVisible = false;
    sprites[y] = s;
  }
  return sprites;
}

void showCarSprite(List1<pf::Ref<pf::SpriteObject>>& sprites, int yearID, int imageIndex) {
  for (int y = 1; y <= sprites.size(); ++y) setVisible(sprites[y], false);
  if (!sprites.has(yearID)) return;  // a year without a sheet shows no car
  if (auto* s = sprites[yearID].get(); s && s->setSequence(std::to_string(imageIndex))) s->isVisible = true;
}

void setText(const pf::Ref<pf::TextObject>& t, const std::string& text) {
  if (auto* o = t.get(); o && o->text() != text) o->setText(text);
}

void setFittedText(const pf::Ref<pf::TextObject>& t, const std::string& text, float maxWidth, float fullSize) {
  auto* o = t.get();
  if (!o) return;
  // From the full size each time: the row may have held a longer name before.
  o->size = fullSize;
  pf::fitText(*o, text, maxWidth, fullSize * 0.8f);
}

namespace {

// Whether the wrapped text keeps every word whole: a word of letters wider than the
// line would be broken. Japanese is written without spaces and breaks anywhere.
bool wordsFit(const pf::TextObject& t, const std::string& text, float size, float maxWidth) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(" \n", start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    const bool cjk = std::any_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE0; });
    if (!cjk && pf::textMeasurer().width(t.font, size, word) > maxWidth) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

void setShrunkText(const pf::Ref<pf::TextObject>& t, const std::string& text, float maxWidth, int maxLines,
                   float size, float minSize) {
  auto* o = t.get();
  if (!o) return;
  // Japanese breaks anywhere, so a wrap must not leave a character or two alone on
  // its last line: such a text is shrunk further instead.
  const bool spaced = text.find(' ') != std::string::npos;
  auto wrapsWell = [&](float s) {
    const auto lines = pf::wrapText(o->font, s, text, maxWidth);
    if (static_cast<int>(lines.size()) > maxLines || !wordsFit(*o, text, s, maxWidth)) return false;
    return spaced || pf::textMeasurer().width(o->font, s, lines.back()) >=
                         0.5f * pf::textMeasurer().width(o->font, s, lines.front());
  };
  float s = size;
  for (; s > minSize; s -= 0.5f) {
    if (pf::textMeasurer().width(o->font, s, text) <= maxWidth) break;
    if (maxLines > 1 && wrapsWell(s)) break;
  }
  o->setFont(o->font, std::max(s, minSize));
  // Wrapping only where one line does not hold it, so a short text keeps its own width.
  o->boxWidth = pf::textMeasurer().width(o->font, o->size, text) <= maxWidth ? 0 : maxWidth;
  o->setText(text);
}

pf::Ref<pf::TextObject> shrunkTextAt(pf::Group* parent, const std::string& text, float x, float cy,
                                     const std::string& fontName, const ShrunkText& fit, bool centred) {
  auto t = centred ? centredText(parent, "", x, cy, fontName, fit.size) : menuText(parent, "", x, cy, fontName, fit.size);
  setShrunkText(t, text, fit.maxWidth, fit.maxLines, fit.size, fit.minSize);
  // A left-aligned text is held by its top: its middle goes to cy once its lines are known.
  if (!centred) t->y = cy - t->contentBounds().h / 2;
  return t;
}

pf::Ref<pf::Button> fittedMenuButton(pf::Group* parent, const std::string& id, const std::string& label, float left,
                                     float top, float w, float h, pf::Color fill, std::function<void()> action,
                                     float fontSize, float minSize, float margin) {
  auto b = menuButton(parent, id, label, left, top, w, h, fill, kWhite, std::move(action), fontSize);
  setShrunkText(b->labelText(), label, w - 2 * margin, 1, fontSize, minSize);
  return b;
}

pf::Ref<pf::ScrollView> dialogPanelView(MenuDialogRecord& d, const char* id) {
  pf::ScrollViewOptions o;
  o.id = id;
  o.left = d.xCenter - kDialogPanelWidth / 2;
  o.top = d.yCenter - 190;
  o.width = kDialogPanelWidth;
  o.height = kDialogPanelHeight;
  o.horizontalScrollDisabled = true;
  o.listener = scrollListener;
  auto v = pf::newScrollView(d.Group.get(), o);
  v->isVisible = false;
  return v;
}

float screenLeft() { return virtualZeroX; }
float screenTop() { return virtualZeroY; }
float screenWidth() { return virtualWidth; }
float screenHeight() { return virtualHeight; }
float screenBottom() { return virtualZeroY + virtualHeight; }
float screenCentreX() { return virtualZeroX + virtualWidth / 2; }
float screenCentreY() { return virtualZeroY + virtualHeight / 2; }

void newUserEvent(const std::string& eventId) {
  if (objMainMenu.NewUser) makeAnalyticsCall("design", {{"event_id", eventId}});
}

int completedSeasonCount() { return theSeasonsComp.size(); }

TeamRecord* teamOf(int yearID, int teamID) {
  auto y = theTeams.find(yearID);
  if (y == theTeams.end()) return nullptr;
  auto t = y->second.find(teamID);
  return t == y->second.end() ? nullptr : &t->second;
}

int raceCountOf(int yearID) {
  auto r = theRaces.find(yearID);
  return r == theRaces.end() ? 0 : r->second.size();
}

const CalendarRace* calendarRace(int yearID, int position) {
  auto r = theRaces.find(yearID);
  return r != theRaces.end() && r->second.has(position) ? &r->second[position] : nullptr;
}

int teamIDByNumber(int yearID, int n) {
  auto t = theTeamsByNum.find(yearID);
  return t != theTeamsByNum.end() && t->second.has(n) ? t->second[n].ID : 0;
}

int& offerYearID() {
  static int year = yearIDDefault;
  return year;
}

}  // namespace kv
