// Linked into every test program: tests never open a window or an audio device,
// whoever starts them (ctest, an IDE, a shell).
#include <cstdlib>

namespace {
const bool environmentSet = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
