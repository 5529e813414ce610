// Buttons: pressed look while held, release only on the button, disabled state.
#include <string>
#include <vector>

#include "widgets_test_support.h"

using namespace pf;

namespace {

// Puts one 120 x 40 button on the stage for each test and drives it with injected touches. The
// released counter and the phases list record what its two callbacks hear, while the tests read
// the pressed state and the visible view directly. Several tests lay a full-screen rectangle
// behind the button to show whether a touch leaks through. The base SetUp() has to run first,
// because it clears the stage.
class ButtonTest : public pftest::EngineTest {
 protected:
  int released = 0;
  std::vector<std::string> phases;
  Ref<Button> button;

  void SetUp() override {
    EngineTest::SetUp();
    ButtonOptions o;
    o.id = "OK";
    o.left = 100;
    o.top = 200;
    o.width = 120;
    o.height = 40;
    o.label = "OK";
    o.onRelease = [this](const ButtonEvent&) { ++released; };
    o.onEvent = [this](const ButtonEvent& ev) { phases.push_back(phaseName(ev.phase)); };
    button = newButton(nullptr, o);
  }
};

TEST_F(ButtonTest, ShowsPressedWhileHeldAndReleasesOnTheButton) {
  // The button covers x 100 to 220 and y 200 to 240, so this is its centre.
  injectTouch(TouchPhase::Began, 160, 220);
  EXPECT_TRUE(button->isPressed());
  EXPECT_TRUE(button->overView()->isVisible);
  EXPECT_FALSE(button->defaultView()->isVisible);
  injectTouch(TouchPhase::Ended, 162, 221);
  EXPECT_FALSE(button->isPressed());
  EXPECT_TRUE(button->defaultView()->isVisible);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(ButtonTest, SlidingOffDropsThePressedLookAndReleasingOffDoesNothing) {
  auto beneath = newRect(nullptr, 0, 0, 320, 480);
  beneath->toBack();
  int beneathHeard = 0;
  beneath->onTouch = [&](const TouchEvent&) { return ++beneathHeard, true; };

  injectTouch(TouchPhase::Began, 160, 220);
  // 60 below the bottom edge. The touch still belongs to the button, which is why moving back to
  // 225 presses it again.
  injectTouch(TouchPhase::Moved, 160, 300);
  EXPECT_FALSE(button->isPressed());
  injectTouch(TouchPhase::Moved, 160, 225);
  EXPECT_TRUE(button->isPressed());
  injectTouch(TouchPhase::Moved, 160, 300);
  injectTouch(TouchPhase::Ended, 160, 300);
  EXPECT_EQ(released, 0);
  EXPECT_EQ(beneathHeard, 0);  // the button kept its touch
}

TEST_F(ButtonTest, DisabledButtonSwallowsTouchesWithoutReacting) {
  auto beneath = newRect(nullptr, 0, 0, 320, 480);
  // Behind the button, so it would hear the touch if the disabled button let it pass.
  beneath->toBack();
  int beneathHeard = 0;
  beneath->onTouch = [&](const TouchEvent&) { return ++beneathHeard, true; };
  button->setEnabled(false);
  injectTap(160, 220);
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(released, 0);
  EXPECT_EQ(beneathHeard, 0);
}

TEST_F(ButtonTest, ReleaseHandlerMayRemoveTheButton) {
  button->onRelease = [this](const ButtonEvent&) {
    ++released;
    // Removes the button while its own release is still being delivered; the Ref must be empty
    // afterwards.
    button.remove();
  };
  injectTap(160, 220);
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(button);
}

TEST_F(ButtonTest, GivenLooksAreMovedInAndCentred) {
  auto up = newRect(nullptr, 0, 0, 60, 30);
  auto down = newRect(nullptr, 0, 0, 60, 30);
  ButtonOptions o;
  o.left = 10;
  o.top = 10;
  o.width = 60;
  o.height = 30;
  o.defaultView = up;
  o.overView = down;
  auto b = newButton(nullptr, o);
  // Both views were made on the stage at (0, 0); newButton() makes them its children and places
  // them at its own (10, 10).
  EXPECT_EQ(up->parent(), b.get());
  EXPECT_FLOAT_EQ(up->contentBounds().x, 10);
  EXPECT_FLOAT_EQ(down->contentBounds().y, 10);
  // The centre of the new button, well away from the fixture's. The touch stays down, and
  // resetAll() clears it after the test.
  injectTouch(TouchPhase::Began, 40, 25);
  EXPECT_TRUE(down->isVisible);
  EXPECT_FALSE(up->isVisible);
}

}  // namespace
