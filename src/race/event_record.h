// One race event's record inside a screen record (objRace, objQual, objDriverTest):
// the scheduling fields the race model reads and resets, and the event's own widgets.
// Slot 1 of every Event table is the shared event frame.
#pragma once
#include <map>

#include "platform/display.h"

namespace kv {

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
  // ---- end of the race events' block ----
};

// Event records by event type; slot 1 is the shared frame.
using EventTable = std::map<int, EventRecord>;

}  // namespace kv
