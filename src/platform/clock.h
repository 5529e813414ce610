// The one clock. Timers, transitions, sprite animation and the frame counter all
// read it; game code never asks the system for the time. Windowed it follows real
// time; headless the frame loop advances it exactly 1/30 s per frame.
#pragma once
#include <cstdint>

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

// Reads the system clock once, for seeding and the clock's start; only the frame loop calls it.
int64_t systemUnixSeconds();

inline constexpr int kFramesPerSecond = 30;
inline constexpr double kFrameMs = 1000.0 / kFramesPerSecond;

}  // namespace pf
