// The game's start-up: runs once, in a fixed order, before the first frame. It
// sets the version texts and device flags, brings up the analytics, advertising
// and push services, registers the system-event and error listeners, loads the
// application and the career data, shows the top menu, starts the one frame
// timer and builds the hidden loading overlay.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace kv {

struct StartupOptions {
  // A seed given on the command line; without one the generator is seeded from
  // the clock in whole seconds.
  std::optional<uint64_t> seed;
};

// The whole sequence. Returns true when it reached the end.
bool startGame(const StartupOptions& options = {});

// After the last frame: closes the database and lets go of the sounds and
// screens while the engine is still there to take them back.
void shutdownGame();

// Step by step, for tests of single steps.
void setVersionGlobals();
void startServices();
void buildLoaderOverlay();

// The push service's message callback: logs and shows the "Notification" alert.
void DidReceiveRemoteNotification(const std::string& message);

}  // namespace kv
