// Push buttons: a default and a pressed ("over") look, an optional label, and
// callbacks. The pressed look shows while the finger is down on the button; the
// release callback runs when the touch ends on it. Inside a scroll view a drag that
// starts on a button is handed to the scroll view (the button sees "cancelled").
#pragma once
#include <functional>
#include <string>

#include "platform/display.h"
#include "platform/widgets_style.h"

namespace pf {

class Button;

struct ButtonEvent {
  TouchPhase phase = TouchPhase::Began;
  float x = 0, y = 0;  // content coordinates
  int touchId = 0;
  bool inside = true;  // the finger is over the button now
  Button* target = nullptr;
};

struct ButtonOptions {
  std::string id;  // also the button's name, so scripts can tap it
  float left = 0, top = 0, width = 100, height = 40;
  std::string label;
  std::string font;      // empty: the widget style's bold font
  float fontSize = 16;
  Color labelColor{0, 0, 0, 255};
  Color labelOverColor{0, 0, 0, 255};
  // Looks, in order of preference: display objects given here (moved into the
  // button and centred on it), image files (resource paths), or rectangles.
  Ref<DisplayObject> defaultView, overView;
  std::string defaultFile, overFile;
  Color fillDefault{255, 255, 255, 255};
  Color fillOver{200, 200, 200, 255};
  Color strokeColor{0, 0, 0, 0};
  float strokeWidth = 0;
  float cornerRadius = 0;
  bool enabled = true;
  // Runs when a touch that began on the button ends on it.
  std::function<void(const ButtonEvent&)> onRelease;
  // Sees every phase (before onRelease); its result is not needed: buttons always
  // swallow their touches so nothing beneath reacts.
  std::function<void(const ButtonEvent&)> onEvent;
};

class Button : public Group {
 public:
  void setLabel(const std::string& text);
  std::string label() const;
  Ref<TextObject> labelText() const { return label_; }
  // A disabled button swallows touches without reacting and keeps its default look.
  void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }
  bool isPressed() const { return pressed_; }
  float buttonWidth() const { return w_; }
  float buttonHeight() const { return h_; }
  Ref<DisplayObject> defaultView() const { return default_; }
  Ref<DisplayObject> overView() const { return over_; }
  std::function<void(const ButtonEvent&)> onRelease, onEvent;

 private:
  template <class W, class O>
  friend Ref<W> makeWidget(Group*, O&);
  void build(ButtonOptions& o);
  bool handle(const TouchEvent& ev);
  void showPressed(bool on);
  bool contains(float cx, float cy) const;
  Ref<DisplayObject> default_, over_;
  Ref<TextObject> label_;
  Color labelColor_, labelOverColor_;
  float w_ = 0, h_ = 0;
  bool enabled_ = true, pressed_ = false, tracking_ = false;
};

Ref<Button> newButton(Group* parent, ButtonOptions options);

}  // namespace pf
