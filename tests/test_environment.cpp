// Linked into every test program: tests never open a window or an audio device,
// whoever starts them (ctest, an IDE, a shell), and each program hands back what
// the engine took before it exits, so the leak checker sees only real leaks.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio.h"
#include "platform/fonts.h"

namespace {

class EngineTearDown : public ::testing::Environment {
 public:
  void TearDown() override {
    pf::audioShutdown();
    pf::shutdownFonts();
  }
};

const bool environmentSet = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::testing::AddGlobalTestEnvironment(new EngineTearDown);
  return true;
}();

}  // namespace
