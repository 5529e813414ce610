/*
 * Keeps at most one alert view on the stage, that of the last entry in openAlerts(). A refresh
 * compares that entry's id with the id last built and, when they differ, removes the old layer and
 * builds a new one. The buttons and the return key only report a press through pressAlertButton;
 * they don't touch the view themselves.
 */
#include "platform/widgets_alert.h"

#include <algorithm>

#include "platform/alert.h"
#include "platform/input.h"
#include "platform/widgets_button.h"
#include "platform/widgets_overlay.h"
#include "platform/widgets_style.h"

namespace pf {
namespace {

constexpr float kBoxWidth = 270;
constexpr float kButtonHeight = 44;
constexpr float kTextWidth = 240;

Ref<Group> layer;
int shownId = 0;

bool swallowTouch(const TouchEvent&) { return true; }
bool swallowTap(const TapEvent&) { return true; }

// Buttons side by side when there are two or fewer, otherwise stacked, as phones do.
void addButtons(Group& box, const AlertRecord& a, float top) {
  int n = static_cast<int>(a.buttons.size());
  bool row = n <= 2;
  // Two buttons get 135 each in one row; three get the full 270 and start at top, top + 44 and top
  // + 88.
  float bw = row ? kBoxWidth / n : kBoxWidth;
  for (int i = 0; i < n; ++i) {
    float left = row ? i * bw : 0;
    float btop = row ? top : top + i * kButtonHeight;
    auto rule = newRect(&box, 0, btop, kBoxWidth, 1);
    rule->setFillColor(200, 200, 200);
    if (row && i > 0) newRect(&box, left, top, 1, kButtonHeight)->setFillColor(200, 200, 200);
    ButtonOptions o;
    o.id = "AlertButton" + std::to_string(i + 1);
    o.left = left;
    o.top = btop + 1;
    o.width = bw;
    o.height = kButtonHeight - 1;
    o.label = a.buttons[i];
    o.fontSize = 16;
    o.labelColor = o.labelOverColor = widgetStyle().accent;
    o.fillDefault = {255, 255, 255, 0};
    o.fillOver = {225, 225, 225, 255};
    // Copied by value, since the record belongs to the open alerts and may be gone once the alert
    // closes.
    int id = a.id, button = i + 1;
    // Pressing closes the alert, which rebuilds this view: defer nothing, the
    // button keeps itself alive through its handler.
    o.onRelease = [id, button](const ButtonEvent&) { pressAlertButton(id, button); };
    newButton(&box, o);
  }
}

void build(const AlertRecord& a) {
  layer = newGroup(nullptr);
  layer->name = "AlertLayer";
  Box vis = contentArea().visible;
  auto dim = newRect(layer.get(), vis.x, vis.y, vis.w, vis.h);
  dim->setFillColor(0, 0, 0, 255);
  dim->alpha = 0.4f;
  dim->onTouch = swallowTouch;
  dim->onTap = swallowTap;

  auto box = newGroup(layer.get());
  box->name = "AlertBox";
  const auto& st = widgetStyle();
  // y runs down the box as parts are added, and an empty title or message takes no room. A title
  // 20 high and a message 30 high give 18 + 26 + 30 + 16 = 90, where the buttons start.
  float y = 18;
  Ref<TextObject> title, message;
  if (!a.title.empty()) {
    title = newText(box.get(), a.title, 15, y, st.boldFont, 17, kTextWidth, 0, TextAlign::Center);
    title->fill = st.text;
    y += title->localBounds().h + 6;
  }
  if (!a.message.empty()) {
    message = newText(box.get(), a.message, 15, y, st.font, 13, kTextWidth, 0, TextAlign::Center);
    message->fill = st.text;
    y += message->localBounds().h;
  }
  y += 16;
  int n = static_cast<int>(a.buttons.size());
  // The test for two or fewer must match the one in addButtons, or the pane and the buttons
  // disagree in height.
  float height = y + (n <= 2 ? kButtonHeight : n * kButtonHeight);
  auto pane = newRoundedRect(box.get(), 0, 0, kBoxWidth, height, 12);
  pane->setFillColor(245, 245, 245);
  pane->onTouch = swallowTouch;
  pane->onTap = swallowTap;
  // The pane needs the measured text height, so it is made after the texts and then put behind
  // them.
  pane->toBack();
  addButtons(*box, a, y);
  ContentArea& area = contentArea();
  box->x = (area.width - kBoxWidth) / 2;
  // Centred, but a tall box starts no higher than 10 below the visible top and grows downwards.
  box->y = std::max(vis.y + 10, (area.height - height) / 2);
  registerOverlay(layer, OverlayLayer::Alert);
}

}  // namespace

Group* alertLayer() { return openAlerts().empty() ? nullptr : layer.get(); }

bool alertKey(const KeyEvent& ev) {
  const auto& open = openAlerts();
  if (open.empty()) return false;
  // Only the key going down presses. The list isn't read after the press, which can change it.
  if (ev.down && ev.keyName == "return" && open.back().buttons.size() == 1) pressAlertButton(open.back().id, 1);
  return true;
}

void refreshAlertView() {
  const auto& open = openAlerts();
  int want = open.empty() ? 0 : open.back().id;
  // The id alone isn't enough: if the layer was removed from outside, the same alert has to be
  // built again.
  if (want == shownId && (want == 0 || layer)) return;
  // Must be read before the layer and the id are overwritten. When one alert replaces another,
  // touches are left alone.
  bool wasShowing = shownId != 0 && layer;
  layer.remove();
  shownId = want;
  if (want == 0) return;
  // A drag in progress under a new alert must not carry on beneath it.
  if (!wasShowing) cancelAllTouches();
  build(open.back());
}

void resetAlertView() {
  layer.remove();
  shownId = 0;
}

}  // namespace pf
