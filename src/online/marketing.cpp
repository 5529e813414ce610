/*
 * Stubs that contact no service: each returns at once, with true where it has a result, and
 * ignores the event name, fields or reason passed in.
 */
#include "online/marketing.h"

#include "platform/log.h"

namespace kv {

bool gravAuth() {
  pf::log("gravAuth called");
  return true;
}

bool gravStartSession() {
  pf::log("CALLED gravStartSession");
  return true;
}

void gravStopSession() {}

bool gravAddEvent(const std::string&, const nlohmann::json&) { return true; }

bool shForeground() {
  pf::log("CALLED shForeground() INSIDE");
  return true;
}

bool shBackground(const std::string&) {
  pf::log("CALLED shBackground() INSIDE");
  return true;
}

}  // namespace kv
