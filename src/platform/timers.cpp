/*
 * Runs delayed callbacks and gradual value changes from the shared clock, with no thread of its
 * own: nothing happens until updateTimers() is called. Starting a timer or transition only stores
 * an entry in one of two maps, and the returned id is its key. Each update fires the due timers
 * first, then moves the transitions, so a transition started by a timer callback is already looked
 * at in that same update. Both passes work from lists of ids and look each one up again, because
 * callbacks may change the maps.
 */
#include "platform/timers.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/clock.h"

namespace pf {
namespace {

struct Timer {
  double dueMs;
  double delayMs;
  int remaining;  // 0: for ever
  std::function<void()> fn;
};

struct Transition {
  std::weak_ptr<DisplayObject> target;  // empty for value tweens
  bool hasTarget = false;
  // Only compared by cancelTransitionsOf(), never followed; access to the object goes through the
  // weak pointer.
  const DisplayObject* raw = nullptr;
  double startMs = 0;  // start after the delay
  TransitionSpec params;
  bool started = false;
  // Values at the start.
  float from[8]{};
  // Value tween.
  double vFrom = 0, vTo = 0;
  std::function<void(double)> set;
};

std::map<TimerId, Timer> timers;
std::map<TransitionId, Transition> transitions;
// Shared by both maps. Starting at 1 leaves 0 free for transitionTo() to return when its target is
// gone.
int64_t nextId = 1;

// Maps progress 0..1 to eased progress with the same ends. At t = 0.25, InQuad gives 0.0625,
// OutQuad 0.4375 and InOutQuad 0.125; the two halves of InOutQuad meet at 0.5.
double ease(Easing e, double t) {
  switch (e) {
    case Easing::Linear: return t;
    case Easing::OutQuad: return t * (2 - t);
    case Easing::InQuad: return t * t;
    case Easing::InOutQuad: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
  }
  return t;
}

// Paired by index with kProps and with Transition::from, so the order and the length of 8 must
// change together in all three.
std::optional<float> TransitionSpec::*const kFields[8] = {&TransitionSpec::alpha,   &TransitionSpec::x,
                                                           &TransitionSpec::y,       &TransitionSpec::xScale,
                                                           &TransitionSpec::yScale,  &TransitionSpec::rotation,
                                                           &TransitionSpec::width,   &TransitionSpec::height};
float DisplayObject::*const kProps[8] = {&DisplayObject::alpha,  &DisplayObject::x,        &DisplayObject::y,
                                         &DisplayObject::xScale, &DisplayObject::yScale,   &DisplayObject::rotation,
                                         &DisplayObject::width,  &DisplayObject::height};

}  // namespace

TimerId performWithDelay(double delayMs, std::function<void()> fn, int iterations) {
  TimerId id = nextId++;
  timers[id] = Timer{clock().nowMs() + delayMs, delayMs, iterations, std::move(fn)};
  return id;
}

bool cancelTimer(TimerId id) { return timers.erase(id) > 0; }
bool timerActive(TimerId id) { return timers.count(id) > 0; }

TransitionId transitionTo(const Ref<DisplayObject>& obj, TransitionSpec params) {
  auto target = obj.lock();
  if (!target) return 0;
  TransitionId id = nextId++;
  Transition t;
  t.target = target;
  t.hasTarget = true;
  t.raw = target.get();
  t.startMs = clock().nowMs() + params.delayMs;
  t.params = std::move(params);
  transitions[id] = std::move(t);
  return id;
}

// Leaves hasTarget false, which sends updateTimers() to the setter instead of an object's fields.
TransitionId tweenValue(double from, double to, double timeMs, std::function<void(double)> set,
                        std::function<void()> onComplete, Easing easing) {
  TransitionId id = nextId++;
  Transition t;
  t.startMs = clock().nowMs();
  t.params.timeMs = timeMs;
  t.params.easing = easing;
  t.params.onComplete = std::move(onComplete);
  t.vFrom = from;
  t.vTo = to;
  t.set = std::move(set);
  transitions[id] = std::move(t);
  return id;
}

bool cancelTransition(TransitionId id) { return transitions.erase(id) > 0; }

void cancelTransitionsOf(const DisplayObject* obj) {
  std::erase_if(transitions, [obj](const auto& kv) { return kv.second.hasTarget && kv.second.raw == obj; });
}

void updateTimers() {
  const double now = clock().nowMs();
  // Timers: collect what is due first, since callbacks may add or cancel timers.
  std::vector<std::pair<double, TimerId>> due;
  for (auto& [id, t] : timers)
    if (t.dueMs <= now + 1e-6) due.push_back({t.dueMs, id});
  // Earliest due time first; equal times run in order of creation, as ids rise.
  std::sort(due.begin(), due.end());
  for (auto& [when, id] : due) {
    auto it = timers.find(id);
    // An earlier callback in this pass may have cancelled it.
    if (it == timers.end()) continue;
    // A copy, since the map entry may be erased below or by the callback itself.
    auto fn = it->second.fn;
    if (it->second.remaining == 1) {
      timers.erase(it);
    } else {
      if (it->second.remaining > 1) --it->second.remaining;
      // Never fire more than once a frame, however short the delay.
      it->second.dueMs = std::max(it->second.dueMs + it->second.delayMs, now + 1e-3);
    }
    if (fn) fn();
  }

  std::vector<TransitionId> ids;
  ids.reserve(transitions.size());
  for (auto& [id, t] : transitions) ids.push_back(id);
  for (TransitionId id : ids) {
    auto it = transitions.find(id);
    if (it == transitions.end()) continue;
    Transition& t = it->second;
    if (now < t.startMs) continue;
    // A time of zero or less finishes at once and avoids the division. With start 1000 and time
    // 400, a clock of 1100 gives 0.25.
    double p = t.params.timeMs <= 0 ? 1.0 : std::clamp((now - t.startMs) / t.params.timeMs, 0.0, 1.0);
    double e = ease(t.params.easing, p);
    if (t.hasTarget) {
      auto obj = t.target.lock();
      // A target that is gone ends the transition without calling onComplete.
      if (!obj || obj->isRemoved()) {
        transitions.erase(it);
        continue;
      }
      // Start values are taken at the first step after the delay, so changes made to the object
      // while waiting are kept as the starting point.
      if (!t.started) {
        for (int i = 0; i < 8; ++i) t.from[i] = (*obj).*kProps[i];
        t.started = true;
      }
      for (int i = 0; i < 8; ++i) {
        const auto& target = t.params.*kFields[i];
        // Fields left unset in the spec are not written. From 10 to 50 at e = 0.25 gives 20.
        if (target) (*obj).*kProps[i] = static_cast<float>(t.from[i] + (*target - t.from[i]) * e);
      }
    } else if (t.set) {
      t.set(t.vFrom + (t.vTo - t.vFrom) * e);
    }
    if (p >= 1.0) {
      // Moved out before the erase destroys it. The entry is gone when the callback runs, so it
      // can start a follow-up.
      auto done = std::move(t.params.onComplete);
      transitions.erase(id);
      if (done) done();
    }
  }
}

// Drops everything without calling onComplete. The id counter runs on, so an old id cannot match a
// newer entry.
void resetTimers() {
  timers.clear();
  transitions.clear();
}

size_t activeTimerCount() { return timers.size() + transitions.size(); }

}  // namespace pf
