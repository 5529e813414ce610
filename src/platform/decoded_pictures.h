// Picture files decoded once per run for the offscreen canvases. A canvas lives for
// one drawing (the layout check and the screenshots draw every screen on a new one),
// so its own texture cache starts empty each time; reading and decoding the same
// files again was most of what such a drawing cost.
#pragma once
#include <SDL2/SDL.h>

#include <string>

namespace pf {

// The decoded picture of a file, kept for the run; null when it cannot be read.
// The surface stays owned by the store: the caller must not free it. Past the
// store's budget a file is decoded afresh into `owned`, which the caller frees.
SDL_Surface* decodedPicture(const std::string& path, SDL_Surface*& owned);

}  // namespace pf
