// A loaded game for menu tests: the database is built once per test program; every
// test gets its own copy, the career tables loaded from it, an empty stage, fresh
// timers and services, and the log captured. Helpers sign the player with a team
// and run frames of the game.
#pragma once
#include "../support/sign_player.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "database/db_access.h"
#include "database/db_setup.h"
#include "menu/main_menu.h"
#include "menu/menu_services.h"
#include "platform/alert.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/services.h"
#include "platform/timers.h"
#include "platform/widgets.h"
#include "race/season_store.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/load_data.h"
#include "shell/season_record.h"
#include "shell/startup.h"

class MenuWorld : public ::testing::Test {
 protected:
  static std::filesystem::path& root() {
    static std::filesystem::path r = std::filesystem::temp_directory_path() / ("kv-menu-" + std::to_string(::getpid()));
    // The shared first build goes when the test program ends.
    static struct Cleanup {
      ~Cleanup() { std::filesystem::remove_all(r); }
    } cleanup;
    return r;
  }

  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    // Once per test program. A folder left by an earlier program with the same
    // process id must not count: its tables were never loaded into this process.
    static bool built = false;
    if (built) return;
    built = true;
    fs::remove_all(root());
    fs::create_directories(root() / "build");
    pf::setLogQuiet(true);
    pf::setHomeDir((root() / "build").string());
    pf::setResourceDirs({KELVANOR_GENERATED_RES_DIR, KELVANOR_RES_DIR});
    kv::resetGameState();
    kv::setVersionGlobals();
    ASSERT_TRUE(kv::dbSetup());
    kv::closeDB();
    fs::copy_file(pf::documentsPath("OV.db"), root() / "pristine.db");
  }

  void SetUp() override {
    namespace fs = std::filesystem;
    home_ = root() / ("t-" + std::to_string(++counter()));
    fs::remove_all(home_);
    fs::create_directories(home_ / "documents");
    pf::setHomeDir(home_.string());
    pf::setResourceDirs({KELVANOR_GENERATED_RES_DIR, KELVANOR_RES_DIR});
    fs::copy_file(root() / "pristine.db", pf::documentsPath("OV.db"));
    pf::resetTimers();
    pf::resetStage();
    pf::resetWidgets();
    pf::resetInput();
    pf::resetServices();
    pf::clearAlerts();
    pf::clock().reset(1'700'000'000);
    kv::resetGameState();
    kv::resetMainMenu();
    kv::setVersionGlobals();
    pf::setLogQuiet(true);
    ASSERT_TRUE(kv::dbSetup());
    ASSERT_TRUE(kv::LoadData());
    kv::device = kv::DeviceFlags{};  // no platform family unless a test picks one
    pf::rng().seed64(7);
    pf::setLogCapture(true);
    pf::takeCapturedLog();
  }

  void TearDown() override {
    kv::hideMainMenu();
    pf::resetTimers();
    pf::resetStage();
    pf::resetWidgets();
    pf::resetInput();
    pf::stop();
    kv::closeDB();
    kv::resetGameState();
    kv::resetMainMenu();
    pf::setLogCapture(false);
    std::filesystem::remove_all(home_);
  }

  static int& counter() {
    static int c = 0;
    return c;
  }

  // Signs the player with the team at position teamNum of a year and shows the season menu.
  int signWith(int year, int teamNum, long long salaryPerRace = 10000) {
    return signPlayerWith(year, teamNum, salaryPerRace);
  }
  void showSeasonMenu() {
    kv::myGameStatus = kv::gameStatusMainMenu;
    kv::showMainMenu();
  }
  kv::TeamRecord& playerTeam() { return kv::theTeams[kv::theSeason.YearID][kv::theSeason.TeamID]; }

  // One frame of the game clock: timers (the dialog's close, the loaders) fall due.
  static void frames(int n) {
    for (int i = 0; i < n; ++i) {
      pf::clock().advance(pf::kFrameMs);
      pf::clock().countFrame();
      pf::updateTimers();
    }
  }
  static bool tap(const std::string& name) {
    const bool ok = pf::tapOn(name);
    frames(1);
    return ok;
  }
  static kv::MenuDialogRecord& dialog() { return kv::objMainMenu.MenuMessageDialog; }
  static bool dialogOpen() {
    auto* g = dialog().Group.get();
    return g && g->isVisible;
  }
  static bool visible(const pf::Ref<pf::DisplayObject>& r) { return r && r->effectivelyVisible(); }
  static std::string text(const pf::Ref<pf::TextObject>& t) { return t ? t->text() : std::string("<none>"); }
  static double dbNumber(const std::string& sql) { return kv::selectNumber(sql); }
  static std::string log() { return pf::takeCapturedLog(); }
  static bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  std::filesystem::path home_;
};
