// Shared by the fixtures that stand on a built game database (menu, race, layout):
// the database is built once per test program in a folder of the program's own,
// and every test gets a home folder with its own copy of it, the platform and the
// game state back at their start, and the career tables as loaded.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "database/db_access.h"
#include "database/db_setup.h"
#include "events/event_services.h"
#include "menu/main_menu.h"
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
#include "race/race_record.h"
#include "race/race_text.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/device_flags.h"
#include "shell/game_state.h"
#include "shell/sounds_fonts.h"
#include "shell/load_data.h"
#include "shell/season_record.h"
#include "shell/startup.h"

namespace testworld {

// The career tables as start-up loads them, kept so that a test can have them back
// far quicker than by reading the database and the nine language files again.
struct LoadedTables {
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

  static LoadedTables take() {
    return {kv::thePlayer, kv::theYears,     kv::theTeams,       kv::theTeamsByNum, kv::theRaces,
            kv::theTyreTypes, kv::theRoads, kv::theLanguages, kv::theSeasonsComp, kv::theNews,
            kv::ovDictionary, kv::maxDrivers};
  }
  void restore() const {
    restoreCareer();
    kv::ovDictionary = dictionary;
  }
  // All but the dictionary, for a fixture that keeps the dictionary itself.
  void restoreCareer() const {
    kv::thePlayer = player, kv::theYears = years, kv::theTeams = teams, kv::theTeamsByNum = teamsByNum;
    kv::theRaces = races, kv::theTyreTypes = tyres, kv::theRoads = roads, kv::theLanguages = languages;
    kv::theSeasonsComp = seasonsComp, kv::theNews = news;
    kv::maxDrivers = maxDrivers;
  }
};

// Whether the open database waits for the disk at every commit, as the game's does.
inline void setDiskWait(bool wait) {
  sqlite3_exec(kv::ovDB,
               wait ? "PRAGMA synchronous = FULL; PRAGMA journal_mode = DELETE;"
                    : "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;",
               nullptr, nullptr, nullptr);
}

// The test program's folder: the database built once, and one home a test.
class WorldFolder {
 public:
  explicit WorldFolder(const std::string& prefix)
      : root_(std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()))) {}
  ~WorldFolder() {
    if (pristine_) sqlite3_close_v2(pristine_);
    std::filesystem::remove_all(root_);
  }
  WorldFolder(const WorldFolder&) = delete;
  WorldFolder& operator=(const WorldFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }

  // Whether the homes' databases wait for the disk at every commit (by default, as
  // the game's do). A home does not outlive its test: where no test looks at what a
  // crash would leave, the wait is only time lost, and much of it where the game
  // saves often (a fast-forwarded qualifying session saves its clock every few frames).
  void waitForDisk(bool wait) {
    waitForDisk_ = wait;
    if (kv::ovDB) setDiskWait(wait);
  }
  bool waitsForDisk() const { return waitForDisk_; }

  // Once per test program: builds the game database, lets `prepare` change or load
  // it while it is open, and keeps the file every test starts from. A folder left
  // by an earlier program with the same process id does not count: its tables were
  // never loaded into this process.
  void buildOnce(const std::function<void()>& prepare = {}) {
    namespace fs = std::filesystem;
    if (built_) return;
    built_ = true;
    fs::remove_all(root_);
    fs::create_directories(root_ / "build");
    pf::setLogQuiet(true);
    pf::setHomeDir((root_ / "build").string());
    pf::setResourceDirs({KELVANOR_GENERATED_RES_DIR, KELVANOR_RES_DIR});
    kv::resetGameState();
    kv::setVersionGlobals();
    ASSERT_TRUE(kv::dbSetup());
    if (prepare) prepare();
    // An in-memory copy as well, for putting the database back without reopening it.
    if (sqlite3_open(":memory:", &pristine_) != SQLITE_OK || !copyDatabase(kv::ovDB, pristine_)) {
      sqlite3_close_v2(pristine_);
      pristine_ = nullptr;
    }
    kv::closeDB();
    fs::copy_file(pf::documentsPath("OV.db"), root_ / "pristine.db");
  }

  // A home folder of the test's own, holding a copy of the built database, made
  // the game's home.
  const std::filesystem::path& openHome() {
    namespace fs = std::filesystem;
    home_ = root_ / ("t-" + std::to_string(++homes_));
    fs::remove_all(home_);
    fs::create_directories(home_ / "documents");
    pf::setHomeDir(home_.string());
    pf::setResourceDirs({KELVANOR_GENERATED_RES_DIR, KELVANOR_RES_DIR});
    fs::copy_file(root_ / "pristine.db", pf::documentsPath("OV.db"));
    return home_;
  }
  void closeHome() { std::filesystem::remove_all(home_); }

  // The open home made as it was opened, far quicker than a new one: the open
  // database's contents put back from the in-memory copy, and every other file the
  // test wrote removed. False when that cannot be done (no database open, or a
  // transaction left open on it); the home is then as the test left it.
  bool refreshHome() {
    namespace fs = std::filesystem;
    if (!kv::ovDB || !pristine_ || home_.empty()) return false;
    // Put back without waiting for the disk: nothing has to outlive the test.
    if (waitForDisk_) setDiskWait(false);
    const bool copied = copyDatabase(pristine_, kv::ovDB);
    if (waitForDisk_) setDiskWait(true);
    if (!copied) return false;
    const fs::path database = pf::documentsPath("OV.db");
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(home_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      const fs::path p = it->path();
      if (it->is_regular_file(ec) && !fs::equivalent(p, database, ec) && p.filename().string().rfind("OV.db", 0) != 0)
        fs::remove(p, ec);
    }
    return true;
  }

 private:
  static bool copyDatabase(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) return false;
    const bool done = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    return sqlite3_backup_finish(backup) == SQLITE_OK && done;
  }

  std::filesystem::path root_, home_;
  sqlite3* pristine_ = nullptr;
  int homes_ = 0;
  bool built_ = false;
  bool waitForDisk_ = true;
};

// The platform as a test starts it: no timers, stage, widgets, input, services or
// alerts, and the clock at a fixed time.
inline void resetPlatform() {
  pf::resetTimers();
  pf::resetStage();
  pf::resetWidgets();
  pf::resetInput();
  pf::resetServices();
  pf::clearAlerts();
  pf::clock().reset(1'700'000'000);
}

// The platform and the game state as start-up leaves them, before the database is
// opened and the career tables loaded.
inline void startScene() {
  resetPlatform();
  kv::resetGameState();
  kv::resetMainMenu();
  kv::resetRaceRecord();
  kv::clearRaceTextCache();
  kv::setVersionGlobals();
  // The font names start-up takes for the device, so that bold texts are laid out bold.
  kv::font = kv::fontNamesFor(kv::device);
  pf::setLogQuiet(true);
}

// The world as start-up leaves it, before the career tables are loaded: a home
// with its own copy of the database, open; the platform and game state reset.
inline void startWorld(WorldFolder& folder) {
  folder.openHome();
  startScene();
  ASSERT_TRUE(kv::dbSetup());
  if (!folder.waitsForDisk()) setDiskWait(false);
}

// What a test leaves but its database and home: menus and race taken down,
// nothing on stage or playing, the game state cleared.
inline void clearScene() {
  kv::hideMainMenu();
  kv::destroyDriverTest();  // its record and the physics world with its bodies
  kv::resetRaceRecord();
  kv::groupRace.remove();
  pf::resetTimers();
  pf::resetStage();
  pf::resetWidgets();
  pf::resetInput();
  pf::stop();
  kv::resetGameState();
  kv::resetMainMenu();
}

// What a test leaves: the scene cleared, the database closed, the home folder gone.
inline void clearWorld(WorldFolder& folder) {
  clearScene();
  kv::closeDB();
  folder.closeHome();
}

// A menu or race test's start: the world started, the career tables loaded by
// `load`, the random generator seeded and the log captured from here on.
inline void startCapturedWorld(WorldFolder& folder, uint64_t seed, const std::function<void()>& load) {
  startWorld(folder);
  if (::testing::Test::HasFatalFailure()) return;
  load();
  pf::rng().seed64(seed);
  pf::setLogCapture(true);
  pf::takeCapturedLog();
}

inline void clearCapturedWorld(WorldFolder& folder) {
  clearWorld(folder);
  pf::setLogCapture(false);
}

}  // namespace testworld
