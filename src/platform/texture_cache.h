// A cache of SDL textures by name with a budget: entries carry their size in bytes
// and the frame they were last drawn on, and trimming drops the least recently
// used until the cache fits, so a long run (a season of circuits, a clock text that
// changes every second) stays flat in memory. The renderer trims between frames,
// never while a drawing holds an entry.
#pragma once
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace pf {

// What an entry of a cache must have: the texture (null for a failed load, which is
// kept so it is not retried every frame), its bytes and the frame of its last use.
struct CachedTexture {
  SDL_Texture* tex = nullptr;
  size_t bytes = 0;
  int64_t lastUsed = 0;
};

template <class Entry>
class TextureCache {
 public:
  struct Limits {
    size_t maxBytes = SIZE_MAX;
    size_t maxEntries = SIZE_MAX;
    int64_t maxIdleFrames = INT64_MAX;  // entries not used for longer go whatever the budget
    // Entries drawn this recently stay even over budget: a screen that needs more
    // than the budget must not reload its pictures every frame.
    int64_t keepFrames = 2;
  };
  explicit TextureCache(Limits limits) : limits_(limits) {}
  ~TextureCache() { clear(); }
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  Entry* find(const std::string& key) {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
  }
  // An entry's size changed (a texture made for it after the fact).
  void setBytes(Entry& e, size_t bytes) {
    bytes_ = bytes_ - e.bytes + bytes;
    e.bytes = bytes;
  }
  // The entry under the key, made empty when there is none.
  Entry& slot(const std::string& key) { return entries_[key]; }
  Entry& insert(const std::string& key, Entry e) {
    if (Entry* old = find(key)) drop(key, *old);
    bytes_ += e.bytes;
    return entries_.insert_or_assign(key, std::move(e)).first->second;
  }

  // Drops what has idled too long, then the least recently used until the cache is
  // within its budget. `onDrop` hears of each texture before it is destroyed.
  void trim(int64_t now, const std::function<void(const Entry&)>& onDrop = {}) {
    std::vector<std::pair<int64_t, const std::string*>> byAge;
    for (auto& [key, e] : entries_)
      if (now - e.lastUsed > limits_.maxIdleFrames) byAge.push_back({INT64_MIN, &key});
      else byAge.push_back({e.lastUsed, &key});
    std::sort(byAge.begin(), byAge.end());
    std::vector<std::string> doomed;
    size_t bytes = bytes_, count = entries_.size();
    for (auto& [age, key] : byAge) {
      if (age != INT64_MIN && (now - age < limits_.keepFrames || (bytes <= limits_.maxBytes && count <= limits_.maxEntries)))
        break;
      const Entry& e = entries_.at(*key);
      bytes -= e.bytes;
      --count;
      doomed.push_back(*key);
    }
    for (auto& key : doomed) {
      auto it = entries_.find(key);
      if (onDrop) onDrop(it->second);
      drop(key, it->second);
    }
  }

  void clear() {
    for (auto& [key, e] : entries_)
      if (e.tex) SDL_DestroyTexture(e.tex);
    entries_.clear();
    bytes_ = 0;
  }
  template <class Fn>
  void eraseIf(Fn&& doomed) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (doomed(it->second)) {
        if (it->second.tex) SDL_DestroyTexture(it->second.tex);
        bytes_ -= it->second.bytes;
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
  }
  bool overBudget() const { return bytes_ > limits_.maxBytes || entries_.size() > limits_.maxEntries; }
  size_t size() const { return entries_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  void drop(const std::string& key, Entry& e) {
    if (e.tex) SDL_DestroyTexture(e.tex);
    bytes_ -= e.bytes;
    entries_.erase(key);
  }
  Limits limits_;
  std::unordered_map<std::string, Entry> entries_;
  size_t bytes_ = 0;
};

}  // namespace pf

