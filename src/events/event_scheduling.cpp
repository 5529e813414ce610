// The race schedule: which events the race itself opens, announced on the radio a
// lap ahead and opened once per lap at the lap's opening instant: the pit sequence
// (the pit-lane limiter, then the stop), the avoid challenge, the race's chicane
// or hairpin, and team orders.
//
// The opening instant: a frame whose race frame counter is a multiple of
// (frames per lap - 1). Lap c runs while the counter goes from (c-1) x fpl to
// c x fpl - 1, and c x (fpl - 1) = c x fpl - c is the only such multiple inside it
// (for every lap count below fpl), c frames before the lap ends. The counter stands
// still while an event, the pause or the quit dialog holds the race, so the instant
// lasts as long as the hold; an event therefore opens only while nothing holds the
// race and no other event is current, and each opening is recorded at once
// (NumComplete, LastTriggered), so it cannot open a second time in that frame.
// Nor does anything open under the screen's dialog: the back key's question lets
// the race run on behind it, and an event opened there would lose its hold when
// the question is answered. A stop called for that lap waits for the next one, and
// so does an announced challenge or team orders, when that lap is still free
// (else it is called off, to be announced again for a later free lap).
// Behind the safety car the race's yellow frame opens a called stop at once, under
// these same rules (pitStopMayOpen, openPitStop).
#include "events/event_parts.h"
#include "platform/log.h"
#include "platform/random.h"
#include "race/race_context.h"
#include "race/race_text.h"
#include "race/radio.h"
#include "race/standings.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/game_state.h"

namespace kv {

namespace {

EventRecord* recordOf(RaceSimulatorRecord& race, int type) {
  auto found = race.Event.find(type);
  return found == race.Event.end() ? nullptr : &found->second;
}

bool dueOn(RaceSimulatorRecord& race, int type, int lap) {
  const EventRecord* rec = recordOf(race, type);
  return rec && rec->WarningSent == lap;
}

// Team orders: past 55 % of the race, with the team-mate right ahead or behind.
bool ordersWarningHolds(RaceSimulatorRecord& race, const EventRecord& rec, int lap, int lapNum) {
  return rec.NumComplete == 0 && rec.WarningSent == -1 && double(lap) / lapNum >= 0.55 && lapNum - lap > 1 &&
         checkEventsClear(lap + 1) && nearTeamate(race);
}

}  // namespace

bool checkEventsClear(int lap) {
  RaceSimulatorRecord& race = objRace;
  for (int type : {eventTypeAvoid, eventTypeOrders, eventTypePitStop})
    if (dueOn(race, type, lap)) return false;
  if ((race.DriveChallenge == eventTypeChicane || race.DriveChallenge == eventTypeHairpin) &&
      dueOn(race, race.DriveChallenge, lap))
    return false;
  return true;
}

bool nearTeamate(RaceSimulatorRecord& race) {
  const int me = playerStanding(standingTypeRace);
  if (me == 0) return false;
  const int team = race.Standings[me].TeamIndex;
  for (int i : {me + 1, me - 1})
    if (race.Standings.has(i) && race.Standings[i].TeamIndex == team) return true;
  return false;
}

namespace {
bool screenDialogOpen(const RaceSimulatorRecord& race) {
  const auto* g = race.MenuMessageDialog.Group.get();
  return g && g->isVisible;
}

bool pitStopDue(const EventRecord* stop, int lap, bool dueNextLapToo) {
  return stop && (stop->WarningSent == lap || (dueNextLapToo && stop->WarningSent == lap + 1)) &&
         stop->LastTriggered != lap && stop->LastTriggered != lap - 1;
}
}  // namespace

bool eventMayOpen(int lap) {
  const RaceStandingEntry* me = playerRaceEntry();
  // The race only finishes once the last lap is processed, so an event open on the
  // last lap is closed before the finish: nothing keeps a stop off the last lap.
  return me && isRunning(*me) && !eventHold && currEventType == 0 && !screenDialogOpen(objRace) && lap >= 1 &&
         lap <= currentCalendarRace().LapNum;
}

bool pitStopMayOpen(RaceSimulatorRecord& race, int lap, bool dueNextLapToo) {
  EventRecord* stop = recordOf(race, eventTypePitStop);
  if (!pitStopDue(stop, lap, dueNextLapToo)) return false;
  if (screenDialogOpen(race) && !eventHold && stop->WarningSent == lap) {
    // The race runs on behind the dialog past this lap's instant; the player's call
    // stands and the stop is made on the next lap. (A held race keeps its instant.)
    stop->WarningSent = lap + 1;
    return false;
  }
  return eventMayOpen(lap);
}

namespace {
// The pit sequence takes the lap: it is recorded, and whatever else was due on it
// gives way and may be announced again later.
void takeLapForPitSequence(RaceSimulatorRecord& race, int lap) {
  race.Event[eventTypePitStop].LastTriggered = lap;
  for (int type : {race.DriveChallenge, eventTypeOrders, eventTypeAvoid}) {
    EventRecord* other = recordOf(race, type);
    if (other && type != eventTypePitStop && other->WarningSent == lap && other->NumComplete == 0)
      other->WarningSent = -1;
  }
}

// A one-off event of the schedule: warned a lap ahead once its conditions hold
// (past a fraction of the race, the lap after free, not the last laps), opened at
// the instant of its lap.
struct ScheduledEvent {
  int type;
  double fraction;
  bool top9Only;  // the avoid challenge wants the player among the first nine
  const char* warningKey;
};

// What becomes of an event due on this lap whose instant passes under the back
// key's question (the race runs on behind it): the radio said "next lap", so it
// moves on a lap when that lap is free, and is called off when it is not.
enum class Instant { None, Free, UnderDialog };

bool postponeUnderDialog(EventRecord& rec, int lap, Instant instant) {
  if (instant != Instant::UnderDialog || rec.WarningSent != lap || rec.NumComplete != 0) return false;
  rec.WarningSent = checkEventsClear(lap + 1) ? lap + 1 : -1;
  return true;
}

void scheduleOneOff(RaceSimulatorRecord& race, const ScheduledEvent& e, int lap, int lapNum, Instant instant) {
  EventRecord* rec = recordOf(race, e.type);
  if (!rec || !rec->Group) return;
  const bool inTop9 = playerStanding(standingTypeRace) < 10;
  if (rec->NumComplete == 0 && rec->WarningSent == -1 && (!e.top9Only || inTop9) &&
      double(lap) / lapNum >= e.fraction && lapNum - lap > 1 && checkEventsClear(lap + 1)) {
    rec->WarningSent = lap + 1;
    proposeRadio(raceText(e.warningKey), 100, RadioAccept::Always);
  } else if (instant == Instant::Free && rec->WarningSent == lap && rec->NumComplete == 0) {
    rec->NumComplete += 1;
    showEvent(e.type, race);
  } else {
    postponeUnderDialog(*rec, lap, instant);
  }
}
}  // namespace

void openPitStop(RaceSimulatorRecord& race, int lap) {
  takeLapForPitSequence(race, lap);
  showEvent(eventTypePitStop, race);
}

bool triggerEvent(RaceSimulatorRecord& race, int framesPerLap) {
  const RaceStandingEntry* me = playerRaceEntry();
  if (!me || !isRunning(*me) || me->Outlap != 0 || race.Flag.Status == flagStatusYellow) return true;
  const int lap = race.Laps.Curr;
  const int lapNum = currentCalendarRace().LapNum;
  if (lap < 1 || lapNum < 1 || framesPerLap < 2) return true;
  const bool instant = race.Timer % (framesPerLap - 1) == 0;
  const bool free = instant && eventMayOpen(lap);
  const Instant now = free && currEventType == 0                             ? Instant::Free
                      : instant && screenDialogOpen(race) && !eventHold ? Instant::UnderDialog
                                                                          : Instant::None;

  // Pit sequence: the pit-lane limiter first; its end opens the stop.
  if (instant && pitStopMayOpen(race, lap, false)) {
    // The draw decides nothing: it is logged, as the game has always done.
    const int draw = static_cast<int>(pf::rng().between(1, eventPitLimiterChance));
    pf::log("Pit limiter draw " + std::to_string(draw));
    eventPitLimiterChance = 5;
    takeLapForPitSequence(race, lap);
    showEvent(eventTypePitLimiter, race);
    return true;
  }

  // The driving challenges, when the player wants them.
  if (thePlayer.DrivePreference == 1) {
    const bool circuit18 = currentCalendarRace().ImageIndex == 18;
    const ScheduledEvent challenges[] = {
        {eventTypeAvoid, 0.7, true, "Event:90"},
        {eventTypeChicane, 0.3, false, circuit18 ? "Event:99" : "Event:91"},
        {eventTypeHairpin, 0.3, false, "Event:92"},
    };
    for (const ScheduledEvent& e : challenges)
      if (e.type == eventTypeAvoid || e.type == race.DriveChallenge) scheduleOneOff(race, e, lap, lapNum, now);
  }

  // Team orders, whatever the driving preference.
  if (EventRecord* orders = recordOf(race, eventTypeOrders)) {
    if (ordersWarningHolds(race, *orders, lap, lapNum)) {
      orders->WarningSent = lap + 1;
      proposeRadio("MULTI-21", 100, RadioAccept::Always);
    } else if (now == Instant::Free && orders->WarningSent == lap && orders->NumComplete == 0 && orders->Group) {
      orders->NumComplete += 1;
      showEvent(eventTypeOrders, race);
    } else if (orders->Group) {
      postponeUnderDialog(*orders, lap, now);
    }
  }
  return true;
}

}  // namespace kv
