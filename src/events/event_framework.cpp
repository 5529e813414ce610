// Building, opening, stepping and closing the events of a screen. Every event is
// built once, hidden inside the shared frame; only one is current at a time.
#include "events/driving_parts.h"
#include "events/event_parts.h"

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "race/qual_record.h"
#include "race/widget_access.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/season_record.h"

namespace kv {

namespace {

// Events closing destroys: each is shown at most once a race.
bool isOneOff(int type, const RaceSimulatorRecord& owner) {
  // These three go whatever the race; types that fail both tests are only hidden and can be opened
  // again.
  if (type == eventTypeStart || type == eventTypeAvoid || type == eventTypeOrders) return true;
  // A chicane or hairpin is destroyed only when it is this race's drive challenge.
  return (type == eventTypeChicane || type == eventTypeHairpin) && type == owner.DriveChallenge;
}

bool isQualifying(const RaceSimulatorRecord& owner) {
  // Compares identity, not content: only the global qualifying object itself counts. The answer
  // decides whether the tyre event is the tyre-set list or the tyre choice, and building and
  // showing must agree on it.
  return &owner == static_cast<const RaceSimulatorRecord*>(&objQual);
}

}  // namespace

// Scripts wait for these names, so renaming one breaks them. An unlisted type gets an empty name.
std::string eventGroupName(int type) {
  switch (type) {
    case eventTypeTyre: return "TyreChoiceEvent";
    case eventTypeStart: return "StartLightsEvent";
    case eventTypeAvoid: return "AvoidEvent";
    case eventTypeChicane: return "ChicaneEvent";
    case eventTypePitStop: return "PitStopEvent";
    case eventTypeOrders: return "TeamOrdersEvent";
    case eventTypeHairpin: return "HairpinEvent";
    case eventTypeDriverTest: return "TestDriveEvent";
    case eventTypeWeatherForecast: return "ForecastEvent";
    case eventTypeStartRun: return "StartRunEvent";
    case eventTypePitLimiter: return "PitLimiterEvent";
    default: return "";
  }
}

// Rebuilds one event from scratch inside the shared frame and leaves it hidden until showEvent.
// The frame must exist first; without it the call logs and changes nothing in the event's record.
void createEvent(int teamID, int eventType, RaceSimulatorRecord& owner, const SheetInfo& sheet, float x, float y,
                 int variant) {
  // Slot 1 of the event table holds the shared frame, not an event of its own.
  pf::Group* frame = owner.Event[1].Group.get();
  if (!frame) {
    pf::log("createEvent: no event frame to build event " + std::to_string(eventType) + " into");
    return;
  }
  // The old group must leave the display before the record is reset below, or the reset would drop
  // the handle needed to remove it.
  owner.Event[eventType].Group.remove();
  EventRecord& rec = owner.Event[eventType];
  // A fresh record keeps the race's schedule of this event.
  const int warning = rec.WarningSent, shown = rec.NumComplete, last = rec.LastTriggered;
  // Clears widgets, timers and stage left from an earlier build, so the builders start from
  // default values.
  rec = EventRecord{};
  rec.WarningSent = warning;
  rec.NumComplete = shown;
  rec.LastTriggered = last;
  rec.Group = pf::newGroup(frame);
  rec.Group->name = eventGroupName(eventType);
  const EventPanel panel = panelAt(owner, x, y);
  switch (eventType) {
    case eventTypeStart: buildStartLights(rec, owner, sheet, panel); break;
    case eventTypeTyre:
      if (isQualifying(owner)) buildTyreSetList(rec, owner, sheet, panel);
      else buildTyreChoice(rec, owner, sheet, panel);
      break;
    case eventTypeStartRun: buildStartRun(rec, owner, sheet, panel); break;
    case eventTypePitStop: buildPitStop(rec, owner, teamID); break;
    case eventTypeOrders: buildTeamOrders(rec, owner, panel); break;
    case eventTypeWeatherForecast: buildWeatherForecast(rec, owner, sheet, panel); break;
    case eventTypeAvoid:
    case eventTypeChicane:
    case eventTypeHairpin:
    case eventTypePitLimiter: {
      DrivingSetup setup;
      setup.type = eventType;
      setup.teamID = teamID;
      setup.yearID = theSeason.YearID;
      // Any variant other than 2 falls back to 1, so the driving builder sees just these two
      // values.
      setup.variant = variant == 2 ? 2 : 1;
      const auto& calendar = theRaces[theSeason.YearID];
      // The calendar is asked whether it has the race before it is indexed. Only the chicane has a
      // layout of its own for this circuit.
      setup.circuit18 = eventType == eventTypeChicane && calendar.has(owner.RaceNum) &&
                        calendar[owner.RaceNum].ImageIndex == 18;
      buildDriving(rec, setup);
      break;
    }
    default: break;
  }
  rec.Group->isVisible = false;
}

// Opens a built event: its own opener prepares it first, then the global state changes, and the
// frame and group become visible last. An event without a group is not opened.
void showEvent(int eventType, RaceSimulatorRecord& owner) {
  pf::fadeVolume(sndChannelSfxBg, 0, 1000);
  auto found = owner.Event.find(eventType);
  if (found == owner.Event.end() || !found->second.Group) return;
  EventRecord& rec = found->second;
  switch (eventType) {
    case eventTypeStart: showStartLights(rec, owner); break;
    case eventTypeTyre:
      if (isQualifying(owner)) showTyreSetList(rec, owner);
      else showTyreChoice(rec, owner);
      break;
    case eventTypeStartRun: showStartRun(rec, owner); break;
    case eventTypePitStop: showPitStop(rec, owner); break;
    case eventTypeOrders: showTeamOrders(rec, owner); break;
    case eventTypeWeatherForecast: showWeatherForecast(rec, owner); break;
    case eventTypeAvoid:
    case eventTypeChicane:
    case eventTypeHairpin:
    case eventTypePitLimiter:
      // The conditions are worked out afresh at each opening, so the car and track follow the race
      // as it is now, not as it was when the event was built.
      showDriving(rec, eventType, raceConditions(owner));
      showRainOverlay(rec, owner);
      break;
    // A type without an opener returns before the hold and the current event are touched, so the
    // race is not stopped for something that never appears.
    default: return;
  }
  // The start-run dialog leaves the qualifying clock running.
  if (eventType != eventTypeStartRun) eventHold = true;
  // hideEvent and openEventHolds rely on this value to know what is open.
  currEventType = eventType;
  setVisibleOf(owner.Event[1].Group, true);
  setVisibleOf(rec.Group, true);
}

// Steps the start lights, the pit stop and the driving challenges. Other types have nothing to
// advance per frame, and the result is true in every case.
bool processEvent(int eventType, RaceSimulatorRecord& owner) {
  if (eventType != eventTypeStart && eventType != eventTypePitStop && !isDrivingType(eventType)) return true;
  auto found = owner.Event.find(eventType);
  // An event that was never built or is already unloaded has nothing to step.
  if (found == owner.Event.end() || !found->second.Group) return true;
  // The driver test passes the filter above as a driving type but gets no step from here.
  if (eventType == eventTypeStart) stepStartLights(found->second, owner);
  else if (eventType == eventTypePitStop) stepPitStop(found->second, owner);
  else if (eventType != eventTypeDriverTest) stepDriving(found->second, eventType, owner);
  return true;
}

// Closes the current event and gives the race back its sound and clock. With no event open, the
// hiding is skipped but the resets below still run.
bool hideEvent(RaceSimulatorRecord& owner) {
  // Copied first because the global is cleared below, while the type is still needed to find the
  // group.
  const int type = currEventType;
  if (type != 0 && isOneOff(type, owner)) unloadEvent(owner, type);
  if (type != 0) {
    if (auto found = owner.Event.find(type); found != owner.Event.end()) setVisibleOf(found->second.Group, false);
    if (auto frame = owner.Event.find(1); frame != owner.Event.end()) setVisibleOf(frame->second.Group, false);
  }
  currEventType = 0;
  // Brings back the background that showEvent faded out, at a quarter of the player's setting: 80
  // gives 0.2.
  pf::fadeVolume(sndChannelSfxBg, thePlayer.SfxVolume / 100.0 / 4, 1000);
  // The physics world is shared by the driving events, so it must not run on after one closes.
  pf::physics().stop();
  eventHold = false;
  return true;
}

// Makes the same exception as showEvent: the start-run dialog is open without holding the clock.
bool openEventHolds() { return currEventType != 0 && currEventType != eventTypeStartRun; }

bool unloadEvent(RaceSimulatorRecord& owner, int eventType) {
  auto found = owner.Event.find(eventType);
  // Only the display group goes. The record stays in the table with its schedule counts, which
  // createEvent carries over if the event is built again.
  if (found != owner.Event.end()) found->second.Group.remove();
  return true;
}

}  // namespace kv
