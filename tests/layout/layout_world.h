// A game world for the layout check: the database is built once per test program
// with the longest names the game accepts (a 30-character player name, team and
// driver names as long as the name editor lets through) and loaded; every screen
// of the matrix is then built on a fresh copy of that world, in one language and
// on one screen shape, and its display list handed to the layout check.
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../support/game_world.h"
#include "../support/sign_player.h"
#include "menu/menu_services.h"
#include "platform/fonts.h"
#include "platform/layout_check.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "race/season_store.h"
#include "shell/device_flags.h"
#include "shell/load_app.h"
#include "shell/sounds_fonts.h"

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
  static testworld::WorldFolder& folder() {
    static testworld::WorldFolder f("kv-layout");
    return f;
  }
  static testworld::LoadedTables& loaded() {
    static testworld::LoadedTables t;
    return t;
  }

  static void SetUpTestSuite() {
    static bool fontsStarted = false;
    if (!fontsStarted) {
      fontsStarted = true;
      SDL_Init(0);
      IMG_Init(IMG_INIT_PNG);
      pf::initFonts();
    }
    folder().buildOnce([] {
      // Every team and driver under the longest name the editor takes; the last
      // word of a driver's name (his short name) differs from driver to driver.
      ASSERT_TRUE(kv::queryDB(1, "UPDATE ovTeamYear SET Name = ?;", {kv::dbValue(kLongTeamName)}));
      ASSERT_TRUE(kv::queryDB(1, "UPDATE ovDriverYear SET NameFull = ? || substr('ABCDEFGHIJKLMNOPQRSTUVWXYZ', "
                                 "1 + DriverID % 26, 1);",
                              {kv::dbValue(kLongDriverName.substr(0, 19))}));
      ASSERT_TRUE(
          kv::queryDB(1, "UPDATE ovPlayer SET Name = ?, HasSeenIntro = 1;", {kv::dbValue(kLongPlayerName)}));
      ASSERT_TRUE(kv::LoadData());
      loaded() = testworld::LoadedTables::take();
    });
    // The check reads the screen, never what the file would keep after a crash.
    folder().waitForDisk(false);
  }

  void SetUp() override { freshWorld(); }
  void TearDown() override { clearWorld(); }

  // The world as the game has it after start-up: a copy of the database, the
  // tables loaded from it, an empty stage, timers and widgets.
  void freshWorld() {
    testworld::startWorld(folder());
    ASSERT_FALSE(HasFatalFailure());
    withTablesLoaded();
  }

  void clearWorld() { testworld::clearWorld(folder()); }

  // The next cell of the matrix on a fresh world: the same as clearWorld and then
  // freshWorld, but with the open database put back in place.
  void nextCell() {
    // A screen changes nothing of the dictionary but its current language, which
    // every cell sets: it is kept across the reset rather than copied back, which
    // took as long as the reset itself.
    kv::Dictionary dictionary = std::move(kv::ovDictionary);
    testworld::clearScene();
    if (!folder().refreshHome()) {
      clearWorld();
      freshWorld();
      return;
    }
    testworld::startScene();
    withTablesLoaded(std::move(dictionary));
  }

  // The tables as loaded at start-up (with the dictionary given, or as loaded), and
  // what start-up sets beside them.
  void withTablesLoaded(std::optional<kv::Dictionary> dictionary = {}) {
    loaded().restoreCareer();
    kv::ovDictionary = dictionary ? std::move(*dictionary) : loaded().dictionary;
    kv::device = kv::DeviceFlags{};
    pf::rng().seed64(7);
    kv::myGameStatus = kv::gameStatusMainMenu;
    kv::buildLoaderOverlay();
    kv::sfxHolder.PodiumTheme = pf::makeSilentSound(18000);
    kv::sfxHolder.FuelBoost = pf::makeSilentSound(500);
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
    // The fonts start-up names for the device: bold texts are measured bold.
    kv::font = kv::fontNamesFor(kv::device);
    pf::contentArea().visible = {m.zeroX, m.zeroY, m.width, m.height};
  }

  // A language made current as the language panel makes it.
  static void useLanguage(const std::string& code) {
    kv::thePlayer.Language = code;
    kv::ovDictionary.setCurrentLanguage(code);
    kv::setTyreNames();
    // The calendars in each language are read from the database once: every cell
    // starts on the same database.
    static std::map<std::string, decltype(kv::theRaces)> racesIn;
    if (auto it = racesIn.find(code); it != racesIn.end()) {
      kv::theRaces = it->second;
    } else {
      kv::loadRaces();
      racesIn[code] = kv::theRaces;
    }
    kv::clearRaceTextCache();
  }
};

}  // namespace layout
