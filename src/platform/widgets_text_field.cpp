/*
 * Edits one line of UTF-8 text, with the caret and selection kept as byte offsets that must stay
 * on character boundaries. Typed text and the deleting keys meet in replaceSelection(), which
 * changes the text and tells the listener, while setText() changes it silently. layout() derives
 * every visible part from that state, so whatever changes the text, caret, selection or focus
 * calls it afterwards. Holding the keyboard takes both focused_ and the platform's keyboard focus;
 * its onFocusLost callback leads to lostFocus().
 */
#include "platform/widgets_text_field.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/widgets_style.h"

namespace pf {
namespace {

constexpr float kPad = 6;

// Bytes after the first in a UTF-8 character have the form 10xxxxxx, so in well-formed text a byte
// that fails this test starts a character.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Steps back one byte, then on past continuation bytes: in "aé", three bytes long, offset 3 goes
// through 2 to 1. At 0 it stays put.
size_t prevBoundary(const std::string& s, size_t i) {
  if (i == 0) return 0;
  --i;
  while (i > 0 && isContinuation(static_cast<unsigned char>(s[i]))) --i;
  return i;
}

size_t nextBoundary(const std::string& s, size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  while (i < s.size() && isContinuation(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

int charCount(const std::string& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from; i < to && i < s.size(); ++i)
    if (!isContinuation(static_cast<unsigned char>(s[i]))) ++n;
  return n;
}

// Keeps whole, well-formed UTF-8 characters and drops control characters (a
// single-line field has no line breaks or tabs).
std::string cleanInput(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size();) {
    unsigned char c = in[i];
    // The first byte tells the length. A stray continuation byte, 0xC0, 0xC1 and anything above
    // 0xF4 cannot begin a character and get 0.
    int len = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    bool ok = len > 0 && i + len <= in.size();
    for (int k = 1; ok && k < len; ++k) ok = isContinuation(static_cast<unsigned char>(in[i + k]));
    // Just the one byte is dropped and the scan resumes at the next, so a lead byte followed by a
    // plain "A" loses the lead byte and keeps the "A".
    if (!ok) {
      ++i;
      continue;
    }
    if (!(len == 1 && (c < 0x20 || c == 0x7F))) out.append(in, i, len);
    i += len;
  }
  return out;
}

// The longest prefix of whole characters that fits in `bytes`.
std::string fitBytes(const std::string& s, size_t bytes) {
  if (s.size() <= bytes) return s;
  // cut moves from one character boundary to the next: "aé" in 2 bytes gives "a", since é would
  // end at byte 3.
  size_t cut = 0;
  for (size_t i = 0; i < s.size();) {
    size_t next = nextBoundary(s, i);
    if (next > bytes) break;
    cut = i = next;
  }
  return s.substr(0, cut);
}

TextFieldEvent plainEvent(TextFieldPhase phase, const std::string& text) {
  TextFieldEvent ev;
  ev.phase = phase;
  ev.text = text;
  return ev;
}

}  // namespace

const char* textFieldPhaseName(TextFieldPhase p) {
  switch (p) {
    case TextFieldPhase::Began: return "began";
    case TextFieldPhase::Editing: return "editing";
    case TextFieldPhase::Submitted: return "submitted";
    case TextFieldPhase::Ended: return "ended";
  }
  return "?";
}

Ref<TextField> newTextField(Group* parent, TextFieldOptions o) { return makeWidget<TextField>(parent, o); }

void TextField::build(TextFieldOptions& o) {
  takeCommonOptions(*this, o);
  maxBytes = o.maxBytes;
  w_ = o.width;
  h_ = o.height;
  align_ = o.align;
  textColor_ = o.textColor;
  clip = Box{0, 0, w_, h_};
  auto box = o.hasBackground ? newRect(this, 0, 0, w_, h_) : newTouchArea(this, 0, 0, w_, h_);
  if (o.hasBackground) {
    box->setFillColor(255, 255, 255);
    box->setStrokeColor(160, 160, 160);
    box->strokeWidth = 1;
  }
  const std::string& font = o.font.empty() ? widgetStyle().font : o.font;
  // Children made later stand on top: the selection lies under the text, the caret above it.
  selectionBox_ = newRect(this, 0, 0, 0, 0);
  selectionBox_->fill = widgetStyle().selection;
  selectionBox_->anchorX = selectionBox_->anchorY = 0;
  placeholderLabel_ = newText(this, "", 0, 0, font, o.fontSize);
  placeholderLabel_->setFillColor(170, 170, 170);
  label_ = newText(this, "", 0, 0, font, o.fontSize);
  label_->fill = textColor_;
  caretLine_ = newRect(this, 0, 0, 1.5f, o.fontSize * 1.1f);
  caretLine_->fill = widgetStyle().accent;
  onTouch = [this](const TouchEvent& ev) { return handleTouch(ev); };
  placeholder_ = o.placeholder;
  // Comes last because it runs layout(), which uses the labels, the caret line, the selection box
  // and placeholder_.
  setText(o.text);
}

void TextField::setText(const std::string& t) {
  text_ = cleanInput(t);
  caret_ = selStart_ = selEnd_ = text_.size();
  layout();
}

void TextField::setPlaceholder(const std::string& t) {
  placeholder_ = t;
  layout();
}

bool TextField::hasFocus() const { return focused_ && keyboardFocus() == this; }

void TextField::focus() {
  if (hasFocus() || isRemoved()) return;
  KeyboardReceiver r;
  r.onText = [this](const std::string& s) { typed(s); };
  r.onKey = [this](const KeyEvent& ev) { return key(ev); };
  r.onFocusLost = [this] { lostFocus(); };
  setKeyboardFocus(*this, std::move(r));
  // hasFocus() also tests this flag, so it must be set before layout() or the caret would stay
  // hidden.
  focused_ = true;
  layout();
  tell(plainEvent(TextFieldPhase::Began, text_));
}

void TextField::blur() {
  if (hasFocus()) clearKeyboardFocus();
}

void TextField::lostFocus() {
  // The flag is cleared before the listener hears "ended", so a second loss is ignored and a
  // listener that calls focus() starts a new round.
  if (!focused_) return;
  focused_ = false;
  clearSelection();
  layout();
  tell(plainEvent(TextFieldPhase::Ended, text_));
}

void TextField::selectAll() {
  selStart_ = 0;
  selEnd_ = caret_ = text_.size();
  layout();
}

void TextField::tell(TextFieldEvent ev) {
  if (!listener) return;
  ev.target = this;
  auto keep = shared_from_this();  // the listener may remove the field
  auto cb = listener;
  cb(ev);
}

void TextField::replaceSelection(const std::string& insert, size_t from, size_t to) {
  std::string old = text_;
  std::string add = insert;
  // With maxBytes 10, 8 bytes of text and 3 of them selected, there is room for 10 - 5 = 5.
  // setText() does not apply the limit, so the rest may already exceed it; the comparison then
  // gives 0 where the unsigned subtraction would wrap to a huge number.
  if (maxBytes > 0) add = fitBytes(add, maxBytes > old.size() - (to - from) ? maxBytes - (old.size() - (to - from)) : 0);
  if (add.empty() && from == to) return;  // nothing fits, nothing removed
  text_ = old.substr(0, from) + add + old.substr(to);
  caret_ = selStart_ = selEnd_ = from + add.size();
  layout();
  TextFieldEvent ev = plainEvent(TextFieldPhase::Editing, text_);
  ev.oldText = old;
  ev.newCharacters = add;
  // Offsets are bytes but the event counts characters: deleting the "b" of "éab" starts at byte 3
  // and is reported as position 2.
  ev.startPosition = charCount(old, 0, from);
  ev.numDeleted = charCount(old, from, to);
  tell(ev);
}

void TextField::typed(const std::string& utf8) {
  std::string s = cleanInput(utf8);
  if (s.empty()) return;
  replaceSelection(s, std::min(selStart_, selEnd_), std::max(selStart_, selEnd_));
}

bool TextField::key(const KeyEvent& ev) {
  // While typing, every key belongs to the field: game shortcuts must not fire.
  if (!ev.down) return true;
  size_t a = std::min(selStart_, selEnd_), b = std::max(selStart_, selEnd_);
  const std::string& k = ev.keyName;
  if (k == "backspace") {
    if (a != b) replaceSelection("", a, b);
    else if (caret_ > 0) replaceSelection("", prevBoundary(text_, caret_), caret_);
  } else if (k == "delete") {
    if (a != b) replaceSelection("", a, b);
    else if (caret_ < text_.size()) replaceSelection("", caret_, nextBoundary(text_, caret_));
  } else if (k == "left" || k == "right" || k == "home" || k == "end") {
    // With a selection, left and right go to its near or far end instead of moving by a character.
    if (k == "left") caret_ = a != b ? a : prevBoundary(text_, caret_);
    if (k == "right") caret_ = a != b ? b : nextBoundary(text_, caret_);
    if (k == "home") caret_ = 0;
    if (k == "end") caret_ = text_.size();
    clearSelection();
    layout();
  } else if (k == "return") {
    tell(plainEvent(TextFieldPhase::Submitted, text_));
  } else if (k == "back") {
    blur();
  }
  return true;
}

size_t TextField::caretAt(float cx, float cy) const {
  Point local = label_->contentToLocal({cx, cy});
  float want = local.x - label_->localBounds().x;
  auto& m = textMeasurer();
  // Tries the start and the end of each character, and keeps the place whose text width is nearest
  // to the touch. A tie keeps the earlier one.
  size_t best = 0;
  float bestGap = std::fabs(want);
  for (size_t i = nextBoundary(text_, 0); i <= text_.size(); i = nextBoundary(text_, i)) {
    float gap = std::fabs(m.width(label_->font, label_->size, text_.substr(0, i)) - want);
    if (gap < bestGap) bestGap = gap, best = i;
    // nextBoundary() stays at the end once there, so without this the loop would not finish.
    if (i == text_.size()) break;
  }
  return best;
}

bool TextField::handleTouch(const TouchEvent& ev) {
  if (ev.phase == TouchPhase::Began) {
    bool had = hasFocus();
    focus();
    if (had || !text_.empty()) {
      caret_ = caretAt(ev.x, ev.y);
      clearSelection();
      layout();
    }
  }
  return true;
}

void TextField::layout() {
  auto& m = textMeasurer();
  label_->setText(text_);
  label_->fill = textColor_;
  label_->anchorX = 0;
  const float inner = w_ - 2 * kPad;
  const float textW = m.width(label_->font, label_->size, text_);
  const float caretW = m.width(label_->font, label_->size, text_.substr(0, caret_));
  float left = kPad;
  // Alignment counts while the text fits. Otherwise, in a box 200 wide, inner is 188, and a caret
  // 230 into the text gives left = 6 - 42 = -36, which draws it at 194, the right padding. A caret
  // within the first 188 leaves left at 6.
  if (textW <= inner) {
    if (align_ == TextAlign::Center) left = (w_ - textW) / 2;
    if (align_ == TextAlign::Right) left = w_ - kPad - textW;
  } else {
    // Too long for the box: keep the caret in sight.
    left = kPad - std::max(0.0f, caretW - inner);
  }
  label_->x = left;
  label_->y = h_ / 2;
  placeholderLabel_->setText(text_.empty() ? placeholder_ : "");
  placeholderLabel_->anchorX = 0;
  placeholderLabel_->x = kPad;
  placeholderLabel_->y = h_ / 2;
  bool focused = hasFocus();
  size_t a = std::min(selStart_, selEnd_), b = std::max(selStart_, selEnd_);
  caretLine_->isVisible = focused && a == b;
  caretLine_->x = left + caretW;
  caretLine_->y = h_ / 2;
  selectionBox_->isVisible = focused && a != b;
  float sx = m.width(label_->font, label_->size, text_.substr(0, a));
  selectionBox_->x = left + sx;
  // The box hangs from its top-left anchor, so half the caret's height is taken off the middle.
  selectionBox_->y = (h_ - caretLine_->height) / 2;
  selectionBox_->width = m.width(label_->font, label_->size, text_.substr(0, b)) - sx;
  selectionBox_->height = caretLine_->height;
}

}  // namespace pf
