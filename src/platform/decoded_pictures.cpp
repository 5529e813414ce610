#include "platform/decoded_pictures.h"

#include <SDL2/SDL_image.h>

#include <map>

namespace pf {
namespace {

// Enough for the pictures of every screen of the game at its largest density.
constexpr size_t kBudgetBytes = 48u << 20;

class Store {
 public:
  ~Store() {
    for (auto& [path, s] : surfaces_)
      if (s) SDL_FreeSurface(s);
  }
  SDL_Surface* get(const std::string& path, SDL_Surface*& owned) {
    owned = nullptr;
    if (auto it = surfaces_.find(path); it != surfaces_.end()) return it->second;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return nullptr;  // not kept: the file may yet appear, and the caller reports it
    const size_t size = size_t(s->pitch) * size_t(s->h);
    if (bytes_ + size > kBudgetBytes) return owned = s;
    bytes_ += size;
    return surfaces_[path] = s;
  }

 private:
  std::map<std::string, SDL_Surface*> surfaces_;
  size_t bytes_ = 0;
};

}  // namespace

SDL_Surface* decodedPicture(const std::string& path, SDL_Surface*& owned) {
  static Store store;
  return store.get(path, owned);
}

}  // namespace pf
