// Draws the display list with SDL2: the 320 x 480 content area scaled uniformly
// into a window (or an offscreen picture) of any size, the spare screen around it
// still drawn (letterbox), and one group saved alone as a PNG for the results share.
//
// Shapes become outlines in pixels (so rotation and scale cost nothing extra) and
// are filled antialiased by the painters of renderer_shapes.h. Pictures come
// through SDL2_image with the "@2x" / "@4x" file chosen by pixel density, texts
// through the font module. A missing picture logs one line and shows a magenta box.
#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/display.h"

namespace pf {

// Where content units land on an output of some pixel size.
struct Letterbox {
  int pixelWidth = 320, pixelHeight = 480;
  float scale = 1;                 // device pixels per content unit
  float originX = 0, originY = 0;  // pixel position of content point (0, 0)
  // The whole output in content units: x and y are 0 or negative, one of w and h
  // equals the content size and the other is at least as large.
  Box visible{0, 0, 320, 480};
  Point toContent(float px, float py) const { return {(px - originX) / scale, (py - originY) / scale}; }
  Point toPixels(Point c) const { return {originX + c.x * scale, originY + c.y * scale}; }
  Affine contentToPixels() const { return {scale, 0, 0, scale, originX, originY}; }
};
Letterbox computeLetterbox(int pixelWidth, int pixelHeight, float contentWidth = 320, float contentHeight = 480);

// The picture file drawn for a resource image at a density: "name@4x.ext" from 3
// pixels a unit, "name@2x.ext" from 1.5, each only when it exists; else the file
// itself. `factor` is how many file pixels the variant has per pixel of the base.
struct ImageFile {
  std::string path;
  int factor = 1;
};
ImageFile chooseImageFile(const std::string& resourceName, float pixelsPerUnit);

class Renderer {
 public:
  // Draws with an SDL renderer it does not own. The screen's renderer publishes
  // its visible area into contentArea(); an offscreen one leaves it alone. Given
  // the ARGB8888 surface a software renderer draws into, shapes are rasterised
  // straight into it (far faster than software triangles).
  Renderer(SDL_Renderer* sdl, bool isScreen, SDL_Surface* directTarget = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The output's pixel size changed (window resized).
  void resize(int pixelWidth, int pixelHeight);
  const Letterbox& letterbox() const;
  // Pixels per content unit that "@2x" / "@4x" pictures are chosen for (the
  // letterbox scale unless set; a saved group uses the screen's).
  void setImageDensity(float pixelsPerUnit);
  SDL_Renderer* sdl() const;

  // Draws the stage on black. The objects at the bottom that stay still are kept as a
  // picture of their own and copied in. An offscreen picture also keeps its last
  // frame and draws again only where objects changed; a window, whose frame is gone
  // once shown, draws every object above the kept layer. Either way the pixels are
  // those a whole drawing gives.
  void drawStage();
  // Off: every frame is drawn whole (tests compare the ways).
  void setDrawOnlyChanges(bool on);
  // What the last drawStage did, where it keeps frames (all zero elsewhere).
  struct FrameFacts {
    bool full = false;          // drawn whole (first frame, or the bottom layer was made anew)
    size_t objects = 0;         // objects on the stage that draw
    size_t keptBelow = 0;       // of them, in the kept bottom layer
    size_t redrawn = 0;         // drawn this frame
    long long pixelsRestored = 0;
  };
  FrameFacts lastFrame() const;
  // Draws one object and its children as they sit in the tree, with `toPixels`
  // mapping content space onto the output.
  void drawObject(const DisplayObject& obj, const Affine& toPixels);
  // Writes what was drawn last as PNG; false (and a log line) on failure.
  bool saveOutputPng(const std::string& path);

  // Frees cached pictures and texts (pictures reload on next use).
  void clearCaches();
  // Cached picture and text textures (tests of the caches, the benchmark).
  size_t cachedTextureCount() const;
  // Bytes the cached textures hold (each cache keeps within a budget between frames).
  size_t cachedTextureBytes() const;

 private:
  void drawWholeStage();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// An offscreen picture with a software renderer: headless runs, screenshots, saves.
// Needs no video driver and no window.
class SoftwareCanvas {
 public:
  SoftwareCanvas(int pixelWidth, int pixelHeight, bool isScreen);
  ~SoftwareCanvas();
  SoftwareCanvas(const SoftwareCanvas&) = delete;
  SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;
  bool ok() const { return renderer_ != nullptr; }
  Renderer& renderer() { return *renderer_; }
  SDL_Surface* surface() const { return surface_; }
  // Colour of one output pixel of the last drawing (tests probe with it).
  Color pixel(int px, int py);

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

// The renderer that draws the screen in this run (null before the frame loop starts).
Renderer* screenRenderer();
void setScreenRenderer(Renderer* r);

// Saves a group's current picture alone, cut to its bounds, on a transparent
// background, at the screen's pixel density (2 pixels a unit without a screen).
// Relative paths are in the documents folder. False (and a log line) on failure.
bool saveGroupAsPng(const Group& group, const std::string& path);

}  // namespace pf
