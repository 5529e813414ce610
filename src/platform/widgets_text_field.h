// The single-line text field: a box with text and a caret that takes the keyboard
// when touched (or by focus()), edits with typed text, backspace, delete and the
// arrow keys, and tells its listener "began", "editing", "submitted" (return) and
// "ended" (it lost the keyboard: a touch elsewhere, blur(), the back key). Typed
// text comes through injectText, so it works the same from a headless script.
#pragma once
#include <functional>
#include <string>

#include "platform/display.h"
#include "platform/widgets_style.h"

namespace pf {

class TextField;
struct KeyEvent;

enum class TextFieldPhase { Began, Editing, Submitted, Ended };
const char* textFieldPhaseName(TextFieldPhase p);

struct TextFieldEvent {
  TextFieldPhase phase = TextFieldPhase::Began;
  std::string text;           // the text now
  std::string oldText;        // Editing: the text before this edit
  std::string newCharacters;  // Editing: what was inserted ("" for a deletion)
  int startPosition = 0;      // Editing: character index (from 0) where the edit began
  int numDeleted = 0;         // Editing: characters removed
  TextField* target = nullptr;
};

struct TextFieldOptions {
  std::string id;  // also the field's name
  float left = 0, top = 0, width = 200, height = 30;
  std::string text, placeholder;
  std::string font;  // empty: the widget style's font
  float fontSize = 18;
  TextAlign align = TextAlign::Left;
  Color textColor{0, 0, 0, 255};
  bool hasBackground = true;  // white box with a grey frame
  size_t maxBytes = 0;        // 0: no limit; typing stops at whole characters
  std::function<void(const TextFieldEvent&)> listener;
};

class TextField : public Group {
 public:
  std::string id;
  std::function<void(const TextFieldEvent&)> listener;
  size_t maxBytes = 0;

  const std::string& text() const { return text_; }
  // Replaces the text (caret to the end, no selection) without telling the listener.
  void setText(const std::string& t);
  void setPlaceholder(const std::string& t);
  // Takes the keyboard ("began" when it did not have it).
  void focus();
  // Gives the keyboard up ("ended" when it had it).
  void blur();
  bool hasFocus() const;
  // Selects the whole text, so that typing replaces it.
  void selectAll();
  bool allSelected() const { return selStart_ == 0 && selEnd_ == text_.size() && !text_.empty(); }
  // Caret as a byte offset into the text.
  size_t caret() const { return caret_; }
  Ref<TextObject> textObject() const { return label_; }

 private:
  template <class W, class O>
  friend Ref<W> makeWidget(Group*, O&);
  void build(TextFieldOptions& o);
  bool handleTouch(const TouchEvent& ev);
  void typed(const std::string& utf8);
  bool key(const KeyEvent& ev);
  void lostFocus();
  void replaceSelection(const std::string& insert, size_t from, size_t to);
  void clearSelection() { selStart_ = selEnd_ = caret_; }
  size_t caretAt(float cx, float cy) const;
  void layout();
  void tell(TextFieldEvent ev);

  std::string text_, placeholder_;
  Ref<TextObject> label_, placeholderLabel_;
  Ref<RectObject> caretLine_, selectionBox_;
  float w_ = 0, h_ = 0;
  TextAlign align_ = TextAlign::Left;
  Color textColor_;
  size_t caret_ = 0, selStart_ = 0, selEnd_ = 0;
  bool focused_ = false;
};

Ref<TextField> newTextField(Group* parent, TextFieldOptions options);

}  // namespace pf
