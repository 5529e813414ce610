// Touches, taps, keys and typed text. The frame loop (and the headless script
// runner) feed raw input here in content coordinates; this module finds the object
// under the finger, honours per-touch focus and key listeners, and keeps open
// alerts in front of everything else.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/display.h"

namespace pf {

// A finger (or the mouse, id 0) went down, moved, lifted or was cancelled at a
// point in content coordinates.
void injectTouch(TouchPhase phase, float contentX, float contentY, int touchId = 0);
// A key went down or up. Names: "back" ("escape" is delivered as "back"),
// "return", "backspace", "tab", "left", "right", "up", "down", letters "a".."z".
void injectKey(const std::string& keyName, bool down);
// Typed text (UTF-8) for whichever text field has the keyboard.
void injectText(const std::string& utf8);

}  // namespace pf
