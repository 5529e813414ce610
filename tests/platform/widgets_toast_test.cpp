// The toast and the network indicator: shown, above the game, never in the way.
#include "widgets_test_support.h"

using namespace pf;

namespace {

using ToastTest = pftest::EngineTest;

// Shows toasts and the network indicator, runs the clock, and finds them again on the stage by
// name. What is on the stage is compared with what currentToast() and networkActivityIndicator()
// report.
TEST_F(ToastTest, ToastShowsForItsTimeThenGoes) {
  showToast("New best start: 0.21s", 1000);
  EXPECT_EQ(currentToast(), "New best start: 0.21s");
  ASSERT_NE(findByName("Toast"), nullptr);
  runMs(800);
  EXPECT_LT(findByName("Toast")->alpha, 1.0f);  // fading
  runMs(300);
  EXPECT_EQ(currentToast(), "");
  EXPECT_EQ(findByName("Toast"), nullptr);
  EXPECT_EQ(toastHistory().size(), 1u);
}

TEST_F(ToastTest, NewToastReplacesTheOldOne) {
  showToast("one", 1000);
  runMs(900);
  showToast("two", 1000);
  // About 1430 ms after "one" was shown, past its 1000, so its expiry must not take "two" away.
  runMs(500);
  EXPECT_EQ(currentToast(), "two");
  int toasts = 0;
  forEachObject(stage(), [&](DisplayObject& o) { toasts += o.name == "Toast"; });
  EXPECT_EQ(toasts, 1);
}

TEST_F(ToastTest, ToastStaysOnTopButLetsTouchesThrough) {
  showToast("hello", 2000);
  auto button = newRect(nullptr, 0, 0, 320, 480);
  int touches = 0;
  button->onTouch = [&](const TouchEvent&) { return ++touches, true; };
  // The rectangle was added later and covers the toast until a frame puts the toast back on top.
  frames(1);
  EXPECT_EQ(stage().child(stage().numChildren())->name, "Toast");
  Box b = findByName("Toast")->contentBounds();
  injectTap(b.x + b.w / 2, b.y + b.h / 2);
  // Began and ended.
  EXPECT_EQ(touches, 2);
}

TEST_F(ToastTest, NetworkIndicatorShowsWhileOn) {
  setNetworkActivityIndicator(true);
  setNetworkActivityIndicator(true);
  EXPECT_TRUE(networkActivityIndicator());
  frames(3);
  EXPECT_NE(findByName("NetworkActivity")->rotation, 0.0f);
  // Switching on twice is not counted, so one switch off is enough.
  setNetworkActivityIndicator(false);
  EXPECT_FALSE(networkActivityIndicator());
  EXPECT_EQ(findByName("NetworkActivity"), nullptr);
}

}  // namespace
