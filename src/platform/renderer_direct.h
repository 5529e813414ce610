// Pictures drawn straight into an offscreen ARGB8888 picture, for the renderer,
// where SDL's software renderer is slow. It turns a picture by making a turned copy
// of it (stretched first when the drawn size differs) and then blending that copy:
// about twenty times the cost of an upright copy, every frame for a steering wheel
// that never holds still. Here each output pixel samples the picture once under the
// inverse transform and is blended in place.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace pf::direct {

// ARGB8888 pixels premultiplied (each colour multiplied by its opacity), as the
// drawing wants them: so they blend without fringes.
void premultiply(std::vector<uint32_t>& argb);

// The picture to draw from, premultiplied, and the part of it that is drawn.
struct Source {
  const uint32_t* pixels = nullptr;
  int stride = 0;  // pixels per row
  SDL_Rect part{};
};

// Where it lands, in output pixels: its centre, drawn size, the turn about the
// centre in degrees (clockwise on the screen) and whether it is mirrored top to
// bottom before turning (SDL's vertical flip).
struct Placement {
  float cx = 0, cy = 0, w = 0, h = 0;
  double angle = 0;
  bool mirrored = false;
};

// Blends the picture over `target` (ARGB8888) as SDL's blend mode does, inside
// `clip` (null: the whole target), each colour multiplied by `mod` and the
// opacity by mod.a. The picture's edge is smoothed over one output pixel.
void drawTurned(SDL_Surface* target, const SDL_Rect* clip, const Source& source, const Placement& where,
                SDL_Color mod);

}  // namespace pf::direct
