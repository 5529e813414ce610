#include "platform/text_fit.h"

#include <algorithm>

namespace pf {

namespace {

constexpr float kStep = 0.5f;
const std::string kEllipsis = "\u2026";

float width(const TextObject& t, const std::string& s) { return textMeasurer().width(t.font, t.size, s); }

}  // namespace

bool fitText(TextObject& t, const std::string& text, float maxWidth, float minSize) {
  while (t.size - kStep >= minSize && width(t, text) > maxWidth) t.size -= kStep;
  if (width(t, text) <= maxWidth) {
    t.setText(text);
    return true;
  }
  // The longest beginning that fits beside the ellipsis, found by halving rather than
  // by dropping one character at a time, so a stored name of any length fits at once.
  const size_t end =
      longestFittingRun(text, 0, [&](size_t e) { return width(t, text.substr(0, e) + kEllipsis) <= maxWidth; });
  std::string shown = text.substr(0, end);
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

bool fitTextHeightOrCut(TextObject& t, const std::string& text, float maxHeight, float minSize) {
  if (fitTextHeight(t, text, maxHeight, minSize)) return true;
  const float lineH = textMeasurer().lineHeight(t.font, t.size);
  const size_t end = longestFittingRun(text, 0, [&](size_t e) {
    return float(wrapText(t.font, t.size, text.substr(0, e) + kEllipsis, t.boxWidth).size()) * lineH <= maxHeight;
  });
  std::string shown = text.substr(0, end);
  while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\n')) shown.pop_back();
  t.setText(shown + kEllipsis);
  return false;
}

bool fitTextInBox(TextObject& t, const std::string& text, float minSize) {
  if (t.boxHeight > 0) return fitTextHeight(t, text, t.boxHeight, minSize);
  t.setText(text);
  return true;
}

}  // namespace pf
