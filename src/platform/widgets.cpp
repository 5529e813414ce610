#include "platform/widgets.h"

#include <algorithm>
#include <vector>

#include "platform/timers.h"
#include "platform/toast.h"
#include "platform/widgets_alert.h"
#include "platform/widgets_overlay.h"

namespace pf {
namespace {

struct Overlay {
  int layer;  // OverlayLayer
  Ref<Group> group;
};

std::vector<Overlay>& overlays() {
  static std::vector<Overlay> list;
  return list;
}

TimerId keepOnTopTimer = 0;

void keepOnTop() {
  std::erase_if(overlays(), [](const Overlay& o) { return !o.group; });
  if (overlays().empty()) {
    cancelTimer(keepOnTopTimer);
    keepOnTopTimer = 0;
    return;
  }
  raiseOverlays();
}

}  // namespace

WidgetStyle& widgetStyle() {
  static WidgetStyle style;
  return style;
}

Ref<RectObject> newTouchArea(Group* parent, float left, float top, float w, float h) {
  auto r = newRect(parent, left, top, w, h);
  r->alpha = 0;
  r->isHitTestable = true;
  return r;
}

void registerOverlay(const Ref<Group>& group, OverlayLayer layer) {
  overlays().push_back({static_cast<int>(layer), group});
  std::stable_sort(overlays().begin(), overlays().end(),
                   [](const Overlay& a, const Overlay& b) { return a.layer < b.layer; });
  raiseOverlays();
  // Game code keeps adding objects on top of the stage; a per-frame timer puts the
  // overlays back above them.
  if (!timerActive(keepOnTopTimer)) keepOnTopTimer = performWithDelay(0, keepOnTop, 0);
}

void raiseOverlays() {
  std::vector<Group*> live;
  for (auto& o : overlays())
    if (Group* g = o.group.get(); g && g->parent()) live.push_back(g);
  // Only reorder when the overlays are not already the topmost children in order,
  // so a calm frame leaves the stage untouched.
  bool inPlace = true;
  for (size_t i = 0; i < live.size() && inPlace; ++i) {
    Group* p = live[i]->parent();
    int want = p->numChildren() - static_cast<int>(live.size() - 1 - i);
    inPlace = p->indexOf(live[i]) == want;
  }
  if (inPlace) return;
  for (Group* g : live) g->toFront();
}

void resetWidgets() {
  resetAlertView();
  resetToast();
  for (auto& o : overlays()) o.group.remove();
  overlays().clear();
  cancelTimer(keepOnTopTimer);
  keepOnTopTimer = 0;
}

}  // namespace pf
