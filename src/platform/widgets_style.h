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

// Moves the engine's overlay layers (alert, toast, network indicator) back on top
// of the stage; they do it themselves whenever they change and once a frame while shown.
void raiseOverlays();

}  // namespace pf
