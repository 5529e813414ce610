/*
 * Holds the single game clock, started from the wall-clock reading on first use, and supplies
 * system time, whose wall reading a test can replace.
 */
#include "platform/clock.h"

#include <atomic>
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

namespace {
std::atomic<bool> wallClockSet{false};
std::atomic<int64_t> wallClockReading{0};
}  // namespace

int64_t systemUnixSeconds() {
  if (wallClockSet.load()) return wallClockReading.load();
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

double steadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void setSystemClockForTests(std::optional<int64_t> unixSeconds) {
  // Stored before the flag, so a thread that sees the flag newly raised also gets the new reading.
  wallClockReading = unixSeconds.value_or(0);
  wallClockSet = unixSeconds.has_value();
}

}  // namespace pf
