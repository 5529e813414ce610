// The race screen's one modal dialog: results, retire, leave qualifying, pause and
// plain notices, with OK and Cancel, and the pause and close buttons that open it.
// No event opens while the dialog is open; when it closes, the race is held
// exactly when an open event needs it, and the pause gives back the audio it took.
#include "events/event_services.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/input.h"
#include "race/flags.h"
#include "race/qualifying.h"
#include "race/race_finish.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "screen/screen_internal.h"
#include "screen/screen_services.h"
#include "screen/screen_widgets.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

bool isQualScreen(const RaceSimulatorRecord& rec) { return &rec == static_cast<const RaceSimulatorRecord*>(&objQual); }

// What holds the screen once its dialog has closed: an open event that holds, or on
// the qualifying screen the intro, which holds the clock until it has gone.
bool holdAfterDialog(const RaceSimulatorRecord& rec) {
  return openEventHolds() || (isQualScreen(rec) && rec.Intro.Group);
}

constexpr float kButtonHeight = 40;
constexpr pf::Color kPressed{220, 220, 220, 255};

struct DialogLook {
  int type;
  const char* heading;
  bool twoButtons;
  const char* okLabel;  // nullptr: the label stays as it is
};
constexpr DialogLook kLooks[] = {
    {raceDialogTypeInfo, "Race:16", false, nullptr},   {raceDialogTypeQuit, "Race:17", true, nullptr},
    {raceDialogTypeQualQuit, "Race:48", true, nullptr}, {raceDialogTypePause, "Race:18", false, "Race:19"},
    {raceDialogTypeInfo2, "Race:16", false, nullptr},
};

const DialogLook& lookOf(int type) {
  for (const auto& l : kLooks)
    if (l.type == type) return l;
  return kLooks[4];
}

// The pressed look: the touched button light grey with square top corners, the other clear.
void showPressed(SimulatorMessageDialog& d, int which) {
  const std::pair<pf::DisplayObject*, pf::DisplayObject*> parts[2] = {{d.ButtonOK.get(), d.HilightSquare.get()},
                                                                     {d.ButtonCancel.get(), d.HilightSquare2.get()}};
  for (int i = 0; i < 2; ++i) {
    const bool on = which == i + 1;
    if (auto* b = parts[i].first) b->alpha = on ? 1.0f : 0.0f;
    if (auto* sq = parts[i].second) {
      sq->isVisible = on;
      if (auto* b = parts[i].first) {
        sq->x = b->x;
        sq->width = b->width;
      }
    }
  }
}

// Every way the dialog closes comes through here, so the audio the pause took is
// given back even when the pause was turned into another question (the back key).
void hideDialog(SimulatorMessageDialog& d) {
  showPressed(d, 0);
  setVisibleOf(d.Group, false);
  if (d.AudioPaused) {
    d.AudioPaused = false;
    pf::resumeAll();
  }
}

// which: 1 OK, 2 Cancel. The buttons answer for the screen that built them.
void attachButton(RaceSimulatorRecord& rec, pf::DisplayObject* button, int which) {
  SimulatorMessageDialog& d = rec.MenuMessageDialog;
  button->onTouch = [&rec, &d, which, button](const pf::TouchEvent& e) {
    switch (e.phase) {
      case pf::TouchPhase::Began:
        pf::setFocus(button, e.id);
        showPressed(d, which);
        break;
      case pf::TouchPhase::Moved:
        break;
      case pf::TouchPhase::Cancelled:
        pf::setFocus(nullptr, e.id);
        showPressed(d, 0);
        break;
      case pf::TouchPhase::Ended: {
        pf::setFocus(nullptr, e.id);
        showPressed(d, 0);
        // A finger that slid off the button before lifting changes its mind.
        if (!button->contentBounds().contains(e.x, e.y)) break;
        playClick();
        if (which == 1) SimulatorButtonOKListener(rec);
        else SimulatorButtonCancelListener(rec);
        break;
      }
    }
    return true;
  };
}

void placeButtons(SimulatorMessageDialog& d, bool two) {
  if (auto* ok = d.ButtonOK.get()) {
    ok->x = two ? d.xRight : d.xCenter;
    ok->width = two ? d.xWidth / 2 : d.xWidth;
  }
  if (auto* label = d.ButtonOKLabel.get()) label->x = two ? d.xRight : d.xCenter;
  for (auto* o : {d.ButtonCancel.get(), static_cast<pf::DisplayObject*>(d.ButtonCancelTxt.get()), d.ButtonLineVert.get()})
    if (o) o->isVisible = two;
  // A hidden Cancel must not go on taking touches through its invisible area.
  if (auto* cancel = d.ButtonCancel.get()) cancel->isHitTestable = two;
}

}  // namespace

pf::Ref<pf::DisplayObject> buildSimulatorMessageDialog(pf::Group& group, RaceSimulatorRecord& rec, int raceNum) {
  const VisibleArea v = visibleArea();
  SimulatorMessageDialog& d = rec.MenuMessageDialog;
  d = SimulatorMessageDialog{};
  d.RaceIndex = raceNum;
  d.Group = pf::newGroup(&group);
  pf::Group* g = d.Group.get();
  auto dim = pf::newRect(g, v.left, v.top, v.width, v.height);
  dim->setFillColor(0, 0, 0);
  dim->alpha = 150.0f / 255.0f;
  swallowTouches(dim.get());
  d.DimLayer = dim;

  const float w = v.width * 0.8f, h = 250, cx = v.centreX(), top = v.centreY() - h / 2, bottom = top + h;
  auto pane = pf::newRoundedRect(g, cx - w / 2, top, w, h, 10);
  pane->setFillColor(255, 255, 255);
  d.Pane = pane;
  d.SmlHeight = h;
  d.xCenter = cx;
  d.xRight = cx + w / 4;
  d.xWidth = w;
  d.HeadingTxt = centredText(g, "", cx, top + 22, font.bold, 16);
  d.MessageTxt = boxText(g, "", cx, top + 40 + (h * 0.8f - 40) / 2, w * 0.85f, h * 0.8f - 40, font.normal, 14,
                         languageAlign());

  const float buttonY = bottom - kButtonHeight / 2;
  d.HilightSquare = centredRect(g, cx, buttonY - kButtonHeight / 4, w, kButtonHeight / 2);
  d.HilightSquare2 = centredRect(g, cx, buttonY - kButtonHeight / 4, w / 2, kButtonHeight / 2);
  auto ok = pf::newRoundedRect(g, cx - w / 2, bottom - kButtonHeight, w, kButtonHeight, 10);
  auto cancel = pf::newRoundedRect(g, cx - w / 2, bottom - kButtonHeight, w / 2, kButtonHeight, 10);
  // The squares draw under the buttons' rounded ends, both in the pressed grey.
  for (pf::DisplayObject* o : {static_cast<pf::DisplayObject*>(d.HilightSquare.get()), d.HilightSquare2.get()}) {
    o->setFillColor(kPressed.r, kPressed.g, kPressed.b);
    o->isVisible = false;
  }
  for (pf::RectObject* b : {ok.get(), cancel.get()}) {
    b->setFillColor(kPressed.r, kPressed.g, kPressed.b);
    b->alpha = 0;
    b->isHitTestable = true;
  }
  ok->name = "DialogOK";
  cancel->name = "DialogCancel";
  d.ButtonOK = ok;
  d.ButtonCancel = cancel;
  d.ButtonOKLabel = centredText(g, "OK", cx, buttonY, font.bold, 16, {0, 105, 180, 255});
  d.ButtonCancelTxt = centredText(g, getText("MainMenu:29"), cx - w / 4, buttonY, font.normal, 16, {0, 105, 180, 255});
  auto lineH = pf::newLine(g, cx - w / 2, bottom - 41, cx + w / 2, bottom - 41);
  auto lineV = pf::newLine(g, cx, bottom - 41, cx, bottom);
  for (pf::PathObject* l : {lineH.get(), lineV.get()}) l->setStrokeColor(180, 180, 180);
  d.ButtonLineHoriz = lineH;
  d.ButtonLineVert = lineV;
  attachButton(rec, ok.get(), 1);
  attachButton(rec, cancel.get(), 2);

  buildResultsOverlay(d, *g, raceNum);
  g->isVisible = false;
  return d.Pane;
}

bool showSimulatorMessageDialog(RaceSimulatorRecord& rec, int dialogType, const std::string& text) {
  SimulatorMessageDialog& d = rec.MenuMessageDialog;
  auto* g = d.Group.get();
  if (!g) return false;
  // The results stay until Done: a question put over them (the back key) would hide
  // them for good and leave the player on a finished race with no way back.
  if (g->isVisible && d.DialogType == raceDialogTypeInfo && dialogType != raceDialogTypeInfo) return false;
  if (!g->isVisible) d.HoldFound = eventHold;
  d.DialogType = dialogType;
  setTextOf(d.MessageTxt, text);
  const DialogLook& look = lookOf(dialogType);
  setTextOf(d.HeadingTxt, getText(look.heading));
  // Only the pause renames OK; a question put over the pause gets its "OK" back.
  setTextOf(d.ButtonOKLabel, look.okLabel ? getText(look.okLabel) : std::string("OK"));
  placeButtons(d, look.twoButtons);
  showPressed(d, 0);
  if (dialogType == raceDialogTypeInfo) {
    RaceResultPayload plain;
    plain.myString = text;
    showResultsOverlay(rec, plain);
  } else {
    hideResultsOverlay(d);
  }
  g->isVisible = true;
  g->toFront();
  return true;
}

RaceSimulatorRecord& screenRecord() {
  if (myGameStatus == gameStatusQual) return objQual;
  return objRace;
}

bool SimulatorButtonOKListener() { return SimulatorButtonOKListener(screenRecord()); }
bool SimulatorButtonCancelListener() { return SimulatorButtonCancelListener(screenRecord()); }
bool pauseRace() { return pauseRace(screenRecord()); }
bool askQuitRace() { return askQuitRace(screenRecord()); }

bool SimulatorButtonOKListener(RaceSimulatorRecord& rec) {
  SimulatorMessageDialog& d = rec.MenuMessageDialog;
  hideDialog(d);
  switch (d.DialogType) {
    case raceDialogTypeInfo:
      pf::stop(sndChannelSfx);
      leaveRaceScreenSoon(d);
      break;
    case raceDialogTypeQuit:
      retirePlayer();
      pf::setIdleTimer(true);
      break;
    case raceDialogTypeQualQuit:
      // Skipping the rest: the clock jumps to just before the end of Q3 and runs on,
      // so the stages end one by one with their eliminations and the result. A dialog
      // the question was put over (the back key) closes: no run starts and no set is
      // chosen once the session is over.
      if (currEventType != 0) hideEvent(rec);
      pf::setIdleTimer(true);
      skipRestOfQualifying();
      break;
    case raceDialogTypePause:
      setTextOf(d.ButtonOKLabel, "OK");
      eventHold = holdAfterDialog(rec);
      break;
    default:
      eventHold = d.HoldFound;
      break;
  }
  return true;
}

bool SimulatorButtonCancelListener(RaceSimulatorRecord& rec) {
  hideDialog(rec.MenuMessageDialog);
  // No event opens under the dialog, but one open before it may have ended meanwhile.
  eventHold = holdAfterDialog(rec);
  return true;
}

bool pauseRace(RaceSimulatorRecord& rec) {
  SimulatorMessageDialog& d = rec.MenuMessageDialog;
  pf::stop(sndChannelSfx);
  if (!showSimulatorMessageDialog(rec, raceDialogTypePause, getText("Race:21"))) return false;
  if (!d.AudioPaused) {
    pf::pauseAll();
    d.AudioPaused = true;
  }
  eventHold = true;
  return true;
}

bool askQuitRace(RaceSimulatorRecord& rec) {
  pf::stop(sndChannelSfx);
  if (isQualScreen(rec)) showSimulatorMessageDialog(rec, raceDialogTypeQualQuit, getText("Race:47"));
  else showSimulatorMessageDialog(rec, raceDialogTypeQuit, getText("Race:22"));
  eventHold = true;
  return true;
}

bool retirePlayer() {
  // Once the race is over (finished, or retired already) there is nothing to retire from.
  if (objRace.Flag.Status == flagStatusChequered || objRace.FinishTime != 0 || objRace.Rewarded) {
    eventHold = objRace.MenuMessageDialog.HoldFound;
    return false;
  }
  // The back key can ask while an event is open; the event must not run on.
  if (currEventType != 0) hideEvent(objRace);
  const bool hold = eventHold;
  if (RaceStandingEntry* me = playerRaceEntry()) {
    retireCar(*me, objRace.Laps.Curr);
    me->CurrLapScore -= 900;
  }
  objRace.DNF = true;
  // Retired on the grid: nothing may start this race any more.
  setVisibleOf(objRace.StartButton, false);
  setVisibleOf(objRace.StartButtonLabel, false);
  objRace.Laps.Curr = objRace.Laps.Num + 1;
  setRaceFlagStatus(flagStatusChequered, objRace);
  updateStandings(standingTypeRace, CompareAndUpdate);
  finishRace();
  // The race is over; the hold ends with the screen.
  eventHold = hold;
  return true;
}

}  // namespace kv
