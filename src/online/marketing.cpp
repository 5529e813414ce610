#include "online/marketing.h"

#include "platform/log.h"

namespace kv {

bool gravAuth() {
  pf::log("gravAuth called");
  return true;
}

bool gravAddEvent(const std::string&, const nlohmann::json&) { return true; }

bool marketingOnSystemEvent(const std::string&) { return true; }

}  // namespace kv
