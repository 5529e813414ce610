// A race on screen for the event tests: the race tests' game world (database,
// career tables, dictionary) with one race shown, and helpers that step the race
// frame by frame as the game does and read what the events left on screen.
#pragma once
#include <string>

#include "../race/race_fixture.h"
#include "events/event_services.h"
#include "platform/input.h"
#include "platform/toast.h"
#include "race/headless_race.h"
#include "race/race_setup.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "shell/utilities.h"

class EventRace : public RaceWorld {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    pf::resetToast();
  }

  // Signs with a team and shows race raceNum of the year, its lap count changed when given.
  void showRaceOf(int year = 7, int teamNum = 3, int raceNum = 2, int laps = 0) {
    signWith(year, teamNum);
    kv::theSeason.RaceIndex = raceNum;
    if (laps > 0) kv::theRaces[year][raceNum].LapNum = laps;
    ASSERT_TRUE(kv::showRace(raceNum));
  }

  kv::EventRecord& event(int type) { return kv::objRace.Event[type]; }
  kv::RaceStandingEntry& me() { return *kv::playerRaceEntry(); }

  // Steps the open event alone, as the race tick does each frame.
  void stepEvent(int frames) {
    for (int i = 0; i < frames; ++i) kv::processEvent(kv::currEventType, kv::objRace);
  }

  static std::string textOf(const pf::Ref<pf::TextObject>& t) { return t ? t->text() : std::string("<none>"); }
  static bool shown(const pf::Ref<pf::DisplayObject>& o) { return o && o->effectivelyVisible(); }
};
