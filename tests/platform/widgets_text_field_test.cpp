// The text field: typing, deleting, limits, submit and losing the keyboard.
#include <string>
#include <vector>

#include "widgets_test_support.h"

using namespace pf;

namespace {

// Types into one text field through injected text, keys and taps, and checks its text, its caret
// and the events its listener hears. The listener turns each event into a line of text, so a whole
// entry can be compared as a list of strings. Typed input goes to whichever field holds the
// keyboard, so a test has to focus or tap the field before typing.
class TextFieldTest : public pftest::EngineTest {
 protected:
  std::vector<std::string> heard;
  Ref<TextField> field;

  void SetUp() override {
    EngineTest::SetUp();
    TextFieldOptions o;
    o.id = "NameField";
    o.left = 55;
    o.top = 100;
    o.width = 210;
    o.height = 30;
    o.text = "Ostrevan Player";
    o.listener = [this](const TextFieldEvent& ev) {
      std::string line = textFieldPhaseName(ev.phase);
      // An edit reads like "editing +Zoë -15 [Zoë]": characters added, number deleted, then the
      // text after the edit.
      if (ev.phase == TextFieldPhase::Editing) line += " +" + ev.newCharacters + " -" + std::to_string(ev.numDeleted);
      heard.push_back(line + " [" + ev.text + "]");
    };
    field = newTextField(nullptr, o);
  }
};

TEST_F(TextFieldTest, TypingReplacesASelectedTextAndReturnSubmits) {
  field->focus();
  field->selectAll();
  injectText("Zoë");
  injectKey("return", true);
  EXPECT_EQ(field->text(), "Zoë");
  // "Ostrevan Player" has 15 characters, all replaced by the one edit. Submitting is not followed
  // by "ended".
  EXPECT_EQ(heard, (std::vector<std::string>{"began [Ostrevan Player]", "editing +Zoë -15 [Zoë]", "submitted [Zoë]"}));
}

TEST_F(TextFieldTest, BackspaceAndDeleteRemoveWholeCharacters) {
  // One, two and three bytes long, so deleting by bytes would leave a broken character behind.
  field->setText("ağ日");
  field->focus();
  injectKey("backspace", true);
  EXPECT_EQ(field->text(), "ağ");
  injectKey("backspace", true);
  EXPECT_EQ(field->text(), "a");
  // Delete removes the character after the caret, so the caret must first go to the front.
  injectKey("home", true);
  injectKey("delete", true);
  EXPECT_EQ(field->text(), "");
  injectKey("backspace", true);  // nothing left: no edit, no event
  // One "began" and three edits; setText() sends nothing.
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(TextFieldTest, CaretMovesAndTypingGoesInAtTheCaret) {
  field->setText("Sena");
  field->focus();
  // Focus puts the caret at the end, 4; two steps left make it 2, and the typed "n" moves it to 3.
  injectKey("left", true);
  injectKey("left", true);
  injectText("n");
  EXPECT_EQ(field->text(), "Senna");
  EXPECT_EQ(field->caret(), 3u);
}

TEST_F(TextFieldTest, MaxBytesStopsTypingAtAWholeCharacter) {
  field->setText("");
  field->maxBytes = 5;
  field->focus();
  injectText("abcd");
  injectText("ł");  // two bytes: does not fit in the one left
  // "abcd" fills four of the five bytes. The refused "ł" leaves the last one free, so "e" fits and
  // "f" does not.
  injectText("e");
  injectText("f");
  EXPECT_EQ(field->text(), "abcde");
}

TEST_F(TextFieldTest, ControlCharactersAndBrokenUtf8AreDropped) {
  field->setText("");
  field->focus();
  // Newline, tab and delete are control characters, and \xC3 is the first byte of a two-byte
  // character whose second never comes.
  injectText("a\nb\tc\x7f\xC3");
  injectText("\xE6\x97");  // a cut three-byte character
  EXPECT_EQ(field->text(), "abc");
}

TEST_F(TextFieldTest, TouchElsewhereEndsTheEntryAndTouchOnTheFieldStartsIt) {
  injectTap(260, 115);  // right of the text: the caret goes to its end
  EXPECT_TRUE(field->hasFocus());
  injectText("!");
  injectTap(160, 400);
  EXPECT_FALSE(field->hasFocus());
  injectText("?");  // nobody has the keyboard
  EXPECT_EQ(field->text(), "Ostrevan Player!");
  EXPECT_EQ(heard.front(), "began [Ostrevan Player]");
  EXPECT_EQ(heard.back(), "ended [Ostrevan Player!]");

  injectTap(56, 115);  // at the left edge: typing goes in front
  injectText("¡");
  EXPECT_EQ(field->text(), "¡Ostrevan Player!");
}

TEST_F(TextFieldTest, ControlThatClosesTheFieldOnItsTapDoesSoBeforeTheFieldHearsEnded) {
  // The race-selector arrows drop an open name entry without keeping it.
  auto arrow = newRect(nullptr, 10, 400, 30, 30);
  arrow->onTap = [this](const TapEvent&) {
    field.remove();
    return true;
  };
  field->focus();
  injectText("?");
  // This touch would also end the entry, but the arrow's handler must run first. In the other
  // order the last event would be "ended".
  injectTap(25, 415);
  EXPECT_FALSE(field);
  EXPECT_EQ(heard.back(), "editing +? -0 [Ostrevan Player?]");  // no "ended"
  EXPECT_EQ(keyboardFocus(), nullptr);
}

TEST_F(TextFieldTest, TypedLettersNeverReachTheGameWhileTheFieldHasTheKeyboard) {
  int gameKeys = 0;
  addKeyListener([&](const KeyEvent&) { return ++gameKeys, true; });
  field->focus();
  injectKey("p", true);
  injectKey("p", false);
  EXPECT_EQ(gameKeys, 0);
  injectKey("back", true);  // the back key takes the keyboard away
  EXPECT_FALSE(field->hasFocus());
  injectKey("p", true);
  // Only the last press counts: the back key was used up by the field and did not reach the
  // listener either.
  EXPECT_EQ(gameKeys, 1);
}

TEST_F(TextFieldTest, ListenerMayRemoveTheFieldWhenTheEntryEnds) {
  field->listener = [this](const TextFieldEvent& ev) {
    // The check on the phase also makes the listener ignore any event that blur() raises while it
    // is still running.
    if (ev.phase == TextFieldPhase::Submitted) {
      field->blur();
      field.remove();
    }
  };
  field->focus();
  injectKey("return", true);
  EXPECT_FALSE(field);
  EXPECT_EQ(keyboardFocus(), nullptr);
  injectText("x");  // no holder, no crash
}

TEST_F(TextFieldTest, SecondFieldTakingTheKeyboardEndsTheFirst) {
  TextFieldOptions o;
  o.top = 200;
  auto other = newTextField(nullptr, o);
  field->focus();
  other->focus();
  EXPECT_FALSE(field->hasFocus());
  EXPECT_TRUE(other->hasFocus());
  EXPECT_EQ(heard.back(), "ended [Ostrevan Player]");
}

}  // namespace
