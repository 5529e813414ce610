// Short-lived status overlays that never take touches: the toast (a message near
// the bottom of the screen that fades away) and the network activity indicator (a
// small spinner in the top right corner while the game says the network is busy).
#pragma once
#include <string>
#include <vector>

namespace pf {

// Shows text for ms milliseconds (the last 300 ms fading), replacing any toast on
// screen. Also logged as "TOAST: " + text.
void showToast(const std::string& text, double ms = 2000);
// The toast on screen now ("" when none), and every toast since the last reset.
std::string currentToast();
const std::vector<std::string>& toastHistory();

void setNetworkActivityIndicator(bool on);
bool networkActivityIndicator();

// Removes both and forgets the history (tests).
void resetToast();

}  // namespace pf
