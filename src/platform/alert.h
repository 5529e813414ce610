// Native-style alerts: a titled message with one or more buttons, drawn above
// everything on the stage. Showing one never blocks the frame loop; the choice
// arrives later through the callback (button index from 1).
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace pf {

struct AlertRecord {
  int id = 0;
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
  std::function<void(int button)> onChoice;
};

// Shows an alert; returns its id. With no buttons given, one "OK" is used.
int showAlert(const std::string& title, const std::string& message,
              std::vector<std::string> buttons = {}, std::function<void(int)> onChoice = {});

// Presses a button of an open alert (what a tap on it does); closes the alert.
bool pressAlertButton(int id, int button);

// Alerts that are open now, oldest first (for tests and scripts).
const std::vector<AlertRecord>& openAlerts();

// Every alert shown since the last clear (tests assert on these).
const std::vector<AlertRecord>& alertHistory();
void clearAlerts();

}  // namespace pf
