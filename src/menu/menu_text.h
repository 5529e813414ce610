// Text helpers of the menu that need no widgets: byte-level UTF-8 functions, the
// duration text of the engineer's countdown, the ordinal of a championship place
// and the snap rule of the sideways scrolling views.
#pragma once
#include <string>

namespace kv {

// Length in bytes of the character whose first byte is at pos (from 1): 1 for
// bytes 1..127, 2 for 194..223, 3 for 224..239, 4 for 240..244, else 1.
int utf8charbytes(const std::string& text, int pos = 1);
// True when the first byte belongs to a multi-byte character (128 or above).
bool isSpecialChar(const std::string& text);
// The bytes by which the text is longer than its number of characters.
int extraStringLength(const std::string& text);
// A cut position moved on to the last byte of the character it falls in; a
// position past the end gives the text's length.
int checkForSpecialChar(const std::string& text, int pos);

// "1d 0h 5s": days, hours, minutes and seconds, parts shown as the countdown needs.
std::string numberToTime(long long seconds);
// 1 -> "1st", 22 -> "22nd", 11 -> "11th".
std::string placingText(int placing);

// Where a sideways snapping view goes after a release: r is the content x
// position relative to the first item, stride the item pitch, count the items.
// The result is the new relative position (0 or a negative multiple of stride).
double snapTarget(double r, double stride, int count);

}  // namespace kv
