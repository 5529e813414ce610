// Touch dispatch: who hears a touch, in which order, and when taps fire.
#include <string>
#include <vector>

#include "widgets_test_support.h"

using namespace pf;

namespace {

// Handlers append to one shared list, and tests compare the whole list. That checks who heard an
// event, in which order, and that nobody else did.
class InputDispatch : public pftest::EngineTest {
 protected:
  std::vector<std::string> heard;

  // A handler that records its name and the phase, and answers `handled`.
  std::function<bool(const TouchEvent&)> recorder(const std::string& who, bool handled) {
    // The name and answer are captured by value, since the handler lives on in the object after
    // this call returns.
    return [this, who, handled](const TouchEvent& ev) {
      heard.push_back(who + ":" + phaseName(ev.phase));
      return handled;
    };
  }
  // Tap entries carry the count, so the second tap of a quick pair on "a" reads "a:tap2".
  std::function<bool(const TapEvent&)> tapRecorder(const std::string& who, bool handled = true) {
    return [this, who, handled](const TapEvent& ev) {
      heard.push_back(who + ":tap" + std::to_string(ev.numTaps));
      return handled;
    };
  }
};

TEST_F(InputDispatch, DeepestFirstThenItsGroupsThenObjectsBeneathThenStage) {
  // The screen holds the rectangle "under" and, above it, the dialog with its button. No handler
  // claims the touch, so it travels the whole way.
  auto screen = newGroup();
  auto under = newRect(screen.get(), 0, 0, 100, 100);
  auto dialog = newGroup(screen.get());
  auto button = newRect(dialog.get(), 10, 10, 50, 50);
  under->onTouch = recorder("under", false);
  dialog->onTouch = recorder("dialog", false);
  screen->onTouch = recorder("screen", false);
  button->onTouch = recorder("button", false);
  stage().onTouch = recorder("stage", false);

  // The point lies in the button, which spans 10 to 60, and in the rectangle beneath. The screen
  // is a parent of both yet hears the touch once, on the way up from the button.
  injectTouch(TouchPhase::Began, 20, 20);
  EXPECT_EQ(heard, (std::vector<std::string>{"button:began", "dialog:began", "screen:began", "under:began",
                                             "stage:began"}));
}

TEST_F(InputDispatch, HandlerReturningTrueStopsTheEvent) {
  auto bottom = newRect(nullptr, 0, 0, 100, 100);
  auto top = newRect(nullptr, 0, 0, 100, 100);
  bottom->onTouch = recorder("bottom", true);
  top->onTouch = recorder("top", true);
  injectTouch(TouchPhase::Began, 50, 50);
  EXPECT_EQ(heard, std::vector<std::string>{"top:began"});

  // The finger is still down from the first part. Nothing took the focus, so the move is
  // hit-tested afresh and now passes through the top rectangle to the bottom one.
  top->onTouch = recorder("top", false);
  heard.clear();
  injectTouch(TouchPhase::Moved, 51, 50);
  EXPECT_EQ(heard, (std::vector<std::string>{"top:moved", "bottom:moved"}));
}

// Which objects take a touch: each case changes the top rectangle, which covers
// a bottom one that always listens.
TEST_F(InputDispatch, HiddenTransparentClippedAndRemovedObjectsAreSkipped) {
  // The change gets both the group and the rectangle, so a case can alter either one before the
  // touch.
  struct Case {
    const char* name;
    std::function<void(Group& holder, RectObject& top)> change;
    bool topHears;
  };
  // Being hit-testable makes up for the object's own hiding or zero alpha, but not for a hidden
  // group above it. The clip box ends at 10, well short of the touch at 50, 50.
  const Case cases[] = {
      {"plain", [](Group&, RectObject&) {}, true},
      {"hidden", [](Group&, RectObject& t) { t.isVisible = false; }, false},
      {"hidden but hit-testable", [](Group&, RectObject& t) { t.isVisible = false; t.isHitTestable = true; }, true},
      {"transparent", [](Group&, RectObject& t) { t.alpha = 0; }, false},
      {"transparent but hit-testable", [](Group&, RectObject& t) { t.alpha = 0; t.isHitTestable = true; }, true},
      {"group transparent", [](Group& g, RectObject&) { g.alpha = 0; }, false},
      {"group hidden", [](Group& g, RectObject&) { g.isVisible = false; }, false},
      {"group hidden, child hit-testable", [](Group& g, RectObject& t) { g.isVisible = false; t.isHitTestable = true; }, false},
      {"clipped away by its group", [](Group& g, RectObject&) { g.clip = Box{0, 0, 10, 10}; }, false},
      {"removed", [](Group&, RectObject& t) { t.removeSelf(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The touch of the previous case was begun and never ended, so each case starts from a clean
    // state.
    resetAll();
    heard.clear();
    auto bottom = newRect(nullptr, 0, 0, 100, 100);
    bottom->onTouch = recorder("bottom", true);
    auto holder = newGroup();
    auto top = newRect(holder.get(), 0, 0, 100, 100);
    top->onTouch = recorder("top", true);
    c.change(*holder, *top);
    injectTouch(TouchPhase::Began, 50, 50);
    // Both handlers return true, so exactly one entry is expected, whichever rectangle wins.
    EXPECT_EQ(heard, std::vector<std::string>{c.topHears ? "top:began" : "bottom:began"});
  }
}

TEST_F(InputDispatch, CirclesTakeTouchesInsideTheirRoundOnly) {
  auto dot = newCircle(nullptr, 50, 50, 20);
  dot->onTouch = recorder("dot", true);
  injectTap(50 + 19, 50);
  // The distance from the centre is about 22.6, more than the radius of 20, while 66 is still
  // within the box that reaches to 70.
  injectTap(50 + 16, 50 + 16);  // inside the box, outside the circle
  EXPECT_EQ(heard, (std::vector<std::string>{"dot:began", "dot:ended"}));
}

TEST_F(InputDispatch, FocusKeepsEveryLaterEventOfThatTouchOnOneObject) {
  auto knob = newRect(nullptr, 0, 0, 40, 40);
  auto other = newRect(nullptr, 100, 0, 40, 40);
  other->onTouch = recorder("other", true);
  knob->onTouch = [this](const TouchEvent& ev) {
    heard.push_back(std::string("knob:") + phaseName(ev.phase));
    // Focus is tied to this finger's id, so it steers the later events of this touch only.
    if (ev.phase == TouchPhase::Began) setFocus(ev.target, ev.id);
    return true;
  };
  injectTouch(TouchPhase::Began, 20, 20);
  injectTouch(TouchPhase::Moved, 120, 20);  // over the other object
  injectTouch(TouchPhase::Ended, 120, 20);
  // The touch is over: the next one is hit-tested again.
  injectTouch(TouchPhase::Began, 120, 20);
  EXPECT_EQ(heard, (std::vector<std::string>{"knob:began", "knob:moved", "knob:ended", "other:began"}));
  // The handler never gives the focus back itself; the end of the touch clears it.
  EXPECT_EQ(focusOf(0), nullptr);
}

TEST_F(InputDispatch, FocusOnARemovedObjectIsDropped) {
  auto knob = newRect(nullptr, 0, 0, 40, 40);
  auto under = newRect(nullptr, 0, 0, 200, 200);
  // The large rectangle was made later and would lie on top; sent to the back, it lets the knob
  // get the first touch and claim the focus.
  under->toBack();
  under->onTouch = recorder("under", true);
  knob->onTouch = [](const TouchEvent& ev) {
    setFocus(ev.target, ev.id);
    return true;
  };
  injectTouch(TouchPhase::Began, 20, 20);
  // The knob goes while it holds the focus. The next move must not reach it and is hit-tested
  // again, which finds the rectangle beneath.
  knob.remove();
  injectTouch(TouchPhase::Moved, 60, 60);
  EXPECT_EQ(focusOf(0), nullptr);
  EXPECT_EQ(heard, std::vector<std::string>{"under:moved"});
}

TEST_F(InputDispatch, TapFiresOnlyForATouchThatStayedPutOnTheSameObject) {
  auto a = newRect(nullptr, 0, 0, 50, 50);
  auto b = newRect(nullptr, 100, 0, 50, 50);
  a->onTap = tapRecorder("a");
  b->onTap = tapRecorder("b");

  injectTap(20, 20);
  // The pause keeps the last tap below from counting as the second of a pair; both entries
  // expected are tap1.
  frames(30);
  drag(20, 20, 20 + kTapSlop * 3, 20);  // moved too far
  drag(20, 20, 120, 20);                // ended on another object
  drag(20, 20, 20 + kTapSlop / 2, 20);  // a little wobble is still a tap
  EXPECT_EQ(heard, (std::vector<std::string>{"a:tap1", "a:tap1"}));
}

TEST_F(InputDispatch, QuickSecondTapOnTheSameObjectCountsAsDoubleTap) {
  auto a = newRect(nullptr, 0, 0, 50, 50);
  // The gap between the rectangles is only 2 wide, so taps at 45 and 55 are close together yet on
  // different objects.
  auto b = newRect(nullptr, 52, 0, 50, 50);
  a->onTap = tapRecorder("a");
  b->onTap = tapRecorder("b");
  injectTap(20, 20);
  frames(3);
  injectTap(22, 20);
  // A long pause closes the pair, so the next tap on the same object counts from one again.
  frames(30);
  injectTap(45, 20);
  frames(3);
  injectTap(55, 20);  // quick and close, but another object
  EXPECT_EQ(heard, (std::vector<std::string>{"a:tap1", "a:tap2", "a:tap1", "b:tap1"}));
}

TEST_F(InputDispatch, ModalLayerSwallowsTapsAndTouchesUntilHidden) {
  auto menuButton = newRect(nullptr, 100, 200, 120, 40);
  menuButton->onTap = tapRecorder("menu");
  menuButton->onTouch = recorder("menu", true);
  auto dialog = newGroup();
  auto blocker = newRect(dialog.get(), 0, 0, 320, 480);
  blocker->setFillColor(0, 0, 0, 150);
  // Touches and taps are dispatched separately, so the blocker needs a handler for each. With only
  // this one, the tap could still reach the menu button.
  blocker->onTouch = [](const TouchEvent&) { return true; };
  blocker->onTap = [](const TapEvent&) { return true; };

  injectTap(160, 220);
  EXPECT_TRUE(heard.empty());
  // Hiding the group takes the blocker out of hit testing with it; the same tap then gives the
  // button its two touch phases and, after them, the tap.
  dialog->isVisible = false;
  injectTap(160, 220);
  EXPECT_EQ(heard, (std::vector<std::string>{"menu:began", "menu:ended", "menu:tap1"}));
}

TEST_F(InputDispatch, DialogClosedByItsOwnEndedLetsTheTapFallThrough) {
  // Why the menu dialog closes 1 ms after its OK: closed at once, the tap of the
  // same touch reaches what lies beneath.
  auto beneath = newRect(nullptr, 0, 0, 320, 480);
  beneath->onTap = tapRecorder("beneath");
  auto dialog = newGroup();
  auto ok = newRect(dialog.get(), 100, 200, 120, 40);
  ok->onTouch = [&](const TouchEvent& ev) {
    // The tap is hit-tested only after the ended phase has been handled, and by then the dialog is
    // hidden.
    if (ev.phase == TouchPhase::Ended) dialog->isVisible = false;
    return true;
  };
  injectTap(160, 220);
  EXPECT_EQ(heard, std::vector<std::string>{"beneath:tap1"});

  heard.clear();
  dialog->isVisible = true;
  ok->onTouch = [&](const TouchEvent& ev) {
    // The delay leaves the dialog visible until the tap of this touch has been dispatched, so the
    // button is still there to take it.
    if (ev.phase == TouchPhase::Ended) performWithDelay(1, [&] { dialog->isVisible = false; });
    return true;
  };
  ok->onTap = [](const TapEvent&) { return true; };
  injectTap(160, 220);
  // One frame lets the delayed call run, after which the dialog is hidden and nothing beneath has
  // heard a tap.
  frames(1);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(dialog->isVisible);
}

TEST_F(InputDispatch, WithoutMultitouchOnlyTheFirstFingerCounts) {
  auto pad = newRect(nullptr, 0, 0, 320, 480);
  pad->onTouch = [this](const TouchEvent& ev) {
    heard.push_back(std::to_string(ev.id) + ":" + phaseName(ev.phase));
    return true;
  };
  // The second finger is dropped from its start to its end, and its release does not disturb the
  // first finger, whose own end still arrives.
  injectTouch(TouchPhase::Began, 10, 10, 1);
  injectTouch(TouchPhase::Began, 50, 50, 2);
  injectTouch(TouchPhase::Ended, 50, 50, 2);
  injectTouch(TouchPhase::Ended, 10, 10, 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"1:began", "1:ended"}));

  heard.clear();
  // The same two fingers are now both heard, each under its own id.
  setMultitouch(true);
  injectTouch(TouchPhase::Began, 10, 10, 1);
  injectTouch(TouchPhase::Began, 50, 50, 2);
  injectTouch(TouchPhase::Moved, 55, 50, 2);
  EXPECT_EQ(heard, (std::vector<std::string>{"1:began", "2:began", "2:moved"}));
}

TEST_F(InputDispatch, EventsOfAFingerThatNeverBeganAreIgnored) {
  auto pad = newRect(nullptr, 0, 0, 320, 480);
  pad->onTouch = recorder("pad", true);
  // The pad covers these points and would claim the events; they are dropped because no began
  // opened a touch for the finger.
  injectTouch(TouchPhase::Moved, 10, 10, 0);
  injectTouch(TouchPhase::Ended, 10, 10, 0);
  EXPECT_TRUE(heard.empty());
}

TEST_F(InputDispatch, HandlerRemovingItselfOrOthersMidDispatchIsSafe) {
  auto bottom = newRect(nullptr, 0, 0, 100, 100);
  auto top = newRect(nullptr, 0, 0, 100, 100);
  bottom->onTouch = recorder("bottom", true);
  // Returning false would pass the touch on to the bottom rectangle, but that one has just been
  // removed and must be skipped, although it was under the finger when the touch began.
  top->onTouch = [&](const TouchEvent&) {
    heard.push_back("top");
    bottom.remove();
    top.remove();
    return false;
  };
  top->onTap = tapRecorder("top");
  // This sends a began and an ended. Only the began finds anything, so there is one entry and no
  // tap from the removed object.
  injectTap(50, 50);
  EXPECT_EQ(heard, std::vector<std::string>{"top"});
}

TEST_F(InputDispatch, TapOnFindsAnObjectByName) {
  auto pause = newRect(nullptr, 200, 10, 30, 30);
  pause->name = "Pause";
  pause->onTap = tapRecorder("pause");
  // The result tells whether an object of that name was found. The tap lands on the object's
  // handler as a finger's would, with a count of one.
  EXPECT_TRUE(tapOn("Pause"));
  EXPECT_FALSE(tapOn("Nothing"));
  EXPECT_EQ(heard, std::vector<std::string>{"pause:tap1"});
}

}  // namespace
