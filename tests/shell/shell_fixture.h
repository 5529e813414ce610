// A fresh game home for each test: documents in a temporary folder, resources
// from the source tree, the shell's globals reset and the log captured.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "database/db_access.h"
#include "database/db_setup.h"
#include "platform/alert.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/log.h"
#include "shell/game_state.h"
#include "shell/startup.h"

class ShellHome : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    home_ = fs::temp_directory_path() /
            ("kv-shell-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_);
    pf::setHomeDir(home_.string());
    pf::setResourceDirs({KELVANOR_GENERATED_RES_DIR, KELVANOR_RES_DIR});
    kv::resetGameState();
    kv::setVersionGlobals();
    pf::clearAlerts();
    pf::setLogQuiet(true);
    pf::setLogCapture(true);
    pf::takeCapturedLog();
  }
  void TearDown() override {
    pf::stop();  // channels let go of the menu music before the sounds go
    kv::closeDB();
    kv::resetGameState();
    pf::setLogCapture(false);
    std::filesystem::remove_all(home_);
  }
  // The log written since the last call.
  std::string log() { return pf::takeCapturedLog(); }
  static bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  std::filesystem::path home_;
};
