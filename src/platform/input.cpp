#include "platform/input.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/alert.h"
#include "platform/clock.h"
#include "platform/widgets_alert.h"
#include "platform/widgets_scroll.h"

namespace pf {
namespace {

using Weak = std::weak_ptr<DisplayObject>;

DisplayObject* live(const Weak& w) {
  auto s = w.lock();
  return (s && !s->isRemoved()) ? s.get() : nullptr;
}

Weak weakOf(DisplayObject* o) { return o ? o->weak_from_this() : Weak{}; }

struct TouchState {
  float xStart = 0, yStart = 0;
  float maxDistance = 0;
  Weak focus;
  Weak receiver;              // who handled "began" (the interceptors look above it)
  std::vector<Weak> beganHits;  // everything under the finger at "began", for the tap
  bool intercepted = false;   // a container has taken the touch over
  // The keyboard holder this touch began away from: it loses the keyboard once the
  // touch is over, so that the touch's own handlers (an arrow closing the field
  // without keeping its text) act first.
  Weak leavesKeyboard;
};

struct Interceptor {
  Weak owner;
  std::function<bool(const TouchEvent&)> wants;
};

struct WheelHandler {
  Weak owner;
  std::function<bool(float, float)> fn;
};

struct KeyListener {
  ListenerId id;
  std::function<bool(const KeyEvent&)> fn;
};

struct KeyboardHolder {
  Weak owner;
  KeyboardReceiver receiver;
};

// Who took a key's down half. Its up half, and the repeats while it is held, go to
// that same owner, or to nobody once the owner has gone: a field that closes on
// Escape must not hand the Escape's up half on to the game's back key.
struct KeyOwner {
  enum class Kind { Nobody, Alert, Keyboard, Listener } kind = Kind::Nobody;
  Weak object;               // the alert layer or the keyboard holder
  ListenerId listener = 0;
};

struct LastTap {
  double atMs = -1e9;
  float x = 0, y = 0;
  int count = 0;
  Weak target;  // the object that took it
};

struct InputState {
  std::map<int, TouchState> touches;
  std::map<const DisplayObject*, Interceptor> interceptors;
  std::map<const DisplayObject*, WheelHandler> wheelHandlers;
  std::vector<KeyListener> keyListeners;
  ListenerId nextListener = 1;
  KeyboardHolder keyboard;
  std::map<std::string, KeyOwner> heldKeys;  // by key name, from down to up
  bool multitouch = false;
  LastTap lastTap;
  int endingTouch = -1;  // the touch whose "ended" or "cancelled" is being delivered
  bool ending = false;
};

InputState& state() {
  static InputState s;
  return s;
}

// ---- Hit testing -------------------------------------------------------------

bool insideClips(const DisplayObject& o, float cx, float cy) {
  for (const Group* p = o.parent(); p; p = p->parent()) {
    if (p->clip) {
      Point local = p->contentToLocal({cx, cy});
      if (!p->clip->contains(local.x, local.y)) return false;
    }
  }
  return true;
}

bool coversPoint(const DisplayObject& o, float cx, float cy) {
  Point local = o.contentToLocal({cx, cy});
  if (o.kind() == DisplayObject::Kind::Circle) {
    float r = static_cast<const CircleObject&>(o).radius;
    if (local.x * local.x + local.y * local.y > r * r) return false;
  } else if (!o.localBounds().contains(local.x, local.y)) {
    return false;
  }
  return insideClips(o, cx, cy);
}

bool takesTouches(const DisplayObject& o) {
  if (o.isHitTestable) return true;
  return o.isVisible && o.effectiveAlpha() > 0.0f;
}

// Non-group objects under the point, topmost first.
void collectLeaves(const Group& g, float cx, float cy, std::vector<DisplayObject*>& out) {
  const auto& kids = g.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    DisplayObject* c = it->get();
    if (c->isRemoved()) continue;
    if (c->kind() == DisplayObject::Kind::Group) {
      // A hidden group hides its whole subtree, unless it asked to stay touchable.
      if (!c->isVisible && !c->isHitTestable) continue;
      collectLeaves(static_cast<const Group&>(*c), cx, cy, out);
    } else if (takesTouches(*c) && coversPoint(*c, cx, cy)) {
      out.push_back(c);
    }
  }
}

// Delivery order: each hit object, then its parent groups not yet listed, then the
// next object beneath; the root (the stage) comes last as the catch-all.
std::vector<DisplayObject*> deliveryOrder(const Group& root, float cx, float cy) {
  std::vector<DisplayObject*> leaves;
  collectLeaves(root, cx, cy, leaves);
  std::vector<DisplayObject*> order;
  auto listed = [&order](DisplayObject* o) { return std::find(order.begin(), order.end(), o) != order.end(); };
  for (DisplayObject* leaf : leaves) {
    order.push_back(leaf);
    for (Group* p = leaf->parent(); p && p != &root; p = p->parent())
      if (!listed(p)) order.push_back(p);
  }
  order.push_back(const_cast<Group*>(&root));
  return order;
}

// The subtree touches may reach now: the alert layer while an alert is open.
const Group& touchRoot() {
  if (Group* layer = alertLayer()) return *layer;
  return stage();
}

// ---- Delivery ----------------------------------------------------------------

bool deliver(DisplayObject& o, TouchEvent ev) {
  if (o.isRemoved() || !o.onTouch) return false;
  auto keep = o.shared_from_this();  // the handler may remove the object
  auto handler = o.onTouch;          // ... or replace its own handler
  ev.target = &o;
  return handler(ev);
}

// Delivers along the hit order; returns the object that took the event, if any.
DisplayObject* deliverByHits(const std::vector<DisplayObject*>& order, const TouchEvent& ev) {
  std::vector<Weak> weak;
  weak.reserve(order.size());
  for (auto* o : order) weak.push_back(weakOf(o));
  for (auto& w : weak) {
    DisplayObject* o = live(w);
    if (o && deliver(*o, ev)) return o;
  }
  return nullptr;
}

bool isAncestorOrSelf(const DisplayObject* maybeAncestor, const DisplayObject* o) {
  for (const DisplayObject* p = o; p; p = p->parent())
    if (p == maybeAncestor) return true;
  return false;
}

// The keyboard holder a touch beginning here would take the keyboard from (the
// touch is elsewhere), or nothing.
Weak keyboardLeftBy(float cx, float cy) {
  DisplayObject* owner = live(state().keyboard.owner);
  // Answering an alert does not take the keyboard from the field beneath it.
  if (!owner || alertLayer()) return {};
  for (DisplayObject* o : deliveryOrder(touchRoot(), cx, cy))
    if (isAncestorOrSelf(owner, o)) return {};
  return weakOf(owner);
}

// Offers a moved touch to the interceptors above whoever holds it, innermost first.
bool tryIntercept(int touchId, TouchState& t, const TouchEvent& ev) {
  if (t.intercepted) return false;
  DisplayObject* holder = live(t.focus);
  if (!holder) holder = live(t.receiver);
  if (!holder) return false;
  auto& ics = state().interceptors;
  for (Group* p = holder->parent(); p; p = p->parent()) {
    auto it = ics.find(p);
    if (it == ics.end() || !live(it->second.owner)) continue;
    auto wants = it->second.wants;
    if (wants && wants(ev)) {
      handOverTouch(*p, ev);
      (void)touchId;
      return true;
    }
  }
  return false;
}

void deliverTap(TouchState& t, float cx, float cy) {
  auto& lt = state().lastTap;
  double now = clock().nowMs();
  std::vector<Weak> order;
  for (DisplayObject* o : deliveryOrder(touchRoot(), cx, cy)) order.push_back(weakOf(o));
  for (auto& w : order) {
    DisplayObject* o = live(w);
    if (!o || !o->onTap) continue;
    bool beganHere = std::any_of(t.beganHits.begin(), t.beganHits.end(), [o](const Weak& b) { return live(b) == o; });
    if (!beganHere) continue;
    // A second quick tap on the same object at about the same place is a double tap.
    bool again = live(lt.target) == o && now - lt.atMs <= kDoubleTapMs &&
                 std::hypot(cx - lt.x, cy - lt.y) <= 2 * kTapSlop;
    int count = again ? lt.count + 1 : 1;
    auto keep = o->shared_from_this();
    auto handler = o->onTap;
    if (handler(TapEvent{cx, cy, count, o})) {
      state().lastTap = {now, cx, cy, count, weakOf(o)};
      return;
    }
  }
}

}  // namespace

// ---- Touches ---------------------------------------------------------------------

void injectTouch(TouchPhase phase, float cx, float cy, int touchId) {
  auto& s = state();
  if (phase == TouchPhase::Began) {
    if (s.touches.count(touchId)) {
      // A began for a finger we think is down: the old touch was lost; end it cleanly.
      injectTouch(TouchPhase::Cancelled, cx, cy, touchId);
    }
    if (!s.multitouch && !s.touches.empty()) return;
    TouchState t;
    t.leavesKeyboard = keyboardLeftBy(cx, cy);
    t.xStart = cx;
    t.yStart = cy;
    auto order = deliveryOrder(touchRoot(), cx, cy);
    for (auto* o : order) t.beganHits.push_back(weakOf(o));
    s.touches[touchId] = t;
    TouchEvent ev{phase, cx, cy, cx, cy, touchId, nullptr};
    DisplayObject* took = deliverByHits(order, ev);
    auto it = s.touches.find(touchId);
    if (it != s.touches.end()) it->second.receiver = weakOf(took);
    return;
  }

  auto it = s.touches.find(touchId);
  if (it == s.touches.end()) return;
  TouchEvent ev{phase, cx, cy, it->second.xStart, it->second.yStart, touchId, nullptr};
  it->second.maxDistance = std::max(it->second.maxDistance, std::hypot(cx - ev.xStart, cy - ev.yStart));

  if (phase == TouchPhase::Moved && tryIntercept(touchId, it->second, ev)) return;
  bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
  if (ends) {
    s.ending = true;
    s.endingTouch = touchId;
  }

  it = s.touches.find(touchId);
  if (it == s.touches.end()) return;
  if (DisplayObject* f = live(it->second.focus)) {
    deliver(*f, ev);
  } else {
    it->second.focus.reset();
    if (phase == TouchPhase::Cancelled) {
      // A cancelled touch tells its holder only: nothing new should start from it.
      if (DisplayObject* r = live(it->second.receiver)) deliver(*r, ev);
    } else {
      DisplayObject* took = deliverByHits(deliveryOrder(touchRoot(), cx, cy), ev);
      it = s.touches.find(touchId);
      if (it != s.touches.end() && took && phase == TouchPhase::Moved && !live(it->second.receiver))
        it->second.receiver = weakOf(took);
    }
  }

  if (ends) {
    s.ending = false;
    it = s.touches.find(touchId);
    if (it == s.touches.end()) return;
    TouchState done = std::move(it->second);
    s.touches.erase(it);
    if (phase == TouchPhase::Ended && !done.intercepted && done.maxDistance <= kTapSlop) deliverTap(done, cx, cy);
    DisplayObject* left = live(done.leavesKeyboard);
    if (left && left == live(s.keyboard.owner)) clearKeyboardFocus();
  }
}

void injectTap(float cx, float cy, int touchId) {
  injectTouch(TouchPhase::Began, cx, cy, touchId);
  injectTouch(TouchPhase::Ended, cx, cy, touchId);
}

bool tapOn(const std::string& name) {
  DisplayObject* o = findByName(name);
  if (!o) return false;
  revealInScrollViews(*o);
  Box b = o->contentBounds();
  injectTap(b.x + b.w / 2, b.y + b.h / 2);
  return true;
}

void setFocus(DisplayObject* obj, int touchId) {
  auto it = state().touches.find(touchId);
  if (it == state().touches.end()) return;
  it->second.focus = weakOf(obj);
}

DisplayObject* focusOf(int touchId) {
  auto it = state().touches.find(touchId);
  return it == state().touches.end() ? nullptr : live(it->second.focus);
}

void setMultitouch(bool on) { state().multitouch = on; }
bool multitouch() { return state().multitouch; }

void setTouchInterceptor(DisplayObject& obj, std::function<bool(const TouchEvent&)> wants) {
  auto& ics = state().interceptors;
  std::erase_if(ics, [](const auto& kv) { return !live(kv.second.owner); });
  ics[&obj] = {weakOf(&obj), std::move(wants)};
}

void clearTouchInterceptor(const DisplayObject& obj) { state().interceptors.erase(&obj); }

void handOverTouch(DisplayObject& obj, const TouchEvent& event) {
  auto& s = state();
  auto it = s.touches.find(event.id);
  if (it == s.touches.end()) return;
  DisplayObject* holder = live(it->second.focus);
  if (!holder) holder = live(it->second.receiver);
  it->second.intercepted = true;
  auto keep = obj.shared_from_this();
  // Tell the old holder first: it may let go of the focus as it hears "cancelled".
  if (holder && holder != &obj) {
    TouchEvent cancel = event;
    cancel.phase = TouchPhase::Cancelled;
    deliver(*holder, cancel);
  }
  it = s.touches.find(event.id);
  if (it == s.touches.end()) return;
  it->second.focus = weakOf(&obj);
  it->second.receiver = weakOf(&obj);
  deliver(obj, event);
}

void cancelAllTouches() {
  auto touches = std::move(state().touches);
  state().touches.clear();
  for (auto& [id, t] : touches) {
    // A touch that is ending now has told its holder already.
    if (state().ending && state().endingTouch == id) continue;
    DisplayObject* holder = live(t.focus);
    if (!holder) holder = live(t.receiver);
    if (holder) deliver(*holder, TouchEvent{TouchPhase::Cancelled, t.xStart, t.yStart, t.xStart, t.yStart, id, nullptr});
  }
}

std::vector<DisplayObject*> objectsAt(float cx, float cy, const Group* root) {
  return deliveryOrder(root ? *root : touchRoot(), cx, cy);
}

// ---- Wheel -------------------------------------------------------------------------

void setWheelHandler(DisplayObject& obj, std::function<bool(float, float)> fn) {
  auto& wh = state().wheelHandlers;
  std::erase_if(wh, [](const auto& kv) { return !live(kv.second.owner); });
  wh[&obj] = {weakOf(&obj), std::move(fn)};
}

void injectWheel(float cx, float cy, float dx, float dy) {
  if (alertLayer()) return;
  auto handlerOf = [](DisplayObject* o) -> std::function<bool(float, float)> {
    auto it = state().wheelHandlers.find(o);
    return it == state().wheelHandlers.end() || !live(it->second.owner) ? nullptr : it->second.fn;
  };
  // The wheel goes where a finger there would go: to the topmost object that takes
  // touches or the wheel, and the groups around it. A dim layer over a list keeps the
  // list beneath as still as it keeps it from a finger.
  DisplayObject* top = nullptr;
  for (DisplayObject* o : deliveryOrder(touchRoot(), cx, cy))
    if (o->onTouch || handlerOf(o)) {
      top = o;
      break;
    }
  for (DisplayObject* o = top; o; o = o->parent())
    if (auto fn = handlerOf(o); fn && fn(dx, dy)) return;
}

// ---- Keys and text -----------------------------------------------------------------

ListenerId addKeyListener(std::function<bool(const KeyEvent&)> fn) {
  ListenerId id = state().nextListener++;
  state().keyListeners.push_back({id, std::move(fn)});
  return id;
}

bool removeKeyListener(ListenerId id) {
  return std::erase_if(state().keyListeners, [id](const KeyListener& l) { return l.id == id; }) > 0;
}

namespace {

// The key offered to everyone in turn: an open alert, the keyboard holder, the
// listeners in order. Says who took it.
KeyOwner offerKey(const KeyEvent& ev) {
  if (Group* layer = alertLayer()) {
    alertKey(ev);
    return {KeyOwner::Kind::Alert, weakOf(layer), 0};
  }
  auto& kb = state().keyboard;
  if (DisplayObject* holder = live(kb.owner); holder && kb.receiver.onKey) {
    Weak taker = weakOf(holder);
    auto onKey = kb.receiver.onKey;
    if (onKey(ev)) return {KeyOwner::Kind::Keyboard, taker, 0};
  }
  // Copy: a listener may add or remove listeners.
  auto listeners = state().keyListeners;
  for (auto& l : listeners)
    if (l.fn && l.fn(ev)) return {KeyOwner::Kind::Listener, {}, l.id};
  return {};
}

// The rest of a held key, for its owner alone; nobody else hears it once the owner
// has gone (the alert answered, the field closed, the listener removed).
void deliverToOwner(const KeyOwner& owner, const KeyEvent& ev) {
  switch (owner.kind) {
    case KeyOwner::Kind::Alert:
      if (Group* layer = alertLayer(); layer && live(owner.object) == layer) alertKey(ev);
      break;
    case KeyOwner::Kind::Keyboard: {
      auto& kb = state().keyboard;
      DisplayObject* holder = live(owner.object);
      if (holder && holder == live(kb.owner) && kb.receiver.onKey) {
        auto onKey = kb.receiver.onKey;
        onKey(ev);
      }
      break;
    }
    case KeyOwner::Kind::Listener: {
      auto listeners = state().keyListeners;
      for (auto& l : listeners)
        if (l.id == owner.listener && l.fn) l.fn(ev);
      break;
    }
    case KeyOwner::Kind::Nobody: break;
  }
}

}  // namespace

bool injectKey(const std::string& keyName, bool down, bool repeat) {
  KeyEvent ev{keyName == "escape" ? "back" : keyName, down};
  auto& held = state().heldKeys;
  auto found = held.find(ev.keyName);
  // A fresh down is a new press, whatever became of an up that never came.
  if (found != held.end() && (!down || repeat) && found->second.kind != KeyOwner::Kind::Nobody) {
    const KeyOwner owner = found->second;
    if (!down) held.erase(found);
    deliverToOwner(owner, ev);
    return true;
  }
  // A down nobody took, or an up whose down was never seen, is offered to all as
  // before: the game's back key acts on the up of a press nobody claimed.
  if (found != held.end() && !down) held.erase(found);
  const KeyOwner taker = offerKey(ev);
  if (down) held[ev.keyName] = taker;
  return taker.kind != KeyOwner::Kind::Nobody;
}

void injectText(const std::string& utf8) {
  if (alertLayer()) return;
  auto& kb = state().keyboard;
  if (!live(kb.owner) || !kb.receiver.onText) return;
  auto onText = kb.receiver.onText;
  onText(utf8);
}

void setKeyboardFocus(DisplayObject& owner, KeyboardReceiver receiver) {
  auto& kb = state().keyboard;
  if (live(kb.owner) == &owner) {
    kb.receiver = std::move(receiver);
    return;
  }
  clearKeyboardFocus();
  state().keyboard = {weakOf(&owner), std::move(receiver)};
}

void clearKeyboardFocus() {
  auto& kb = state().keyboard;
  bool held = live(kb.owner) != nullptr;
  auto lost = std::move(kb.receiver.onFocusLost);
  kb = {};
  if (held && lost) lost();
}

DisplayObject* keyboardFocus() { return live(state().keyboard.owner); }

void resetInput() { state() = InputState{}; }

}  // namespace pf
