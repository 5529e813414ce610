// The qualifying screen's own widgets: the run controls of the setup view (sliders,
// feedback list, Start Run), the run view's fuel bar and radio strip, the tyre-set
// list, and the builder that puts the whole screen together from the race screen's
// builders. The model writes to them only through these functions, each of which
// skips widgets that are not there (a headless model test builds none).
#pragma once
#include <string>

#include "race/qual_record.h"

namespace kv {

struct SheetInfo;

// Builds groupQual and the record's widgets for a race (objQual is filled in place).
bool buildQualSimulator(int teamID, int raceIndex);

// The run view's three sector pictures of the circuit, hidden, centred on (x, y).
bool buildSimulatorTrackSectorSprites(pf::Group& group, QualViewRecord& view, int raceIndex, float x, float y);
// The view's car animator on the season race's path ("-small" or "-128"), its cars
// over the circuit picture whose top-left corner is (x, y); no animator (false)
// where the circuit has no path.
bool buildSimulatorCarAnimation(pf::Group& group, QualViewRecord& view, float x, float y, int size);
// The lap status text (230 wide, centred on (x, y)) and under it the three sector
// texts and the lap text, left to right.
bool buildSimulatorTrackStatusLabel(pf::Group& group, QualViewRecord& view, float x, float y);
// The wing settings beside the car at (x, y): front below right, rear above left.
void buildSimulatorCarLabels(pf::Group& group, QualViewRecord& view, float x, float y);

// Sliders: a knob dragged along a bar; the adjustment type gives 0..8, the
// low/high type 1..3. A move puts the knob at x (content units in the slider's group).
bool buildSimulatorSliderControl(pf::Group& group, SliderControl& slider, float x, float y, float width, float height,
                                 const std::string& caption, int sliderType);
bool moveSliderKnob(SliderControl& slider, float x);
std::string sliderValueText(const SliderControl& slider);

// The feedback list of the player's runs on the setup view.
bool addSimulatorFeedback(QualViewRecord& view, const List1<QualRunRecord>& runs);
// The card texts of one run, as the list shows them (also for tests).
std::string feedbackCardText(const QualRunRecord& run, int runNumber);

// The run view's fuel bar from QualRunObj.Fuel.Value (-1: empty).
bool updateQualFuelBar();
// The radio strip shows a sector's message: rank 100 at once, else the sector's
// messages in turn every 200 clock frames.
bool updateDriverRadio(const QualSectorRecord& sector);
// A tyre set's tread left at the qualifying clock, in whole per cent, with its
// completed flying laps, as the tyre box, the start-run dialog and the tyre-set list
// show it: "80%, 2 Laps".
std::string getTyreStatus(int teamID, int seat, int setIndex);

// The tyre event's list of the player's sets in its ScrollRect: one button per set
// ("TyreSet<k>"), a head above each compound's first set ("TyreSetHead<k>"). A tap
// on a set goes to chooseTyreSet.
void buildSimulatorTyreSetScroll(pf::Group& group, EventRecord& tyreEvent, const SheetInfo& tyres,
                                 RaceSimulatorRecord& screen);
// Set k's button blue (chosen), every other one white; 0 marks none.
void markTyreSetButtons(EventRecord& tyreEvent, int setIndex);

// The four Start Run checks; the first refusal's text, or "" when a run may start.
std::string startRunRefusal();
// A tap on Start Run: the refusal in the screen dialog, or the start-run event.
bool pressStartRun();

}  // namespace kv
