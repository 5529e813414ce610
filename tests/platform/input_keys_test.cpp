// Keys: listeners in order, the back key, and the keyboard holder going first.
#include <string>
#include <vector>

#include "widgets_test_support.h"

using namespace pf;

namespace {

using InputKeys = pftest::EngineTest;

TEST_F(InputKeys, EscapeArrivesAsTheBackKeyAndTheFirstHandlerWins) {
  std::vector<std::string> heard;
  addKeyListener([&](const KeyEvent& ev) {
    heard.push_back(std::string("first:") + ev.keyName + ":" + ev.phase());
    return ev.keyName == "back";
  });
  ListenerId second = addKeyListener([&](const KeyEvent& ev) {
    heard.push_back("second:" + ev.keyName);
    return true;
  });
  EXPECT_TRUE(injectKey("escape", true));
  EXPECT_TRUE(injectKey("a", true));
  EXPECT_TRUE(removeKeyListener(second));
  EXPECT_FALSE(removeKeyListener(second));
  EXPECT_FALSE(injectKey("a", false));
  EXPECT_EQ(heard, (std::vector<std::string>{"first:back:down", "first:a:down", "second:a", "first:a:up"}));
}

TEST_F(InputKeys, ListenerMayRemoveItselfWhileKeysAreDelivered) {
  int calls = 0;
  ListenerId id = 0;
  id = addKeyListener([&](const KeyEvent&) {
    ++calls;
    removeKeyListener(id);
    return false;
  });
  injectKey("back", true);
  injectKey("back", true);
  EXPECT_EQ(calls, 1);
}

TEST_F(InputKeys, KeyboardHolderTakesKeysAndTextBeforeListenersAndLosesItToATouchElsewhere) {
  std::vector<std::string> heard;
  addKeyListener([&](const KeyEvent& ev) {
    heard.push_back("listener:" + ev.keyName);
    return true;
  });
  auto field = newRect(nullptr, 0, 0, 100, 30);
  field->onTouch = [](const TouchEvent&) { return true; };
  KeyboardReceiver r;
  r.onText = [&](const std::string& s) { heard.push_back("text:" + s); };
  r.onKey = [&](const KeyEvent& ev) {
    heard.push_back("field:" + ev.keyName);
    return ev.keyName != "back";
  };
  r.onFocusLost = [&] { heard.push_back("lost"); };
  setKeyboardFocus(*field, r);

  injectText("ż");
  injectKey("x", true);
  injectKey("escape", true);       // the holder passes it on
  injectTap(50, 15);               // on the field itself: keeps the keyboard
  injectTap(200, 300);             // elsewhere: loses it
  injectText("lost in the void");  // nobody holds the keyboard now
  EXPECT_EQ(heard, (std::vector<std::string>{"text:ż", "field:x", "field:back", "listener:back", "lost"}));
  EXPECT_EQ(keyboardFocus(), nullptr);
}

}  // namespace
