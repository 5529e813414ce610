// Scroll views: a clipped box whose content group follows a dragging finger,
// vertically, horizontally or both, with padding around the content, a listener
// seeing "began", "moved" and "ended" (and when a limit is reached), and animated
// scrolling to a position. A drag that begins on a button or other touch handler
// inside is handed to the view once it moves past kScrollHandOver along a
// scrolling axis; the child then sees "cancelled".
//
// Content position: (0, 0) shows the content's top-left corner at the view's
// top-left corner (inside the padding); scrolling down or right makes it negative.
// The content group's children are placed in content coordinates from (0, 0).
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/widgets_style.h"
#include "platform/timers.h"

namespace pf {

inline constexpr float kScrollHandOver = 10.0f;

class ScrollView;

struct ScrollEvent {
  TouchPhase phase = TouchPhase::Began;  // Began, Moved or Ended (a cancelled drag ends too)
  std::string id;
  ScrollView* target = nullptr;
  float x = 0, y = 0, xStart = 0, yStart = 0;  // the finger, content coordinates
  bool limitReached = false;
  std::string limit;  // with limitReached: "top", "bottom", "left" or "right"
};

struct ScrollViewOptions {
  std::string id;  // also the view's name
  float left = 0, top = 0, width = 320, height = 480;
  bool horizontalScrollDisabled = false;
  bool verticalScrollDisabled = false;
  float topPadding = 0, bottomPadding = 0, leftPadding = 0, rightPadding = 0;
  std::optional<Color> backgroundColor;  // none: transparent (still takes drags)
  std::function<bool(const ScrollEvent&)> listener;
};

class ScrollView : public Group {
 public:
  enum class Edge { Top, Bottom, Left, Right };

  std::string id;
  std::function<bool(const ScrollEvent&)> listener;

  // Where content goes: newRect(view->content(), ...) or insertContent(obj). Never
  // null: through a stale handle it is a removed stand-in that refuses inserts
  // (a null parent would put the content on the stage instead).
  Group* content() const { return content_.operator->(); }
  template <class T>
  void insertContent(const Ref<T>& obj) {
    content_->insert(obj);
  }
  Ref<RectObject> background() const { return background_; }

  Point getContentPosition() const { return pos_; }
  // Scrolls to a content position (an unset coordinate stays), clamped to the
  // content, over timeMs (0: at once). A new scroll or drag replaces it.
  void scrollToPosition(std::optional<float> x, std::optional<float> y, double timeMs = 400,
                        std::function<void()> onComplete = {});
  void scrollTo(Edge edge, double timeMs = 400);
  // Scrolls at once, as little as needed, so that a child stands inside the view's
  // box (its top first when it is taller than the view).
  void reveal(const DisplayObject& child);
  // Takes the touch of this event over (normally done by itself; see above).
  void takeFocus(const TouchEvent& ev);

  void setHorizontalScrollDisabled(bool off) { hOff_ = off; }
  void setVerticalScrollDisabled(bool off) { vOff_ = off; }
  float viewWidth() const { return w_; }
  float viewHeight() const { return h_; }
  // Lowest content positions (the highest are 0): how far the content can scroll.
  Point minContentPosition() const;
  bool isDragging() const { return dragging_; }

 private:
  template <class W, class O>
  friend Ref<W> makeWidget(Group*, O&);
  void build(ScrollViewOptions& o);
  bool handleTouch(const TouchEvent& ev);
  bool wantsTouch(const TouchEvent& ev) const;
  bool wheel(float dx, float dy);
  void startDrag(const TouchEvent& ev);
  void dragTo(const TouchEvent& ev);
  void endDrag(const TouchEvent& ev);
  void place(Point p);
  void notify(const ScrollEvent& ev);
  void stopAnimation();

  Ref<Group> content_;
  Ref<RectObject> background_;
  float w_ = 0, h_ = 0;
  float padL_ = 0, padT_ = 0, padR_ = 0, padB_ = 0;
  bool hOff_ = false, vOff_ = false;
  Point pos_;
  bool dragging_ = false;
  Point dragFrom_, touchFrom_;
  bool limitTold_[4]{};  // top, bottom, left, right: told once per drag
  TransitionId anim_ = 0;
};

Ref<ScrollView> newScrollView(Group* parent, ScrollViewOptions options);

// Every scroll view around obj reveals it, innermost first: what a player does
// before tapping a row further down a list. Taps by name go through it.
void revealInScrollViews(const DisplayObject& obj);

}  // namespace pf
