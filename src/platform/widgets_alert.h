// The drawn form of the alerts of alert.h: a dim layer over the whole screen that
// swallows every touch, and a box with the title, the message and the buttons,
// above everything. The newest open alert shows; pressing one of its buttons calls
// pressAlertButton. alert.cpp keeps the view in step; input routes to it.
#pragma once
#include "platform/display.h"

namespace pf {

struct KeyEvent;

// The layer while an alert is open (touches go only there), else nullptr.
Group* alertLayer();
// Keys while an alert is open: "return" presses the only button of a one-button
// alert; every key is swallowed so nothing beneath reacts.
bool alertKey(const KeyEvent& ev);
// Rebuilds the view from openAlerts(); alert.cpp calls it after every change.
void refreshAlertView();
void resetAlertView();

}  // namespace pf
