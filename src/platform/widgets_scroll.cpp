/*
 * Moves a content group inside a clipped box in answer to drags, the wheel and calls from code.
 * All three end in place(), which writes pos_ and the group's coordinates together, within limits
 * that minContentPosition() works out afresh from the content's present bounds. A drag runs
 * startDrag, dragTo and endDrag, begun by a touch on the view itself or by one that a child held
 * first and wantsTouch() claimed. A new drag, scroll or effective wheel step cancels the animation
 * in anim_ before it writes a position, so two sources do not fight over pos_.
 */
#include "platform/widgets_scroll.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"

namespace pf {
namespace {

constexpr double kSpringBackMs = 200;
constexpr float kWheelStep = 30;
const char* const kLimitNames[4] = {"top", "bottom", "left", "right"};

// Beyond a limit the content follows the finger at half speed.
float withResistance(float v, float lo, float hi) {
  // With limits -200 and 0, a drag to 40 shows 20 and one to -260 shows -230.
  if (v > hi) return hi + (v - hi) / 2;
  if (v < lo) return lo + (v - lo) / 2;
  return v;
}

ScrollEvent eventFor(TouchPhase phase, const std::string& id, ScrollView* view, const TouchEvent& t) {
  ScrollEvent e;
  e.phase = phase;
  e.id = id;
  e.target = view;
  e.x = t.x;
  e.y = t.y;
  e.xStart = t.xStart;
  e.yStart = t.yStart;
  return e;
}

}  // namespace

Ref<ScrollView> newScrollView(Group* parent, ScrollViewOptions o) { return makeWidget<ScrollView>(parent, o); }

void ScrollView::build(ScrollViewOptions& o) {
  takeCommonOptions(*this, o);
  w_ = o.width;
  h_ = o.height;
  padL_ = o.leftPadding;
  padT_ = o.topPadding;
  padR_ = o.rightPadding;
  padB_ = o.bottomPadding;
  hOff_ = o.horizontalScrollDisabled;
  vOff_ = o.verticalScrollDisabled;
  clip = Box{0, 0, w_, h_};
  // Without a colour the background is a bare touch area: drags start anywhere in the view.
  background_ = o.backgroundColor ? newRect(this, 0, 0, w_, h_) : newTouchArea(this, 0, 0, w_, h_);
  if (o.backgroundColor) background_->fill = *o.backgroundColor;
  content_ = newGroup(this);
  // Needs content_ and the paddings set above: it puts the group at (padL_, padT_).
  place({0, 0});
  onTouch = [this](const TouchEvent& ev) { return handleTouch(ev); };
  setTouchInterceptor(*this, [this](const TouchEvent& ev) { return wantsTouch(ev); });
  setWheelHandler(*this, [this](float dx, float dy) { return wheel(dx, dy); });
}

// Each axis is the view's size less padding and content, capped at 0. A view 300 high with 10 of
// padding above and below and content ending at 500 gives 300 - 520 = -220. Content that fits
// gives 0, so the clamps to [lo, 0] elsewhere have a valid range.
Point ScrollView::minContentPosition() const {
  Box lb = content_->localBounds();
  float right = content_->numChildren() ? std::max(0.0f, lb.x + lb.w) : 0;
  float bottom = content_->numChildren() ? std::max(0.0f, lb.y + lb.h) : 0;
  return {std::min(0.0f, w_ - (padL_ + right + padR_)), std::min(0.0f, h_ - (padT_ + bottom + padB_))};
}

void ScrollView::place(Point p) {
  pos_ = p;
  content_->x = padL_ + p.x;
  content_->y = padT_ + p.y;
}

void ScrollView::notify(const ScrollEvent& ev) {
  if (!listener) return;
  // The listener may remove the view or replace `listener` while it runs, so both the view and the
  // function are held here. Its returned bool is not used.
  auto keep = shared_from_this();
  auto cb = listener;
  cb(ev);
}

void ScrollView::stopAnimation() {
  cancelTransition(anim_);
  anim_ = 0;
}

void ScrollView::scrollToPosition(std::optional<float> tx, std::optional<float> ty, double timeMs,
                                  std::function<void()> onComplete) {
  stopAnimation();
  Point lo = minContentPosition();
  Point from = pos_;
  // An unset coordinate is clamped too, so a view pulled past an edge comes back even on the axis
  // the caller left alone.
  Point to{std::clamp(tx.value_or(pos_.x), lo.x, 0.0f), std::clamp(ty.value_or(pos_.y), lo.y, 0.0f)};
  if (timeMs <= 0) {
    place(to);
    if (onComplete) onComplete();
    return;
  }
  // The tween can outlive the view. Both callbacks lock this pointer before they touch a member,
  // and once the view is gone or removed they do nothing, onComplete included.
  std::weak_ptr<DisplayObject> self = weak_from_this();
  auto step = [this, self, from, to](double t) {
    auto s = self.lock();
    if (!s || isRemoved()) return;
    place({static_cast<float>(from.x + (to.x - from.x) * t), static_cast<float>(from.y + (to.y - from.y) * t)});
  };
  auto done = [this, self, onComplete = std::move(onComplete)] {
    auto s = self.lock();
    if (!s || isRemoved()) return;
    // Cleared before onComplete, which may start another scroll and store its own id.
    anim_ = 0;
    if (onComplete) onComplete();
  };
  anim_ = tweenValue(0, 1, timeMs, step, done, Easing::OutQuad);
}

void ScrollView::scrollTo(Edge edge, double timeMs) {
  Point lo = minContentPosition();
  switch (edge) {
    case Edge::Top: scrollToPosition(std::nullopt, 0.0f, timeMs); break;
    case Edge::Bottom: scrollToPosition(std::nullopt, lo.y, timeMs); break;
    case Edge::Left: scrollToPosition(0.0f, std::nullopt, timeMs); break;
    case Edge::Right: scrollToPosition(lo.x, std::nullopt, timeMs); break;
  }
}

void ScrollView::reveal(const DisplayObject& child) {
  const Box b = child.contentBounds();
  const Point topLeft = contentToLocal({b.x, b.y}), bottomRight = contentToLocal({b.x + b.w, b.y + b.h});
  // How far the content has to move along one axis to bring [lo, hi] inside [0, size].
  auto shift = [](float lo, float hi, float size) { return lo < 0 ? -lo : hi > size ? std::max(-lo, size - hi) : 0.0f; };
  // With a size of 100, [-20, 30] shifts by 20 and [90, 130] by -30. [50, 200] is too long, so
  // max(-50, -100) stops at -50, with its start on the edge.
  const float dx = hOff_ ? 0 : shift(topLeft.x, bottomRight.x, w_);
  const float dy = vOff_ ? 0 : shift(topLeft.y, bottomRight.y, h_);
  if (dx != 0 || dy != 0) scrollToPosition(pos_.x + dx, pos_.y + dy, 0);
}

void revealInScrollViews(const DisplayObject& obj) {
  // Each reveal places at once, so an outer view measures obj where the inner one has just put it.
  for (Group* g = obj.parent(); g; g = g->parent())
    if (auto* view = dynamic_cast<ScrollView*>(g)) view->reveal(obj);
}

void ScrollView::takeFocus(const TouchEvent& ev) { handOverTouch(*this, ev); }

bool ScrollView::wantsTouch(const TouchEvent& ev) const {
  if (dragging_) return false;
  float dx = std::fabs(ev.x - ev.xStart), dy = std::fabs(ev.y - ev.yStart);
  // A single-axis view only takes drags that go mostly its way, so a slider or a
  // sideways strip inside it keeps its own.
  bool vertical = !vOff_ && dy > kScrollHandOver && (hOff_ ? dy >= dx : true);
  // With horizontal scrolling off, a drag of 12 down and 20 across stays with the child, while 20
  // down and 12 across is taken. With both axes on, more than 10 along either is enough.
  bool horizontal = !hOff_ && dx > kScrollHandOver && (vOff_ ? dx >= dy : true);
  return vertical || horizontal;
}

void ScrollView::startDrag(const TouchEvent& ev) {
  stopAnimation();
  dragging_ = true;
  dragFrom_ = pos_;
  // Counted from where the finger went down, so after a hand-over the first dragTo() also covers
  // the distance already travelled.
  touchFrom_ = {ev.xStart, ev.yStart};
  std::fill(std::begin(limitTold_), std::end(limitTold_), false);
  setFocus(this, ev.id);
  notify(eventFor(TouchPhase::Began, id, this, ev));
}

void ScrollView::dragTo(const TouchEvent& ev) {
  Point lo = minContentPosition();
  Point p = pos_;
  // Worked out from the start of the drag, not from the last position: halving an already halved
  // overshoot on each move would make the content lag more and more.
  if (!hOff_) p.x = withResistance(dragFrom_.x + (ev.x - touchFrom_.x), lo.x, 0);
  if (!vOff_) p.y = withResistance(dragFrom_.y + (ev.y - touchFrom_.y), lo.y, 0);
  place(p);
  notify(eventFor(TouchPhase::Moved, id, this, ev));
  // Same order as kLimitNames and limitTold_. The tests use p and lo because the listener just
  // told may have scrolled and changed pos_. Content that fits has lo at 0 and reports no bottom
  // or right limit.
  bool reached[4] = {!vOff_ && p.y > 0, !vOff_ && lo.y < 0 && p.y < lo.y, !hOff_ && p.x > 0,
                     !hOff_ && lo.x < 0 && p.x < lo.x};
  for (int i = 0; i < 4; ++i) {
    if (!reached[i] || limitTold_[i]) continue;
    limitTold_[i] = true;
    ScrollEvent e = eventFor(TouchPhase::Moved, id, this, ev);
    e.limitReached = true;
    e.limit = kLimitNames[i];
    notify(e);
  }
}

void ScrollView::endDrag(const TouchEvent& ev) {
  dragging_ = false;
  if (focusOf(ev.id) == this) setFocus(nullptr, ev.id);
  Point lo = minContentPosition();
  // The target is the present position, which scrollToPosition() clamps: an x of 20 glides to 0.
  if (pos_.x > 0 || pos_.y > 0 || pos_.x < lo.x || pos_.y < lo.y) scrollToPosition(pos_.x, pos_.y, kSpringBackMs);
  // The listener comes last so that a snap it starts replaces the spring back.
  notify(eventFor(TouchPhase::Ended, id, this, ev));
}

bool ScrollView::handleTouch(const TouchEvent& ev) {
  if (hOff_ && vOff_) return false;
  switch (ev.phase) {
    case TouchPhase::Began: startDrag(ev); break;
    case TouchPhase::Moved:
      if (!dragging_) {
        if (focusOf(ev.id) != this) return false;
        startDrag(ev);  // handed over from a child
      }
      dragTo(ev);
      break;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      if (!dragging_) return false;
      endDrag(ev);
      break;
  }
  return true;
}

bool ScrollView::wheel(float dx, float dy) {
  if (hOff_ && vOff_) return false;
  Point lo = minContentPosition();
  Point p = pos_;
  if (!vOff_) p.y = std::clamp(p.y + dy * kWheelStep, lo.y, 0.0f);
  // In a view that scrolls sideways only, an ordinary vertical wheel turn moves it too.
  if (!hOff_) p.x = std::clamp(p.x + (vOff_ ? dy + dx : dx) * kWheelStep, lo.x, 0.0f);
  // At an edge the step is declined, and a running animation goes on.
  if (p.x == pos_.x && p.y == pos_.y) return false;
  stopAnimation();
  place(p);
  return true;
}

}  // namespace pf
