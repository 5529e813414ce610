/*
 * Draws two independent overlays from one shared static state: a message box that holds and then
 * fades, and a ring of dots that turns. Showing a message tears down the previous one, builds a
 * new group, hands it to the overlay list and starts a hold timer; that timer starts the fade, and
 * the fade's completion tears the message down. The later steps run as timer callbacks, so they
 * depend on updateTimers being called.
 */
#include "platform/toast.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/timers.h"
#include "platform/widgets_overlay.h"
#include "platform/widgets_style.h"

namespace pf {
namespace {

constexpr double kFadeMs = 300;
constexpr float kToastTextWidth = 250;
constexpr int kSpinnerDots = 8;

struct ToastState {
  Ref<Group> toast;
  std::string text;
  TimerId fadeTimer = 0;
  TransitionId fade = 0;
  std::vector<std::string> history;
  Ref<Group> spinner;
  TimerId spinTimer = 0;
};

ToastState& st() {
  static ToastState s;
  return s;
}

// The timer and the fade are cancelled along with the group because their callbacks read the
// shared state: a leftover hold timer would start fading the next toast too early.
void dropToast() {
  auto& s = st();
  cancelTimer(s.fadeTimer);
  cancelTransition(s.fade);
  s.toast.remove();
  s.text.clear();
}

}  // namespace

void showToast(const std::string& text, double ms) {
  auto& s = st();
  dropToast();
  log("TOAST: " + text);
  s.history.push_back(text);
  s.text = text;
  const auto& style = widgetStyle();
  s.toast = newGroup(nullptr);
  s.toast->name = "Toast";
  auto label = newText(s.toast.get(), text, 0, 0, style.font, 14, kToastTextWidth, 0, TextAlign::Center);
  label->fill = {255, 255, 255, 255};
  Box lb = label->localBounds();
  // The box is sized from the measured label, 10 wider on each side and 8 taller above and below:
  // a 100 by 20 label gets a 120 by 36 box.
  auto bg = newRoundedRect(s.toast.get(), -10, -8, lb.w + 20, lb.h + 16, 10);
  bg->setFillColor(40, 40, 40);
  bg->alpha = 0.85f;
  // The box could only be made after the label was measured, so it has to be moved beneath it.
  bg->toBack();
  Box vis = contentArea().visible;
  s.toast->x = (contentArea().width - lb.w) / 2;
  s.toast->y = vis.y + vis.h - 80 - lb.h;
  registerOverlay(s.toast, OverlayLayer::Toast);
  // With 2000 ms the toast holds for 1700 and fades for 300. Below 300 ms the hold is 0, but the
  // fade still takes its full 300.
  double hold = std::max(0.0, ms - kFadeMs);
  s.fadeTimer = performWithDelay(hold, [] {
    auto& s2 = st();
    TransitionSpec fade;
    fade.timeMs = kFadeMs;
    fade.alpha = 0.0f;
    fade.onComplete = [] { dropToast(); };
    s2.fade = transitionTo(s2.toast, fade);
  });
}

std::string currentToast() { return st().toast ? st().text : std::string(); }
const std::vector<std::string>& toastHistory() { return st().history; }

void setNetworkActivityIndicator(bool on) {
  auto& s = st();
  // A spinner whose group has gone counts as off, so switching it on again builds a new one.
  if (on == static_cast<bool>(s.spinner)) return;
  if (!on) {
    cancelTimer(s.spinTimer);
    s.spinner.remove();
    return;
  }
  s.spinner = newGroup(nullptr);
  s.spinner->name = "NetworkActivity";
  // A ring of dots, fading round, turned a step every frame.
  for (int i = 0; i < kSpinnerDots; ++i) {
    double a = i * 2 * 3.14159265358979 / kSpinnerDots;
    auto dot = newCircle(s.spinner.get(), static_cast<float>(6 * std::cos(a)), static_cast<float>(6 * std::sin(a)), 1.6f);
    dot->setFillColor(90, 90, 90);
    dot->alpha = 0.25f + 0.75f * i / kSpinnerDots;
  }
  Box vis = contentArea().visible;
  s.spinner->x = vis.x + vis.w - 14;
  s.spinner->y = vis.y + 14;
  registerOverlay(s.spinner, OverlayLayer::Indicator);
  s.spinTimer = performWithDelay(0, [] {
    // 360 / 8 / 3 is 15 degrees a frame, so three frames move the ring by one dot.
    if (Group* g = st().spinner.get()) g->rotation += 360.0f / kSpinnerDots / 3;
    else cancelTimer(st().spinTimer);  // the stage was emptied under it
  }, 0);
}

bool networkActivityIndicator() { return static_cast<bool>(st().spinner); }

void resetToast() {
  auto& s = st();
  dropToast();
  setNetworkActivityIndicator(false);
  s.history.clear();
}

}  // namespace pf
