/*
 * Answers the game's questions about its machine from one shared state object, created on first
 * use. The device id passes through three stages: the cached value, then the stored file, then a
 * newly made one that is written back. The frame loop feeds in the pixel size and the life-cycle
 * events, which go on to the registered listeners in the order they were added. Nothing here locks
 * that state.
 */
#include "platform/device.h"

#include <SDL2/SDL.h>
#include <openssl/rand.h>

#include <cctype>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"

namespace pf {
namespace {

struct Listener {
  SystemListenerId id;
  std::function<void(const SystemEvent&)> fn;
};

struct DeviceState {
  std::string id;
  int width = 640, height = 960;
  bool statusBar = true;
  bool idleTimer = true;
  std::vector<Listener> listeners;
  SystemListenerId nextId = 1;
  std::function<bool(const std::string&)> onError;
};

DeviceState& dev() {
  static DeviceState s;
  return s;
}

bool isUuid(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    // The 36 characters are 32 hex digits and four dashes, at the places where newUuid puts them.
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

// A version 4 UUID. The bytes come from the system, never from the game's seeded
// generator, so making an id does not change a seeded run.
std::string newUuid() {
  unsigned char b[16];
  // When OpenSSL cannot supply random bytes, the standard library's random device fills them
  // instead.
  if (RAND_bytes(b, sizeof b) != 1) {
    std::random_device rd;
    for (auto& c : b) c = static_cast<unsigned char>(rd());
  }
  // The high half of byte 6 holds the version, 4, and the top two bits of byte 8 hold the variant,
  // binary 10. So 0xAB becomes 0x4B in byte 6, and 0xFF becomes 0xBF in byte 8.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += hex[b[i] >> 4];
    out += hex[b[i] & 15];
  }
  return out;
}

std::string trimmed(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}

}  // namespace

std::string deviceModel() { return "Desktop"; }
std::string platformName() { return "linux"; }
std::string environment() { return "device"; }

std::string deviceId() {
  auto& d = dev();
  if (!d.id.empty()) return d.id;
  std::string path = documentsPath("device-id");
  std::string stored;
  if (readFile(path, stored)) {
    // The file is written with a trailing newline, which would fail the length test in isUuid.
    stored = trimmed(stored);
    if (isUuid(stored)) return d.id = stored;
    log("Device id file is damaged; making a new id");
  }
  d.id = newUuid();
  // If the write fails, the id still holds for this run through the cache, but the next run finds
  // no valid file and makes another.
  if (!writeFile(path, d.id + "\n")) log("Could not store the device id in " + path);
  return d.id;
}

std::string locale() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s = v;
    // Ends the search at once: LC_ALL=C gives "en" even when LANG names another language.
    if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return "en";
    std::string lang;
    for (char c : s) {
      if (!std::isalpha(static_cast<unsigned char>(c))) break;
      lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // A value without a two- or three-letter language code is passed over, and the next variable
    // is tried.
    if (lang.size() >= 2 && lang.size() <= 3) return lang;
  }
  return "en";
}

int pixelWidth() { return dev().width; }
int pixelHeight() { return dev().height; }

void setPixelSize(int width, int height) {
  // A size that is not positive is ignored, so the last good one stays in force.
  if (width <= 0 || height <= 0) return;
  dev().width = width;
  dev().height = height;
}

Insets safeAreaInsets() { return {}; }

void statusBar(bool visible) { dev().statusBar = visible; }
bool statusBarVisible() { return dev().statusBar; }

void setIdleTimer(bool enabled) {
  // Repeated calls with the same value neither log nor reach SDL.
  if (dev().idleTimer == enabled) return;
  dev().idleTimer = enabled;
  log(enabled ? "Idle timer allowed" : "Idle timer held off");
  // Only has an effect with a window; without a video device SDL ignores it.
  if (enabled) SDL_EnableScreenSaver();
  else SDL_DisableScreenSaver();
}
bool idleTimerEnabled() { return dev().idleTimer; }

SystemListenerId addSystemEventListener(std::function<void(const SystemEvent&)> fn) {
  SystemListenerId id = dev().nextId++;
  dev().listeners.push_back({id, std::move(fn)});
  return id;
}

bool removeSystemEventListener(SystemListenerId id) {
  return std::erase_if(dev().listeners, [id](const Listener& l) { return l.id == id; }) > 0;
}

void dispatchSystemEvent(const std::string& type) {
  SystemEvent ev{type};
  // Changes made during dispatch count from the next event: a listener removed by an earlier one
  // still receives this event, and one just added does not.
  auto listeners = dev().listeners;  // a listener may add or remove listeners
  for (auto& l : listeners)
    if (l.fn) l.fn(ev);
}

void setUnhandledErrorListener(std::function<bool(const std::string&)> fn) { dev().onError = std::move(fn); }

bool reportUnhandledError(const std::string& message) {
  // Called through a copy, so a listener may replace or clear the hook while it is running.
  auto fn = dev().onError;
  if (!fn) {
    log("Unhandled error: " + message);
    return false;
  }
  try {
    return fn(message);
  } catch (const std::exception& e) {
    // The listener itself failing must not loop back into it.
    log("Unhandled error in the error listener: " + std::string(e.what()));
    return false;
  }
}

// The id file stays on disk, so the next deviceId call reads the same id back if the file is
// valid.
void resetDevice() { dev() = DeviceState{}; }

}  // namespace pf
