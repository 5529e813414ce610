// One race event's record inside a screen record (objRace, objQual, objDriverTest):
// the scheduling fields the race model reads and resets, and the event's own widgets.
// Slot 1 of every Event table is the shared event frame.
#pragma once
#include <map>
#include <vector>

#include "events/drive_vector.h"
#include "platform/display.h"
#include "platform/physics.h"
#include "platform/widgets_button.h"
#include "platform/widgets_scroll.h"

namespace kv {

// A car of a driving challenge: the player's (entry 1) or, in the avoid challenge,
// one of the traffic.
struct DrivingCar {
  pf::Ref<pf::SpriteObject> Sprite;
  pf::Body Body;  // its dynamic body while the challenge is shown
  int myID = 0;   // index in Cars
  double power = 1.65, braking = -1.45, turn = 2.5, skid = 50, drift = 0.00395, maxSpeed = 240, speed = 0;
  Vector2 vForward, vRight, vVelocity, vLateralV;
  bool isSkidding = false;
  // Avoid traffic: the downward speed it is pushed up to and its launch's sideways force.
  double RelativeSpeed = 0, RelativeDirection = 0;
  pf::Ref<pf::RectObject> NameBg;
  pf::Ref<pf::TextObject> NameTxt;
  // Whole seconds of the game clock at the last life lost (-1: none yet).
  long long lastCollision = -1;
};

// A driving control held by one touch: the turn buttons, the brake pedal.
struct DriveControl {
  pf::Ref<pf::ImageObject> Image;
  bool isPressed = false;
};

// The steering wheel: its picture (whose rotation is the target heading) and the
// larger touch area that turns it.
struct SteeringWheel {
  pf::Ref<pf::ImageObject> Image;
  pf::Ref<pf::RectObject> TouchArea;
  bool isActive = true;
  bool isFocus = false;
  int touchId = -1;
  float x1 = 0, y1 = 0;
};

struct SkidMark {
  pf::Ref<pf::ImageObject> Image;
  int Status = 0;  // 1 laid and visible
};

// A track tile and its night-lights picture (none on circuit 18 and the pit entry).
struct DrivingTile {
  pf::Ref<pf::DisplayObject> Image;
  pf::Ref<pf::ImageObject> ImageLights;
};

// A piece of the avoid challenge's road with its two walls.
struct RoadSegment {
  pf::Ref<pf::DisplayObject> Image;
  int Type = 0;
  pf::Ref<pf::RectObject> LeftRect, RightRect;
};

struct EventRecord {
  // The event's own display group, hidden inside the frame's group until shown.
  pf::Ref<pf::Group> Group;
  int Timer = 0;
  // Lap on which the event is due (-1: none), times shown this race, and for the
  // pit stop the lap on which it last opened.
  int WarningSent = -1;
  int NumComplete = 0;
  int LastTriggered = 0;

  // ---- Fields owned by the race events (frame widgets, per-type state) ----
  // The shared frame (slot 1): the white panel and its two texts.
  pf::Ref<pf::DisplayObject> EventBg;
  pf::Ref<pf::TextObject> HeadingTxt;
  pf::Ref<pf::TextObject> ExplanationTxt;

  // Countdown, play clock and result panel of the timed events (the pit stop).
  pf::Ref<pf::Group> IntroGroup;
  pf::Ref<pf::TextObject> CountEmbTxt;
  bool IntroDone = false;  // true while play runs
  pf::Ref<pf::TextObject> TimerTxt;
  int FinishTime = 0;      // event tick at which play ended; 0 while running
  bool atFinishLine = false;
  pf::Ref<pf::Group> FinishedGroup;
  pf::Ref<pf::TextObject> FinishTxt1, FinishTxt2;
  pf::Ref<pf::ImageObject> WetLookImg;

  // Start lights.
  pf::Ref<pf::SpriteObject> LightSprite;
  int Sequence = 1;        // light step 1..6, 6 = lights out
  int FinalLightTime = 1;  // 30-tick steps between the fifth light and lights out
  int SweetSpotStart = 0;  // tick of lights out, 0 before
  int DoneTime = 0;        // tick of the pedal press
  // A press in the very first tick leaves DoneTime at 0, so the press itself is kept.
  bool PedalPressed = false;
  pf::Ref<pf::ImageObject> AccelButton;

  // Buttons of the dialog events: a push button with its own label text, so the
  // label's colour can say whether the button has anything to do.
  struct EventButton {
    pf::Ref<pf::DisplayObject> Button;
    pf::Ref<pf::TextObject> Label;
  };
  // Tyre choice: rows 1..5, the compound to take (0 none), OK and Cancel.
  struct TyreRow {
    EventButton Row;
    int Index = 0;     // row number
    int Compound = 0;  // compound index it offers
    pf::Ref<pf::RectObject> Highlight;
    pf::Ref<pf::SpriteObject> Sprite;
    pf::Ref<pf::TextObject> Label, Description;
    pf::Ref<pf::ImageObject> Tick;
  };
  std::map<int, TyreRow> Button;
  EventButton ButtonOK, ButtonCancel;
  int TargetTyre = 0;

  // Pit stop.
  pf::Ref<pf::ImageObject> CarSprite;
  pf::Ref<pf::CircleObject> PitTapper;
  std::map<int, int> TyreOrder;  // 1..4: the wheels in serving order
  int PitTapIndex = 1;           // 5: all four wheels served
  bool PitReached = false;
  bool PitExited = false;

  // Team orders: 1 when the player ran ahead of his team-mate at opening, else 2;
  // the drawn outcome 'A'..'H' once chosen (0 before).
  int Id = 0;
  char Outcome = 0;
  EventButton FollowButton, IgnoreButton, OkButton;
  pf::Ref<pf::DisplayObject> ButtonLineVert;

  // Weather forecast.
  pf::Ref<pf::TextObject> ThisLapLabel, ThisLapTxt, NextLapLabel, NextLapTxt, ForecastTextLabel, ForecastText;
  pf::Ref<pf::SpriteObject> ThisLapSprite, NextLapSprite;
  // ---- Driving challenges and the test drive ----
  pf::Ref<pf::Group> GroupPhysics;  // the track: tiles or road, cones, marks, cars; the camera moves it
  float StartEndOffset = 240;
  int TilesWide = 0, TilesHigh = 0;
  float BgWidth = 0, BgHeight = 0, carXStart = 0;
  std::vector<DrivingTile> DrivingBg;
  pf::Ref<pf::PathObject> FinishLine;
  pf::Ref<pf::RectObject> PhysicsRect;  // carries the track's static body
  pf::BodyDef TrackBody;                 // that body, from the layout's outline, made with the screen
  std::vector<RoadSegment> RoadSegments;
  std::vector<pf::Ref<pf::ImageObject>> Cones;
  int EventStage = 0;
  float DriverTestIntroEnd = 0;
  EventButton DriveOK;  // the test drive's intro button bar (ButtonOK) and its top strip
  pf::Ref<pf::RectObject> ButtonOKFiller;
  std::vector<SkidMark> SkidMarks;
  std::vector<DrivingCar> Cars;  // index 0 is car 1, the player's
  SteeringWheel Wheel;
  DriveControl BrakeButton, LeftTurnButton, RightTurnButton;
  pf::Ref<pf::RectObject> ModeButton;
  pf::Ref<pf::TextObject> ModeButtonLabel;
  pf::Ref<pf::SpriteObject> ModeButtonSprite;
  pf::Ref<pf::TextObject> LivesTxt;
  pf::Ref<pf::ImageObject> PitLimiter;
  pf::Ref<pf::RectObject> SpeedBg;
  pf::Ref<pf::TextObject> SpeedTxt;
  pf::Ref<pf::TextObject> HeadingEmbTxt;  // ExplanationTxt above serves the intro panel too
  int Lives = 5;
  bool FirstTime = true;
  float OldX = 0, OldY = 0;
  // The lowest the car's bottom edge may stand on the screen: where it started, then,
  // once it has driven clear of the bottom controls, the line above them.
  float CarFloor = 0;
  int Speed = 0, FinishingSpeed = 0;
  bool SpeedLimited = false;
  int Variant = 1;        // the chicane number of the layout built
  bool Circuit18 = false;  // the chicane of circuit 18
  int KeyListener = 0;     // keyboard steering while the event is open (0 none)

  // Qualifying start run: the chosen set, the setup, and the two steppers.
  struct StepperControl {
    int MinValue = 0, MaxValue = 0, Value = 0;
    pf::Ref<pf::TextObject> DisplayTxt, LapFuelRec;
    pf::Ref<pf::RectObject> Indicator;
    float IndicatorLeft = 0, IndicatorWidth = 0;
  };
  StepperControl LapControl, FuelControl;
  pf::Ref<pf::SpriteObject> TyreSetSprite;
  pf::Ref<pf::TextObject> TyreSetHeadingLabel, TyreSetLabel, RunSettingsLabel;
  // Qualifying tyre event: where the list of the player's sets stands on the panel,
  // the list, and its buttons by set index (1..).
  pf::Box ScrollRect;
  pf::Ref<pf::ScrollView> TyreSetScrollView;
  std::map<int, pf::Ref<pf::Button>> TyreSetButton;
  // ---- end of the race events' block ----
};

// Event records by event type; slot 1 is the shared frame.
using EventTable = std::map<int, EventRecord>;

}  // namespace kv
