/*
 * Builds a button from a default look, usually a pressed look, and a label on top, then runs its
 * press state from touches. A touch that begins on it takes the focus, moves switch the look as
 * the finger leaves and returns, and the end clears the state before callbacks run. The look
 * follows the finger, while the release callback depends on where the touch ends.
 */
#include "platform/widgets_button.h"

#include "platform/input.h"
#include "platform/widgets_style.h"

namespace pf {
namespace {

// One look of the button: the given object, an image, or a rectangle.
Ref<DisplayObject> makeLook(Button& b, const Ref<DisplayObject>& given, const std::string& file, Color fill,
                            const ButtonOptions& o) {
  float w = o.width, h = o.height;
  // The given object keeps its own size and is only moved to the button's centre. If it no longer
  // exists, the file or the rectangle is used instead.
  if (auto obj = given.lock()) {
    b.insert(obj);
    obj->x = w / 2;
    obj->y = h / 2;
    return given;
  }
  if (!file.empty()) return newImage(&b, file, 0, 0, w, h);
  auto r = o.cornerRadius > 0 ? newRoundedRect(&b, 0, 0, w, h, o.cornerRadius) : newRect(&b, 0, 0, w, h);
  r->fill = fill;
  r->stroke = o.strokeColor;
  r->strokeWidth = o.strokeWidth;
  return r;
}

}  // namespace

Ref<Button> newButton(Group* parent, ButtonOptions o) { return makeWidget<Button>(parent, o); }

void Button::build(ButtonOptions& o) {
  name = o.id;
  x = o.left;
  y = o.top;
  w_ = o.width;
  h_ = o.height;
  enabled_ = o.enabled;
  labelColor_ = o.labelColor;
  labelOverColor_ = o.labelOverColor;
  onRelease = std::move(o.onRelease);
  onEvent = std::move(o.onEvent);
  default_ = makeLook(*this, o.defaultView, o.defaultFile, o.fillDefault, o);
  // Without a second look the pressed state darkens the default one.
  bool hasOver = o.overView || !o.overFile.empty() || o.defaultFile.empty();
  // Only a default image with no pressed look skips this. A given default view alone still gets a
  // rectangle in fillOver as its pressed look.
  if (hasOver) {
    over_ = makeLook(*this, o.overView, o.overFile, o.fillOver, o);
    over_->isVisible = false;
  }
  const std::string& font = o.font.empty() ? widgetStyle().boldFont : o.font;
  // Added after both looks so that it draws over them.
  label_ = newText(this, o.label, 0, 0, font, o.fontSize, 0, 0, TextAlign::Center);
  label_->fill = labelColor_;
  label_->x = w_ / 2;
  label_->y = h_ / 2;
  onTouch = [this](const TouchEvent& ev) { return handle(ev); };
}

void Button::setLabel(const std::string& text) { label_->setText(text); }
std::string Button::label() const { return label_ ? label_->text() : std::string(); }

void Button::setEnabled(bool on) {
  enabled_ = on;
  if (!on) showPressed(false);
}

// Tested in the button's own coordinates, so moving or scaling its parents needs no change here.
// The edges count as inside.
bool Button::contains(float cx, float cy) const {
  Point p = contentToLocal({cx, cy});
  return p.x >= 0 && p.y >= 0 && p.x <= w_ && p.y <= h_;
}

void Button::showPressed(bool on) {
  pressed_ = on;
  if (over_) {
    over_->isVisible = on;
    default_->isVisible = !on;
  } else if (auto* img = dynamic_cast<ImageObject*>(default_.get())) {
    img->tint = on ? Color{170, 170, 170, 255} : Color{255, 255, 255, 255};
  }
  if (label_) label_->fill = on ? labelOverColor_ : labelColor_;
}

bool Button::handle(const TouchEvent& ev) {
  // Returns before any callback or change of look, but still claims the touch.
  if (!enabled_) return true;
  auto keep = shared_from_this();  // a callback may remove the button
  ButtonEvent be{ev.phase, ev.x, ev.y, ev.id, contains(ev.x, ev.y), this};
  switch (ev.phase) {
    case TouchPhase::Began:
      tracking_ = true;
      setFocus(this, ev.id);
      showPressed(true);
      break;
    case TouchPhase::Moved:
      if (!tracking_) return false;  // a finger that began elsewhere passes over
      showPressed(be.inside);
      break;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      if (!tracking_) return false;
      tracking_ = false;
      showPressed(false);
      // The focus is given up only if this button still holds it, so another object that took over
      // the touch keeps it.
      if (focusOf(ev.id) == this) setFocus(nullptr, ev.id);
      break;
  }
  if (onEvent) {
    // The callback runs from a copy because it may replace or clear onEvent, which would destroy
    // the function while it runs.
    auto cb = onEvent;
    cb(be);
  }
  // onEvent may just have removed the button, in which case the release is dropped. A cancelled
  // touch doesn't count as a release, but a finger that slid off and came back does.
  if (ev.phase == TouchPhase::Ended && be.inside && onRelease && !isRemoved()) {
    auto cb = onRelease;
    cb(be);
  }
  return true;
}

}  // namespace pf
