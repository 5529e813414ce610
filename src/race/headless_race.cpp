#include "race/headless_race.h"

#include "events/event_services.h"
#include "menu/menu_services.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/timers.h"
#include "race/frame_tick.h"
#include "race/race_context.h"
#include "race/race_record.h"
#include "race/race_setup.h"
#include "race/scripted_driver.h"
#include "race/standings.h"
#include "race/ticker_dial.h"
#include "screen/screen_services.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/season_record.h"

namespace kv {

namespace {

TickProbe* tickProbe = nullptr;

// What the scripted player keeps in mind between frames.
struct PlayState {
  ScriptedDriver driver;   // at the wheel of the driving challenges
  int openFor = 0;         // frames the current event has been open
  int targetFor = 0;       // frames the pit stop's target has shown on the wheel now served
  bool dialSet = false;    // the start is made and the dial is set
};

// The open event, played through its own controls: the press on the start pedal,
// the taps on the wheels, the answer to team orders. A dialog he has no answer for
// (the tyre choice, the forecast) he cancels once he has read it.
void playEvent(const ScriptedPlayer& player, PlayState& state) {
  const int type = currEventType;
  if (!ScriptedDriver::drives(type)) state.driver.letGo();
  if (type == 0) {
    state.openFor = state.targetFor = 0;
    return;
  }
  ++state.openFor;
  EventRecord& rec = objRace.Event[type];
  switch (type) {
    case eventTypeStart:
      if (rec.SweetSpotStart > 0 && !rec.PedalPressed && rec.Timer >= rec.SweetSpotStart + player.reactionFrames)
        pf::tapOn("StartPedal");
      break;
    case eventTypePitStop:
      if (rec.PitTapper && rec.PitTapper->isVisible && ++state.targetFor >= player.wheelFrames) {
        state.targetFor = 0;
        pf::tapOn("PitTapper");
      }
      break;
    case eventTypeAvoid:
    case eventTypeChicane:
    case eventTypeHairpin:
    case eventTypePitLimiter:
      state.driver.drive(type);
      break;
    case eventTypeOrders:
      if (state.openFor < player.eventFrames) break;
      state.openFor = 0;
      pf::tapOn(rec.Outcome != 0 ? "OrdersOK" : player.followOrders ? "OrdersFollow" : "OrdersIgnore");
      break;
    default:
      if (state.openFor >= player.eventFrames) hideEvent(objRace);
      break;
  }
}

// The player's stop onto the other dry compound, called as the tyre dialog calls it.
void callPitStop() {
  const RaceStandingEntry* me = playerRaceEntry();
  if (!me) return;
  const CalendarRace& race = currentCalendarRace();
  requestPitStop(objRace, me->Tyre.Index == race.PrimeTyreIndex ? race.OptionTyreIndex : race.PrimeTyreIndex);
}

}  // namespace

void setTickProbe(TickProbe* probe) { tickProbe = probe; }

void runFrame() {
  pf::clock().advance(pf::kFrameMs);
  pf::clock().countFrame();
  const bool tickByTimer = myTimer != 0 && pf::timerActive(myTimer);
  // The probe wraps the tick alone (or, when the game's frame timer runs it, the timers).
  if (tickByTimer && tickProbe) tickProbe->beforeTick();
  pf::updateTimers();
  if (tickByTimer && tickProbe) tickProbe->afterTick();
  if (!tickByTimer) {
    if (tickProbe) tickProbe->beforeTick();
    OnTimer();
    if (tickProbe) tickProbe->afterTick();
  }
  pf::updateDisplay(pf::clock().nowMs());
}

bool runFramesUntil(const std::function<bool()>& done, long maxFrames) {
  for (long i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    runFrame();
  }
  return done();
}

RaceRunStats runShownRace(const ScriptedPlayer& player, long maxFrames, const std::function<void()>& afterFrame) {
  RaceRunStats stats;
  if (myGameStatus != gameStatusRace) return stats;
  startRace();
  const int laps = objRace.Laps.Num;
  const int pitLap = player.pitLap < 0 ? laps / 2 : player.pitLap;
  PlayState state;
  bool called = false;
  while (stats.frames < maxFrames && !objRace.MenuMessageDialog.ResultsShown) {
    // Close the first-race tip as a player would.
    if (objRace.MenuMessageDialog.Group && objRace.MenuMessageDialog.Group->isVisible &&
        objRace.MenuMessageDialog.DialogType == raceDialogTypeInfo2)
      SimulatorButtonOKListener();
    playEvent(player, state);
    // The start lights have closed and the race is on: the player picks his aggression.
    if (!state.dialSet && currEventType != eventTypeStart) {
      state.dialSet = true;
      objRace.DriverAgroDial.StyleNum = player.dial;
      updateDriverAgo(objRace);
    }
    if (!called && pitLap > 0 && objRace.Laps.Curr == pitLap && objRace.Flag.Status != flagStatusChequered) {
      called = true;
      callPitStop();
    }
    if (eventHold) ++stats.heldFrames;
    runFrame();
    ++stats.frames;
    if (afterFrame) afterFrame();
  }
  stats.reachedResults = objRace.MenuMessageDialog.ResultsShown;
  stats.finishCalls = objRace.FinishCalls;
  return stats;
}

bool leaveResults(long maxFrames) {
  if (myGameStatus != gameStatusRace) return false;
  handleResultsOKButtonEvent();
  return runFramesUntil([] { return myGameStatus == gameStatusMainMenu; }, maxFrames);
}

bool loadNextRace(long maxFrames) {
  levelLoaderDest = levelLoaderTypeRace;
  doLevelLoad();
  return runFramesUntil([] { return myGameStatus == gameStatusRace; }, maxFrames);
}

int runRestOfSeason(const ScriptedPlayer& player, const std::function<void(const RaceRunStats&)>& afterRace) {
  int raced = 0;
  while (theSeason.RaceIndex <= seasonRaceCount(theSeason.YearID)) {
    if (myGameStatus != gameStatusRace && !loadNextRace()) break;
    RaceRunStats stats = runShownRace(player);
    if (!stats.reachedResults || !leaveResults()) break;
    ++raced;
    if (afterRace) afterRace(stats);
  }
  return raced;
}

}  // namespace kv
