// The bounded texture caches: what is dropped first, what is never dropped, and
// that a long run of changing texts keeps the renderer's caches within bounds.
#include <gtest/gtest.h>

#include "platform/texture_cache.h"
#include "render_fixture.h"

namespace {

struct Entry : pf::CachedTexture {};

Entry sized(size_t bytes, int64_t lastUsed) {
  Entry e;
  e.bytes = bytes;
  e.lastUsed = lastUsed;
  return e;
}

TEST(TextureCache, TrimDropsTheLeastRecentlyUsedUntilWithinBudget) {
  pf::TextureCache<Entry> cache({100});
  cache.insert("old", sized(40, 1));
  cache.insert("middle", sized(40, 5));
  cache.insert("new", sized(40, 9));
  EXPECT_TRUE(cache.overBudget());
  cache.trim(20);
  EXPECT_EQ(cache.find("old"), nullptr);
  EXPECT_NE(cache.find("middle"), nullptr);
  EXPECT_NE(cache.find("new"), nullptr);
  EXPECT_EQ(cache.bytes(), 80u);
  EXPECT_FALSE(cache.overBudget());
}

TEST(TextureCache, EntriesDrawnJustNowStayEvenOverBudget) {
  // A screen that needs more than the budget must not reload its pictures each frame.
  pf::TextureCache<Entry> cache({50});
  cache.insert("a", sized(40, 10));
  cache.insert("b", sized(40, 10));
  cache.insert("c", sized(40, 3));
  std::vector<size_t> dropped;
  cache.trim(10, [&](const Entry& e) { dropped.push_back(e.bytes); });
  EXPECT_EQ(dropped.size(), 1u);
  EXPECT_EQ(cache.find("c"), nullptr);
  EXPECT_EQ(cache.size(), 2u);
}

TEST(TextureCache, IdleEntriesGoWhateverTheBudget) {
  pf::TextureCache<Entry>::Limits limits;
  limits.maxIdleFrames = 90;
  pf::TextureCache<Entry> cache(limits);
  cache.insert("idle", sized(1, 0));
  cache.insert("recent", sized(1, 50));
  cache.trim(100);
  EXPECT_EQ(cache.find("idle"), nullptr);
  EXPECT_NE(cache.find("recent"), nullptr);
}

TEST(TextureCache, ReplacingAndResizingKeepTheByteCountTrue) {
  pf::TextureCache<Entry> cache({1000});
  cache.insert("k", sized(300, 1));
  cache.insert("k", sized(200, 2));
  EXPECT_EQ(cache.bytes(), 200u);
  Entry& e = cache.slot("other");
  cache.setBytes(e, 50);
  EXPECT_EQ(cache.bytes(), 250u);
  cache.eraseIf([](const Entry& x) { return x.bytes == 200; });
  EXPECT_EQ(cache.bytes(), 50u);
  EXPECT_EQ(cache.size(), 1u);
}

using rendertest::DrawingTest;

TEST_F(DrawingTest, AClockTextChangingEveryFrameKeepsTheTextCacheSmall) {
  pf::SoftwareCanvas canvas(640, 960, true);
  auto clock = pf::newText(nullptr, "0", 10, 10, "CenturyGothic", 14);
  clock->setFillColor(255, 255, 255);
  size_t most = 0;
  for (int frame = 0; frame < 600; ++frame) {
    clock->setText("Lap time 1:" + std::to_string(10000 + frame));
    canvas.renderer().drawStage();
    most = std::max(most, canvas.renderer().cachedTextureCount());
  }
  // Three seconds of texts at most, not one texture for every text ever shown.
  EXPECT_LE(most, 130u);
  EXPECT_LT(canvas.renderer().cachedTextureBytes(), size_t(8) << 20);
}

}  // namespace
