// Keys: listeners in order, the back key, and the keyboard holder going first.
#include <functional>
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
  EXPECT_FALSE(injectKey("b", false));  // an up whose down nobody saw goes round as before
  EXPECT_EQ(heard, (std::vector<std::string>{"first:back:down", "first:a:down", "second:a", "first:b:up"}));
}

// A press belongs to whoever took its down half: the held key's repeats and its up
// half go to that owner alone, and to nobody once the owner has gone, whoever holds
// the keyboard or listens by then. A down nobody took leaves its up to everyone.
TEST_F(InputKeys, TheUpHalfAndTheRepeatsGoWhereTheDownHalfWent) {
  std::vector<std::string> game;  // the game's own key handler, listening last
  addKeyListener([&](const KeyEvent& ev) {
    game.push_back(ev.keyName + ":" + ev.phase());
    return false;
  });
  auto fieldObject = newRect(nullptr, 0, 0, 100, 30);
  std::vector<std::string> field;
  const auto openField = [&](const std::string& closesOn) {
    KeyboardReceiver r;
    r.onKey = [&, closesOn](const KeyEvent& ev) {
      field.push_back(ev.keyName + ":" + ev.phase());
      if (ev.down && ev.keyName == closesOn) clearKeyboardFocus();
      return true;
    };
    setKeyboardFocus(*fieldObject, r);
  };

  struct Case {
    const char* owner;
    std::function<void()> open;
    std::string key;
  } cases[] = {
      // Escape and Return close a text field on their down half.
      {"field closed by escape", [&] { openField("back"); }, "escape"},
      {"field closed by return", [&] { openField("return"); }, "return"},
      // Return answers an alert's only button on its down half.
      {"alert answered", [] { showAlert("Saved", "The names were stored.", {"OK"}); }, "return"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    game.clear();
    field.clear();
    c.open();
    EXPECT_TRUE(injectKey(c.key, true));
    EXPECT_EQ(keyboardFocus(), nullptr);
    EXPECT_TRUE(openAlerts().empty());
    EXPECT_TRUE(injectKey(c.key, true, /*repeat=*/true));
    EXPECT_TRUE(injectKey(c.key, false));
    EXPECT_EQ(game, std::vector<std::string>{}) << "no half of the press reached the game";
    EXPECT_LE(field.size(), 1u);
  }

  // A field that still holds the keyboard hears the whole press.
  openField("none");
  field.clear();
  injectKey("x", true);
  injectKey("x", true, true);
  injectKey("x", false);
  EXPECT_EQ(field, (std::vector<std::string>{"x:down", "x:down", "x:up"}));
  clearKeyboardFocus();

  // Taken by a listener that is gone before the key comes up: nobody hears the rest.
  game.clear();
  const ListenerId driving = addKeyListener([](const KeyEvent& ev) { return ev.keyName == "left"; });
  ASSERT_TRUE(removeKeyListener(driving));
  const ListenerId again = addKeyListener([](const KeyEvent& ev) { return ev.keyName == "left"; });
  injectKey("left", true);
  removeKeyListener(again);
  EXPECT_TRUE(injectKey("left", false));
  EXPECT_EQ(game, std::vector<std::string>{"left:down"}) << "offered before the later listener took it; the up went nowhere";
  game.clear();

  // The back key nobody took on its way down: its up half is the game's to act on.
  injectKey("escape", true);
  EXPECT_FALSE(injectKey("escape", false));
  EXPECT_EQ(game, (std::vector<std::string>{"back:down", "back:up"}));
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
