// Widget helpers the events share: the panel they are laid out on, dialog buttons,
// centred texts, the frame's texts and the tyre box.
#include "events/event_parts.h"

#include "platform/audio.h"
#include "platform/widgets.h"
#include "race/consumables.h"
#include "race/race_context.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "screen/screen_services.h"
#include "shell/constants.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

constexpr pf::Color kReady{20, 100, 220, 255};
constexpr pf::Color kIdle{110, 110, 110, 255};

}  // namespace

EventPanel panelAt(const RaceSimulatorRecord& owner, float cx, float cy) {
  EventPanel p;
  p.cx = cx;
  p.cy = cy;
  // The size comes from the background image held in slot 1. Without that slot or image, the
  // centre is still set but width and height keep the defaults of EventPanel.
  auto frame = owner.Event.find(1);
  if (frame != owner.Event.end()) {
    if (const auto* bg = frame->second.EventBg.get()) {
      p.w = bg->contentWidth();
      p.h = bg->contentHeight();
    }
  }
  return p;
}

EventRecord::EventButton makeEventButton(pf::Group* parent, const std::string& id, float left, float top, float w,
                                         float h, const std::string& label, std::function<void()> onRelease) {
  pf::ButtonOptions o;
  o.id = id;
  o.left = left;
  o.top = top;
  o.width = w;
  o.height = h;
  o.fillDefault = {245, 245, 245, 255};
  o.fillOver = {190, 215, 245, 255};
  o.strokeColor = {200, 200, 200, 255};
  o.strokeWidth = 1;
  // The click sounds even when no action was given. The closure owns the action, so whatever the
  // action holds by reference or pointer has to live as long as the button.
  o.onRelease = [action = std::move(onRelease)](const pf::ButtonEvent&) {
    pf::play(sfxHolder.ClickSound, {.channel = sndChannelUI});
    if (action) action();
  };
  EventRecord::EventButton b;
  b.Button = pf::newButton(parent, std::move(o));
  // The label's top goes 8 above the button's middle, to suit the 14 size text: a button with top
  // 100 and height 30 gets its label at 107.
  b.Label = eventText(parent, label, left + w / 2, top + h / 2 - 8, 14, true);
  b.Label->fill = kReady;
  return b;
}

void setButtonReady(EventRecord::EventButton& b, bool ready) {
  // Only the label's colour changes. A grey button still clicks and runs its action, so the action
  // must check for itself whether it may proceed, as confirmTyreSet does through TargetTyre.
  if (auto* t = b.Label.get()) t->fill = ready ? kReady : kIdle;
}

void setButtonVisible(EventRecord::EventButton& b, bool visible) {
  setVisibleOf(b.Button, visible);
  setVisibleOf(b.Label, visible);
}

pf::Ref<pf::TextObject> eventText(pf::Group* parent, const std::string& text, float cx, float top, float size,
                                  bool bold, float boxWidth) {
  const std::string& face = bold ? font.bold : font.normal;
  pf::Ref<pf::TextObject> t =
      pf::newText(parent, text, cx - boxWidth / 2, top, face, size, boxWidth, 0, pf::TextAlign::Center);
  t->fill = {0, 0, 0, 255};
  // Held by its top centre, so a longer or shorter text later stays in its place.
  t->anchorX = 0.5f;
  t->anchorY = 0;
  t->x = cx;
  t->y = top;
  return t;
}

void setFrameTexts(RaceSimulatorRecord& owner, const std::string& heading, const std::string& explanation) {
  EventRecord& frame = owner.Event[1];
  setTextOf(frame.HeadingTxt, heading);
  setTextOf(frame.ExplanationTxt, explanation);
}

void showTyreInBox(RaceSimulatorRecord& owner, int compound) {
  // The sprite's sequences are named by the compound number as text, so the sheet must have a
  // sequence for the number passed here.
  setSequenceOf(owner.Tyre.Sprite, std::to_string(compound));
  showTyreName(owner, tyreType(compound).Name);
}

}  // namespace kv
