/*
 * Turns the x of a touch into a whole value from 0 to 100 and moves a knob and a filled bar to
 * match. handle() converts the point with valueAt() and, if the value differs, passes it to
 * setValue() and then tells the listener. dragging_ ties moves and ends to an earlier press on
 * this slider.
 */
#include "platform/widgets_slider.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"

namespace pf {
namespace {
constexpr float kTrackHeight = 4;
constexpr float kKnobRadius = 11;
}  // namespace

Ref<Slider> newSlider(Group* parent, SliderOptions o) { return makeWidget<Slider>(parent, o); }

void Slider::build(SliderOptions& o) {
  takeCommonOptions(*this, o);
  w_ = o.width;
  // An invisible band the full height, so a touch near the thin track still counts.
  newTouchArea(this, 0, 0, w_, kSliderHeight);
  float mid = kSliderHeight / 2;
  track_ = newRoundedRect(this, 0, mid - kTrackHeight / 2, w_, kTrackHeight, kTrackHeight / 2);
  track_->fill = o.trackColor;
  fill_ = newRoundedRect(this, 0, mid - kTrackHeight / 2, w_, kTrackHeight, kTrackHeight / 2);
  fill_->fill = o.fillColor;
  knob_ = newCircle(this, 0, mid, kKnobRadius);
  knob_->fill = o.knobColor;
  knob_->setStrokeColor(160, 160, 160);
  knob_->strokeWidth = 1;
  setValue(o.value);
  onTouch = [this](const TouchEvent& ev) { return handle(ev); };
}

void Slider::setValue(int v) {
  value_ = std::clamp(v, 0, 100);
  float kx = w_ * value_ / 100.0f;
  knob_->x = kx;
  // The filled part grows from the left end: its anchor stays on its left edge.
  fill_->anchorX = 0;
  fill_->x = 0;
  fill_->width = std::max(0.0f, kx);
}

float Slider::contentXFor(int v) const {
  return localToContent().apply({w_ * std::clamp(v, 0, 100) / 100.0f, 0}).x;
}

int Slider::valueAt(float cx, float cy) const {
  Point local = contentToLocal({cx, cy});
  // Avoids dividing by zero. On a track 200 wide, a touch at 57.4 gives 28.7, rounded to 29, and
  // one left of the track gives 0.
  if (w_ <= 0) return value_;
  return static_cast<int>(std::lround(std::clamp(local.x / w_, 0.0f, 1.0f) * 100));
}

bool Slider::handle(const TouchEvent& ev) {
  // The listener may drop the last handle to the slider, yet dragging_ is still written after it
  // returns.
  auto keep = shared_from_this();
  if (ev.phase == TouchPhase::Began) {
    dragging_ = true;
    setFocus(this, ev.id);
  } else if (!dragging_) {
    return false;
  }
  bool ends = ev.phase == TouchPhase::Ended || ev.phase == TouchPhase::Cancelled;
  // A cancelled touch leaves the value as it was, but still ends the drag and gives up the focus
  // below.
  if (ev.phase != TouchPhase::Cancelled) {
    int v = valueAt(ev.x, ev.y);
    if (v != value_) {
      setValue(v);
      if (listener) {
        auto cb = listener;
        cb({id, value_, ev.phase, this});
      }
    }
  }
  if (ends) {
    dragging_ = false;
    if (focusOf(ev.id) == this) setFocus(nullptr, ev.id);
  }
  return true;
}

}  // namespace pf
