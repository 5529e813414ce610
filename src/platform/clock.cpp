#include "platform/clock.h"

#include <chrono>

namespace pf {

Clock& clock() {
  static Clock theClock = [] {
    Clock c;
    c.reset(systemUnixSeconds());
    return c;
  }();
  return theClock;
}

int64_t systemUnixSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace pf
