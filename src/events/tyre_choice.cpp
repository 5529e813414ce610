// The tyre dialog: the compound for the start, or for the next pit stop, which it
// requests for the following lap. Opened from the tyre box at any time.
#include <algorithm>

#include "events/event_parts.h"
#include "platform/alert.h"
#include "platform/audio.h"
#include "platform/widgets.h"
#include "race/race_context.h"
#include "race/race_text.h"
#include "race/radio.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

// Lets the player pick one of five compounds in two steps: a row tap stores the compound in
// TargetTyre and enables OK, and OK then applies it. Opening the dialog clears the choice and
// refreshes the rows from the current race, so it must come before any tap. Before lap 1 the
// compound is fitted directly to the player's entry; after that it becomes a pit stop request.
// Both steps check that this dialog is the current event, and a zero TargetTyre means nothing is
// chosen.
constexpr int kRows = 5;
constexpr float kRowHeight = 50;  // at most
constexpr float kTyreIconScale = 0.5f;

// Row by row: its compound in the race and its explanation.
int rowCompound(int row, const CalendarRace& race) {
  switch (row) {
    case 1: return race.QualiTyreIndex;
    case 2: return race.OptionTyreIndex;
    case 3: return race.PrimeTyreIndex;
    case 4: return tyreTypeInter;
    default: return tyreTypeWet;
  }
}
// Slot 0 is a filler so that the row number, which starts at 1, indexes the table directly.
constexpr const char* kRowText[kRows + 1] = {"", "Event:101", "Event:24", "Event:23", "Event:25", "Event:27"};

void refuse(const char* messageKey) { pf::showAlert(getText("Event:83"), getText(messageKey), {"OK"}); }

// The row the fitted dry compound sits on, 0 for an intermediate or wet tyre.
int fittedRow(int compound, const CalendarRace& race) {
  // The order decides where a compound used twice is found: if the qualifying and option tyres are
  // the same, the result is row 2, not row 1.
  if (compound == race.OptionTyreIndex) return 2;
  if (compound == race.PrimeTyreIndex) return 3;
  if (compound == race.QualiTyreIndex) return 1;
  return 0;
}

}  // namespace

void buildTyreChoice(EventRecord& rec, RaceSimulatorRecord& owner, const SheetInfo& tyres, const EventPanel& p) {
  pf::Group* g = rec.Group.get();
  const float listTop = p.top() + kFrameTextsHeight, listBottom = p.bottom() - kButtonBarHeight - 4;
  // The rows shrink when space is short: 200 units give 40 each, while 300 would give 60 and are
  // capped at 50. The list is then set against the bottom, so spare room ends up above it.
  const float rowHeight = std::min(kRowHeight, (listBottom - listTop) / kRows);
  const float top = listBottom - kRows * rowHeight;
  for (int row = 1; row <= kRows; ++row) {
    EventRecord::TyreRow r;
    r.Index = row;
    const float y = top + (row - 1) * rowHeight;
    r.Highlight = pf::newRect(g, p.left() + 6, y, p.w - 12, rowHeight - 2);
    r.Highlight->setFillColor(190, 215, 245);
    r.Highlight->isVisible = false;
    r.Row.Button = pf::newTouchArea(g, p.left() + 6, y, p.w - 12, rowHeight - 2);
    r.Row.Button->name = "TyreRow" + std::to_string(row);
    r.Row.Button->onTouch = [&owner, row](const pf::TouchEvent& e) {
      if (e.phase == pf::TouchPhase::Ended) {
        pf::play(sfxHolder.ClickSound, {.channel = sndChannelUI});
        chooseTyreRow(owner, row);
      }
      return true;
    };
    r.Sprite = pf::newSprite(g, tyres.sheet, tyres.sequences);
    r.Sprite->x = p.left() + 26;
    r.Sprite->y = y + rowHeight / 2 - 1;
    r.Sprite->scale(kTyreIconScale, kTyreIconScale);
    const float textTop = y + rowHeight / 2 - 15;
    r.Label = pf::newText(g, "", p.left() + 50, textTop, font.bold, 12);
    r.Description = pf::newText(g, "", p.left() + 50, textTop + 15, font.normal, 9, p.w - 90);
    for (auto* t : {r.Label.get(), r.Description.get()}) {
      // Held by the top-left corner, so the texts filled in at opening line up on the left.
      t->fill = {0, 0, 0, 255};
      t->anchorX = t->anchorY = 0;
      t->x = p.left() + 50;
    }
    r.Label->y = textTop;
    r.Description->y = textTop + 15;
    r.Tick = pf::newImage(g, "images/Tick.png", p.right() - 30, y + rowHeight / 2 - 11, 20, 20);
    r.Tick->isVisible = false;
    rec.Button[row] = r;
  }
  const float barTop = p.bottom() - kButtonBarHeight;
  rec.ButtonCancel = makeEventButton(g, "TyreCancel", p.left(), barTop, p.w / 2, kButtonBarHeight,
                                     getText("MainMenu:29"), [&owner] { hideEvent(owner); });
  rec.ButtonOK = makeEventButton(g, "TyreOK", p.cx, barTop, p.w / 2, kButtonBarHeight, "OK",
                                 [&owner] { confirmTyreChoice(owner); });
}

void showTyreChoice(EventRecord& rec, RaceSimulatorRecord& owner) {
  rec.TargetTyre = 0;
  setButtonReady(rec.ButtonOK, false);
  setFrameTexts(owner, getText("Event:21"), getText("Event:22"));
  const CalendarRace& race = currentCalendarRace();
  for (auto& [row, r] : rec.Button) {
    // The compound is looked up at each opening because the first three rows depend on the race.
    // chooseTyreRow later reads this stored value.
    r.Compound = rowCompound(row, race);
    setVisibleOf(r.Highlight, false);
    setSequenceOf(r.Sprite, std::to_string(r.Compound));
    setTextOf(r.Label, tyreType(r.Compound).Name);
    setTextOf(r.Description, getText(kRowText[row]));
    setVisibleOf(r.Tick, false);
  }
  const RaceStandingEntry* me = playerRaceEntry();
  if (owner.Laps.Curr > 0 && me) {
    // Once the mandatory change is done all three dry rows are ticked. Until then just the fitted
    // dry compound has a tick, and an intermediate or wet tyre leaves the list without one. Before
    // the start no ticks are shown.
    if (me->Tyre.MandatoryChangeComplete) {
      for (int row = 1; row <= 3; ++row) setVisibleOf(rec.Button[row].Tick, true);
    } else if (const int row = fittedRow(me->Tyre.Index, race); row != 0) {
      setVisibleOf(rec.Button[row].Tick, true);
    }
  }
}

bool chooseTyreRow(RaceSimulatorRecord& owner, int row) {
  EventRecord& rec = owner.Event[eventTypeTyre];
  // The count test also keeps the lookup further down from adding an empty row for an unknown
  // number.
  if (currEventType != eventTypeTyre || !rec.Button.count(row)) return false;
  const int lap = owner.Laps.Curr, lastLap = currentCalendarRace().LapNum;
  const RaceStandingEntry* me = playerRaceEntry();
  // A stop is requested for the following lap, so the last lap is already too late. In a 50-lap
  // race lap 49 passes, 50 gives Event:85 and 51 gives Event:84. The lap tests come first, so a
  // player out of the race sees Event:86 only before the last lap.
  const char* refusal = lap > lastLap ? "Event:84" : lap == lastLap ? "Event:85" : (me && !isRunning(*me)) ? "Event:86" : nullptr;
  if (refusal) {
    refuse(refusal);
    hideEvent(owner);
    return false;
  }
  // Before the start in the dry, tenth place is refused and eleventh may choose. A player without
  // a standing counts as 0 and is refused too.
  if (lap == 0 && playerStanding(standingTypeRace) < 11 && !owner.Weather.WetRaceDeclared) {
    refuse("Event:88");  // the dialog stays open for Cancel
    return false;
  }
  rec.TargetTyre = rec.Button[row].Compound;
  for (auto& [n, r] : rec.Button) setVisibleOf(r.Highlight, n == row);
  setButtonReady(rec.ButtonOK, true);
  return true;
}

bool confirmTyreChoice(RaceSimulatorRecord& owner) {
  EventRecord& rec = owner.Event[eventTypeTyre];
  if (currEventType != eventTypeTyre || rec.TargetTyre == 0) return false;
  const int compound = rec.TargetTyre;
  rec.TargetTyre = 0;  // one confirmation per choice
  RaceStandingEntry* me = playerRaceEntry();
  if (me && owner.Laps.Curr == 0) {
    me->Tyre.Index = compound;
    // An existing first entry is replaced rather than added to, so changing the choice again
    // before the start does not look like a tyre change.
    if (me->Tyre.History.empty()) me->Tyre.History.push_back(compound);
    else me->Tyre.History[1] = compound;
    showTyreInBox(owner, compound);
    updateStandings(standingTypeRace, CompareAndUpdate);
  } else {
    // The result is not used: the dialog closes even when the request is turned down because the
    // player is missing or no longer running.
    requestPitStop(owner, compound);
  }
  hideEvent(owner);
  return true;
}

bool requestPitStop(RaceSimulatorRecord& race, int compound) {
  RaceStandingEntry* me = playerRaceEntry();
  if (!me || !isRunning(*me)) return false;
  // The latest compound wins, even when the radio message below is not sent again.
  me->Tyre.NextChange = compound;
  EventRecord& stop = race.Event[eventTypePitStop];
  const int lap = race.Laps.Curr;
  // WarningSent holds the lap the stop is meant for. A request on lap 10 stores 11, so further
  // requests on laps 10 and 11 change the compound without another message, and one on lap 12
  // announces itself again.
  if (stop.WarningSent != lap && stop.WarningSent != lap + 1) {
    stop.WarningSent = lap + 1;
    proposeRadio(raceText("Main:06"), 100, RadioAccept::Always);
    if (race.Flag.Status == flagStatusYellow) showPendingRadioNow();
  }
  return true;
}

}  // namespace kv
