// The qualifying screen's two dialogs: the start-run dialog (flying laps and fuel
// for the run, which its OK plans) and the tyre event the tyre box opens, where a
// tap marks a set and OK takes it for the next run. The start-run dialog holds
// nothing: the qualifying clock runs while it is open.
#include <algorithm>

#include "events/event_parts.h"
#include "platform/log.h"
#include "platform/text_fit.h"
#include "race/qualifying.h"
#include "race/race_context.h"
#include "race/widget_access.h"
#include "screen/qual_screen.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

// The limit serves twice: as the top of the lap stepper and as the run length from which the fuel
// range is worked out.
constexpr int kMaxFlyingLaps = 10;
constexpr float kStepperW = 200, kStepperH = 30;
constexpr float kTyreSetListW = 300, kTyreSetListH = 312;
// The compound's name from right of its icon to short of the panel's edge on the
// narrowest panel.
constexpr float kHeadingRoom = 200;

using Stepper = EventRecord::StepperControl;

EventRecord& startRunRecord() { return objQual.Event[eventTypeStartRun]; }

// The fuel range reaches what the longest run needs, and never below ten litres.
int fuelMaximum() { return std::max(10, advisedQualFuel(kMaxFlyingLaps)); }

void updateLapControl(Stepper& laps) {
  setTextOf(laps.DisplayTxt, std::to_string(laps.Value));
  // The advice follows the laps but the fuel setting does not: changing the laps leaves
  // FuelControl as the player set it.
  setTextOf(laps.LapFuelRec, "Recommended Fuel: " + std::to_string(advisedQualFuel(laps.Value)) + "l");
}

void updateFuelControl(Stepper& fuel) {
  if (fuel.Value > 0) {
    setTextOf(fuel.DisplayTxt, std::to_string(fuel.Value));
    if (auto* bar = fuel.Indicator.get()) {
      bar->isVisible = true;
      // The bar fills the inner width in proportion to the fuel: 10 of 40 litres on a width of 140
      // gives 35. At least 1 is kept so that a small amount still shows. As x is the bar's centre,
      // it moves by half the width to keep the left edge fixed. Zero fuel takes the other branch,
      // with a text in place of the number and no bar.
      bar->width = std::max(1.0f, fuel.IndicatorWidth / float(fuel.MaxValue) * float(fuel.Value));
      bar->x = fuel.IndicatorLeft + bar->width / 2;
    }
  } else {
    setTextOf(fuel.DisplayTxt, getText("Race:15"));
    setVisibleOf(fuel.Indicator, false);
  }
}

void stepBy(Stepper& s, int delta, bool isLaps) {
  // Presses beyond either end have no effect: minus at one lap stays at one. The clamp needs
  // MinValue not above MaxValue, which holds for fuel because fuelMaximum never returns less than
  // ten.
  s.Value = std::clamp(s.Value + delta, s.MinValue, s.MaxValue);
  if (isLaps) updateLapControl(s);
  else updateFuelControl(s);
}

void buildStepper(pf::Group* g, Stepper& s, const std::string& name, float cx, float top, const std::string& caption,
                  bool isLaps) {
  eventText(g, caption, cx, top - 16, 11, true);
  auto frame = pf::newRoundedRect(g, cx - kStepperW / 2, top, kStepperW, kStepperH, 4);
  frame->setFillColor(60, 60, 60);
  const float button = kStepperH - 4;
  // With a height of 30 the buttons are 26 wide, so the inner field starts 70 left of cx and is
  // 140 wide, with a gap of 2 on both sides of each button.
  const float innerLeft = cx - kStepperW / 2 + 2 + button + 2, innerW = kStepperW - 2 * (button + 4);
  auto inner = pf::newRect(g, innerLeft, top + 2, innerW, kStepperH - 4);
  inner->setFillColor(230, 230, 230);
  if (!isLaps) {
    s.Indicator = pf::newRect(g, innerLeft, top + 2, innerW, kStepperH - 4);
    s.Indicator->setFillColor(120, 200, 120);
    s.IndicatorLeft = innerLeft;
    s.IndicatorWidth = innerW;
  }
  s.DisplayTxt = eventText(g, "", cx, top + 6, 13, true);
  // The button actions keep this address, so the record that holds the stepper must stay where it
  // is in memory for as long as the buttons exist.
  Stepper* sp = &s;
  makeEventButton(g, name + "Minus", cx - kStepperW / 2 + 2, top + 2, button, button, "-",
                  [sp, isLaps] { stepBy(*sp, -1, isLaps); });
  makeEventButton(g, name + "Plus", cx + kStepperW / 2 - 2 - button, top + 2, button, button, "+",
                  [sp, isLaps] { stepBy(*sp, +1, isLaps); });
  // The text is a placeholder until updateLapControl writes the figure; buildStartRun calls that
  // once the steppers are built.
  if (isLaps) s.LapFuelRec = eventText(g, "Recommended Fuel: XXl", cx, top + kStepperH + 3, 10);
}

bool confirmStartRun() {
  // The clock ran while the dialog was open: the stage may have ended, the car
  // been knocked out or the set taken away since the dialog opened.
  const std::string refusal = startRunRefusal();
  // The dialog closes whether or not the run is refused. It closes before the message opens
  // because hideEvent clears eventHold and would otherwise undo a hold set for the message. After
  // a refusal no run is created and the status stays as it was.
  hideEvent(objQual);
  if (!refusal.empty()) return showSimulatorMessageDialog(objQual, raceDialogTypeInfo2, refusal);
  EventRecord& rec = startRunRecord();
  const int teamID = theSeason.TeamID, seat = theSeason.DriverNum;
  QualRunInfo info{objQual.ID, teamID, seat, theSeason.RaceIndex, std::nullopt};
  // Wings, pressure and tyre set are read from objQual at this moment, laps and fuel from the
  // dialog. The clock is cut to a whole number, so 61.9 becomes 61. RunIndex is stored before the
  // status changes to a run, so the status update already finds the new run.
  objQual.RunIndex = createNewQualRun(objQual.Activity[teamID][seat], objQual.Stage, int(objQual.Time.Value),
                                      rec.LapControl.Value, rec.FuelControl.Value, objQual.RWingCtrl.Value,
                                      objQual.FWingCtrl.Value, objQual.TyrePresCtrl.Value, objQual.Tyre.TyreSetIndex,
                                      info);
  objQual.Status = qualStatusRun;
  updateQualStatus();
  return true;
}

}  // namespace

void buildStartRun(EventRecord& rec, RaceSimulatorRecord& owner, const SheetInfo& tyres, const EventPanel& p) {
  pf::Group* g = rec.Group.get();
  const float top = p.top() + kFrameTextsHeight;
  rec.TyreSetSprite = pf::newSprite(g, tyres.sheet, tyres.sequences);
  rec.TyreSetSprite->x = p.left() + 40;
  rec.TyreSetSprite->y = top + 10;
  rec.TyreSetSprite->xScale = rec.TyreSetSprite->yScale = 0.4f;
  rec.TyreSetHeadingLabel = pf::newText(g, "", p.left() + 70, top, font.bold, 12);
  // The compound's name starts right of the icon, however long it is.
  rec.TyreSetHeadingLabel->anchorX = 0;
  rec.TyreSetHeadingLabel->x = p.left() + 70;
  rec.TyreSetLabel = pf::newText(g, "", p.left() + 70, top + 15, font.normal, 10, p.w - 80);
  rec.RunSettingsLabel = eventText(g, "", p.cx, top + 34, 9, false, p.w - 16);
  rec.LapControl.MinValue = 1;
  rec.LapControl.MaxValue = kMaxFlyingLaps;
  // The starting values only give the controls something valid to draw while the dialog is hidden;
  // showStartRun replaces them at each opening.
  rec.LapControl.Value = 1;
  rec.FuelControl.MinValue = 0;
  rec.FuelControl.MaxValue = fuelMaximum();
  rec.FuelControl.Value = 0;
  // The steppers sit 10 below the panel's centre, or lower when the texts above need the room. The
  // second one stands 66 further down: its caption begins 50 below the first stepper's top, clear
  // of the fuel advice at 33.
  const float stepTop = std::max(top + 70, p.cy + 10);
  buildStepper(g, rec.LapControl, "Lap", p.cx, stepTop, "Flying Laps", true);
  buildStepper(g, rec.FuelControl, "Fuel", p.cx, stepTop + 66, getText("Race:04"), false);
  updateLapControl(rec.LapControl);
  updateFuelControl(rec.FuelControl);
  const float barTop = p.bottom() - kButtonBarHeight;
  // Cancel closes the owner given here, while OK works on objQual directly, so the dialog is meant
  // to be built with objQual as its owner.
  rec.ButtonCancel = makeEventButton(g, "StartRunCancel", p.left(), barTop, p.w / 2, kButtonBarHeight,
                                     getText("MainMenu:29"), [&owner] { hideEvent(owner); });
  rec.ButtonOK = makeEventButton(g, "StartRunOK", p.cx, barTop, p.w / 2, kButtonBarHeight, "OK",
                                 [] { confirmStartRun(); });
}

void showStartRun(EventRecord& rec, RaceSimulatorRecord& owner) {
  setFrameTexts(owner, "Start Qualifying Run",
                "Set the number of flying laps (excluding out & in lap) for this qualifying run. Tyres will be "
                "better on short runs, but won't warm up fast enough if too short.");
  const int teamID = theSeason.TeamID, seat = theSeason.DriverNum;
  // When the chosen set is not found, the icon and both tyre labels keep what they last showed.
  if (const TyreSetRecord* set = findTyreSet(objQual, teamID, seat, objQual.Tyre.TyreSetIndex)) {
    setSequenceOf(rec.TyreSetSprite, std::to_string(set->TyreTypeIndex));
    if (auto* name = rec.TyreSetHeadingLabel.get()) {
      // The size goes back to 12 before each fit, so a name made smaller for its length does not
      // leave the next, shorter one small as well.
      name->size = 12;
      pf::fitText(*name, tyreType(set->TyreTypeIndex).Name, kHeadingRoom, 8);
    }
    setTextOf(rec.TyreSetLabel, " Set " + std::to_string(set->SetNum) + ": " +
                                    getTyreStatus(teamID, seat, objQual.Tyre.TyreSetIndex));
  }
  const int pres = objQual.TyrePresCtrl.Value;
  // Pressure 1 reads as low and 2 as medium; every other value reads as high.
  setTextOf(rec.RunSettingsLabel, "Front Wing: " + std::to_string(objQual.FWingCtrl.Value) +
                                      " Rear Wing: " + std::to_string(objQual.RWingCtrl.Value) + " Tyre Pressure: " +
                                      (pres == 1 ? " Low" : pres == 2 ? " Medium" : " High"));
  // Every opening starts from two flying laps and the fuel they need.
  rec.LapControl.Value = 2;
  // The maximum is worked out again at each opening, as the advised fuel may differ from when the
  // dialog was built. It has to be set before the value, which is capped by it, and before the bar
  // is drawn, which is scaled by it.
  rec.FuelControl.MaxValue = fuelMaximum();
  rec.FuelControl.Value = std::min(rec.FuelControl.MaxValue, advisedQualFuel(2));
  updateLapControl(rec.LapControl);
  updateFuelControl(rec.FuelControl);
}

void buildTyreSetList(EventRecord& rec, RaceSimulatorRecord& owner, const SheetInfo& tyres, const EventPanel& p) {
  pf::Group* g = rec.Group.get();
  const float barTop = p.bottom() - kButtonBarHeight;
  // The list stands just above the button bar, under the frame's explanation.
  rec.ScrollRect = {p.cx - kTyreSetListW / 2, barTop - 4 - kTyreSetListH, kTyreSetListW, kTyreSetListH};
  buildSimulatorTyreSetScroll(*g, rec, tyres, owner);
  rec.ButtonCancel = makeEventButton(g, "TyreSetCancel", p.left(), barTop, p.w / 2, kButtonBarHeight,
                                     getText("MainMenu:29"), [&owner] { hideEvent(owner); });
  rec.ButtonOK = makeEventButton(g, "TyreSetOK", p.cx, barTop, p.w / 2, kButtonBarHeight, "OK",
                                 [] { confirmTyreSet(); });
}

void showTyreSetList(EventRecord& rec, RaceSimulatorRecord& owner) {
  // Zero means that no set has been tapped since the list opened. confirmTyreSet refuses it, so OK
  // does nothing until chooseTyreSet has stored a set.
  rec.TargetTyre = 0;
  setButtonReady(rec.ButtonOK, false);
  setFrameTexts(owner, "Select Tyre Set",
                "Select the tyre set to use for the next qualifying run. Remember that these tyres need to last "
                "thoughout qualifying & the race.");
  const int teamID = theSeason.TeamID, seat = theSeason.DriverNum;
  const auto& sets = objQual.TyreSet[teamID][seat];
  for (auto& [k, button] : rec.TyreSetButton) {
    // A button whose set is gone, or an entry without a button, is passed over; the rest get their
    // labels written afresh because a set's status can change between openings.
    if (!sets.has(k) || !button) continue;
    button->setLabel("        Set " + std::to_string(sets[k].SetNum) + ": " + getTyreStatus(teamID, seat, k));
  }
  // The set now in use is marked for orientation only. TargetTyre is still 0, so even this set
  // must be tapped before OK accepts it.
  markTyreSetButtons(rec, objQual.Tyre.TyreSetIndex);
}

bool chooseTyreSet(int setIndex) {
  const auto& sets = objQual.TyreSet[theSeason.TeamID][theSeason.DriverNum];
  // Both tests come before the set is read: a tap that arrives when the tyre event is not open, or
  // for an unknown index, is ignored.
  if (currEventType != eventTypeTyre || !sets.has(setIndex)) return false;
  const TyreSetRecord& set = sets[setIndex];
  if (!isTyreSetAvailable(set, objQual.Stage)) {
    // The list stays open, and holding, under the notice; the chosen set is unchanged.
    pf::log(std::to_string(set.ID) + " NOT available");
    showSimulatorMessageDialog(objQual, raceDialogTypeInfo2,
                               "This tyre set is only available in Q3 (for those that qualify), or in the race (for "
                               "those that don't qualify for Q3).");
    return false;
  }
  EventRecord& rec = objQual.Event[eventTypeTyre];
  markTyreSetButtons(rec, setIndex);
  // The choice is only pending here. TyreSetIndex changes in confirmTyreSet, so Cancel leaves the
  // earlier set in use, and a further tap simply replaces the pending one.
  rec.TargetTyre = setIndex;
  setButtonReady(rec.ButtonOK, true);
  return true;
}

bool confirmTyreSet() {
  EventRecord& rec = objQual.Event[eventTypeTyre];
  if (currEventType != eventTypeTyre || rec.TargetTyre == 0) return false;
  // The new index is stored before updateTyreBox is called, so the box is refreshed from the set
  // just taken and not from the previous one.
  objQual.Tyre.TyreSetIndex = rec.TargetTyre;
  rec.TargetTyre = 0;
  updateTyreBox(objQual);
  hideEvent(objQual);
  return true;
}

}  // namespace kv
