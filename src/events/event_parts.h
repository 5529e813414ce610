// Inside the events folder: the per-event builders, openers and steps the framework
// dispatches to, and the small widget helpers the event files share (panel
// geometry, dialog buttons, texts, the countdown of the timed events).
#pragma once
#include <functional>
#include <string>

#include "events/event_services.h"
#include "race/race_log.h"
#include "race/standings.h"

namespace kv {

// The frame panel an event is laid out on: centre, size and edges in content units.
struct EventPanel {
  float cx = 160, cy = 240, w = 280, h = 300;
  float left() const { return cx - w / 2; }
  float top() const { return cy - h / 2; }
  float right() const { return cx + w / 2; }
  float bottom() const { return cy + h / 2; }
};
EventPanel panelAt(const RaceSimulatorRecord& owner, float cx, float cy);

// The name an event's group carries ("PitStopEvent"), so that a script can wait for it.
std::string eventGroupName(int eventType);

// Height of the button bar along the panel's bottom edge.
inline constexpr float kButtonBarHeight = 40;
// Room the frame's heading and explanation take at the panel's top.
inline constexpr float kFrameTextsHeight = 125;

// A dialog button: reacts on release with the click sound; its label is a text of
// its own so its colour can show whether it has anything to do.
EventRecord::EventButton makeEventButton(pf::Group* parent, const std::string& id, float left, float top, float w,
                                         float h, const std::string& label, std::function<void()> onRelease);
// Grey (nothing to confirm) or blue (ready).
void setButtonReady(EventRecord::EventButton& b, bool ready);
void setButtonVisible(EventRecord::EventButton& b, bool visible);

// A text centred on cx from its top edge; with boxWidth it wraps inside that width.
pf::Ref<pf::TextObject> eventText(pf::Group* parent, const std::string& text, float cx, float top, float size,
                                  bool bold = false, float boxWidth = 0);
// The shared frame's heading and explanation.
void setFrameTexts(RaceSimulatorRecord& owner, const std::string& heading, const std::string& explanation);
// The tyre box shows a compound (picture and name).
void showTyreInBox(RaceSimulatorRecord& owner, int compound);

// ---- The timed events' countdown, play clock and rain overlay ----
// Builds the full-screen rain overlay, hidden.
void buildRainOverlay(EventRecord& rec);
// Shows the overlay as strong as the current lap's forecast rain, or hides it.
void showRainOverlay(EventRecord& rec, const RaceSimulatorRecord& owner);
// A timed event's grade joins the player's score change pending for the next lap,
// and the console says so: the event's result (the pieces given), its grade and
// what is pending now, written through the race log's buffer without allocating.
template <class... P>
void addEventScore(int scoreDelta, const P&... result) {
  RaceStandingEntry* me = playerRaceEntry();
  if (!me) return;
  me->NewScoreDelta += scoreDelta;
  raceLog("Event result: ", result..., ", score ", scoreDelta > 0 ? "+" : "", scoreDelta, ", pending ",
          me->NewScoreDelta > 0 ? "+" : "", me->NewScoreDelta);
}
// Back to tick 0 with the countdown at "5".
void resetCountdown(EventRecord& rec);
// True while play runs (after the countdown, before the end).
bool playRunning(const EventRecord& rec);
// One frame's clock and countdown: writes the clock, adds a tick, steps the countdown.
void stepCountdown(EventRecord& rec);
// The countdown alone, at the tick just counted: a step every 33 ticks, then play.
void advanceCountdown(EventRecord& rec);

// ---- The events ----
void buildStartLights(EventRecord& rec, RaceSimulatorRecord& owner, const SheetInfo& lights, const EventPanel& p);
void showStartLights(EventRecord& rec, RaceSimulatorRecord& owner);
void stepStartLights(EventRecord& rec, RaceSimulatorRecord& owner);
bool pressStartPedal(RaceSimulatorRecord& owner);

void buildTyreChoice(EventRecord& rec, RaceSimulatorRecord& owner, const SheetInfo& tyres, const EventPanel& p);
void showTyreChoice(EventRecord& rec, RaceSimulatorRecord& owner);
bool chooseTyreRow(RaceSimulatorRecord& owner, int row);
bool confirmTyreChoice(RaceSimulatorRecord& owner);

void buildPitStop(EventRecord& rec, RaceSimulatorRecord& owner, int teamID);
void showPitStop(EventRecord& rec, RaceSimulatorRecord& owner);
void stepPitStop(EventRecord& rec, RaceSimulatorRecord& owner);

void buildTeamOrders(EventRecord& rec, RaceSimulatorRecord& owner, const EventPanel& p);
void showTeamOrders(EventRecord& rec, RaceSimulatorRecord& owner);
bool answerTeamOrders(RaceSimulatorRecord& owner, bool follow);

void buildWeatherForecast(EventRecord& rec, RaceSimulatorRecord& owner, const SheetInfo& weather,
                          const EventPanel& p);
void showWeatherForecast(EventRecord& rec, RaceSimulatorRecord& owner);

// Qualifying: the start-run dialog and the tyre-set list (the tyre event there).
void buildStartRun(EventRecord& rec, RaceSimulatorRecord& owner, const SheetInfo& tyres, const EventPanel& p);
void showStartRun(EventRecord& rec, RaceSimulatorRecord& owner);
void buildTyreSetList(EventRecord& rec, RaceSimulatorRecord& owner, const SheetInfo& tyres, const EventPanel& p);
void showTyreSetList(EventRecord& rec, RaceSimulatorRecord& owner);

}  // namespace kv
