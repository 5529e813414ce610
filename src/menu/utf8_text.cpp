// Byte-level UTF-8 helpers shared by the name cut, the news titles and the name
// codes. They look at byte values only and never decode, so bad input still scans.
#include "menu/menu_text.h"

namespace kv {

int utf8charbytes(const std::string& text, int pos) {
  if (pos < 1 || pos > static_cast<int>(text.size())) return 1;
  const unsigned char c = static_cast<unsigned char>(text[static_cast<size_t>(pos - 1)]);
  if (c >= 1 && c <= 127) return 1;
  if (c >= 194 && c <= 223) return 2;
  if (c >= 224 && c <= 239) return 3;
  if (c >= 240 && c <= 244) return 4;
  return 1;
}

bool isSpecialChar(const std::string& text) {
  return !text.empty() && static_cast<unsigned char>(text[0]) >= 128;
}

int extraStringLength(const std::string& text) {
  int extra = 0;
  for (int i = 1; i <= static_cast<int>(text.size()); ++i)
    if (static_cast<unsigned char>(text[static_cast<size_t>(i - 1)]) >= 192) extra += utf8charbytes(text, i) - 1;
  return extra;
}

int checkForSpecialChar(const std::string& text, int pos) {
  const int n = static_cast<int>(text.size());
  if (pos > n) return n;
  if (pos < 1) return pos;
  // Find the lead byte of the character holding pos (at most three steps back).
  int lead = pos;
  while (lead > 1 && lead > pos - 3) {
    const unsigned char c = static_cast<unsigned char>(text[static_cast<size_t>(lead - 1)]);
    if (c < 128 || c >= 192) break;
    --lead;
  }
  const unsigned char c = static_cast<unsigned char>(text[static_cast<size_t>(lead - 1)]);
  if (c < 192) return pos;  // ASCII or a stray continuation byte
  const int last = lead + utf8charbytes(text, lead) - 1;
  return last >= pos ? (last > n ? n : last) : pos;
}

}  // namespace kv
