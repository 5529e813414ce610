// A game world for race tests: the database is built and the career tables loaded
// once per test program; every test then gets its own copy of that database file,
// the tables as loaded, an empty stage and timers, and the log captured.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../support/game_world.h"
#include "../support/sign_player.h"
#include "menu/menu_services.h"
#include "online/cloud_client.h"
#include "platform/random.h"
#include "race/season_store.h"

class RaceWorld : public ::testing::Test {
 public:
  static std::filesystem::path rootFolder() { return folder().root(); }

 protected:
  static testworld::WorldFolder& folder() {
    static testworld::WorldFolder f("kv-race");
    return f;
  }
  static testworld::LoadedTables& loaded() {
    static testworld::LoadedTables t;
    return t;
  }

  static void SetUpTestSuite() {
    folder().buildOnce([] {
      ASSERT_TRUE(kv::LoadData());
      loaded() = testworld::LoadedTables::take();
    });
  }

  void SetUp() override {
    testworld::startCapturedWorld(folder(), 1, [] { loaded().restore(); });
  }

  void TearDown() override { testworld::clearCapturedWorld(folder()); }

  // Signs the player with the team at position teamNum of a year, as accepting an
  // offer does, with the season's salary for its calendar.
  int signWith(int year, int teamNum, long long salaryPerRace = 10000) {
    return signPlayerWith(year, teamNum, salaryPerRace);
  }

  std::string log() { return pf::takeCapturedLog(); }
};
