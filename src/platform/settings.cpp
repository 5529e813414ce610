/*
 * Serves named text values from one map, which starts as a copy of the compiled-in table and takes
 * in values from a JSON file. Functions that read, list or override values go through
 * loadOnFirstUse(), so the file is tried before them unless loadSettings() or resetSettings() has
 * already run. The loaded flag carries that decision between them.
 */
#include "platform/settings.h"

#include <nlohmann/json.hpp>

#include <map>

#include "platform/files.h"
#include "platform/log.h"

namespace pf {

namespace {

// Built at the first call, so it is ready whatever order static objects elsewhere are set up in.
const std::map<std::string, std::string>& defaults() {
  static const std::map<std::string, std::string> table = [] {
    std::map<std::string, std::string> t = {
        {"analytics.game_key", ""},
        {"analytics.game_secret", ""},
        {"ads.app_key_android", ""},
        {"ads.app_key_ios", ""},
        {"ads.test_mode", "false"},
        {"push.app_id", ""},
        {"push.sender_id", ""},
        {"record_store.endpoint", "sdb.eu-west-1.amazonaws.com"},
        {"record_store.access_key", ""},
        {"record_store.secret_key", ""},
        {"file_store.endpoint", ""},
        {"file_store.bucket", "ovbucket-us"},
        {"file_store.access_key", ""},
        {"file_store.secret_key", ""},
        {"web.site", "https://kelvanor.example.org"},
        {"web.feedback", "https://kelvanor.example.org/feedback/"},
        {"web.social", "https://kelvanor.example.org/social/"},
        {"network.probe_host", "example.com"},
        {"app.package_id", "org.example.kelvanor"},
        {"app.build_id", "1"},
        {"qualifying.available", "false"},
    };
    // Gives game_network.leaderboard.1 to .4, then achievement.1 to .5. Though empty, they count
    // as known: hasSetting() is true for them.
    for (int i = 1; i <= 4; ++i) t["game_network.leaderboard." + std::to_string(i)] = "";
    for (int i = 1; i <= 5; ++i) t["game_network.achievement." + std::to_string(i)] = "";
    return t;
  }();
  return table;
}

std::map<std::string, std::string>& values() {
  static std::map<std::string, std::string> v = defaults();
  return v;
}

std::string lastPath;
// Reads before any loadSettings() load the default file once, so a value is never
// taken from the defaults while a settings file is sitting there.
bool loaded = false;

void loadOnFirstUse() {
  if (!loaded) loadSettings();
}

}  // namespace

bool loadSettings(const std::string& path) {
  // Set before the read, so a missing or damaged file is not tried again at each later setting().
  loaded = true;
  lastPath = path.empty() ? documentsPath("settings.json") : path;
  std::string text;
  if (!readFile(lastPath, text)) {
    log("Settings: no settings file at " + lastPath + ", using the built-in defaults");
    return false;
  }
  // The false turns exceptions off: bad JSON comes back as a discarded value, which the test below
  // catches.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    log("Settings: " + lastPath + " is not a JSON object of texts; using the built-in defaults");
    return false;
  }
  std::map<std::string, std::string> next = values();
  int read = 0;
  for (auto& [name, value] : doc.items()) {
    // The value is never echoed: it may be a secret.
    if (!value.is_string()) {
      log("Settings: \"" + name + "\" is not a text and was ignored");
      continue;
    }
    // An unknown name is logged but still stored, so setting() returns it.
    if (!defaults().count(name)) log("Settings: \"" + name + "\" is not a setting this build knows");
    next[name] = value.get<std::string>();
    ++read;
  }
  values() = std::move(next);
  log("Settings: read " + std::to_string(read) + " values from " + lastPath);
  return true;
}

const std::string& settingsPath() { return lastPath; }

std::string setting(const std::string& name) {
  loadOnFirstUse();
  auto it = values().find(name);
  return it == values().end() ? std::string() : it->second;
}

bool hasSetting(const std::string& name) {
  loadOnFirstUse();
  return values().count(name) > 0;
}

void setSetting(const std::string& name, const std::string& value) {
  // Without this, the first read afterwards would load the file and could replace the override.
  loadOnFirstUse();
  values()[name] = value;
}

void resetSettings() {
  values() = defaults();
  // Otherwise the next setting() would load the file and undo the reset.
  loaded = true;
}

std::vector<std::string> settingNames() {
  loadOnFirstUse();
  std::vector<std::string> names;
  for (auto& [name, value] : values()) names.push_back(name);
  return names;
}

bool isSecretSetting(const std::string& name) {
  // Matches anywhere in the name, in lower case only: ads.app_key_android is secret, push.app_id
  // is not.
  for (const char* word : {"key", "secret", "password"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

std::string settingForLog(const std::string& name) {
  std::string v = setting(name);
  if (!isSecretSetting(name)) return v;
  return v.empty() ? "(empty)" : "(set)";
}

}  // namespace pf
