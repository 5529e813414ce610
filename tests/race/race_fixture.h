// A game world for race tests: the database is built and the career tables loaded
// once per test program; every test then gets its own copy of that database file,
// the tables as loaded, an empty stage and timers, and the log captured.
#pragma once
#include "../support/sign_player.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "database/db_access.h"
#include "database/db_setup.h"
#include "menu/menu_services.h"
#include "online/cloud_client.h"
#include "platform/alert.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/timers.h"
#include "race/race_record.h"
#include "race/race_text.h"
#include "race/season_store.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/load_data.h"
#include "shell/season_record.h"
#include "shell/startup.h"

class RaceWorld : public ::testing::Test {
 public:
  static std::filesystem::path rootFolder() { return root(); }

 protected:
  struct Snapshot {
    kv::PlayerRecord player;
    std::map<int, kv::YearRecord> years;
    std::map<int, std::map<int, kv::TeamRecord>> teams;
    std::map<int, kv::List1<kv::TeamNumRecord>> teamsByNum;
    std::map<int, kv::List1<kv::CalendarRace>> races;
    kv::List1<kv::TyreTypeRecord> tyres;
    kv::Dictionary dictionary;
    int maxDrivers = 0;
  };
  static std::filesystem::path& root() {
    static std::filesystem::path r = std::filesystem::temp_directory_path() / ("kv-race-" + std::to_string(::getpid()));
    // The shared first build goes when the test program ends.
    static struct Cleanup {
      ~Cleanup() { std::filesystem::remove_all(r); }
    } cleanup;
    return r;
  }
  static Snapshot& loaded() {
    static Snapshot s;
    return s;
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
    ASSERT_TRUE(kv::LoadData());
    kv::closeDB();
    fs::copy_file(pf::documentsPath("OV.db"), root() / "pristine.db");
    Snapshot& s = loaded();
    s.player = kv::thePlayer;
    s.years = kv::theYears;
    s.teams = kv::theTeams;
    s.teamsByNum = kv::theTeamsByNum;
    s.races = kv::theRaces;
    s.tyres = kv::theTyreTypes;
    s.maxDrivers = kv::maxDrivers;
    s.dictionary = kv::ovDictionary;
  }

  void SetUp() override {
    namespace fs = std::filesystem;
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    home_ = root() / ("t-" + std::to_string(++counter()));
    fs::remove_all(home_);
    fs::create_directories(home_ / "documents");
    pf::setHomeDir(home_.string());
    fs::copy_file(root() / "pristine.db", pf::documentsPath("OV.db"));
    pf::resetTimers();
    pf::resetStage();
    pf::clearAlerts();
    pf::clock().reset(1'700'000'000);
    kv::resetGameState();
    const Snapshot& s = loaded();
    kv::thePlayer = s.player;
    kv::theYears = s.years;
    kv::theTeams = s.teams;
    kv::theTeamsByNum = s.teamsByNum;
    kv::theRaces = s.races;
    kv::theTyreTypes = s.tyres;
    kv::maxDrivers = s.maxDrivers;
    kv::ovDictionary = s.dictionary;
    kv::resetRaceRecord();
    kv::clearRaceTextCache();
    kv::objMainMenu = kv::MainMenuRecord{};
    ASSERT_TRUE(kv::dbSetup());
    pf::rng().seed64(1);
    pf::setLogQuiet(true);
    pf::setLogCapture(true);
    pf::takeCapturedLog();
  }

  void TearDown() override {
    kv::resetRaceRecord();
    kv::groupRace.remove();
    pf::resetTimers();
    pf::resetStage();
    kv::closeDB();
    kv::resetGameState();
    pf::setLogCapture(false);
    std::filesystem::remove_all(home_);
  }

  static int& counter() {
    static int c = 0;
    return c;
  }

  // Signs the player with the team at position teamNum of a year, as accepting an
  // offer does, with the season's salary for its calendar.
  int signWith(int year, int teamNum, long long salaryPerRace = 10000) {
    return signPlayerWith(year, teamNum, salaryPerRace);
  }

  std::string log() { return pf::takeCapturedLog(); }

  std::filesystem::path home_;
};
