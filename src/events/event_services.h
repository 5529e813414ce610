// The race events as the race and the screen call them: building every event of a
// screen once, opening one at a time inside the shared event frame, stepping the
// open one each frame, closing it, and the race schedule that announces events a
// lap ahead and opens them. Each event's own work lives in a file of its own.
#pragma once
#include <vector>

#include "race/race_record.h"
#include "screen/screen_services.h"

namespace kv {

// The test drive's owner record: the shared frame (slot 1) and the test-drive event.
struct DriverTestRecord {
  EventTable Event;
};
inline DriverTestRecord objDriverTest;

// Builds Event[eventType] of the owner hidden inside the shared frame, its panel
// centred on (x, y). The sheet is the tyre sheet for the tyre choice, the weather
// sheet for the forecast and the start-light sheet for the others; the variant is
// read by the driving challenges only.
void createEvent(int teamID, int eventType, RaceSimulatorRecord& owner, const SheetInfo& sheet, float x, float y,
                 int variant);
// Opens an event: fades the race sound, sets it up, holds the race and shows it.
void showEvent(int eventType, RaceSimulatorRecord& owner);
// One frame of the open event; nothing for a dialog event or type 0.
bool processEvent(int eventType, RaceSimulatorRecord& owner);
bool processEvent(int eventType, DriverTestRecord& owner);
// The test drive's own opening (the framework's for its owner).
void showEvent(int eventType, DriverTestRecord& owner);
// Closes the current event (destroying a one-off one) and releases the race.
bool hideEvent(RaceSimulatorRecord& owner);
// The hold the open event needs: every event holds the race but the qualifying
// start-run dialog; false when none is open. Screen dialogs give this back on closing.
bool openEventHolds();
// Qualifying's tyre event, open: a tap on set k marks it for OK when it is available
// (a set kept for Q3 gets the notice and the choice stays); OK takes the marked set
// for the next run and closes. Each is false when it changed nothing.
bool chooseTyreSet(int setIndex);
bool confirmTyreSet();
// Removes an event's display group; its scheduling fields stay.
bool unloadEvent(RaceSimulatorRecord& owner, int eventType);

// The race schedule, run every green frame: warnings a lap ahead, openings at the
// lap's opening instant.
bool triggerEvent(RaceSimulatorRecord& race, int framesPerLap);
// False when a scheduled event is already due on that lap of objRace.
bool checkEventsClear(int lap);
// Whether objRace may open an event now, on this lap of the race: the player's car
// runs, no event and no screen dialog is open, and nothing holds the race. The
// schedule and the pit stop under the yellow flag both ask it.
bool eventMayOpen(int lap);
// Whether the player's pit stop opens now: due on this lap (or, under the yellow
// flag, the next one too), not opened on this lap or the one before, and
// eventMayOpen. The caller checks the lap's opening instant. A stop due on this
// lap while the screen's dialog is open moves to the next lap. Every rule of when
// the player's stop opens lives here and in openPitStop.
bool pitStopMayOpen(RaceSimulatorRecord& race, int lap, bool dueNextLapToo);
// Opens the player's pit stop on this lap: records the lap, calls off whatever else
// was due on it (to be announced again later) and shows the stop.
void openPitStop(RaceSimulatorRecord& race, int lap);
// True when the car directly ahead of or behind the player is his team-mate.
bool nearTeamate(RaceSimulatorRecord& race);
// Index of the player's team-mate in objRace.Standings; 0 when there is none.
int teamMateStanding();

// The player asks for a stop onto a compound (the tyre dialog during the race): the
// compound waits in NextChange, and unless a stop is already due this lap or next
// it is called for the next lap on the radio (at once on the strip under the
// yellow flag). False when the player has no running car.
bool requestPitStop(RaceSimulatorRecord& race, int compound);

// The new player's test drive in the offered team's car: createDriverTest builds
// its owner record, showDriverTest makes it objDriverTest, opens it and puts the
// game in the test drive; destroyDriverTest removes it whole, stops its world and
// releases the hold.
DriverTestRecord createDriverTest(int teamID);
bool showDriverTest(int teamID);
bool destroyDriverTest();

// The centre line of a driving event's road in its track group's coordinates, in
// the direction of driving (what a driver aims along); empty for the avoid road
// or an event that is not built.
std::vector<pf::Point> drivingLine(int eventType);

// Pit stop: shows the target on the wheel now served, or ends play after the fourth.
bool processPitTap(RaceSimulatorRecord& owner);
// Marks the mandatory change of dry compounds done when this compound completes it.
bool updateMandatoryTyreStatus(int newCompound);

}  // namespace kv
