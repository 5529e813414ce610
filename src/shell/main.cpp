// Program entry: reads the flags and runs the frame loop. Until the game's own
// start-up is in place it shows the engine's test scene.
#include <cstdio>

#include "platform/app.h"
#include "platform/test_scene.h"

int main(int argc, char** argv) {
  pf::AppInfo info;
  info.name = "kelvanor";
  info.title = "Kelvanor";
  info.version = "4.0.0";
  info.summary = "a racing-team management game";
  pf::ParsedArgs args = pf::parseArgs(argc, argv, info);
  if (args.exitNow) {
    std::fputs(args.output.c_str(), args.exitCode == 0 ? stdout : stderr);
    return args.exitCode;
  }
  return pf::runApp(args.config, info, [] { pf::buildTestScene(); });
}
