// Settings of the build: service keys and ids, outside addresses, bucket names.
// They come from a JSON object of text values (settings.json in the documents folder
// unless another path is given) over defaults compiled in, which are empty or
// harmless. Values of secret settings are never logged or shown.
#pragma once
#include <string>
#include <vector>

namespace pf {

// Reads the settings file over the defaults (an empty path means documents/settings.json).
// Start-up calls it once the documents folder is known; a read before that loads the
// default file by itself.
// A missing file is normal (defaults only, one log line); a damaged one gives a log
// line naming the problem and leaves the defaults. Returns whether a file was read.
bool loadSettings(const std::string& path = "");
// The path last read (or tried).
const std::string& settingsPath();

// The value of a setting; an unknown name gives "".
std::string setting(const std::string& name);
bool hasSetting(const std::string& name);
// Overrides one value for the rest of the run (tests, flags).
void setSetting(const std::string& name, const std::string& value);
// Back to the compiled-in defaults (no file is read afterwards unless loadSettings is called).
void resetSettings();
// Every known name, sorted.
std::vector<std::string> settingNames();

// True for keys, secrets and passwords: names holding "key", "secret" or "password".
bool isSecretSetting(const std::string& name);
// "(set)" or "(empty)" for a secret, else the value: what a log line may show.
std::string settingForLog(const std::string& name);

// Names known to the build, with their defaults:
//   analytics.game_key, analytics.game_secret            (empty)
//   ads.app_key_android, ads.app_key_ios                  (empty)
//   ads.test_mode                                         "false"
//   push.app_id, push.sender_id                           (empty)
//   record_store.endpoint (base address; https unless loopback) "sdb.eu-west-1.amazonaws.com"
//   record_store.access_key, record_store.secret_key      (empty)
//   file_store.endpoint (empty: the folder stand-in)       (empty)
//   file_store.bucket                                     "ovbucket-us"
//   file_store.access_key, file_store.secret_key          (empty)
//   game_network.leaderboard.1 .. .4, game_network.achievement.1 .. .5  (empty)
//   web.site, web.feedback, web.social                    example addresses
//   network.probe_host                                    "example.com"
//   app.package_id                                        "org.example.kelvanor"
//   app.build_id                                          "1"
//   qualifying.available                                  "false" ("true" offers qualifying before each race)

}  // namespace pf
