// The game as the benchmarks run it: a home folder of its own under /tmp, a fresh
// database, the game's data loaded, and (for the ones that draw) SDL, pictures and
// fonts. One per benchmark program, removed when the program ends.
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "database/db_access.h"
#include "events/event_services.h"
#include "race/flags.h"
#include "race/headless_race.h"
#include "race/race_setup.h"
#include "race/season_store.h"
#include "shell/constants.h"
#include "shell/season_record.h"
#include "database/db_setup.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/log.h"
#include "shell/career_records.h"
#include "shell/game_state.h"
#include "shell/load_data.h"
#include "shell/startup.h"

namespace benchworld {

// The generated pictures sit in the build tree beside the benchmark program.
inline std::string generatedResources() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("res") : (exe.parent_path() / "res").string();
}

struct GameWorld {
  std::filesystem::path home;
  bool ready = false;

  GameWorld(const std::string& name, bool drawing) {
    home = std::filesystem::temp_directory_path() / ("kv-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    pf::setLogQuiet(true);
    pf::setHomeDir(home.string());
    if (drawing) {
      pf::setResourceDirs({generatedResources(), KELVANOR_RES_DIR});
      SDL_Init(0);
      IMG_Init(IMG_INIT_PNG);
      pf::initFonts();
    } else {
      pf::setResourceDirs({KELVANOR_RES_DIR});
    }
    kv::resetGameState();
    kv::setVersionGlobals();
    ready = kv::dbSetup() && kv::LoadData();
  }
  ~GameWorld() {
    kv::closeDB();
    std::filesystem::remove_all(home);
  }
  // The first year whose season has 19 races (0 when none has).
  static int nineteenRaceYear() {
    for (const auto& [year, races] : kv::theRaces)
      if (races.size() == 19) return year;
    return 0;
  }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;
};


// A race of the latest year under way: lights out, every car running.
inline void showRunningRace() {
  const int year = 7, teamID = kv::theTeamsByNum[year][5].ID;
  kv::theSeason.Salary = 100000;
  kv::theSeason.ID = kv::createSeason(teamID, kv::theTeams[year][teamID].TeamMember[2].ID, year);
  kv::thePlayer.Team = teamID;
  kv::theSeason.RaceIndex = 2;
  kv::showRace(2);
  for (int i = 0; i < 101; ++i) kv::runFrame();
  kv::startRace();
  kv::hideEvent(kv::objRace);
  kv::setRaceFlagStatus(kv::flagStatusGreen, kv::objRace);
}

}  // namespace benchworld
