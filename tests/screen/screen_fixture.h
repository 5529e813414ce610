// The race screen on a loaded game world: a race shown on its screen, taps through
// the real hit testing, frames through the real tick, and pictures of the screen
// drawn with the real fonts for pixel probes.
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <memory>

#include "../race/race_fixture.h"
#include "platform/audio.h"
#include "platform/fonts.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/services.h"
#include "events/event_services.h"
#include "race/flags.h"
#include "race/headless_race.h"
#include "race/race_setup.h"
#include "race/standings.h"
#include "screen/screen_services.h"
#include "shell/sounds_fonts.h"
#include "shell/startup.h"

class RaceScreen : public RaceWorld {
 protected:
  static void SetUpTestSuite() {
    RaceWorld::SetUpTestSuite();
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG);
    pf::initFonts();
  }

  void SetUp() override {
    RaceWorld::SetUp();
    pf::resetInput();
    pf::resetServices();
    pf::stop(0);  // channels keep their sounds from one test to the next
    kv::myGameStatus = kv::gameStatusMainMenu;
    kv::buildLoaderOverlay();
    kv::sfxHolder.PodiumTheme = pf::makeSilentSound(18000);
    kv::sfxHolder.FuelBoost = pf::makeSilentSound(500);
  }

  void TearDown() override {
    pf::resetInput();
    RaceWorld::TearDown();
  }

  // The player in the team at teamNum of a year, and race raceNum of its calendar on
  // screen once its intro is over (not the first race, which opens with a tip).
  void showRaceScreen(int year = 7, int teamNum = 5, int raceNum = 2) {
    signWith(year, teamNum);
    kv::theSeason.RaceIndex = raceNum;
    ASSERT_TRUE(kv::showRace(raceNum));
    frames(101);  // the intro is over and gone
  }

  // Runs frames (with the intro over after 100) until done or the limit.
  static bool frames(long n) {
    for (long i = 0; i < n; ++i) kv::runFrame();
    return true;
  }

  // Presses Start and lets the start lights go out as a player would, with the
  // race green and its events out of the way.
  void startAndGoGreen() {
    kv::startRace();
    kv::hideEvent(kv::objRace);
    kv::setRaceFlagStatus(kv::flagStatusGreen, kv::objRace);
  }

  // Draws the stage as a 320 x 480 screen would show it.
  std::unique_ptr<pf::SoftwareCanvas> draw(const std::string& savePath = {}) {
    auto canvas = std::make_unique<pf::SoftwareCanvas>(320, 480, false);
    canvas->renderer().drawStage();
    if (!savePath.empty()) canvas->renderer().saveOutputPng(savePath);
    return canvas;
  }

  // Keeps a picture of the screen for a look when KELVANOR_SCREEN_SHOTS names a folder.
  void keepPicture(const std::string& name) {
    if (const char* dir = std::getenv("KELVANOR_SCREEN_SHOTS")) draw(std::string(dir) + "/" + name);
  }

  static bool visible(const pf::Ref<pf::DisplayObject>& o) { return o && o->effectivelyVisible(); }
};
