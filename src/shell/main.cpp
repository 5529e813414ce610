// Program entry: reads the flags and runs the frame loop with the game's
// start-up. `--test-scene` shows the engine's test scene instead.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/app.h"
#include "platform/script.h"
#include "platform/test_scene.h"
#include "race/scripted_driver.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  pf::AppInfo info;
  info.name = "kelvanor";
  info.title = "Kelvanor";
  info.version = "4.0.0";
  info.summary = "a racing-team management game";
  // --test-scene is ours; the engine's parser sees the other flags.
  bool testScene = false;
  std::vector<const char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--test-scene") == 0) testScene = true;
    else rest.push_back(argv[i]);
  }
  pf::ParsedArgs args = pf::parseArgs(static_cast<int>(rest.size()), rest.data(), info);
  if (args.exitNow) {
    std::fputs(args.output.c_str(), args.exitCode == 0 ? stdout : stderr);
    if (args.exitCode == 0 && args.output.find("--help") != std::string::npos)
      std::fputs("  --test-scene             show the engine's test scene instead of the game\n", stdout);
    return args.exitCode;
  }
  if (testScene) return pf::runApp(args.config, info, [] { pf::buildTestScene(); });
  // A script's `drive` lines hand the wheel to the scripted player.
  pf::setScriptDriver(kv::driveOpenChallenge);
  const kv::StartupOptions options{args.config.seed};
  const int rc = pf::runApp(args.config, info, [options] { kv::startGame(options); });
  kv::shutdownGame();
  return rc;
}
