// Filling and stroking outlines given in output pixels, for the renderer. Two
// painters share one interface: triangles with a one-pixel soft edge through
// SDL_RenderGeometry (cheap on a graphics card), and a coverage rasteriser that
// writes straight into an offscreen ARGB8888 picture, where the software renderer
// would spend far too long per triangle.
#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "platform/display.h"

namespace pf::shapes {

using Outline = std::vector<Point>;

// Drops points that repeat the one before (and a closing point equal to the first).
Outline dedupe(const Outline& in, bool closed);
// Contours whose union (non-zero winding) is the band of `width` pixels centred on
// the path: for a closed path an outer and a reversed inner ring, for an open one
// a single contour down one side and back up the other.
std::vector<Outline> strokeOutlines(const Outline& path, bool closed, float width);

// What a fill lays down: one colour, or a linear ramp from `color` at `from` to
// `to` at `end` (pixels), held at the end colours beyond them.
struct Paint {
  SDL_Color color{255, 255, 255, 255};
  bool ramp = false;
  Point from, end;
  SDL_Color toColor{255, 255, 255, 255};
  SDL_Color at(Point p) const;
};

class Painter {
 public:
  virtual ~Painter() = default;
  // Fills the union of the contours (non-zero winding), antialiased.
  virtual void fill(const std::vector<Outline>& contours, const Paint& paint) = 0;
  // Strokes a path `widthPx` wide, centred on it; a width under one pixel fades.
  virtual void stroke(const Outline& path, bool closed, float widthPx, SDL_Color color) = 0;
  // The clip rectangle in pixels (null: none); the renderer sets SDL's as well.
  virtual void setClip(const SDL_Rect* clip) = 0;
};

// Draws through the SDL renderer (concave fills go through SDL2_gfx).
std::unique_ptr<Painter> makeGeometryPainter(SDL_Renderer* sdl);
// Writes into `target` (ARGB8888), first flushing what `sdl` has queued for it.
std::unique_ptr<Painter> makeSurfacePainter(SDL_Renderer* sdl, SDL_Surface* target);

}  // namespace pf::shapes
