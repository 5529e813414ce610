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

bool fitTextInBox(TextObject& t, const std::string& text, float minSize) {
  t.setText(text);
  auto fits = [&t] { return t.boxHeight <= 0 || t.lines().size() * textMeasurer().lineHeight(t.font, t.size) <= t.boxHeight; };
  while (!fits() && t.size - kStep >= minSize) t.size -= kStep;
  return fits();
}

}  // namespace pf
