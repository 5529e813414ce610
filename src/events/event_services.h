// The race events as the race calls them: building, showing, advancing, scheduling
// and closing. Minimal version: the records exist with their scheduling fields,
// showing an event holds the race until it is closed, and nothing is scheduled;
// the race events' own work completes the eleven event types on these entry points.
#pragma once
#include "race/race_record.h"
#include "screen/screen_services.h"

namespace kv {

// The test drive's owner record: the shared frame (slot 1) and the test-drive event.
struct DriverTestRecord {
  EventTable Event;
};
inline DriverTestRecord objDriverTest;

void createEvent(int teamID, int eventType, RaceSimulatorRecord& owner, const SheetInfo& sheet, float x, float y,
                 int variant);
void showEvent(int eventType, RaceSimulatorRecord& owner);
bool processEvent(int eventType, RaceSimulatorRecord& owner);
bool processEvent(int eventType, DriverTestRecord& owner);
bool hideEvent(RaceSimulatorRecord& owner);
bool triggerEvent(RaceSimulatorRecord& race, int framesPerLap);

}  // namespace kv
