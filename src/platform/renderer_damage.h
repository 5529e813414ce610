// Which parts of a frame must be drawn again, for a renderer that keeps its last
// picture. The renderer hands over every drawn object of the frame in drawing order
// with a summary of everything its picture depends on (its state); this compares
// them with the last frame's and plans the frame:
//
// - a kept bottom layer: the picture as it stood after drawing the first `prefix`
//   objects, saved once; as long as those objects stay as they were, their pixels
//   come from that copy and they are never drawn again;
// - a damaged region: where an object appeared, went, moved or changed (its box of
//   last frame and of this one), grown until every object drawn into it lies wholly
//   inside it. The region is restored from the bottom layer and the objects above
//   it that touch the region are drawn again, whole and in order, so every pixel in
//   it comes out exactly as a full drawing makes it; pixels outside it are touched
//   by nothing that changed and keep last frame's values.
//
// Nothing is compared pixel by pixel: a state is a hash of the object's drawing
// inputs, and an object whose state, place in the order and neighbours below stay the
// same costs nothing to draw.
#pragma once
#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace pf::damage {

// One drawn object of a frame: who it is, what it draws (a hash of its inputs) and
// the pixels it may touch (a box it never draws outside).
struct Item {
  const void* id = nullptr;
  uint64_t state = 0;
  SDL_Rect bounds{0, 0, 0, 0};
};

// A set of pixel boxes. Past a few dozen boxes it becomes the one box around them
// all (larger, never smaller, so still exact, only slower).
class Region {
 public:
  void add(const SDL_Rect& r);
  bool intersects(const SDL_Rect& r) const;
  bool empty() const { return rects_.empty(); }
  const std::vector<SDL_Rect>& rects() const { return rects_; }
  long long area() const;  // pixels, overlaps counted twice
  void clear() { rects_.clear(); }

 private:
  std::vector<SDL_Rect> rects_;
};

// The parts of `r` that none of `holes` covers, as boxes that do not overlap.
std::vector<SDL_Rect> outside(const SDL_Rect& r, const std::vector<SDL_Rect>& holes);

struct Plan {
  bool full = true;            // draw everything: the first objects, save the bottom layer, the rest
  size_t prefix = 0;           // objects in the bottom layer
  // When not full: before the frame, bring the bottom layer up to `prefix` objects by
  // drawing objects layerFrom.. onto it (onto black when layerFrom is 0).
  bool rebuildLayer = false;
  size_t layerFrom = 0;
  std::vector<uint8_t> redraw; // per object above the bottom layer (when not full): draw it again
  Region region;               // when not full: the pixels restored from the bottom layer
};

class Tracker {
 public:
  // Plans this frame. `output` sums up what the whole picture depends on beyond the
  // objects (its size, picture density, fonts); a change of it draws everything.
  // `boundsOf(i)` measures item i, asked only for items not kept from last frame.
  Plan plan(std::vector<Item>& items, uint64_t output, const std::function<SDL_Rect(size_t)>& boundsOf);
  // Forget the kept picture: the next frame is drawn in full.
  void invalidate() { haveLayer_ = false; }

 private:
  static constexpr size_t kHistory = 6;
  bool sameAsBefore(const Item& now, size_t i);
  std::vector<Item> previous_, layer_;  // last frame's objects; those of the bottom layer
  std::unordered_map<const void*, size_t> previousIndex_;
  bool indexBuilt_ = false;
  bool haveLayer_ = false;
  uint64_t output_ = 0;
  std::array<size_t, kHistory> firstChange_{};  // first object that changed, these last frames
  size_t frames_ = 0;
};

}  // namespace pf::damage
