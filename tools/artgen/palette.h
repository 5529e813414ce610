// The one palette of the game's art, and the few shapes many pictures share
// (glossy round buttons, panels, arrows), so every screen speaks the same style.
#pragma once
#include "canvas.h"

namespace art::pal {

// Interface colours.
inline const Color ink = rgb(0x1c2430);       // near-black navy for outlines and glyphs
inline const Color white = rgb(0xffffff);
inline const Color paper = rgb(0xf2f4f6);     // light panels
inline const Color mist = rgb(0xd9dee4);      // light grey
inline const Color steel = rgb(0x8c97a3);     // mid grey
inline const Color slate = rgb(0x4a5561);     // dark grey
inline const Color red = rgb(0xd7263d);       // title bars, warnings
inline const Color blue = rgb(0x028dd2);      // the game's blue (2, 141, 210)
inline const Color navy = rgb(0x0d3b66);
inline const Color green = rgb(0x2eb872);
inline const Color yellow = rgb(0xffc93c);
inline const Color orange = rgb(0xf28c28);
inline const Color sky = rgb(0x8fd3f4);

// Track-side colours.
inline const Color asphalt = rgb(0x3d434b);
inline const Color asphaltLight = rgb(0x4a5058);
inline const Color grass = rgb(0x5aa647);
inline const Color grassDark = rgb(0x4b9239);
inline const Color gravel = rgb(0xd8c79a);
inline const Color kerbRed = rgb(0xd7263d);
inline const Color kerbWhite = rgb(0xf4f4f4);
inline const Color tyreRubber = rgb(0x22262b);

}  // namespace art::pal

namespace art {

// A round glossy button disc with an outline, used by the control pictures.
void discButton(Canvas& c, float cx, float cy, float r, Color base);
// A chevron arrow pointing right (dir +1) or left (dir -1), centred on (cx, cy).
void chevron(Canvas& c, float cx, float cy, float w, float h, float thickness, int dir, Color col);
// A solid triangle arrow head pointing in `deg` (0 = right, 90 = down).
void arrowHead(Canvas& c, float cx, float cy, float size, float deg, Color col);
// A gear wheel (cog) centred on (cx, cy).
void cog(Canvas& c, float cx, float cy, float r, Color col, Color hole);
// A helmet in side view facing right, in a box of size s centred on (cx, cy).
void helmet(Canvas& c, float cx, float cy, float s, Color shell, Color visor);
// A tick mark.
void tickMark(Canvas& c, float cx, float cy, float s, float width, Color col);

}  // namespace art

namespace art {

// Deterministic scatter for rain, confetti and texture: the same picture on every build.
struct Scatter {
  unsigned state;
  explicit Scatter(unsigned seed) : state(seed * 2654435761u + 1u) {}
  float next() {  // 0 <= v < 1
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
  float range(float a, float b) { return a + (b - a) * next(); }
};

}  // namespace art
