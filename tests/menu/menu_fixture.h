// A loaded game for menu tests: the database is built once per test program; every
// test gets its own copy, the career tables loaded from it, an empty stage, fresh
// timers and services, and the log captured. Helpers sign the player with a team
// and run frames of the game.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../support/game_world.h"
#include "../support/sign_player.h"
#include "menu/menu_services.h"
#include "platform/random.h"
#include "race/season_store.h"
#include "shell/device_flags.h"

class MenuWorld : public ::testing::Test {
 protected:
  static testworld::WorldFolder& folder() {
    static testworld::WorldFolder f("kv-menu");
    return f;
  }

  static void SetUpTestSuite() { folder().buildOnce(); }

  void SetUp() override {
    testworld::startCapturedWorld(folder(), 7, [] {
      ASSERT_TRUE(kv::LoadData());
      kv::device = kv::DeviceFlags{};  // no platform family unless a test picks one
    });
  }

  void TearDown() override { testworld::clearCapturedWorld(folder()); }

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
};

// The season menu of a player signed with a team past the season's first races
// (no first-season hint, the notification question asked), with no dialog open:
// where the menu dialogs are opened from.
class SeasonMenuWorld : public MenuWorld {
 protected:
  void SetUp() override {
    MenuWorld::SetUp();
    signWith(7, 3);
    kv::theSeason.RaceIndex = 3;
    kv::thePlayer.NotificationOffered = 1;
    showSeasonMenu();
    ASSERT_FALSE(dialogOpen());
  }
};
