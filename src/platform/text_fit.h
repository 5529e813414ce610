// Making a one-line text fit a width: its font shrinks step by step down to a floor,
// and only a text still too wide at the floor loses characters at its end, which an
// ellipsis then stands for. Long names and long translations use it.
#pragma once
#include <string>

#include "platform/display.h"

namespace pf {

// Sets `text` on t at its size (or smaller, down to minSize) so that it is at most
// maxWidth wide; returns true when the whole text shows. The size the text is
// fitted from is the one it has when called.
bool fitText(TextObject& t, const std::string& text, float maxWidth, float minSize);

// The same for a text of a box width whose line breaks are its own: shrinks it until
// none of its lines has to wrap, down to minSize; true when none does.
bool fitTextUnwrapped(TextObject& t, const std::string& text, float minSize);

// The same for a text of a box width and height: shrinks it until its wrapped lines
// fit the box's height, down to minSize; true when they do.
bool fitTextInBox(TextObject& t, const std::string& text, float minSize);

// The same for a wrapped text that must stand within a height: shrinks it until its
// lines take at most maxHeight, down to minSize; true when they do.
bool fitTextHeight(TextObject& t, const std::string& text, float maxHeight, float minSize);
// The same, and a text still too tall at minSize loses characters at its end, which
// an ellipsis then stands for, until its lines take at most maxHeight; true when the
// whole text shows.
bool fitTextHeightOrCut(TextObject& t, const std::string& text, float maxHeight, float minSize);

}  // namespace pf
