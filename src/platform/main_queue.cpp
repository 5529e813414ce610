#include "platform/main_queue.h"

#include <deque>
#include <mutex>
#include <utility>

namespace pf {
namespace {

struct Queue {
  std::mutex mutex;
  std::deque<std::function<void()>> items;
};

// Never destroyed: a worker thread may still post while the program exits.
Queue& q() {
  static Queue* queue = new Queue;
  return *queue;
}

}  // namespace

void postToMain(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> lock(q().mutex);
  q().items.push_back(std::move(fn));
}

size_t drainMainQueue() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(q().mutex);
    batch.swap(q().items);
  }
  // Run outside the lock: a callback may post again or block on a worker that posts.
  for (auto& fn : batch) fn();
  return batch.size();
}

size_t pendingMainCallbacks() {
  std::lock_guard<std::mutex> lock(q().mutex);
  return q().items.size();
}

void clearMainQueue() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(q().mutex);
    dropped.swap(q().items);
  }
  // Destroyed outside the lock in case a captured object posts from its destructor.
}

}  // namespace pf
