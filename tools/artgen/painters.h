// The painters: one function per picture file, registered by path. Each family
// of pictures (backgrounds, race screen, cars, ...) lives in its own file and adds
// its painters to the registry; the generator runs them for every catalog entry.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "canvas.h"

namespace art {

// Draws one whole file (every frame of a sheet) in logical units.
using Painter = std::function<void(Canvas&)>;
using Registry = std::map<std::string, Painter>;

void addBackgrounds(Registry& r);
void addRaceScreen(Registry& r);
void addFlags(Registry& r);
void addEventArt(Registry& r);
void addMenuArt(Registry& r);
void addCars(Registry& r);
void addCircuits(Registry& r);
void addTracks(Registry& r);

// A country flag by CountryID (1..24) in a 60 x 32 box at the origin; the
// title-flag sheet and the intro pictures share it.
void countryFlag(Canvas& c, int countryId);

// Runs `frame(canvas, index)` once per frame of a sheet, each translated to its
// cell and clipped to it. Frames are numbered from 1, row by row.
void forEachFrame(Canvas& c, int frameW, int frameH, int cols, int frames,
                  const std::function<void(Canvas&, int)>& frame);

}  // namespace art
