// One-shot and repeating timers and value transitions, all driven by the one
// clock. The frame loop calls updateTimers() once per frame; callbacks run there,
// on the main thread, in the order they fall due.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/display.h"

namespace pf {

using TimerId = int64_t;

// Calls fn after delayMs, `iterations` times (0 repeats for ever). A delay shorter
// than one frame fires once per frame. Returns an id for cancelTimer.
TimerId performWithDelay(double delayMs, std::function<void()> fn, int iterations = 1);
bool cancelTimer(TimerId id);
bool timerActive(TimerId id);

// Easing of a transition's progress 0..1.
enum class Easing { Linear, OutQuad, InQuad, InOutQuad };

// Targets of a display-object transition; unset fields stay as they are.
struct TransitionSpec {
  double timeMs = 500;
  double delayMs = 0;
  Easing easing = Easing::Linear;
  std::optional<float> alpha, x, y, xScale, yScale, rotation, width, height;
  std::function<void()> onComplete;
};

using TransitionId = int64_t;

// Moves the object's properties from their values at the start to the targets.
// A removed object ends its transition silently (no completion).
TransitionId transitionTo(const Ref<DisplayObject>& obj, TransitionSpec params);
// A value transition: calls set(v) every frame from `from` to `to` (volume fades).
TransitionId tweenValue(double from, double to, double timeMs, std::function<void(double)> set,
                        std::function<void()> onComplete = {}, Easing easing = Easing::Linear);
bool cancelTransition(TransitionId id);
// Cancels every transition of this object.
void cancelTransitionsOf(const DisplayObject* obj);

// Runs every timer and transition that is due at the clock's current time.
void updateTimers();
// Drops every timer and transition (tests, and leaving the game).
void resetTimers();
size_t activeTimerCount();

}  // namespace pf
