// kelvanor_artpreview OUT.png WIDTH FILE...
// Lays pictures side by side on a grey checkerboard (rows wrap at WIDTH pixels)
// so the generated art can be looked at in one image, without a window.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUT.png WIDTH FILE...\n", argv[0]);
    return 2;
  }
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  const int maxW = std::atoi(argv[2]), gap = 6;
  std::vector<SDL_Surface*> pics;
  for (int i = 3; i < argc; ++i) {
    SDL_Surface* s = IMG_Load(argv[i]);
    if (!s) {
      std::fprintf(stderr, "cannot load %s: %s\n", argv[i], IMG_GetError());
      continue;
    }
    pics.push_back(s);
  }
  // Place row by row.
  std::vector<SDL_Rect> at;
  int x = gap, y = gap, rowH = 0, totalW = 0;
  for (SDL_Surface* s : pics) {
    if (x + s->w + gap > maxW && x > gap) {
      x = gap;
      y += rowH + gap;
      rowH = 0;
    }
    at.push_back({x, y, s->w, s->h});
    x += s->w + gap;
    rowH = std::max(rowH, s->h);
    totalW = std::max(totalW, x);
  }
  int totalH = y + rowH + gap;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, totalW, totalH, 32, SDL_PIXELFORMAT_RGBA32);
  for (int cy = 0; cy < totalH; cy += 8)
    for (int cx = 0; cx < totalW; cx += 8) {
      SDL_Rect r{cx, cy, 8, 8};
      Uint8 v = ((cx / 8 + cy / 8) % 2) ? 150 : 120;
      SDL_FillRect(out, &r, SDL_MapRGBA(out->format, v, v, v, 255));
    }
  for (size_t i = 0; i < pics.size(); ++i) {
    SDL_SetSurfaceBlendMode(pics[i], SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(pics[i], nullptr, out, &at[i]);
    SDL_FreeSurface(pics[i]);
  }
  int rc = IMG_SavePNG(out, argv[1]);
  SDL_FreeSurface(out);
  IMG_Quit();
  return rc == 0 ? 0 : 1;
}
