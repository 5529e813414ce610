// Scroll views: dragging, limits and spring back, hand-over from buttons inside,
// animated scrolling.
#include <string>
#include <vector>

#include "widgets_test_support.h"

using namespace pf;

namespace {

class ScrollTest : public pftest::EngineTest {
 protected:
  std::vector<std::string> events;
  Ref<ScrollView> view;

  // A vertical list 100 x 200 at (50, 100) holding ten 50-high rows (500 high).
  void SetUp() override {
    EngineTest::SetUp();
    ScrollViewOptions o;
    o.id = "List";
    o.left = 50;
    o.top = 100;
    o.width = 100;
    o.height = 200;
    o.horizontalScrollDisabled = true;
    o.listener = [this](const ScrollEvent& ev) {
      events.push_back(ev.limitReached ? "limit " + ev.limit : phaseName(ev.phase));
      return true;
    };
    view = newScrollView(nullptr, o);
    for (int i = 0; i < 10; ++i) newRect(view->content(), 0, i * 50.0f, 100, 50);
  }
};

TEST_F(ScrollTest, ContentFollowsTheFingerAndStaysAfterRelease) {
  drag(100, 250, 100, 150);
  EXPECT_FLOAT_EQ(view->getContentPosition().y, -100);
  EXPECT_FLOAT_EQ(view->getContentPosition().x, 0);  // horizontal is off
  runMs(500);
  EXPECT_FLOAT_EQ(view->getContentPosition().y, -100);
  EXPECT_EQ(events.front(), "began");
  EXPECT_EQ(events.back(), "ended");
}

TEST_F(ScrollTest, PullingPastTheTopResistsReportsTheLimitAndSpringsBack) {
  drag(100, 110, 100, 210);  // 100 down from the top
  EXPECT_FLOAT_EQ(view->getContentPosition().y, 50);  // half the pull
  EXPECT_EQ(std::count(events.begin(), events.end(), "limit top"), 1);
  runMs(300);
  EXPECT_FLOAT_EQ(view->getContentPosition().y, 0);

  events.clear();
  drag(100, 295, 100, -100, 8);  // far past the bottom: content is 500, view 200
  EXPECT_FLOAT_EQ(view->getContentPosition().y, -300 - 95 / 2.0f);
  runMs(300);
  EXPECT_FLOAT_EQ(view->getContentPosition().y, -300);
  EXPECT_EQ(std::count(events.begin(), events.end(), "limit bottom"), 1);
}

TEST_F(ScrollTest, DragStartingOnAButtonIsHandedToTheViewOnceItMoves) {
  int released = 0;
  std::vector<std::string> buttonPhases;
  ButtonOptions o;
  o.left = 10;
  o.top = 60;
  o.width = 80;
  o.height = 30;
  o.onRelease = [&](const ButtonEvent&) { ++released; };
  o.onEvent = [&](const ButtonEvent& ev) { buttonPhases.push_back(phaseName(ev.phase)); };
  auto button = newButton(view->content(), o);

  // A small wobble stays with the button.
  drag(100, 175, 100, 175 - kScrollHandOver / 2, 2);
  EXPECT_EQ(released, 1);
  EXPECT_FLOAT_EQ(view->getContentPosition().y, 0);

  // A real drag goes to the view; the button is told it lost the touch.
  buttonPhases.clear();
  drag(100, 175, 100, 115, 6);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(buttonPhases, (std::vector<std::string>{"began", "moved", "cancelled"}));
  EXPECT_FALSE(button->isPressed());
  EXPECT_FLOAT_EQ(view->getContentPosition().y, -60);
}

TEST_F(ScrollTest, SidewaysDragOnASliderInsideAVerticalViewStaysWithTheSlider) {
  SliderOptions so;
  so.left = 0;
  so.top = 10;
  so.width = 100;
  so.value = 0;
  auto slider = newSlider(view->content(), so);
  drag(50, 125, 130, 130);  // mostly sideways
  EXPECT_EQ(slider->value(), 80);
  EXPECT_FLOAT_EQ(view->getContentPosition().y, 0);
}

TEST_F(ScrollTest, TapOnARowInsideTheViewStillArrives) {
  int taps = 0;
  DisplayObject* row = view->content()->child(3);  // rows 100..150 in content, 200..250 on screen
  row->onTap = [&](const TapEvent&) { return ++taps, true; };
  injectTap(100, 225);
  EXPECT_EQ(taps, 1);
}

TEST_F(ScrollTest, ScrollToPositionAnimatesClampsAndCompletes) {
  bool done = false;
  view->scrollToPosition(std::nullopt, -1000, 400, [&] { done = true; });
  frames(2);
  float mid = view->getContentPosition().y;
  EXPECT_LT(mid, 0);
  EXPECT_GT(mid, -300);
  runMs(400);
  EXPECT_FLOAT_EQ(view->getContentPosition().y, -300);
  EXPECT_TRUE(done);

  view->scrollTo(ScrollView::Edge::Top, 0);
  EXPECT_FLOAT_EQ(view->getContentPosition().y, 0);
}

TEST_F(ScrollTest, SnapStartedByTheEndedListenerWins) {
  view->listener = [this](const ScrollEvent& ev) {
    if (ev.phase == TouchPhase::Ended) view->scrollToPosition(std::nullopt, -50, 100);
    return true;
  };
  drag(100, 110, 100, 210);  // overscrolled: the view would spring back to 0
  runMs(300);
  EXPECT_FLOAT_EQ(view->getContentPosition().y, -50);
}

TEST_F(ScrollTest, PaddingAndClippingBoundTheContent) {
  ScrollViewOptions o;
  o.left = 200;  // clear of the fixture's list
  o.top = 0;
  o.width = 100;
  o.height = 100;
  o.topPadding = 20;
  o.bottomPadding = 30;
  o.horizontalScrollDisabled = true;
  auto padded = newScrollView(nullptr, o);
  auto item = newRect(padded->content(), 0, 0, 100, 150);
  EXPECT_FLOAT_EQ(item->contentBounds().y, 20);
  EXPECT_FLOAT_EQ(padded->minContentPosition().y, -100);  // 20 + 150 + 30 - 100
  // Beyond the view's box the item is clipped away and takes no touches.
  item->onTouch = [](const TouchEvent&) { return true; };
  EXPECT_EQ(objectsAt(250, 90).front(), item.get());
  EXPECT_EQ(objectsAt(250, 130).front(), &stage());
}

TEST_F(ScrollTest, WheelScrollsWithinTheLimits) {
  injectWheel(100, 200, 0, -100);
  EXPECT_FLOAT_EQ(view->getContentPosition().y, -300);
  injectWheel(100, 200, 0, 1);
  EXPECT_FLOAT_EQ(view->getContentPosition().y, -270);
}

// A layer that swallows touches over the list (a dialog's dim layer) keeps the
// wheel from it too; a control inside the list does not.
TEST_F(ScrollTest, TheWheelGoesWhereAFingerWouldGo) {
  auto row = newRect(view->content(), 10, 10, 80, 30);
  row->onTouch = [](const TouchEvent&) { return true; };
  injectWheel(50, 25 + 100, 0, -1);
  EXPECT_FLOAT_EQ(view->getContentPosition().y, -30);
  auto blocker = newRect(nullptr, 0, 0, 320, 480);
  blocker->onTouch = [](const TouchEvent&) { return true; };
  injectWheel(100, 200, 0, -1);
  EXPECT_FLOAT_EQ(view->getContentPosition().y, -30);
  blocker.remove();
  injectWheel(100, 200, 0, -1);
  EXPECT_FLOAT_EQ(view->getContentPosition().y, -60);
}

}  // namespace

// A tap by name on a row further down scrolls the list to show it first, as a
// player would, and as little as needed; a row already shown is tapped in place.
TEST_F(ScrollTest, TapByNameOnARowOutOfSightScrollsItIntoViewFirst) {
  std::vector<int> tapped;
  for (int i : {2, 8}) {
    auto row = newRect(view->content(), 10, i * 50.0f + 5, 80, 40);
    row->name = "Row" + std::to_string(i);
    row->onTap = [&tapped, i](const TapEvent&) {
      tapped.push_back(i);
      return true;
    };
  }
  ASSERT_TRUE(tapOn("Row8"));
  // Row 8 spans 405..445 of the content: its bottom meets the view's (200 high).
  EXPECT_FLOAT_EQ(view->getContentPosition().y, -245);
  ASSERT_TRUE(tapOn("Row2"));  // 105..145: above the view now, so its top meets the view's
  EXPECT_FLOAT_EQ(view->getContentPosition().y, -105);
  ASSERT_TRUE(tapOn("Row2"));
  EXPECT_FLOAT_EQ(view->getContentPosition().y, -105);
  EXPECT_EQ(tapped, (std::vector<int>{8, 2, 2}));
}
