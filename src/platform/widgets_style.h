// Shared look of the engine's own widgets (alerts, toast, text field, picker):
// font names and a few colours, settable once by the game so native-style parts
// match its faces.
#pragma once
#include <string>

#include "platform/display.h"

namespace pf {

struct WidgetStyle {
  std::string font = "CenturyGothic";
  std::string boldFont = "CenturyGothic-Bold";
  Color text{0, 0, 0, 255};
  Color accent{0, 122, 255, 255};       // alert buttons, caret, selected picker row
  Color selection{180, 213, 255, 255};  // selected text in a text field
};
WidgetStyle& widgetStyle();

// Makes a widget on top of its parent (the stage when none) and builds it from its
// options; each widget class befriends it for its private build().
template <class W, class Options>
Ref<W> makeWidget(Group* parent, Options& options) {
  auto w = std::make_shared<W>();
  (parent ? parent : &stage())->insert(std::static_pointer_cast<DisplayObject>(w));
  w->build(options);
  return Ref<W>(w);
}

// What every widget with an id and a listener takes from its options: the id (also
// its name, for scripts), the listener and its top-left corner.
template <class W, class Options>
void takeCommonOptions(W& w, Options& o) {
  w.id = o.id;
  w.name = o.id;
  w.listener = std::move(o.listener);
  w.x = o.left;
  w.y = o.top;
}

// An invisible rectangle that still takes touches: the touch area of a widget.
Ref<RectObject> newTouchArea(Group* parent, float left, float top, float w, float h);

// Moves the engine's overlay layers (alert, toast, network indicator) back on top
// of the stage; they do it themselves whenever they change and once a frame while shown.
void raiseOverlays();

}  // namespace pf
