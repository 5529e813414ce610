/*
 * Checks that values from a JSON file are laid over the built-in defaults, and that neither
 * secrets nor skipped values show up in the log. pf::loadSettings() reads settings.json in the
 * documents folder unless it is given a path. The log is captured during every test, and taking it
 * also empties it, so each check sees only what was logged since the last take.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kv_settings_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    pf::setHomeDir(dir_.string());
    pf::resetSettings();
    pf::setLogQuiet(true);
    pf::setLogCapture(true);
    pf::takeCapturedLog();
  }
  void TearDown() override {
    pf::setLogCapture(false);
    // Loaded values live in process-wide state and would otherwise carry over into the next test.
    pf::resetSettings();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(SettingsFile, FileValuesOverDefaultsAndSecretsNeverLogged) {
  ASSERT_TRUE(pf::writeFile(pf::documentsPath("settings.json"),
                            R"({"file_store.secret_key": "s3cr3tV4lue", "web.site": "https://a.example",
                                "analytics.game_key": "k3yV4lue"})"));
  EXPECT_TRUE(pf::loadSettings());
  EXPECT_EQ(pf::setting("file_store.secret_key"), "s3cr3tV4lue");
  EXPECT_EQ(pf::setting("web.site"), "https://a.example");
  EXPECT_EQ(pf::setting("file_store.bucket"), "ovbucket-us") << "default kept";
  EXPECT_EQ(pf::setting("no.such.setting"), "");
  // The name decides the masking: a secret shows only whether it is set, while web.site is shown
  // in full.
  EXPECT_EQ(pf::settingForLog("file_store.secret_key"), "(set)");
  EXPECT_EQ(pf::settingForLog("ads.app_key_ios"), "(empty)");
  EXPECT_EQ(pf::settingForLog("web.site"), "https://a.example");
  std::string logged = pf::takeCapturedLog();
  EXPECT_EQ(logged.find("s3cr3t"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("k3y"), std::string::npos) << logged;
}

TEST_F(SettingsFile, BadFilesKeepTheDefaultsWithAMessage) {
  const std::string path = (dir_ / "other.json").string();
  struct Case {
    const char* text;
    const char* logs;
  };
  // Broken syntax and valid JSON with an array at the top end in the same message.
  const Case cases[] = {
      {"{not json", "not a JSON object"},
      {"[\"a\"]", "not a JSON object"},
  };
  for (const Case& c : cases) {
    pf::writeFile(path, c.text);
    EXPECT_FALSE(pf::loadSettings(path));
    EXPECT_NE(pf::takeCapturedLog().find(c.logs), std::string::npos) << c.text;
    EXPECT_EQ(pf::setting("file_store.bucket"), "ovbucket-us");
  }
  // A value that is no text is skipped without echoing it; the others still count.
  pf::writeFile(path, R"({"file_store.access_key": 12345678, "web.site": "https://b.example"})");
  // One skipped value doesn't fail the load.
  EXPECT_TRUE(pf::loadSettings(path));
  std::string logged = pf::takeCapturedLog();
  EXPECT_NE(logged.find("\"file_store.access_key\" is not a text"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("12345678"), std::string::npos) << logged;
  // The number is not turned into text; the setting reads as if the file had not named it.
  EXPECT_EQ(pf::setting("file_store.access_key"), "");
  EXPECT_EQ(pf::setting("web.site"), "https://b.example");
  EXPECT_EQ(pf::settingsPath(), path);

  EXPECT_FALSE(pf::loadSettings((dir_ / "missing.json").string()));
}

}  // namespace
