/*
 * Turns command-line flags into a run configuration and drives the program from start-up to exit.
 * runApp resets one shared LoopState, prepares the folders, clock, random generator and script,
 * opens an Output and then steps through frames. Window events, requestExit and windowToContent
 * work on that same LoopState, which is how they reach the running loop. Game-facing work goes
 * through guarded, whose answer decides whether frames go on. At the end the Output must close
 * before the fonts and SDL shut down.
 */
#include "platform/app.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/main_queue.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "platform/script.h"
#include "platform/timers.h"

namespace pf {
namespace {

// State of one run, shared through loop(). runApp assigns a fresh one at its start, so fingers,
// frame numbers and exit requests from before that call are dropped.
struct LoopState {
  bool exit = false;
  int exitCode = 0;
  int64_t frame = 0;
  SDL_Window* window = nullptr;
  float pointToPixel = 1;          // window points to output pixels (high-density screens)
  std::map<SDL_FingerID, int> fingers;  // SDL finger to our touch id (the mouse is 0)
  bool suspended = false;
};

// Runs game-facing work; an exception escaping it goes to the unhandled-error
// listener, whose answer says whether the run goes on.
bool guarded(const char* what, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    return reportUnhandledError(e.what());
  } catch (...) {
    return reportUnhandledError(std::string("unknown error in ") + what);
  }
}

LoopState& loop() {
  static LoopState s;
  return s;
}

// Succeeds only when the whole text is one number: "12" passes, while "12x", " 12", "+12" and an
// empty string fail. Overflow also fails, through ec. On failure out may already have changed, as
// "12x" writes 12 first.
template <class T>
bool parseNumber(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && !s.empty();
}

// ---- window input --------------------------------------------------------------------

std::string keyName(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE: return "escape";
    case SDLK_AC_BACK: return "back";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "return";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_TAB: return "tab";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_SPACE: return "space";
    case SDLK_DELETE: return "delete";
    case SDLK_HOME: return "home";
    case SDLK_END: return "end";
    default: break;
  }
  // SDL's codes for these keys equal their character codes and ignore Shift, so the A key is "a"
  // either way.
  if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return std::string(1, static_cast<char>(k));
  // Other keys take SDL's own name in lower case: "Left Shift" becomes "left shift". A key SDL
  // cannot name gives an empty string.
  std::string n = SDL_GetKeyName(k);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return n;
}

// Brings the renderer and the point scale in line with the window's present size. A window 640
// points wide with 1280 output pixels gives a scale of 2. Headless there is no window, so this
// returns early and the scale stays 1.
void updatePointScale() {
  auto& s = loop();
  Renderer* r = screenRenderer();
  if (!s.window || !r) return;
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(s.window, &ww, &wh);
  SDL_GetRendererOutputSize(r->sdl(), &pw, &ph);
  r->resize(pw, ph);
  setPixelSize(pw, ph);
  s.pointToPixel = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
}

// Gives each SDL finger the lowest free touch id from 1 up: with 1 and 3 in use, a new finger gets
// 2. Without create, an unknown finger gives -1.
int fingerId(SDL_FingerID f, bool create) {
  auto& m = loop().fingers;
  auto it = m.find(f);
  if (it != m.end()) return it->second;
  if (!create) return -1;
  std::set<int> used;
  for (auto& [k, v] : m) used.insert(v);
  int id = 1;
  while (used.count(id)) ++id;
  m[f] = id;
  return id;
}

// SDL reports finger positions as fractions of the window, so 0.5 across 640 points is 320. Only
// Began registers a finger; a move or end from an unknown finger is dropped. The id is freed after
// delivery, so the end still carries it.
void deliverFinger(const SDL_TouchFingerEvent& e, TouchPhase phase) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(loop().window, &ww, &wh);
  int id = fingerId(e.fingerId, phase == TouchPhase::Began);
  if (id < 0) return;
  Point c = windowToContent(e.x * ww, e.y * wh);
  injectTouch(phase, c.x, c.y, id);
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) loop().fingers.erase(e.fingerId);
}

// Returns false when the player closed the window.
bool pollWindowEvents(bool windowed) {
  SDL_Event e;
  bool keepGoing = true;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) keepGoing = false;
    // Headless runs still empty the queue and honour a quit, but ignore the other events.
    if (!windowed) continue;
    switch (e.type) {
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updatePointScale();
        // A minimised window is the desktop's suspended application.
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !loop().suspended) {
          loop().suspended = true;
          dispatchSystemEvent("applicationSuspend");
        }
        // SHOWN also comes when a window first appears; the suspended test keeps that from sending
        // a resume with no suspend before it.
        if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
            loop().suspended) {
          loop().suspended = false;
          dispatchSystemEvent("applicationResume");
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches also arrive as mouse events; they are taken as fingers below.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        {
          Point c = windowToContent(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          injectTouch(e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended, c.x, c.y, 0);
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
        {
          Point c = windowToContent(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
          injectTouch(TouchPhase::Moved, c.x, c.y, 0);
        }
        break;
      case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        Point c = windowToContent(static_cast<float>(mx), static_cast<float>(my));
        // Undoes the sign change of a flipped wheel, so -1 arrives as 1.
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        injectWheel(c.x, c.y, e.wheel.preciseX * flip, e.wheel.preciseY * flip);
        break;
      }
      case SDL_FINGERDOWN: deliverFinger(e.tfinger, TouchPhase::Began); break;
      case SDL_FINGERMOTION: deliverFinger(e.tfinger, TouchPhase::Moved); break;
      case SDL_FINGERUP: deliverFinger(e.tfinger, TouchPhase::Ended); break;
      case SDL_KEYDOWN: injectKey(keyName(e.key.keysym.sym), true, e.key.repeat != 0); break;
      case SDL_KEYUP: injectKey(keyName(e.key.keysym.sym), false); break;
      case SDL_TEXTINPUT: injectText(e.text.text); break;
      // The graphics device dropped its textures: pictures, texts and the kept layer
      // are made again on the next frame.
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        if (Renderer* r = screenRenderer()) r->clearCaches();
        break;
      default: break;
    }
  }
  return keepGoing;
}

// ---- the output: a window or an offscreen picture ---------------------------------------

struct Output {
  // Headless fills only canvas; a window fills window, sdl and windowRenderer. The plain renderer
  // pointer owns nothing and refers to whichever is in use.
  std::unique_ptr<SoftwareCanvas> canvas;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Renderer> windowRenderer;
  Renderer* renderer = nullptr;

  // A false return can leave parts behind, such as a window without a renderer, so close() is
  // needed then too.
  bool open(const RunConfig& cfg, const AppInfo& info) {
    if (cfg.headless) {
      canvas = std::make_unique<SoftwareCanvas>(cfg.windowWidth, cfg.windowHeight, true);
      if (!canvas->ok()) return false;
      renderer = &canvas->renderer();
      setPixelSize(cfg.windowWidth, cfg.windowHeight);
    } else {
      window = SDL_CreateWindow(info.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.windowWidth,
                                cfg.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
      if (!window) {
        log(std::string("Could not open a window: ") + SDL_GetError() + " (--headless runs without one)");
        return false;
      }
      sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
      if (!sdl) sdl = SDL_CreateRenderer(window, -1, 0);
      if (!sdl) {
        log(std::string("Could not draw in the window: ") + SDL_GetError());
        return false;
      }
      windowRenderer = std::make_unique<Renderer>(sdl, true);
      renderer = windowRenderer.get();
    }
    // Both must be registered before updatePointScale, which does nothing when either is missing.
    setScreenRenderer(renderer);
    loop().window = window;
    updatePointScale();
    return true;
  }

  // Unregisters the renderer first, then destroys users before what they use: windowRenderer, the
  // SDL renderer, the window. It copes with a half-opened Output and with a second call, as the
  // handles are cleared.
  void close() {
    setScreenRenderer(nullptr);
    loop().window = nullptr;
    windowRenderer.reset();
    canvas.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    sdl = nullptr;
    window = nullptr;
    renderer = nullptr;
  }
};

// Holds a window's frames 1/30 s apart and measures the real time between them.
class FramePacer {
 public:
  FramePacer() : perSecond_(SDL_GetPerformanceFrequency()), start_(SDL_GetPerformanceCounter()), last_(start_) {}

  // Real time since the last call, but a stall (a dragged window, a debugger) is
  // not replayed all at once.
  double elapsedMs() {
    Uint64 now = SDL_GetPerformanceCounter();
    double ms = 1000.0 * static_cast<double>(now - last_) / static_cast<double>(perSecond_);
    last_ = now;
    return std::min(250.0, ms);
  }

  // Due times count from start_, not from the previous frame, so small delays do not add up. With
  // 1,000,000 ticks a second at 30 frames a second, frame 3 is due about 100,000 ticks after
  // start_.
  void waitForNextFrame() {
    const double frameTicks = static_cast<double>(perSecond_) / kFramesPerSecond;
    ++frames_;
    Uint64 due = start_ + static_cast<Uint64>(static_cast<double>(frames_) * frameTicks);
    Uint64 now = SDL_GetPerformanceCounter();
    // The test also keeps the unsigned due - now from wrapping. Up to five frames late, neither
    // branch runs: frames follow without a wait until the schedule is met again.
    if (now < due) {
      SDL_Delay(static_cast<Uint32>(1000 * (due - now) / perSecond_));
    } else if (static_cast<double>(now - due) > 5 * frameTicks) {
      start_ = now;  // far behind: count again from here rather than rush
      frames_ = 0;
    }
  }

 private:
  Uint64 perSecond_, start_, last_;
  int64_t frames_ = 0;
};

std::vector<std::string> screenshotsDue(const RunConfig& config, const ScriptRunner* script, int64_t frame) {
  std::vector<std::string> shots;
  for (auto& s : config.screenshots)
    if (s.frame == frame) shots.push_back(s.path);
  if (script)
    for (auto& p : script->screenshotsAt(frame)) shots.push_back(p);
  return shots;
}

void saveScreenshot(Renderer& r, const std::string& path) {
  // Taking the error code keeps a failed folder creation from throwing; the save is tried anyway.
  std::error_code ec;
  auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (r.saveOutputPng(path)) log("Screenshot saved: " + path);
}

}  // namespace

// ---- flags ---------------------------------------------------------------------------

std::string helpText(const AppInfo& info) {
  std::string s = info.title + " " + info.version;
  if (!info.summary.empty()) s += ": " + info.summary;
  s += "\n\nUsage: " + info.name + " [options]\n\nOptions:\n";
  s +=
      "  --help                   show this text and exit\n"
      "  --version                show the version and exit\n"
      "  --headless               run without a window or audio device; time advances\n"
      "                           exactly 1/30 s a frame with no waiting\n"
      "  --frames N               stop after N frames\n"
      "  --seed N                 seed the random generator (otherwise the clock does)\n"
      "  --script FILE            feed taps, drags, keys and text at given frames\n"
      "                           (see docs/scripts.md)\n"
      "  --screenshot FRAME:FILE  save the screen as PNG after that frame (repeatable;\n"
      "                           works headless)\n"
      "  --home DIR               keep the documents and caches folders under DIR\n"
      "  --res DIR                look for resources in DIR first\n"
      "  --size WxH               window (or headless picture) size in pixels, default 640x960\n"
      "  --no-audio               play no sound\n";
  return s;
}

// Reads flags left to right and stops at the first help, version or bad one. A repeated flag keeps
// its last value, except that screenshots add up.
ParsedArgs parseArgs(int argc, const char* const* argv, const AppInfo& info) {
  ParsedArgs out;
  RunConfig& c = out.config;
  auto fail = [&](const std::string& msg) {
    out.exitNow = true;
    out.exitCode = 2;
    out.output = info.name + ": " + msg + "\nTry '" + info.name + " --help'.\n";
    return out;
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasInline = false;
    // Only the first '=' splits, so "--home=a=b" gives the value "a=b".
    if (arg.rfind("--", 0) == 0) {
      if (size_t eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasInline = true;
      }
    }
    // Without an inline value this consumes the next argument by advancing the loop's own i, even
    // if that argument starts with dashes.
    auto takeValue = [&](std::string& v) {
      if (hasInline) {
        v = value;
        return true;
      }
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      out.exitNow = true;
      out.output = helpText(info);
      return out;
    } else if (arg == "--version") {
      out.exitNow = true;
      out.output = info.title + " " + info.version + "\n";
      return out;
    } else if (arg == "--headless") {
      c.headless = true;
    } else if (arg == "--no-audio") {
      c.audio = false;
    } else if (arg == "--frames") {
      if (!takeValue(v) || !parseNumber(v, c.frames) || c.frames < 0) return fail("--frames needs a whole number, 0 or more");
    } else if (arg == "--seed") {
      uint64_t seed = 0;
      if (!takeValue(v) || !parseNumber(v, seed)) return fail("--seed needs a whole number, 0 or more");
      c.seed = seed;
    } else if (arg == "--script") {
      if (!takeValue(c.scriptPath) || c.scriptPath.empty()) return fail("--script needs a file");
    } else if (arg == "--screenshot") {
      ScreenshotRequest r;
      // Starting at npos lets a missing value and a missing colon fail the same test.
      // "30:out/a.png" gives frame 30 and path "out/a.png"; later colons stay in the path.
      size_t colon = std::string::npos;
      if (takeValue(v)) colon = v.find(':');
      if (colon == std::string::npos || !parseNumber(v.substr(0, colon), r.frame) || r.frame < 1 ||
          colon + 1 >= v.size())
        return fail("--screenshot needs FRAME:FILE with a frame of 1 or more");
      r.path = v.substr(colon + 1);
      c.screenshots.push_back(r);
    } else if (arg == "--home") {
      if (!takeValue(c.homeDir) || c.homeDir.empty()) return fail("--home needs a folder");
    } else if (arg == "--res") {
      if (!takeValue(c.resDir) || c.resDir.empty()) return fail("--res needs a folder");
    } else if (arg == "--size") {
      // The npos test must come first, since x + 1 is meaningful only for a found position. "640x"
      // fails because its second half is empty.
      size_t x = std::string::npos;
      if (takeValue(v)) x = v.find('x');
      if (x == std::string::npos || !parseNumber(v.substr(0, x), c.windowWidth) ||
          !parseNumber(v.substr(x + 1), c.windowHeight) || c.windowWidth < 1 || c.windowHeight < 1 ||
          c.windowWidth > 8192 || c.windowHeight > 8192)
        return fail("--size needs WIDTHxHEIGHT in pixels, for example 640x960");
    } else {
      return fail("unknown option '" + arg + "'");
    }
  }
  return out;
}

// ---- the loop --------------------------------------------------------------------------

void requestExit(int code) {
  loop().exit = true;
  loop().exitCode = code;
}
bool exitRequested() { return loop().exit; }
void clearExitRequest() {
  loop().exit = false;
  loop().exitCode = 0;
}
int64_t currentFrame() { return loop().frame; }

// Scales points to output pixels before applying the letterbox: at a scale of 2, point (100, 50)
// is looked up as pixel (200, 100). With no renderer the input comes back unchanged.
Point windowToContent(float px, float py) {
  Renderer* r = screenRenderer();
  float k = loop().pointToPixel;
  if (!r) return {px, py};
  return r->letterbox().toContent(px * k, py * k);
}

int runApp(const RunConfig& config, const AppInfo& info, const std::function<void()>& startGame) {
  auto& state = loop();
  state = LoopState{};
  if (!config.homeDir.empty()) setHomeDir(config.homeDir);
  if (!config.resDir.empty()) {
    auto dirs = resourceDirs();
    dirs.insert(dirs.begin(), config.resDir);
    setResourceDirs(dirs);
  }
  if (!config.logFile.empty()) setLogFile(documentsPath(config.logFile));

  clock().reset(systemUnixSeconds());
  // This tests whether a seed was given, not its value, so 0 is a usable seed.
  rng().seed64(config.seed ? *config.seed : static_cast<uint64_t>(systemUnixSeconds()));

  // A bad script stops the run before anything starts.
  std::unique_ptr<ScriptRunner> script;
  if (!config.scriptPath.empty()) {
    std::string error;
    auto s = loadScript(config.scriptPath, error);
    if (!s) {
      log(error);
      return 1;
    }
    script = std::make_unique<ScriptRunner>(std::move(*s));
  }

  // Without the video subsystem a headless run needs no display; polling still needs events.
  Uint32 subsystems = config.headless ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (SDL_Init(subsystems) != 0) {
    log(std::string("SDL could not start: ") + SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  initFonts();
  Output out;
  if (!out.open(config, info)) {
    out.close();
    shutdownFonts();
    IMG_Quit();
    SDL_Quit();
    return 1;
  }
  // Must come before startGame, because a sound loaded while the mixer is closed stays silent with
  // no length. Passing false selects silent mode, where the clock ends sounds and their callbacks
  // still arrive.
  audioInit(!config.headless && config.audio);

  int exitCode = 0;
  // If startGame throws, applicationStart is not sent, even when the error listener lets the run
  // go on.
  bool running = guarded("start-up", [&] {
    if (startGame) startGame();
    dispatchSystemEvent("applicationStart");
  });
  if (!running) exitCode = 1;

  const bool windowed = !config.headless;
  // Made after start-up, so loading time does not count towards the first frame.
  FramePacer pacer;
  for (int64_t f = 1; running && !state.exit && (config.frames < 0 || f <= config.frames); ++f) {
    state.frame = f;
    clock().advance(windowed ? pacer.elapsedMs() : kFrameMs);

    std::string scriptError;
    // An exception skips the remaining steps of this frame only, if the listener lets the run
    // continue.
    running = guarded("a frame", [&] {
      if (!pollWindowEvents(windowed)) state.exit = true;
      // A script failure leaves through scriptError instead of an exception, so it ends the run
      // without asking the listener.
      if (script && !script->feed(f, scriptError)) return;
      drainMainQueue();
      updateTimers();
      updateDisplay(clock().nowMs());
    });
    std::vector<std::string> shots = screenshotsDue(config, script.get(), f);
    // Headless, nobody looks at frames that are not saved: draw only those.
    if (running && scriptError.empty())
      running = guarded("drawing", [&] {
        if (windowed || !shots.empty()) out.renderer->drawStage();
        for (auto& p : shots) saveScreenshot(*out.renderer, p);
      });
    if (!scriptError.empty()) log(scriptError);
    if (!running || !scriptError.empty()) {
      exitCode = 1;
      break;
    }
    // Comes after the screenshots are saved, because SDL does not keep the back buffer's contents
    // past a present.
    if (windowed) SDL_RenderPresent(out.sdl);
    clock().countFrame();

    // Checked after drawing, so the quitting frame is still shown and its screenshots are saved.
    if (script && script->quitAt(f)) state.exit = true;
    if (windowed && !state.exit) pacer.waitForNextFrame();
  }
  // A failure's exit code of 1 wins over the code given to requestExit.
  if (exitCode == 0 && state.exit) exitCode = state.exitCode;
  // A run that ends at frame 40 logs a screenshot asked for at frame 60 as not taken.
  for (auto& s : config.screenshots)
    if (s.frame > state.frame) log("Screenshot " + s.path + " not taken: the run ended at frame " + std::to_string(state.frame));

  // Sent while audio, renderer and fonts are still up, so listeners can use them. The answer is
  // ignored, as the run ends either way.
  guarded("the exit event", [] { dispatchSystemEvent("applicationExit"); });
  audioShutdown();
  out.close();
  shutdownFonts();
  IMG_Quit();
  SDL_Quit();
  return exitCode;
}

}  // namespace pf
