#include "platform/text_fit.h"

#include <algorithm>

namespace pf {

namespace {

constexpr float kStep = 0.5f;
const std::string kEllipsis = "\u2026";

float width(const TextObject& t, const std::string& s) { return textMeasurer().width(t.font, t.size, s); }

// Drops the last whole UTF-8 character.
void dropLastCharacter(std::string& s) {
  if (s.empty()) return;
  size_t cut = s.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  s.erase(cut);
}

}  // namespace

bool fitText(TextObject& t, const std::string& text, float maxWidth, float minSize) {
  while (t.size - kStep >= minSize && width(t, text) > maxWidth) t.size -= kStep;
  if (width(t, text) <= maxWidth) {
    t.setText(text);
    return true;
  }
  std::string shown = text;
  while (!shown.empty() && width(t, shown + kEllipsis) > maxWidth) dropLastCharacter(shown);
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  t.setText(shown + kEllipsis);
  return false;
}

bool fitTextUnwrapped(TextObject& t, const std::string& text, float minSize) {
  t.setText(text);
  const size_t ownLines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  while (t.lines().size() > ownLines && t.size - kStep >= minSize) t.size -= kStep;
  return t.lines().size() <= ownLines;
}

bool fitTextHeight(TextObject& t, const std::string& text, float maxHeight, float minSize) {
  t.setText(text);
  // A text of one line that fits its width needs no laying out in lines.
  const float lineH = textMeasurer().lineHeight(t.font, t.size);
  if (text.find('\n') == std::string::npos && t.measuredWidth() <= t.boxWidth && lineH <= maxHeight) return true;
  auto height = [&t] { return float(t.lines().size()) * textMeasurer().lineHeight(t.font, t.size); };
  while (height() > maxHeight && t.size - kStep >= minSize) t.size -= kStep;
  return height() <= maxHeight;
}

bool fitTextInBox(TextObject& t, const std::string& text, float minSize) {
  if (t.boxHeight > 0) return fitTextHeight(t, text, t.boxHeight, minSize);
  t.setText(text);
  return true;
}

}  // namespace pf
