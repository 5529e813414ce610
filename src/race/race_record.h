// The race being run: objRace (a RaceSimulatorRecord) with its standings entries,
// tyre state, per-lap actions and the widgets the race screen builds into it. Every
// part of the race model reads and writes the race through this one record.
#pragma once
#include <array>
#include <string>

#include "platform/audio.h"
#include "platform/display.h"
#include "platform/widgets_scroll.h"
#include "race/event_record.h"
#include "shell/list1.h"

namespace kv {

// ---- Standings entries ----

struct RaceTyreState {
  int Index = 0;            // compound fitted (index into theTyreTypes)
  int LapFitted = 0;        // 0: fitted for the start
  double CurrWear = 10;     // 10 new .. 0 worn out
  int NumPitStops = 0;
  int TotalPitTime = 0;
  int NextChange = 0;       // player only: compound for the next stop, 0 none
  bool MandatoryChangeComplete = false;
  int PrevLapWeatherImpact = 0;
  List1<int> History;       // compounds used, the starting tyre first
};

struct DriverAgroState {
  int Curr = 0;  // driverAgroLow / Medium / High
  int Prev = 0;  // level before the latest change by the lap model, 0 none
};

struct RaceStandingEntry {
  int TeamIndex = 0;      // team id
  int DriverIndex = 0;    // seat 1 or 2
  int OriginalIndex = 0;  // creation slot, key of the car's ticker row
  double CurrLapScore = 0;  // race progress in tenths of a second; the fuel term makes it fractional
  int NewScoreDelta = 0;
  double FuelAmount = 100;
  int Outlap = 0;         // lap the car stopped on
  // A car stops once and for good. Kept beside Outlap because a player who quits
  // before the start stops on lap 0, which Outlap alone would read as running.
  bool Retired = false;
  int NumPunctures = 0;
  int prevStanding = 0;
  DriverAgroState DriverAgro;
  RaceTyreState Tyre;
};

inline bool isRunning(const RaceStandingEntry& e) { return !e.Retired; }
// Stops a car on a lap; it is never scored again.
inline void retireCar(RaceStandingEntry& e, int lap) {
  e.Outlap = lap;
  e.Retired = true;
}

// The player's actions of one lap, sent with the race report.
struct LapActionEntry {
  int A = 0;  // aggression
  int T = 0;  // compound
  int B = 0;  // 1: fuel boost used
  int P = 0;  // 1: pitted
};

// ---- Weather ----

inline constexpr int kWeatherTypes = 9;
inline constexpr int kTyreTypes = 11;

// Suitability 1..10 of tyre compound t (columns 1..11) in weather type w (rows 1..9).
inline constexpr int kWeatherSuitability[kWeatherTypes][kTyreTypes] = {
    {9, 9, 10, 10, 1, 1, 9, 10, 9, 10, 10},
    {10, 10, 10, 10, 4, 2, 10, 10, 10, 10, 10},
    {10, 10, 10, 10, 4, 2, 10, 10, 10, 10, 10},
    {10, 10, 10, 9, 5, 3, 10, 10, 10, 10, 9},
    {8, 8, 7, 7, 9, 6, 8, 9, 8, 7, 6},
    {6, 6, 5, 5, 10, 7, 6, 5, 6, 5, 6},
    {3, 2, 2, 1, 10, 8, 3, 2, 3, 2, 1},
    {1, 1, 1, 1, 6, 10, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 4, 10, 1, 1, 1, 1, 1},
};

struct WeatherTypeEntry {
  std::string DisplayTxt;  // the weather's name
  List1<int> Tyre;         // suitability by compound, 1..11
};

// ---- Widgets (built by the race screen, written by the race model) ----

struct LapBox {
  int Curr = 0;  // 0 before the start, Num + 1 once over
  int Num = 0;
  pf::Ref<pf::TextObject> DisplayTxt;
  List1<LapActionEntry> Actions;  // 1..Num
};

struct PositionBox {
  int Num = 22;
  pf::Ref<pf::TextObject> DisplayTxt;
};

struct WeatherBox {
  bool WetRaceDeclared = false;
  int CurrentType = 2;
  List1<WeatherTypeEntry> Type;  // 1..9
  List1<int> LapForecast;        // 1..laps
  pf::Ref<pf::SpriteObject> Sprite;
  pf::Ref<pf::TextObject> DisplayTxt;
  pf::Ref<pf::RectObject> NamePlate;  // the band under a name wider than the circle
  float NameCircleWidth = 0;          // the circle's width at the name
};

struct TyreBox {
  pf::Ref<pf::Group> Group;
  pf::Ref<pf::DisplayObject> Background;
  pf::Ref<pf::SpriteObject> Sprite;
  bool Blink = false;  // the icon is blinking for worn-out tyres
  pf::Ref<pf::RectObject> MeterBg;
  pf::Ref<pf::RectObject> MeterUsage;
  pf::Ref<pf::DisplayObject> PitButton;
  pf::Ref<pf::RectObject> NamePlate;  // the dark band under the name, as wide as the name
  pf::Ref<pf::TextObject> NameDisplayTxt;
  pf::Ref<pf::TextObject> StatusDisplayTxt;
  int TyreSetIndex = 0;  // qualifying: the player's chosen set, 0 none
};

struct FuelBoostButton {
  pf::Ref<pf::DisplayObject> Image;
};

struct FuelBox {
  pf::Ref<pf::TextObject> DisplayTxt;
  pf::Ref<pf::DisplayObject> Needle;
  List1<FuelBoostButton> FuelBoost;
};

struct DriverAgroBox {
  double StyleNum = 0;  // dial value 0..100
  int Curr = 0;         // qualifying: level chosen for the next run
  pf::Ref<pf::Group> Group;
  pf::Ref<pf::DisplayObject> Background;
  pf::Ref<pf::DisplayObject> BgImage;
  pf::Ref<pf::DisplayObject> Image;  // the knob
  pf::Ref<pf::DisplayObject> WheelImage;
  pf::Ref<pf::TextObject> StyleTxt;
  pf::Ref<pf::TextObject> StyleNumTxt;
};

struct FlagPanel {
  int Status = 0;
  pf::Ref<pf::SpriteObject> Sprite;  // "Green", "Yellow", "Chequered", "White"
  int Timer = 0;
  int StartAnim = 0;  // Flag.Timer when the current wave began, 0 none
  int LapChanged = 0;
  int Length = 0;     // laps of the safety-car period
  float xHome = 0, yHome = 0;
};

struct TurnPanel {
  std::string CurrMessage;
  std::string NewMessage;
  int NewMessageRank = 0;
  pf::SoundRef NewSound;
  int TimerFlyIn = 0;
  int TimerFlyOut = 0;
  pf::Ref<pf::Group> Group;
  pf::Ref<pf::DisplayObject> BgImage;
  pf::Ref<pf::DisplayObject> Helmet;
  pf::Ref<pf::TextObject> DisplayTxt;
  float HomeX = 0;
};

struct IntroPanel {
  pf::Ref<pf::Group> Group;  // empty once the intro has been destroyed
  int Timer = 0;
  pf::Ref<pf::ImageObject> IntroImage;
};

// Home of a ticker row: unset before it ever moved, then false while moving.
enum class RowHome { Unset, Moving, Home };

struct TickerRow {
  pf::Ref<pf::Group> Group;
  RowHome Home = RowHome::Unset;
  pf::Ref<pf::SpriteObject> BgImage;  // "normal", "hilight", "dropzone", "dropzonehighlight"
  bool Selected = false;
  pf::Ref<pf::DisplayObject> BgPoly;
  pf::Ref<pf::TextObject> PosTxt;
  pf::Ref<pf::DisplayObject> PosIndicator;
  pf::Ref<pf::TextObject> NameTxt;
  pf::Ref<pf::TextObject> TimeTxt;
  List1<pf::Ref<pf::SpriteObject>> TyreSpriteArray;  // numRaceTyreSprites icons
  float TyreXHome = 0;
  pf::Ref<pf::Group> ExtraPaneGroup;
  pf::Ref<pf::DisplayObject> ExtraPane;
  pf::Ref<pf::TextObject> ExtraPaneL1Txt, ExtraPaneL2Txt, ExtraPaneMidTxt;
  float ExtraPaneExtendedX = 0, ExtraPaneRetractedX = 0, ExtraPanePeekX = 0;
  int ExtraPaneStatus = -1;  // -1 unset; in qualifying a lap type
  long long ExtraPaneChangeTime = 0;
  int ExtraPaneLingerTime = 2;
};

struct SimulatorMessageDialog {
  pf::Ref<pf::Group> Group;
  pf::Ref<pf::DisplayObject> Pane;
  pf::Ref<pf::TextObject> HeadingTxt;
  pf::Ref<pf::TextObject> MessageTxt;
  pf::Ref<pf::DisplayObject> ButtonOK;
  pf::Ref<pf::TextObject> ButtonOKLabel;
  pf::Ref<pf::DisplayObject> ButtonCancel;
  int DialogType = 0;  // remembered on the OK button
  // The race hold that was in force when the dialog opened; closing restores it, so
  // a dialog never releases the hold of an event that is still open.
  bool HoldFound = false;
  // The pause took the audio; whichever way the dialog closes gives it back.
  bool AudioPaused = false;
  // Results overlay.
  pf::Ref<pf::Group> RaceResultGroup;
  pf::Ref<pf::RectObject> RaceResultsRect;
  pf::Ref<pf::TextObject> ResultsLabel, PositionLabel, PayString, PayValue, WinningsString, WinningsValue,
      PointsString, PointsValue, BuxString, BuxValue;
  pf::Ref<pf::DisplayObject> DoneButton;
  pf::Ref<pf::Group> RaceResultsPodiumGroup;
  pf::Ref<pf::ScrollView> RaceResultsScrollView;
  pf::Ref<pf::DisplayObject> ArrowLeft, ArrowRight;
  bool ArrowsLocked = false;
  // The results open once and Done leaves once.
  bool ResultsShown = false;
  bool LeaveRequested = false;
  // ---- Widgets built by the race screen ----
  pf::Ref<pf::DisplayObject> DimLayer;
  pf::Ref<pf::TextObject> ButtonCancelTxt;
  pf::Ref<pf::DisplayObject> ButtonLineHoriz, ButtonLineVert;
  // Square off the pressed button's top corners inside the rounded pane.
  pf::Ref<pf::DisplayObject> HilightSquare, HilightSquare2;
  float xCenter = 0, xRight = 0, xWidth = 0, SmlHeight = 250;
  int RaceIndex = 0;  // the race whose country the overlay shows and the share names
  pf::Ref<pf::Group> RaceResultsOKButton;  // Done and the overlay's share icons
  pf::Ref<pf::DisplayObject> ResultsFacebook, ResultsTwitter;
  pf::Ref<pf::DisplayObject> RaceResultsFacebook, RaceResultsTwitter;  // the podium's own
  pf::Ref<pf::DisplayObject> PodiumTouchArea;
  bool PodiumDismissed = false;
  // ---- end of the race screen's block ----
};

// The result record the results dialog shows; a field without a value is empty.
struct RaceResultPayload {
  std::string myString;
  std::string positionString;
  std::string racePayString, racePayValue;
  std::string winningsString, winningsValue;
  std::string championshipPointsString, championshipPointsValue;
  std::string buxString, buxValue;
};

// ---- The race record ----

struct RaceSimulatorRecord {
  int RaceNum = 0;
  int DriveChallenge = 0;
  int ChicaneNum = 0;  // 0: none (hairpin)
  bool DNF = false;
  int Timer = 0;
  long long FinishTime = 0;
  int StartingPos = 0;
  int SCLap = 0;
  int TotalPunctures = 0;
  bool PodiumFinish = false;
  int TickerMode = 1;
  // Set by finishRace: a race is rewarded once, whichever path ends it.
  bool Rewarded = false;
  int FinishCalls = 0;  // every call of finishRace for this race, the refused ones too
  List1<RaceStandingEntry> Standings;
  // The result of finishRace; thePlayer.NewRaceMessageString holds its places text.
  RaceResultPayload Result;

  LapBox Laps;
  PositionBox Position;
  WeatherBox Weather;
  TyreBox Tyre;
  FuelBox Fuel;
  DriverAgroBox DriverAgroDial;
  FlagPanel Flag;
  TurnPanel Turn;
  IntroPanel Intro;
  List1<TickerRow> TickerV;  // by OriginalIndex
  pf::Ref<pf::TextObject> TickerVHeading;
  float TickerVBase = 0, TickerVBuffer = 1;
  EventTable Event;
  SimulatorMessageDialog MenuMessageDialog;

  pf::Ref<pf::Group> RaceBgGroup;
  pf::Ref<pf::TextObject> HeadingCircuitTxt;
  pf::Ref<pf::SpriteObject> TitleFlagSprite;
  pf::Ref<pf::TextObject> DriverTxt, TeamTxt;
  pf::Ref<pf::SpriteObject> CarSprite;
  pf::Ref<pf::DisplayObject> TrackSprite;
  pf::Ref<pf::DisplayObject> StartButton;
  pf::Ref<pf::TextObject> StartButtonLabel;
  pf::Ref<pf::DisplayObject> WetLookImg;
  pf::Ref<pf::DisplayObject> DarkLookImg;
  pf::Ref<pf::TextObject> Ticker;  // bottom line, always empty

  // ---- Widgets built by the race screen ----
  pf::Ref<pf::DisplayObject> TitleBar;
  pf::Ref<pf::DisplayObject> PauseButton, CloseButton;
  pf::Ref<pf::DisplayObject> PositionArea, LapArea, WeatherArea;  // the boxes' touch areas
  pf::Ref<pf::DisplayObject> FuelMeterImg;
  // The qualifying clock's box and its speed control (built on the qualifying screen).
  struct TimeBox {
    double Value = 0;    // the clock in frames
    int Increment = 1;   // clock ticks a frame
    pf::Ref<pf::TextObject> QSectionDisplayTxt, DisplayTxt;
  };
  TimeBox Time;
  pf::Ref<pf::SpriteObject> SpeedControl;
  // ---- end of the race screen's block ----
};

// The race record lives until the next race replaces it; its screen group is
// groupRace (game_state.h).
extern RaceSimulatorRecord objRace;

// Resets the race record (tests, a new race).
void resetRaceRecord();

}  // namespace kv
