// The run configuration (command-line flags) and the one frame loop: 30 frames a
// second in a window, or headless with time advancing exactly 1/30 s a frame and
// no waiting. Each frame: input (window events or script), main-thread callbacks,
// timers (the game's per-frame timer among them), sprite animation, drawing,
// screenshots.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace pf {

struct ScreenshotRequest {
  int64_t frame = 0;
  std::string path;
};

struct RunConfig {
  bool headless = false;               // no window, no audio device, software drawing
  int64_t frames = -1;                 // stop after this many frames (-1: run until quit)
  std::optional<uint64_t> seed;        // else the random generator is seeded from the clock
  std::string scriptPath;              // input script (see script.h)
  std::vector<ScreenshotRequest> screenshots;
  std::string homeDir;                 // documents and caches under this folder
  std::string resDir;                  // searched first for resources
  int windowWidth = 640, windowHeight = 960;  // window, or headless picture, in pixels
  bool audio = true;                   // false: silent even in a window
  std::string logFile = "kelvanor.log";  // in the documents folder; empty: no log file
};

// What the program calls itself in --help, --version and the window title.
struct AppInfo {
  std::string name = "kelvanor";
  std::string title = "Kelvanor";
  std::string version = "0";
  std::string summary;
};

struct ParsedArgs {
  RunConfig config;
  bool exitNow = false;  // --help, --version or a bad flag
  int exitCode = 0;
  std::string output;    // text for standard output (help, version) or the error
};
ParsedArgs parseArgs(int argc, const char* const* argv, const AppInfo& info = {});
std::string helpText(const AppInfo& info);

// Sets up SDL, fonts, audio and the folders, calls startGame once, then runs frames
// until --frames, a quit (window closed, script quit) or requestExit(). Life-cycle
// events go to the device module's listeners: "applicationStart" after startGame,
// "applicationSuspend" / "applicationResume" when the window is minimised and
// restored, "applicationExit" when the run ends. An exception escaping start-up or
// a frame goes to the unhandled-error listener, which decides whether to carry on.
// Returns the exit code: requestExit's, or 1 when the script failed, an error
// stopped the run or SDL could not start.
int runApp(const RunConfig& config, const AppInfo& info, const std::function<void()>& startGame);

// Ends the run after the current frame (the game's process exit).
void requestExit(int code = 0);
bool exitRequested();
// Withdraws an exit request (tests that start the game several times in one process).
void clearExitRequest();
// The frame being run, counting from 1 (0 before the loop starts).
int64_t currentFrame();

// Window coordinates (points, as SDL mouse events give them) to content
// coordinates under the current letterbox.
Point windowToContent(float px, float py);

}  // namespace pf
