/*
 * Checks that callbacks posted from any thread wait in one global queue until drainMainQueue runs
 * them on the calling thread, which is why each test clears the queue first.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/main_queue.h"

namespace {

TEST(MainQueue, RunsPostsFromOtherThreadsOnlyWhenDrainedInOrder) {
  pf::clearMainQueue();
  std::vector<int> order;
  std::thread::id ranOn;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      pf::postToMain([&order, &ranOn, i] {
        order.push_back(i);
        ranOn = std::this_thread::get_id();
      });
  });
  worker.join();
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(pf::pendingMainCallbacks(), 3u);
  EXPECT_EQ(pf::drainMainQueue(), 3u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(MainQueue, PostFromACallbackWaitsForTheNextDrain) {
  pf::clearMainQueue();
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    // A drain must stop at the callbacks queued when it began; running this new one too would loop
    // forever.
    pf::postToMain(again);
  };
  pf::postToMain(again);
  EXPECT_EQ(pf::drainMainQueue(), 1u);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(pf::drainMainQueue(), 1u);
  EXPECT_EQ(runs, 2);
  pf::clearMainQueue();
  EXPECT_EQ(pf::drainMainQueue(), 0u);
}

TEST(MainQueue, ManyThreadsLoseNothing) {
  pf::clearMainQueue();
  // A plain int is enough: the workers just post, and all 8 x 500 increments run here, after the
  // joins.
  int total = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) pf::postToMain([&total] { ++total; });
    });
  for (auto& t : threads) t.join();
  pf::drainMainQueue();
  EXPECT_EQ(total, 4000);
}

}  // namespace
