#include "race/headless_race.h"

#include "events/event_services.h"
#include "menu/menu_services.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/timers.h"
#include "race/flags.h"
#include "race/frame_tick.h"
#include "race/race_context.h"
#include "race/race_record.h"
#include "race/race_setup.h"
#include "race/race_text.h"
#include "race/radio.h"
#include "race/standings.h"
#include "race/ticker_dial.h"
#include "screen/screen_services.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/season_record.h"

namespace kv {

namespace {

TickProbe* tickProbe = nullptr;

// The pit crew's work as the pit-stop event leaves it on the player's car.
void completePlayerPitStop(RaceStandingEntry& me, int grade) {
  const CalendarRace& race = currentCalendarRace();
  RaceTyreState& t = me.Tyre;
  const int next = t.NextChange != 0 ? t.NextChange : t.Index;
  const bool dry = next == race.PrimeTyreIndex || next == race.OptionTyreIndex || next == race.QualiTyreIndex;
  if (dry && next != t.Index) t.MandatoryChangeComplete = true;
  t.Index = next;
  t.NextChange = 0;
  t.History.push_back(next);
  t.LapFitted = objRace.Laps.Curr;
  t.CurrWear = 10;
  me.CurrLapScore -= timeToPit;
  t.NumPitStops += 1;
  t.TotalPitTime += timeToPit;
  me.NewScoreDelta = grade;
  if (objRace.Laps.Actions.has(objRace.Laps.Curr)) objRace.Laps.Actions[objRace.Laps.Curr].P = 1;
}

// The tyre call the player makes from the tyre box: another dry compound next lap.
void callPitStop() {
  RaceStandingEntry* me = playerRaceEntry();
  if (!me || !isRunning(*me)) return;
  const CalendarRace& race = currentCalendarRace();
  me->Tyre.NextChange = me->Tyre.Index == race.PrimeTyreIndex ? race.OptionTyreIndex : race.PrimeTyreIndex;
  EventRecord& stop = objRace.Event[eventTypePitStop];
  const int lap = objRace.Laps.Curr;
  if (stop.WarningSent != lap && stop.WarningSent != lap + 1) {
    stop.WarningSent = lap + 1;
    proposeRadio(raceText("Main:06"), 100, RadioAccept::Always);
    if (objRace.Flag.Status == flagStatusYellow) showPendingRadioNow();
  }
}

// Finishes the open event once it has been open for the player's time.
void resolveEvent(const ScriptedPlayer& player, int& openFor) {
  if (currEventType == 0) {
    openFor = 0;
    return;
  }
  if (++openFor < player.eventFrames) return;
  openFor = 0;
  const int type = currEventType;
  if (type == eventTypePitStop) {
    if (RaceStandingEntry* me = playerRaceEntry(); me && isRunning(*me)) completePlayerPitStop(*me, player.pitStopBonus);
  }
  hideEvent(objRace);
  if (type == eventTypeStart) {
    setRaceFlagStatus(flagStatusGreen, objRace);
    objRace.DriverAgroDial.StyleNum = player.dial;
    updateDriverAgo(objRace);
  }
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
  int openFor = 0;
  bool called = false;
  while (stats.frames < maxFrames && !objRace.MenuMessageDialog.ResultsShown) {
    // Close the first-race tip as a player would.
    if (objRace.MenuMessageDialog.Group && objRace.MenuMessageDialog.Group->isVisible &&
        objRace.MenuMessageDialog.DialogType == raceDialogTypeInfo2)
      SimulatorButtonOKListener();
    resolveEvent(player, openFor);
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
  stats.finishCalls = objRace.Rewarded ? 1 : 0;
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
