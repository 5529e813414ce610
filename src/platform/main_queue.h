// Work handed to the main thread. Audio completions, HTTP replies and other
// callbacks from worker threads are queued here and run by the frame loop between
// frames, so game code only ever runs on the main thread.
#pragma once
#include <cstddef>
#include <functional>

namespace pf {

// Queues fn to run on the main thread at the next drainMainQueue(). Safe from any thread.
void postToMain(std::function<void()> fn);

// Runs every queued callback in the order posted; the frame loop calls it once a
// frame. Callbacks posted while draining wait for the next drain, so a callback
// that re-posts itself cannot starve the frame. Returns how many ran.
size_t drainMainQueue();

// Callbacks waiting now (tests).
size_t pendingMainCallbacks();

// Drops every queued callback unrun (tests, and leaving the game).
void clearMainQueue();

}  // namespace pf
