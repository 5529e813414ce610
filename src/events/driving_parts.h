// Inside the events folder: the pieces of the top-down driving events (the avoid
// challenge, the chicane, the hairpin, the pit-lane limiter and the test drive)
// that their files share: what a driving event is built for, the lookup that
// touch, key and collision listeners use to find their event again, and the
// builders and steps of the track, the car model and the avoid road.
#pragma once
#include "events/driving_rules.h"
#include "events/event_parts.h"
#include "events/event_rules.h"
#include "shell/constants.h"

namespace kv {

inline bool isDrivingType(int type) {
  return type == eventTypeAvoid || type == eventTypeChicane || type == eventTypeHairpin ||
         type == eventTypePitLimiter || type == eventTypeDriverTest;
}

// What a driving event is built for.
struct DrivingSetup {
  int type = 0;
  int teamID = 0;
  int yearID = 7;        // the car sheet's season year
  int variant = 1;       // chicane number
  bool circuit18 = false;  // the chicane on the circuit whose picture index is 18
};

// The race (or its absence) the event is shown in.
struct DrivingConditions {
  int weatherType = 0;   // the race's current weather: 5 and above is wet
  int forecastType = 0;  // the current lap's forecast: the rain overlay
  bool night = false;
  int carImageIndex = 0;  // 0 keeps the car picture as built
};

// The event of that type as the listeners find it: the race's, or the test
// drive's for eventTypeDriverTest; null when it is gone or unloaded. Listeners
// keep the type and the car's index, never a reference into a record.
EventRecord* drivingEventOf(int type);
// Index of a car's picture on its season year's top-view sheet.
SheetInfo topViewCarSheet(int yearID);

// ---- driving_challenge.cpp: build, show and the per-tick step ----
void buildDriving(EventRecord& rec, const DrivingSetup& setup);
void showDriving(EventRecord& rec, int type, const DrivingConditions& conditions);
DrivingConditions raceConditions(const RaceSimulatorRecord& owner);
// One tick of a race challenge; true when it closed this tick (the record may
// then be unloaded: nothing of it may be touched afterwards).
bool stepDriving(EventRecord& rec, int type, RaceSimulatorRecord& owner);
// Intro panel and result panel, shared with the test drive.
void buildIntroPanel(EventRecord& rec, int type, bool circuit18);

// ---- driving_tracks.cpp: layouts, tiles, the track body, camera and finish ----
struct TrackLayout {
  std::string tilePrefix;   // with the variant number where the files carry one
  int tilesWide = 1, tilesHigh = 4;
  float shiftX = 0;         // the pit entry lies one tile width further left
  bool lights = false;
  float carXStart = 150, startY = 444, startHeading = 0;
  std::string module, body;
  double scale = 1;
};
TrackLayout trackLayoutFor(int type, int variant, bool circuit18);
void buildTrack(EventRecord& rec, const DrivingSetup& setup);
void buildNightLights(EventRecord& rec, const DrivingSetup& setup);
// The track's static body, the night lights and the car at its start.
void showTrack(EventRecord& rec, int type, bool night);
// Bounds, camera and finish after the car moved.
void trackStep(EventRecord& rec, int type);
// The visible bottom edge of the screen in content units.
float visibleBottom();

// ---- car_model.cpp: cars, controls and the car step ----
void buildCars(EventRecord& rec, const DrivingSetup& setup);
void buildDriveControls(EventRecord& rec, int type);
void buildModeButton(EventRecord& rec);
// A dynamic body of one fixture covering its object (cars, cones).
pf::BodyDef dynamicBody(float density, float friction, float bounce, float linearDamping, float angularDamping);
// The player's car and the traffic get their bodies (and collision listeners).
void addCarBody(EventRecord& rec, int type, DrivingCar& car, bool forceDriven);
void resetControls(EventRecord& rec);
void showDriveMode(EventRecord& rec, int mode);
void clearSkidMarks(EventRecord& rec);
// The top of the highest driving control showing at the screen's bottom (the
// wheel or the turn buttons, the pedal, the limiter button).
float bottomControlsTop(const EventRecord& rec);
// Every car and everything a car can touch back to white, at the end of a run.
void clearContactTint(EventRecord& rec);
bool processCars(EventRecord& rec, int type);
// The wheel's drag (its touch area's listener passes touches while it is active).
bool spinWheel(const pf::TouchEvent& event);
// Keyboard arrows and space as the turn buttons and the brake, in a window.
void listenToDriveKeys();

// ---- avoid_road.cpp: the avoid challenge's road and traffic ----
void buildAvoidRoad(EventRecord& rec);
void buildNameTags(EventRecord& rec);
void showAvoidTraffic(EventRecord& rec, int type);
void scrollAvoidRoad(EventRecord& rec);
void processRoads(EventRecord& rec, float step);
void stepAvoidCars(EventRecord& rec, double wheelAngle);

// ---- test_drive.cpp ----
// The test drive's cones (with the track) and its intro button.
void buildDriverTestExtras(EventRecord& rec);
void buildDriverTestStageButton(EventRecord& rec);
void showDriverTestStage(EventRecord& rec);
bool stepDriverTest(EventRecord& rec);

}  // namespace kv
