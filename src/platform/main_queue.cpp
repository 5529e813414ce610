#include "platform/main_queue.h"

#include <deque>
#include <mutex>
#include <utility>

namespace pf {
namespace {

std::mutex queueMutex;
std::deque<std::function<void()>> queue;

}  // namespace

void postToMain(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> lock(queueMutex);
  queue.push_back(std::move(fn));
}

size_t drainMainQueue() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(queueMutex);
    batch.swap(queue);
  }
  // Run outside the lock: a callback may post again or block on a worker that posts.
  for (auto& fn : batch) fn();
  return batch.size();
}

size_t pendingMainCallbacks() {
  std::lock_guard<std::mutex> lock(queueMutex);
  return queue.size();
}

void clearMainQueue() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(queueMutex);
    dropped.swap(queue);
  }
  // Destroyed outside the lock in case a captured object posts from its destructor.
}

}  // namespace pf
