// Fonts: the game's font names resolved to font files through fontconfig, a cache
// of opened SDL_ttf faces, and the real text measurer of the display list. Works
// without a window (SDL_ttf needs no video), so tests and headless runs measure
// with the same fonts a player sees.
//
// Font names map to fontconfig patterns in res/fonts.json:
//   { "fonts":     { "CenturyGothic": {"family": "DejaVu Sans", "style": "Book"}, ... },
//     "fallbacks": [ {"family": "Noto Sans CJK JP", "style": "Regular"} ] }
// (a flat map of names beside "fallbacks" is read the same way). Without the file a
// built-in table serves. Each glyph is drawn with the first face that has it: the
// named face, then the fallbacks in order, so Polish, Turkish and Japanese all show,
// and an emoji in a name draws in colour from the colour-emoji face (its pictures
// come in one size and are scaled to the line).
// An unknown name uses the default face and logs one line.
#pragma once
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/display.h"

namespace pf {

// Opens SDL_ttf, reads res/fonts.json (or the built-in table) and installs the
// measurer into the display list. Safe to call more than once. False (and a log
// line) when SDL_ttf or every face fails; the estimate measurer then stays.
bool initFonts();
// Closes every face, hands fontconfig back (FcFini) and puts the estimate measurer back.
void shutdownFonts();
bool fontsReady();
// Faces open now, one per file and pixel size (each holds its own glyph cache).
size_t openFaceCount();

// The face file fontconfig chose for a game font name (face index for .ttc files).
struct FontFile {
  std::string path;
  int index = 0;
  std::string family;  // what fontconfig actually matched
};
FontFile resolveFontName(const std::string& name);

// True when every character of the text has a glyph in one of the name's faces.
bool canShowText(const std::string& font, const std::string& utf8);

// Text width and line height in content units, independent of any screen's pixel
// density (measured at a fixed fine resolution) so layout is the same everywhere.
float measureTextWidth(const std::string& font, float size, const std::string& utf8);
float textLineHeight(const std::string& font, float size);

// Renders one line of text on transparent, `pixelSize` pixels to the em, switching
// face glyph by glyph where the named face lacks a character. White by default, for
// the caller to colour (texture colour modulation); a line with colour glyphs
// (emoji) is rendered in its own colour instead, so that the pictures keep theirs.
// The caller frees the surface. Null for empty text.
SDL_Surface* renderTextLine(const std::string& font, int pixelSize, const std::string& utf8,
                            SDL_Color colour = {255, 255, 255, 255});
// True when a glyph of the line comes from a colour face (an emoji).
bool hasColourGlyphs(const std::string& font, int pixelSize, const std::string& utf8);
// Distance from a line's top to the next line's top, in pixels, at that size.
int lineSkipPixels(const std::string& font, int pixelSize);

}  // namespace pf
