// Facts about the machine the game runs on, as the game asks a phone for them:
// model, platform, environment, a device id kept in the documents folder, locale,
// pixel size and safe-area insets; the status bar and idle-timer switches; the
// application's life-cycle events and the unhandled-error hook.
#pragma once
#include <functional>
#include <string>

namespace pf {

// "Desktop": the game's model tests then treat it as an unknown (non-Apple) model.
std::string deviceModel();
std::string platformName();  // "linux"
std::string environment();   // "device" (never "simulator" on the desktop)
// A random UUID made on first use and kept in the documents file "device-id", so it
// is the same on every run with that documents folder. A damaged file is replaced.
std::string deviceId();
// Language code of the user's locale from LC_ALL, LC_MESSAGES or LANG ("de" for
// de_DE.UTF-8); "en" when none is set or the locale is C/POSIX.
std::string locale();

// Size of the window's drawable area (or the headless surface) in pixels; the
// frame loop keeps it current.
int pixelWidth();
int pixelHeight();
void setPixelSize(int width, int height);

struct Insets {
  float top = 0, left = 0, bottom = 0, right = 0;
};
// Safe-area insets in content units: none on a desktop window.
Insets safeAreaInsets();

// Status bar shown or hidden; only recorded on the desktop.
void statusBar(bool visible);
bool statusBarVisible();
// False keeps the screen from dimming or locking (during a race); true allows it again.
void setIdleTimer(bool enabled);
bool idleTimerEnabled();

// Life-cycle events: "applicationStart", "applicationSuspend", "applicationResume",
// "applicationExit". The frame loop dispatches them.
struct SystemEvent {
  std::string type;
};
using SystemListenerId = int;
SystemListenerId addSystemEventListener(std::function<void(const SystemEvent&)> fn);
bool removeSystemEventListener(SystemListenerId id);
void dispatchSystemEvent(const std::string& type);

// The frame loop catches an exception escaping a frame and hands its text here.
// The listener returns true to carry on; false (or no listener) stops the run.
void setUnhandledErrorListener(std::function<bool(const std::string& message)> fn);
bool reportUnhandledError(const std::string& message);

// Forgets the cached id, the switches and the listeners (tests).
void resetDevice();

}  // namespace pf
