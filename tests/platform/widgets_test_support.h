// A clean engine for each input, widget and timer test: empty stage, no touches,
// timers, alerts or overlays, the clock at zero, and helpers to drive frames and
// fingers.
#pragma once
#include <gtest/gtest.h>

#include "platform/alert.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/timers.h"
#include "platform/toast.h"
#include "platform/widgets.h"
#include "platform/widgets_alert.h"

namespace pftest {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { resetAll(); }
  void TearDown() override { resetAll(); }

  static void resetAll() {
    pf::setLogQuiet(true);
    pf::clearAlerts();
    pf::resetWidgets();
    pf::resetStage();
    pf::stage().onTouch = nullptr;  // a catch-all handler a test put on the stage
    pf::stage().onTap = nullptr;
    pf::resetInput();
    pf::resetTimers();
    pf::clock().reset(0);
  }

  // Advances the clock by whole frames, running timers each frame as the loop does.
  static void frames(int n) {
    for (int i = 0; i < n; ++i) {
      pf::clock().advance(pf::kFrameMs);
      pf::clock().countFrame();
      pf::updateTimers();
    }
  }
  static void runMs(double ms) { frames(static_cast<int>(ms / pf::kFrameMs) + 1); }

  // A drag from one point to another in a few moved steps.
  static void drag(float x0, float y0, float x1, float y1, int steps = 4, int id = 0, bool release = true) {
    pf::injectTouch(pf::TouchPhase::Began, x0, y0, id);
    for (int i = 1; i <= steps; ++i)
      pf::injectTouch(pf::TouchPhase::Moved, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, id);
    if (release) pf::injectTouch(pf::TouchPhase::Ended, x1, y1, id);
  }
};

}  // namespace pftest
