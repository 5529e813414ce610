// The one clock. Timers, transitions, sprite animation and the frame counter all
// read it; game code never asks the system for the time. Windowed it follows real
// time; headless the frame loop advances it exactly 1/30 s per frame.
#pragma once
#include <cstdint>
#include <optional>

namespace pf {

class Clock {
 public:
  // Milliseconds since the run started.
  double nowMs() const { return nowMs_; }
  // Frames the loop has completed.
  int64_t frame() const { return frame_; }
  // Whole seconds of wall-clock time (Unix epoch); derived from the start time so a
  // headless run sees time pass at its own pace.
  int64_t unixSeconds() const { return startUnix_ + static_cast<int64_t>(nowMs_ / 1000.0); }

  void advance(double ms) { nowMs_ += ms; }
  void countFrame() { ++frame_; }
  void reset(int64_t startUnix) {
    nowMs_ = 0;
    frame_ = 0;
    startUnix_ = startUnix;
  }

 private:
  double nowMs_ = 0;
  int64_t frame_ = 0;
  int64_t startUnix_ = 0;
};

Clock& clock();

// The one reading of the system's wall clock, and the one exception to "never read
// the system clock": the real UTC time now, in whole seconds of the Unix epoch. The
// frame loop starts the clock and seeds from it; what the outside world must see as
// the moment of now (the time a request is signed with, the date a reminder is set
// for) is read here, because the clock above stops while the game is stalled or the
// machine sleeps, and runs ahead headless.
int64_t systemUnixSeconds();
// Tests set what the wall clock reads; nullopt gives the system's reading back.
void setSystemClockForTests(std::optional<int64_t> unixSeconds);

// Real milliseconds from a steady source, for bounding work on another thread
// (a watchdog, never game time).
double steadyMs();

inline constexpr int kFramesPerSecond = 30;
inline constexpr double kFrameMs = 1000.0 / kFramesPerSecond;

}  // namespace pf
