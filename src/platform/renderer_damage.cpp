#include "platform/renderer_damage.h"

#include <algorithm>

namespace pf::damage {

namespace {
// More boxes than this and the region becomes their bounding box: testing every
// object against hundreds of boxes would cost more than the pixels it saves.
constexpr size_t kMaxRects = 32;
}  // namespace

std::vector<SDL_Rect> outside(const SDL_Rect& r, const std::vector<SDL_Rect>& holes) {
  std::vector<SDL_Rect> pieces, next;
  if (r.w > 0 && r.h > 0) pieces.push_back(r);
  for (const SDL_Rect& hole : holes) {
    next.clear();
    for (const SDL_Rect& p : pieces) {
      SDL_Rect in;
      if (!SDL_IntersectRect(&p, &hole, &in)) {
        next.push_back(p);
        continue;
      }
      // Above and below the hole across the whole piece, then left and right of it.
      if (in.y > p.y) next.push_back({p.x, p.y, p.w, in.y - p.y});
      if (in.y + in.h < p.y + p.h) next.push_back({p.x, in.y + in.h, p.w, p.y + p.h - in.y - in.h});
      if (in.x > p.x) next.push_back({p.x, in.y, in.x - p.x, in.h});
      if (in.x + in.w < p.x + p.w) next.push_back({in.x + in.w, in.y, p.x + p.w - in.x - in.w, in.h});
    }
    pieces.swap(next);
  }
  return pieces;
}

void Region::add(const SDL_Rect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  for (const SDL_Rect& have : rects_)
    if (r.x >= have.x && r.y >= have.y && r.x + r.w <= have.x + have.w && r.y + r.h <= have.y + have.h) return;
  rects_.push_back(r);
  if (rects_.size() <= kMaxRects) return;
  SDL_Rect all = rects_.front();
  for (const SDL_Rect& each : rects_) SDL_UnionRect(&all, &each, &all);
  rects_.assign(1, all);
}

bool Region::intersects(const SDL_Rect& r) const {
  if (r.w <= 0 || r.h <= 0) return false;
  for (const SDL_Rect& have : rects_)
    if (SDL_HasIntersection(&have, &r)) return true;
  return false;
}

long long Region::area() const {
  long long sum = 0;
  for (const SDL_Rect& r : rects_) sum += static_cast<long long>(r.w) * r.h;
  return sum;
}

bool Tracker::sameAsBefore(const Item& now, size_t i) {
  return i < previous_.size() && previous_[i].id == now.id && previous_[i].state == now.state;
}

Plan Tracker::plan(std::vector<Item>& items, uint64_t output, const std::function<SDL_Rect(size_t)>& boundsOf) {
  Plan p;
  const size_t n = items.size();

  // The lowest object that changed since last frame, and the lowest of these last
  // frames: the bottom layer can safely hold everything below it.
  size_t first = 0;
  while (first < n && sameAsBefore(items[first], first)) ++first;
  firstChange_[frames_ % kHistory] = first;
  ++frames_;
  size_t settled = first;
  for (size_t k = 0; k < std::min(frames_, kHistory); ++k) settled = std::min(settled, firstChange_[k]);

  // Objects kept from last frame: same object, same state, and in the same order
  // among the kept ones (one of two objects that swapped places counts as changed).
  // Measures of last frame hold only while the output stays the same.
  const bool sameOutput = haveLayer_ && output == output_;
  std::vector<uint8_t> kept(previous_.size(), 0), changed(n, 0);
  indexBuilt_ = false;
  long long lastKept = -1;
  for (size_t i = 0; i < n; ++i) {
    size_t j = i;
    bool found = sameAsBefore(items[i], i);
    if (!found) {
      if (!indexBuilt_) {
        previousIndex_.clear();
        for (size_t k = 0; k < previous_.size(); ++k) previousIndex_.emplace(previous_[k].id, k);
        indexBuilt_ = true;
      }
      auto it = previousIndex_.find(items[i].id);
      found = it != previousIndex_.end() && previous_[it->second].state == items[i].state;
      if (found) j = it->second;
    }
    if (found && sameOutput && static_cast<long long>(j) > lastKept && !kept[j]) {
      kept[j] = 1;
      lastKept = static_cast<long long>(j);
      items[i].bounds = previous_[j].bounds;
    } else {
      changed[i] = 1;
      items[i].bounds = boundsOf(i);
    }
  }

  bool layerHolds = haveLayer_ && output == output_ && layer_.size() <= n;
  for (size_t k = 0; layerHolds && k < layer_.size(); ++k)
    layerHolds = items[k].id == layer_[k].id && items[k].state == layer_[k].state;
  // Raised only while something above it changes: on a still screen it makes no odds.
  const bool raise = layerHolds && settled > layer_.size() && settled < n && frames_ >= kHistory;

  if (!sameOutput) {
    p.full = true;
    p.prefix = settled;
    layer_.assign(items.begin(), items.begin() + static_cast<long>(settled));
    haveLayer_ = true;
    output_ = output;
    previous_ = items;
    return p;
  }

  p.full = false;
  if (!layerHolds || raise) {
    // The last frame stays good where nothing changed; only the layer is made anew,
    // from where it still holds (everything below what changed holds, see `settled`).
    p.rebuildLayer = true;
    p.layerFrom = layerHolds ? layer_.size() : 0;
    layer_.assign(items.begin(), items.begin() + static_cast<long>(settled));
  }
  p.prefix = layer_.size();
  for (size_t i = 0; i < n; ++i)
    if (changed[i]) p.region.add(items[i].bounds);
  for (size_t j = 0; j < previous_.size(); ++j)
    if (!kept[j]) p.region.add(previous_[j].bounds);
  p.redraw.assign(n, 0);
  // Grow the region until every object drawn into it lies wholly inside it.
  for (bool grew = !p.region.empty(); grew;) {
    grew = false;
    for (size_t i = p.prefix; i < n; ++i) {
      if (p.redraw[i] || !p.region.intersects(items[i].bounds)) continue;
      p.redraw[i] = 1;
      p.region.add(items[i].bounds);
      grew = true;
    }
  }
  previous_ = items;
  return p;
}

}  // namespace pf::damage
