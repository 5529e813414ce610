// Looks over a built display list for texts a player could not read well: a text
// whose lines are cut by its box, that leaves its panel, its button, a clip box or
// the screen, that runs into another text or over a control it is not part of, that
// is partly covered by a shape or picture drawn above it or hidden by a picture laid
// on its panel, or whose colour stands too close to what lies behind it; and for
// pictures laid over a control they are not part of. Plain data in, readable
// findings out; the game's layout tests run it over every screen.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"

struct SDL_Surface;

namespace pf {

class SoftwareCanvas;

struct LayoutIssue {
  std::string kind;    // "cut", "panel", "control", "clip", "screen", "overlap", "covered", "hidden", "contrast"
  std::string object;  // the text, quoted, with the names of its groups
  std::string detail;  // what it runs into, and by how much
  std::string describe() const { return kind + ": " + object + (detail.empty() ? "" : " " + detail); }
};

// What lies behind the texts: the scene drawn with every text hidden, and where
// content point (0, 0) lands on it at how many pixels a unit.
struct TextBackdrop {
  std::unique_ptr<SoftwareCanvas> canvas;
  float scale = 1, originX = 0, originY = 0;
  TextBackdrop();
  ~TextBackdrop();
  TextBackdrop(TextBackdrop&&) noexcept;
  TextBackdrop& operator=(TextBackdrop&&) noexcept;
  // The colour at a content point (black outside the picture).
  Color at(float cx, float cy) const;
};

// Draws the whole stage at one pixel a unit over `screen` (the visible area in
// content units) with its texts hidden, and shows them again.
TextBackdrop drawTextBackdrop(const Box& screen);
// The same into `b`, on its canvas where that has the size: the canvas keeps the
// pictures it has made ready for drawing, much of a backdrop's time. Every pixel
// is drawn again.
void redrawTextBackdrop(TextBackdrop& b, const Box& screen);

struct LayoutCheckOptions {
  Box screen{0, 0, 320, 480};  // the visible area in content units
  float minContrast = 4.5f;
  const TextBackdrop* backdrop = nullptr;  // no contrast check without one
};

std::vector<LayoutIssue> checkLayout(const Group& root, const LayoutCheckOptions& options);

// Contrast ratio of two colours by their relative luminance (1 to 21).
float contrastRatio(Color a, Color b);
// The box the shown lines of a text take in content space, its glyphs' height
// rather than the full line spacing.
Box textInkBounds(const TextObject& text);

}  // namespace pf
