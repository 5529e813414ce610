/*
 * Keeps the open alerts and every alert shown since the last clear in two lists, and refreshes the
 * view whenever the open list changes.
 */
#include "platform/alert.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/widgets_alert.h"

namespace pf {
namespace {
std::vector<AlertRecord> open;
std::vector<AlertRecord> history;
int nextId = 1;
}  // namespace

int showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
              std::function<void(int)> onChoice) {
  if (buttons.empty()) buttons.push_back("OK");
  AlertRecord rec{nextId++, title, message, std::move(buttons), std::move(onChoice)};
  log("ALERT: " + title + ": " + message);
  history.push_back(rec);
  open.push_back(std::move(rec));
  int id = open.back().id;
  refreshAlertView();
  return id;
}

bool pressAlertButton(int id, int button) {
  auto it = std::find_if(open.begin(), open.end(), [id](const AlertRecord& a) { return a.id == id; });
  if (it == open.end() || button < 1 || button > static_cast<int>(it->buttons.size())) return false;
  // Taken out before the erase destroys the record, and called last, once the iterator is no
  // longer needed, so the callback may itself show or clear alerts. A press on an id that is
  // already closed, or button 0, returns false above and runs nothing.
  auto callback = std::move(it->onChoice);
  open.erase(it);
  refreshAlertView();
  if (callback) callback(button);
  return true;
}

const std::vector<AlertRecord>& openAlerts() { return open; }
const std::vector<AlertRecord>& alertHistory() { return history; }

void clearAlerts() {
  open.clear();
  history.clear();
  refreshAlertView();
}

}  // namespace pf
