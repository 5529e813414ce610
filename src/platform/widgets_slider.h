// Horizontal sliders with a value from 0 to 100: a track, its filled part and a
// round knob. Touching the track jumps the knob there; dragging moves it (the
// slider keeps the touch while the finger is down). The listener hears every change.
#pragma once
#include <functional>
#include <string>

#include "platform/display.h"
#include "platform/widgets_style.h"

namespace pf {

class Slider;

struct SliderEvent {
  std::string id;
  int value = 0;  // 0..100
  TouchPhase phase = TouchPhase::Moved;
  Slider* target = nullptr;
};

struct SliderOptions {
  std::string id;  // also the slider's name
  float left = 0, top = 0, width = 200;
  int value = 50;
  Color trackColor{200, 200, 200, 255};
  Color fillColor{0, 122, 255, 255};
  Color knobColor{255, 255, 255, 255};
  std::function<void(const SliderEvent&)> listener;
};

class Slider : public Group {
 public:
  std::string id;
  std::function<void(const SliderEvent&)> listener;
  int value() const { return value_; }
  // Moves the knob without telling the listener (the game setting it from a preference).
  void setValue(int v);
  float trackWidth() const { return w_; }
  // The x (content) where the knob would stand for a value: for tests and scripts.
  float contentXFor(int v) const;

 private:
  template <class W, class O>
  friend Ref<W> makeWidget(Group*, O&);
  void build(SliderOptions& o);
  bool handle(const TouchEvent& ev);
  int valueAt(float cx, float cy) const;
  Ref<RectObject> track_, fill_;
  Ref<CircleObject> knob_;
  float w_ = 0;
  int value_ = 0;
  bool dragging_ = false;
};

inline constexpr float kSliderHeight = 30;
Ref<Slider> newSlider(Group* parent, SliderOptions options);

}  // namespace pf
