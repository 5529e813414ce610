// A game world for the layout check: the database is built once per test program
// with the longest names the game accepts (a 30-character player name, team and
// driver names as long as the name editor lets through) and loaded; every screen
// of the matrix is then built on a fresh copy of that world, in one language and
// on one screen shape, and its display list handed to the layout check.
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../support/sign_player.h"
#include "database/db_access.h"
#include "database/db_setup.h"
#include "menu/main_menu.h"
#include "menu/menu_services.h"
#include "platform/alert.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/input.h"
#include "platform/layout_check.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "platform/services.h"
#include "platform/timers.h"
#include "platform/widgets.h"
#include "race/race_record.h"
#include "race/race_text.h"
#include "race/season_store.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/load_app.h"
#include "shell/load_data.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"
#include "shell/startup.h"

namespace layout {

// The longest names: the player's 30 characters, and 20 for teams and drivers.
inline const std::string kLongPlayerName = "Bartholomew Montgomery-Wickham";
inline const std::string kLongTeamName = "Scuderia Valdemarsso";
inline const std::string kLongDriverName = "Konstantin Wojciecho";

// A screen shape by its pixel size, as a phone reports it, with its safe-area insets.
struct Shape {
  const char* name;
  int pixelWidth, pixelHeight;
  float topInset, bottomInset;
};
inline constexpr Shape kShapes[] = {
    {"2x3", 640, 960, 0, 0},
    {"3x4", 768, 1024, 0, 0},
    {"9x16", 1080, 1920, 0, 0},
    {"9x19.5", 1080, 2340, 44, 34},
};

class LayoutWorld : public ::testing::Test {
 protected:
  // The career tables as loaded at start-up, put back for every screen (far
  // quicker than reading the database and the nine language files again).
  struct Tables {
    kv::PlayerRecord player;
    std::map<int, kv::YearRecord> years;
    std::map<int, std::map<int, kv::TeamRecord>> teams;
    std::map<int, kv::List1<kv::TeamNumRecord>> teamsByNum;
    std::map<int, kv::List1<kv::CalendarRace>> races;
    kv::List1<kv::TyreTypeRecord> tyres;
    std::map<int, kv::RoadRecord> roads;
    kv::List1<kv::LanguageRecord> languages;
    kv::List1<kv::CompletedSeasonRecord> seasonsComp;
    kv::NewsTable news;
    kv::Dictionary dictionary;
    int maxDrivers = 0;
    static Tables take() {
      return {kv::thePlayer, kv::theYears,     kv::theTeams,       kv::theTeamsByNum, kv::theRaces,
              kv::theTyreTypes, kv::theRoads, kv::theLanguages, kv::theSeasonsComp, kv::theNews,
              kv::ovDictionary, kv::maxDrivers};
    }
    void restore() const {
      kv::thePlayer = player, kv::theYears = years, kv::theTeams = teams, kv::theTeamsByNum = teamsByNum;
      kv::theRaces = races, kv::theTyreTypes = tyres, kv::theRoads = roads, kv::theLanguages = languages;
      kv::theSeasonsComp = seasonsComp, kv::theNews = news, kv::ovDictionary = dictionary;
      kv::maxDrivers = maxDrivers;
    }
  };
  static Tables& loaded() {
    static Tables t;
    return t;
  }

  static std::filesystem::path& root() {
    static std::filesystem::path r =
        std::filesystem::temp_directory_path() / ("kv-layout-" + std::to_string(::getpid()));
    static struct Cleanup {
      ~Cleanup() { std::filesystem::remove_all(r); }
    } cleanup;
    return r;
  }

  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    static bool built = false;
    if (built) return;
    built = true;
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG);
    pf::initFonts();
    fs::remove_all(root());
    fs::create_directories(root() / "build");
    pf::setLogQuiet(true);
    pf::setHomeDir((root() / "build").string());
    pf::setResourceDirs({KELVANOR_GENERATED_RES_DIR, KELVANOR_RES_DIR});
    kv::resetGameState();
    kv::setVersionGlobals();
    ASSERT_TRUE(kv::dbSetup());
    // Every team and driver under the longest name the editor takes; the last
    // word of a driver's name (his short name) differs from driver to driver.
    ASSERT_TRUE(kv::queryDB(1, "UPDATE ovTeamYear SET Name = ?;", {kv::dbValue(kLongTeamName)}));
    ASSERT_TRUE(kv::queryDB(1, "UPDATE ovDriverYear SET NameFull = ? || substr('ABCDEFGHIJKLMNOPQRSTUVWXYZ', "
                               "1 + DriverID % 26, 1);",
                            {kv::dbValue(kLongDriverName.substr(0, 19))}));
    ASSERT_TRUE(kv::queryDB(1, "UPDATE ovPlayer SET Name = ?, HasSeenIntro = 1;", {kv::dbValue(kLongPlayerName)}));
    ASSERT_TRUE(kv::LoadData());
    loaded() = Tables::take();
    kv::closeDB();
    fs::copy_file(pf::documentsPath("OV.db"), root() / "pristine.db");
  }

  void SetUp() override { freshWorld(); }
  void TearDown() override { clearWorld(); }

  // The world as the game has it after start-up: a copy of the database, the
  // tables loaded from it, an empty stage, timers and widgets.
  void freshWorld() {
    namespace fs = std::filesystem;
    home_ = root() / ("t-" + std::to_string(++counter()));
    fs::remove_all(home_);
    fs::create_directories(home_ / "documents");
    pf::setHomeDir(home_.string());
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
    kv::resetRaceRecord();
    kv::clearRaceTextCache();
    kv::setVersionGlobals();
    pf::setLogQuiet(true);
    ASSERT_TRUE(kv::dbSetup());
    loaded().restore();
    kv::device = kv::DeviceFlags{};
    pf::rng().seed64(7);
    kv::myGameStatus = kv::gameStatusMainMenu;
    kv::buildLoaderOverlay();
    kv::sfxHolder.PodiumTheme = pf::makeSilentSound(18000);
    kv::sfxHolder.FuelBoost = pf::makeSilentSound(500);
  }

  void clearWorld() {
    kv::hideMainMenu();
    kv::resetRaceRecord();
    kv::groupRace.remove();
    pf::resetTimers();
    pf::resetStage();
    pf::resetWidgets();
    pf::resetInput();
    pf::stop();
    kv::closeDB();
    kv::resetGameState();
    kv::resetMainMenu();
    std::filesystem::remove_all(home_);
  }

  // The screen metrics and device flags start-up derives from a screen of this shape.
  static void useShape(const Shape& s) {
    const kv::ScreenMetrics m = kv::screenMetricsFor(s.pixelWidth, s.pixelHeight);
    kv::virtualZeroX = m.zeroX;
    kv::virtualZeroY = m.zeroY;
    kv::virtualWidth = m.width;
    kv::virtualHeight = m.height;
    kv::virtualTopInset = s.topInset;
    kv::virtualBottomInset = s.bottomInset;
    kv::virtualLeftInset = kv::virtualRightInset = 0;
    kv::device = kv::computeDeviceFlags("Desktop", s.pixelWidth, s.pixelHeight, "");
    pf::contentArea().visible = {m.zeroX, m.zeroY, m.width, m.height};
  }

  // A language made current as the language panel makes it.
  static void useLanguage(const std::string& code) {
    kv::thePlayer.Language = code;
    kv::ovDictionary.setCurrentLanguage(code);
    kv::setTyreNames();
    kv::loadRaces();
    kv::clearRaceTextCache();
  }

  static int& counter() {
    static int c = 0;
    return c;
  }

  std::filesystem::path home_;
};

}  // namespace layout
