// The qualifying being run: objQual with its tyre sets, every car's runs, laps and
// sectors, its standings entries, stage clock and the two views of its screen. The
// record extends the race record, so the race screen's builders, ticker, flag and
// dialog serve the qualifying screen unchanged.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "race/race_record.h"
#include "shell/constants.h"
#include "shell/list1.h"

namespace kv {

class CarAnimator;

// ---- Tyre sets ----

struct TyreSetRecord {
  int ID = 0;  // TyreSetID; 0 until inserted
  int SetNum = 0;
  int TyreTypeIndex = 0;
  double CumulativeDeg = 0;
  int Laps = 0;
  int RaceID = 0;
};

// [TeamID][seat 1..2] -> the driver's sets, from 1.
using TyreSetTable = std::map<int, std::map<int, List1<TyreSetRecord>>>;

// ---- Runs, laps and sectors ----

struct RadioMessageEntry {
  std::string MessageText;
  int MessageRank = 0;
  bool operator==(const RadioMessageEntry&) const = default;
};

struct QualSectorRecord {
  std::optional<double> StartTime;  // frames; empty until computed
  double DurTime = 0;               // frames; valid while Status is sectorStatusOK
  double FuelLevel = 0;             // litres at the sector's start
  int Status = sectorStatusOK;
  int DriverAgro = driverAgroMedium;
  std::vector<RadioMessageEntry> RadioMessage;
  bool Touched = false;  // the player's car reached it and the dial was applied
};

struct QualLapRecord {
  int ID = 0;  // LapID
  int Type = 0;
  List1<QualSectorRecord> Sector = List1<QualSectorRecord>(3);
  std::optional<int> SectorIndex;  // where getCurrentLap last found the car
};

struct QualRunRecord {
  int ID = 0;  // QualRunID
  int RunStart = 0;
  int Stage = 0;
  int LapsFlying = 0;
  double FuelTotal = 0;
  double FuelCurr = 0;
  int RWing = 5, FWing = 5, TyrePres = 2;
  int TyreSetIndex = 0;
  List1<QualLapRecord> Lap;
};

// [TeamID][seat 1..2] -> the car's runs, from 1.
using QualActivity = std::map<int, std::map<int, List1<QualRunRecord>>>;

// ---- Standings ----

struct QualStandingEntry {
  int OriginalIndex = 0;
  std::string NameTxt;
  bool isPlayer = false;
  int TeamNum = 0;
  int TeamID = 0, TeamIndex = 0;
  int DriverNum = 0, DriverIndex = 0;
  bool Eliminated = false;
  int EliminatedStage = 6;
  std::optional<double> FastestLap;  // fixed at elimination; 0 when the car had no lap
  std::optional<double> LapTime, StartTime;
  bool Animating = false;
  // Each map has an animator of its own, and a car's index differs between them.
  int carAnimIndexSetup = 0, carAnimIndexRun = 0;
  bool FuelEmpty = false;
};

// ---- Screen parts of the record ----

struct SliderControl {
  pf::Ref<pf::Group> Group;
  int Value = 5;
  int Type = sliderTypeAdjustment;
  std::string Caption;
  pf::Ref<pf::TextObject> myLabel;
  pf::Ref<pf::DisplayObject> Knob;
  float TravelLeft = 0, TravelRight = 0;
};

struct QualViewRecord {
  pf::Ref<pf::Group> DisplayGroup;
  pf::Ref<pf::DisplayObject> TrackSprite;
  std::shared_ptr<CarAnimator> carAnim;  // none where the circuit has no stored path
  pf::Ref<pf::SpriteObject> CarSprite;
  // Setup view.
  pf::Ref<pf::Group> Feedback;
  float FeedbackX = 0, FeedbackY = 0, FeedbackWidth = 115;
  pf::Ref<pf::ScrollView> feedbackScrollView;
  pf::Ref<pf::Group> QualFeedbackContentHolder;
  pf::Ref<pf::Group> StartRun;
  // Run view.
  pf::Ref<pf::DisplayObject> TrackSpriteS1, TrackSpriteS2, TrackSpriteS3;
  pf::Ref<pf::TextObject> TrackStatusLabel, TrackStatusLabelS1, TrackStatusLabelS2, TrackStatusLabelS3,
      TrackStatusLabelLap;
  pf::Ref<pf::TextObject> CarLabelFWing, CarLabelRWing;
  // The run view's radio strip and aggression dial are the record's own Turn and
  // DriverAgroDial, built into the run view's group.
  struct QualFuelBar {
    double Value = 0;  // litres on board; -1 shows the empty state
    pf::Ref<pf::RectObject> Indicator;
    float IndicatorWidth = 0, IndicatorLeft = 0;
    pf::Ref<pf::TextObject> DisplayTxt;
    pf::Ref<pf::RectObject> TextPlate;  // under DisplayTxt, as wide as its text
  } Fuel;
};

struct QualSimulatorRecord : RaceSimulatorRecord {
  QualViewRecord QualSetupObj, QualRunObj;
  TyreSetTable TyreSet;
  SliderControl RWingCtrl, FWingCtrl, TyrePresCtrl;
  QualActivity Activity;
  int ID = 0;  // QualID
  int QualStart = 0, QualCurr = 0;
  int LastSave = 0;
  int LastRadioMessage = 0;
  int Stage = 1;
  int Status = qualStatusSetup;
  List1<QualStandingEntry> Standings;
  bool QualComplete = false;
  int RunIndex = 0;
  // An elimination waits for the first frame of the break, so that a lap begun
  // before the flag counts in full, as it does at the end of Q3.
  int PendingElimination = 0;
};

extern QualSimulatorRecord objQual;
void resetQualRecord();

}  // namespace kv
