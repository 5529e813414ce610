// The race screen's widget builders, its modal dialog with the results overlay and
// the share, and leaving the screen. Each builder makes one widget, stores what
// later code reads under the race record's fields and keeps no state of its own;
// the race set-up composes the screen from them in a fixed order.
#pragma once
#include <string>
#include <vector>

#include "platform/display.h"
#include "race/race_record.h"

namespace kv {

// A loaded sprite sheet with its sequences, as the sheet builders return it.
struct SheetInfo {
  pf::SheetPtr sheet;
  std::vector<pf::SpriteSequence> sequences;
};

// A one-frame sequence of a sheet.
pf::SpriteSequence frameSequence(const std::string& name, int frame);

// A name written from the text's left edge at `size`, set smaller (down to `floor`)
// so that it ends 4 short of the visible area's right edge: the player's and team's
// names on the race and qualifying screens.
void showNameToScreenEdge(const pf::Ref<pf::TextObject>& text, const std::string& value, float size, float floor);
// The circuit name shares the title bar with the ticker's heading and the flag: it
// is centred in the room between them, and a name too long for it is set smaller.
void fitCircuitName(RaceSimulatorRecord& rec);

// Builders, in the order the race set-up calls them. Each stores its objects in the
// record. A position (x, y) is the widget's centre in content units, except that the
// close button sits at the visible area's top-left corner and the circuit picture
// stands with its right edge at x.
bool buildSimulatorBg(RaceSimulatorRecord& rec);
pf::Ref<pf::DisplayObject> buildSimulatorHeading(RaceSimulatorRecord& rec, pf::Group& group, float x);
bool buildSimulatorPause(RaceSimulatorRecord& rec, pf::Group& group, float x, float y);
bool buildSimulatorClose(RaceSimulatorRecord& rec, pf::Group& group, float height);
bool buildSimulatorCarSprite(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, int carSize);
bool buildSimulatorTrackSprite(pf::Group& group, RaceSimulatorRecord& rec, int raceNum, float x, float y, int size);
bool buildSimulatorPositionBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, float w, float h);
bool buildSimulatorTimeBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, float w, float h);
bool buildSimulatorSpeedControl(RaceSimulatorRecord& rec, pf::Group& group, float x, float y);
// One tap on the speed control: 1x, 2x, 3x and back, the clock stepping 1, 10 or 30 a frame.
bool stepSpeedControl(RaceSimulatorRecord& rec);
bool buildSimulatorLapBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, float w, float h);
SheetInfo buildSimulatorWeatherBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, float w, float h);
// Shows a weather's name under the icon, on a band where it is wider than the box.
void showWeatherName(WeatherBox& box, const std::string& name);
bool buildSimulatorFuelBoxNew(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, float size, int type);
SheetInfo buildSimulatorBlueDialSpriteSheet(RaceSimulatorRecord& rec);
bool buildSimulatorDriverAgroBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, const SheetInfo& dial);
bool buildSimulatorTurnSprite(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, int stripType);
// Puts a message on the radio strip, as large as its box and the screen let it be.
void showRadioText(TurnPanel& turn, const std::string& text);
bool buildSimulatorFlag(pf::Group& group, RaceSimulatorRecord& rec, float x, float y);
SheetInfo buildSimulatorTyreSpriteSheet();
bool buildSimulatorTyreBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, const SheetInfo& tyres,
                           const SheetInfo& dial);
bool buildSimulatorVertTicker(pf::Group& group, RaceSimulatorRecord& rec, float titleBarHeight,
                              const SheetInfo& tyres);
// Fits a race row's value (gap, stops, PIT or OUT) between its driver code and the plate's end.
void fitTickerValue(TickerRow& row);
bool buildSimulatorForeground(pf::Group& group, RaceSimulatorRecord& rec, int raceNum);
pf::Ref<pf::DisplayObject> buildSimulatorGenericEvent(RaceSimulatorRecord& rec);
bool buildSimulatorIntro(RaceSimulatorRecord& rec, pf::Group& group, int raceNum);
pf::Ref<pf::DisplayObject> buildSimulatorMessageDialog(pf::Group& group, RaceSimulatorRecord& rec, int raceNum);

// The screen's dialog. It remembers the race hold it found and restores it on close.
bool showSimulatorMessageDialog(RaceSimulatorRecord& rec, int dialogType, const std::string& text);
// The results form of the dialog (raceDialogTypeInfo with the result record); opens once a race.
bool showRaceResults(RaceSimulatorRecord& rec, const RaceResultPayload& result);
// The dialog's buttons and the results overlay's Done, as their releases act: each
// on the screen whose dialog it is. Without an argument, on the screen now shown
// (for the headless player and tests, who press what they see).
bool SimulatorButtonOKListener(RaceSimulatorRecord& rec);
bool SimulatorButtonCancelListener(RaceSimulatorRecord& rec);
bool handleResultsOKButtonEvent(SimulatorMessageDialog& d);
bool SimulatorButtonOKListener();
bool SimulatorButtonCancelListener();
bool handleResultsOKButtonEvent();
// The pause and close buttons of the race and qualifying screens, on their own screen.
bool pauseRace(RaceSimulatorRecord& rec);
bool askQuitRace(RaceSimulatorRecord& rec);
bool pauseRace();
bool askQuitRace();
// The player retires through the quit dialog; does nothing once the race is over.
bool retirePlayer();
// A tap on a fuel-boost button: 10 litres from an owned slot while the tank stays below 100.
bool useFuelBoost(int slot);
// A release on the overlay's or the podium's share icon for "facebook" or "twitter":
// saves the dialog as "screenshot.png" in the documents folder and hands it to the
// share popup, or explains in an alert why it cannot.
bool shareRaceResult(SimulatorMessageDialog& d, const std::string& service);
// The share text: the player's place and the race the dialog shows.
std::string shareMessage(const SimulatorMessageDialog& d);
// The first tap on the podium: podium out, classification and Done in.
bool dismissPodium(SimulatorMessageDialog& d);
bool dismissPodium();

// Takes the qualifying screen down (its car movers, background sound and groups),
// storing nothing; the record stays.
void removeQualScreen();
bool hideSimulator();
bool menuLoader();
// Qualifying only; nothing in a race.
bool updateTyreBox(RaceSimulatorRecord& rec);
// Puts a compound's name under the tyre, smaller when it is long.
void showTyreName(RaceSimulatorRecord& rec, const std::string& name);

}  // namespace kv
