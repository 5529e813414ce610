// Drawn alerts: above everything, the only thing touches reach, pressed by a tap.
#include <string>
#include <vector>

#include "widgets_test_support.h"

using namespace pf;

namespace {

using AlertView = pftest::EngineTest;

// Opens alerts over an empty stage and presses them through injected touches and keys, checking
// which callback runs and what the objects beneath hear. centreOf() turns a button's name into the
// point to tap, so the tests do not depend on the alert's layout. An alert must be open before its
// buttons can be looked up, and choosing a button closes it.
Point centreOf(const std::string& name) {
  DisplayObject* o = findByName(name);
  EXPECT_NE(o, nullptr) << name;
  // EXPECT_NE records the failure but does not stop the test, so a missing object must not be
  // dereferenced here.
  if (!o) return {};
  Box b = o->contentBounds();
  return {b.x + b.w / 2, b.y + b.h / 2};
}

TEST_F(AlertView, TappingAButtonChoosesItAndClosesTheAlert) {
  std::vector<int> chosen;
  showAlert("Quit", "Leave the race?", {"Cancel", "OK"}, [&](int b) { chosen.push_back(b); });
  ASSERT_NE(alertLayer(), nullptr);
  Point ok = centreOf("AlertButton2");
  injectTap(ok.x, ok.y);
  // Button numbers count from 1, in the order the labels were given.
  EXPECT_EQ(chosen, std::vector<int>{2});
  EXPECT_TRUE(openAlerts().empty());
  EXPECT_EQ(findByName("AlertLayer"), nullptr);
}

TEST_F(AlertView, WhileOpenNothingBeneathHearsTouchesOrKeys) {
  int beneath = 0;
  showAlert("Database Error", "Disk full");
  // Made after the alert, so it lies above it in the stage until the next frame.
  auto later = newRect(nullptr, 0, 0, 320, 480);
  // The comma expression counts the call and then reports the touch as handled.
  later->onTouch = [&](const TouchEvent&) { return ++beneath, true; };
  later->onTap = [&](const TapEvent&) { return ++beneath, true; };
  addKeyListener([&](const KeyEvent&) { return ++beneath, true; });

  injectTap(5, 5);  // on the dim layer
  injectKey("back", true);
  EXPECT_EQ(beneath, 0);
  EXPECT_EQ(openAlerts().size(), 1u);

  frames(1);  // the alert is put back on top
  // Children count from 1, so the child at numChildren() is the topmost.
  EXPECT_EQ(stage().child(stage().numChildren()), findByName("AlertLayer"));

  EXPECT_TRUE(injectKey("return", true));  // the only button
  EXPECT_TRUE(openAlerts().empty());
  injectTap(5, 5);
  EXPECT_EQ(beneath, 3);  // began, ended and the tap
}

TEST_F(AlertView, NewestAlertShowsFirstAndTheOlderOneFollows) {
  std::vector<std::string> chosen;
  showAlert("First", "one", {"A"}, [&](int) { chosen.push_back("first"); });
  showAlert("Second", "two", {"B"}, [&](int) { chosen.push_back("second"); });
  Point b = centreOf("AlertButton1");
  injectTap(b.x, b.y);
  // The older alert takes over at once, without a frame, and its single button lies at the same
  // point.
  injectTap(b.x, b.y);
  EXPECT_EQ(chosen, (std::vector<std::string>{"second", "first"}));
}

TEST_F(AlertView, AlertOpeningMidDragCancelsTheDrag) {
  std::vector<std::string> phases;
  auto knob = newRect(nullptr, 0, 0, 50, 50);
  knob->onTouch = [&](const TouchEvent& ev) {
    phases.push_back(phaseName(ev.phase));
    // With focus the knob would get every later phase of this touch. The alert must take that
    // away, so after "cancelled" neither the move nor the end arrives.
    if (ev.phase == TouchPhase::Began) setFocus(ev.target, ev.id);
    return true;
  };
  injectTouch(TouchPhase::Began, 20, 20);
  showAlert("Notification", "Hello");
  injectTouch(TouchPhase::Moved, 30, 20);
  injectTouch(TouchPhase::Ended, 30, 20);
  EXPECT_EQ(phases, (std::vector<std::string>{"began", "cancelled"}));
}

TEST_F(AlertView, ThreeButtonsStackAndEachChoosesItsOwnIndex) {
  for (int want = 1; want <= 3; ++want) {
    SCOPED_TRACE(want);
    int got = 0;
    // The tap closes the alert, so the next round finds only its own buttons by name.
    showAlert("Pick", "", {"One", "Two", "Three"}, [&](int b) { got = b; });
    Point p = centreOf("AlertButton" + std::to_string(want));
    injectTap(p.x, p.y);
    EXPECT_EQ(got, want);
  }
}

}  // namespace
