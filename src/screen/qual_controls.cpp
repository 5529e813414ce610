// The qualifying run controls: setup sliders, the feedback list of the player's
// runs, Start Run with its checks, the run view's fuel bar and radio strip, and the
// tyre box following the chosen set.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "events/event_services.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/widgets_scroll.h"
#include "race/qualifying.h"
#include "race/race_context.h"
#include "race/widget_access.h"
#include "screen/qual_screen.h"
#include "screen/screen_services.h"
#include "shell/career_records.h"
#include "shell/dictionary.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

namespace {

// A card is 102 wide inside the 108 wide scroll box; 94 is the least height of a card, and longer
// text makes it taller.
constexpr float kCardWidth = 102, kCardGap = 5, kCardBaseHeight = 94;
constexpr int kRadioRotateFrames = 200;

void click() { pf::play(sfxHolder.ClickSound, {.channel = sndChannelUI}); }

std::string oneDecimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Only 1 and 3 have names of their own; any other value reads as "Med", including the starting
// value 2.
const char* pressureName(int value) { return value == 1 ? "Low" : value == 3 ? "High" : "Med"; }

std::string sectorTimeText(const QualSectorRecord& s) {
  return s.Status == sectorStatusFuelEmpty ? "FUEL EMPTY" : formatTime(s.DurTime, timeTypeTenths);
}

}  // namespace

std::string sliderValueText(const SliderControl& slider) {
  return slider.Type == sliderTypeLowHigh ? pressureName(slider.Value) : std::to_string(slider.Value);
}

// The bar lies 2 inside the frame and the knob is a square as high as the bar, so its centre can
// travel from half a knob inside one end to half a knob inside the other. At width 100 and height
// 24 the knob is 20 and the travel runs from x - 38 to x + 38, 76 in all.
bool buildSimulatorSliderControl(pf::Group& group, SliderControl& slider, float x, float y, float width, float height,
                                 const std::string& caption, int sliderType) {
  slider.Type = sliderType;
  slider.Caption = caption;
  slider.Value = sliderType == sliderTypeLowHigh ? 2 : 5;
  auto frame = pf::newRoundedRect(&group, x - width / 2, y - height / 2, width, height, 4);
  frame->setFillColor(30, 30, 30, 200);
  auto bar = pf::newRect(&group, x - width / 2 + 2, y - height / 2 + 2, width - 4, height - 4);
  bar->setFillColor(90, 90, 90);
  const float knob = height - 4;
  slider.TravelLeft = x - width / 2 + 2 + knob / 2;
  slider.TravelRight = x + width / 2 - 2 - knob / 2;
  slider.myLabel = pf::newText(&group, caption + ":" + sliderValueText(slider), 0, 0, font.bold, 10);
  slider.myLabel->x = x;
  slider.myLabel->y = y - height / 2 - 8;
  auto k = pf::newRoundedRect(&group, x - knob / 2, y - knob / 2, knob, knob, 3);
  k->setFillColor(251, 176, 59);
  // The name depends on the exact caption, and a caption other than the two wings gives
  // "PresKnob"; rewording a wing caption therefore changes its knob's name too.
  k->name = caption == "Rear Wing" ? "RWingKnob" : caption == "Front Wing" ? "FWingKnob" : "PresKnob";
  slider.Knob = k;
  // Start at the value's own place on the bar.
  moveSliderKnob(slider, sliderType == sliderTypeLowHigh ? x : slider.TravelLeft + 10.0f * float(slider.Value));
  // The handler keeps the record's address, so the slider must stay where it is for as long as its
  // knob can be touched. buildQualSimulator meets this by passing members of objQual.
  SliderControl* s = &slider;
  k->onTouch = [s](const pf::TouchEvent& e) {
    if (e.phase == pf::TouchPhase::Began) pf::setFocus(s->Knob.get(), e.id);
    else if (e.phase == pf::TouchPhase::Moved) moveSliderKnob(*s, e.x);
    else pf::setFocus(nullptr, e.id);
    return true;
  };
  return true;
}

// Value and label follow x even when the knob widget is absent, but TravelLeft and TravelRight
// must have been set first. An x beyond the travel is not pulled back to the end: knob, value and
// label keep their last accepted state.
bool moveSliderKnob(SliderControl& slider, float x) {
  if (x < slider.TravelLeft || x > slider.TravelRight) return true;  // outside the travel: nothing
  if (auto* k = slider.Knob.get()) k->x = x;
  const float travel = slider.TravelRight - slider.TravelLeft;
  if (slider.Type == sliderTypeLowHigh) {
    const float f = (x - slider.TravelLeft) / travel;
    // Each third of the travel is one value: with a travel of 76, up to about 25.3 from the left
    // gives 1, up to about 50.7 gives 2, the rest 3.
    slider.Value = f <= 1.0f / 3 ? 1 : f <= 2.0f / 3 ? 2 : 3;
  } else {
    // One step is 10 units, rounded to the nearest: 34 from the left gives 3, and the right end of
    // a 76 travel gives floor(7.6 + 0.5) = 8. The clamp holds 8 as the top on a wider bar. The
    // starting position in the builder uses the same 10 units, so the two must change together.
    slider.Value = std::clamp(int(std::floor((x - slider.TravelLeft) / 10 + 0.5f)), 0, 8);
  }
  setTextOf(slider.myLabel, slider.Caption + ":" + sliderValueText(slider));
  return true;
}

// Builds the card as lines parted by "\n", which addSimulatorFeedback splits again into single
// texts. Laps of other types are left out and take no number, so the flying laps count from 1
// without gaps.
std::string feedbackCardText(const QualRunRecord& run, int runNumber) {
  std::string text = "Q" + std::to_string(run.Stage) + " - Run " + std::to_string(runNumber) + "\n";
  text += "Rear Wing: " + std::to_string(run.RWing) + "\nFront Wing: " + std::to_string(run.FWing) + "\n";
  text += "Tyres: set " + std::to_string(run.TyreSetIndex) + "\nPressure: " + std::to_string(run.TyrePres) + "\n";
  int n = 0;
  for (const auto& lap : run.Lap) {
    if (lap.Type != LapTypeQualFlying) continue;
    double total = 0;
    bool dry = false;
    for (const auto& s : lap.Sector) {
      // One dry sector is enough to replace the lap's total with "FUEL EMPTY"; the times of the
      // other sectors still appear on their own lines.
      if (s.Status == sectorStatusFuelEmpty) dry = true;
      else total += s.DurTime;
    }
    text += "Flying Lap " + std::to_string(++n) + ": " + (dry ? "FUEL EMPTY" : formatTime(total, timeTypeTenths));
    for (int k = 1; k <= 3; ++k) {
      // items() counts from 0 while the sectors are numbered from 1; a flying lap must hold three
      // sectors here.
      const auto& s = lap.Sector.items()[size_t(k - 1)];
      text += "\nSector " + std::to_string(k) + ": " + sectorTimeText(s);
      for (const auto& m : s.RadioMessage) text += "\n* " + m.MessageText;
    }
    text += "\n";
  }
  return text;
}

bool addSimulatorFeedback(QualViewRecord& view, const List1<QualRunRecord>& runs) {
  // The whole list is built anew at each call, so the old scroller goes first, or the new one
  // would be laid over it.
  view.feedbackScrollView.remove();
  auto* box = view.Feedback.get();
  if (!box) return true;
  pf::ScrollViewOptions o;
  o.id = "QualFeedbackScroller";
  o.left = view.FeedbackX - 54;
  o.top = view.FeedbackY - 54;
  o.width = o.height = 108;
  o.horizontalScrollDisabled = true;
  view.feedbackScrollView = pf::newScrollView(box, o);
  pf::Group* content = view.feedbackScrollView->content();
  float top = 0;
  for (int r = 1; r <= runs.size(); ++r) {
    // One text a line, so that the lines scrolled out of the box are out of sight
    // rather than one long text running past it; a long radio line wraps.
    std::vector<pf::Ref<pf::TextObject>> lines;
    // The lines are made before their card because its height depends on how they wrap. Lines
    // adding up to 120 give 3 + 120 + 3 = 126, and the next card starts 131 further down; lines of
    // 88 or less keep the base height of 94.
    float y = top + 3;
    std::istringstream card(feedbackCardText(runs.items()[size_t(r - 1)], r));
    for (std::string line; std::getline(card, line);) {
      auto text = pf::newText(content, line.empty() ? " " : line, 3, y, font.normal, 8, kCardWidth - 6);
      text->setFillColor(255, 255, 255);
      y += text->contentHeight();
      lines.push_back(text);
    }
    const float h = std::max(kCardBaseHeight, y - top + 3);
    // Dark enough under its white text on the light background.
    auto back = pf::newRect(content, 0, top, kCardWidth, h);
    back->setFillColor(20, 25, 40, 200);
    for (auto& text : lines) content->insert(text);  // the lines above their card
    top += h + kCardGap;
  }
  return true;
}

namespace {
void showFuelText(const std::string& text) {
  auto& fuel = objQual.QualRunObj.Fuel;
  setTextOf(fuel.DisplayTxt, text);
  auto* t = fuel.DisplayTxt.get();
  // The plate is sized after the text is set, since its width comes from the new text's measured
  // width plus 10.
  if (auto* plate = fuel.TextPlate.get(); plate && t) {
    plate->width = t->measuredWidth() + 10;
    plate->x = t->x;
  }
}
}  // namespace

bool updateQualFuelBar() {
  auto& fuel = objQual.QualRunObj.Fuel;
  const double litres = fuel.Value;
  // The bar's caption names it: the text is the litres on board, or the empty tank.
  if (litres < 0) {
    showFuelText(getText("Race:15"));
    setVisibleOf(fuel.Indicator, false);
    return true;
  }
  showFuelText(oneDecimal(litres) + " l");
  if (auto* bar = fuel.Indicator.get()) {
    // A full bar stands for the advised fuel for 10 laps, but at least 10 litres. With 25 advised,
    // 10 litres fill 0.4 of the width; more than 25 stays at full width.
    const double full = std::max(1.0, double(std::max(10, advisedQualFuel(10))));
    bar->isVisible = true;
    bar->width = std::max(1.0f, fuel.IndicatorWidth * float(std::min(1.0, litres / full)));
    // x is the bar's middle, so it moves with the width to keep the left end fixed: a left of 100
    // and a width of 60 give 130.
    bar->x = fuel.IndicatorLeft + bar->width / 2;
  }
  return true;
}

// Chooses the message and stores its text and rank in objQual.Turn; it writes to no widget itself.
// A single message or one of rank 100 is taken at once and leaves LastRadioMessage as it was, so
// only the rotation moves that mark.
bool updateDriverRadio(const QualSectorRecord& sector) {
  TurnPanel& turn = objQual.Turn;
  const auto& messages = sector.RadioMessage;
  auto show = [&](const RadioMessageEntry& m) {
    turn.NewMessage = m.MessageText;
    turn.NewMessageRank = m.MessageRank;
  };
  if (messages.empty()) return true;
  if (messages.size() == 1) {
    show(messages.front());
    return true;
  }
  size_t highest = 0, shown = 0;  // shown counts from 1; 0 when the strip shows none of them
  for (size_t i = 0; i < messages.size(); ++i) {
    // The strict comparison keeps the first of several messages with equal rank.
    if (messages[i].MessageRank > messages[highest].MessageRank) highest = i;
    if (messages[i].MessageText == turn.NewMessage && messages[i].MessageRank == turn.NewMessageRank) shown = i + 1;
  }
  if (messages[highest].MessageRank == 100) {
    show(messages[highest]);
    return true;
  }
  // The clock stands still at the last change while it is held, so a held session
  // moves on at every call.
  const int clock = int(objQual.Time.Value);
  // The step comes once more than 200 frames have passed: after a change at 1000, clock 1200 still
  // waits and 1201 moves on.
  if (clock - objQual.LastRadioMessage > kRadioRotateFrames || clock == objQual.LastRadioMessage) {
    // shown counts from 1, so it is already the index of the next message: of three, 1 leads to
    // the second, 3 wraps to the first, and 0 starts with the first.
    show(messages[shown % messages.size()]);
    objQual.LastRadioMessage = clock;
  }
  return true;
}

std::string getTyreStatus(int teamID, int seat, int setIndex) {
  const TyreSetRecord* set = findTyreSet(objQual, teamID, seat, setIndex);
  const int type = set ? set->TyreTypeIndex : 0;
  // An unknown set or compound is measured against a limit of 15.
  const double maxDeg = theTyreTypes.has(type) ? theTyreTypes[type].MaxDeg : 15;
  const TyreSetStatus s = getTyreSetStatus(objQual, teamID, seat, setIndex, objQual.Time.Value);
  const double remaining = std::max(0.0, maxDeg - s.wear);
  // Wear of 3 against a limit of 15 leaves 12, shown as 80%; wear past the limit shows 0%.
  const int percent = maxDeg > 0 ? int(std::floor(remaining / maxDeg * 100 + 0.5)) : 0;
  return std::to_string(percent) + "%, " + std::to_string(s.laps) + " Laps";
}

bool updateTyreBox(RaceSimulatorRecord& rec) {
  if (&rec != static_cast<RaceSimulatorRecord*>(&objQual)) return true;  // a race's box follows the lap model
  TyreBox& box = objQual.Tyre;
  const TyreSetRecord* set = findTyreSet(objQual, theSeason.TeamID, theSeason.DriverNum, box.TyreSetIndex);
  if (!set) {
    // With no set chosen the picture is dimmed to 0.2, which is why the branch for a found set
    // puts alpha back to 1.
    setSequenceOf(box.Sprite, "3");
    setAlphaOf(box.Sprite, 0.2f);
    showTyreName(objQual, "Select tyre set");
    setTextOf(box.StatusDisplayTxt, "");
    return true;
  }
  setSequenceOf(box.Sprite, std::to_string(set->TyreTypeIndex));
  setAlphaOf(box.Sprite, 1.0f);
  showTyreName(objQual, tyreType(set->TyreTypeIndex).Name + " Set " + std::to_string(set->SetNum));
  // The tread's text stands where the race's wear meter would: qualifying shows no meter.
  setTextOf(box.StatusDisplayTxt, getTyreStatus(theSeason.TeamID, theSeason.DriverNum, box.TyreSetIndex));
  return true;
}

// The order decides which reason is given when several apply: stage, elimination, fuel, then
// tyres. Without a standing entry for the player the two middle checks are passed over. The call
// changes nothing, and pressStartRun takes an empty text as leave to start.
std::string startRunRefusal() {
  const int stage = objQual.Stage;
  if (stage != 1 && stage != 3 && stage != 5) return "Wait until the stage begins";
  const QualStandingEntry* me = playerQualEntry();
  if (me && me->Eliminated) return "You have already been eliminated from this qualifying session";
  if (me && me->FuelEmpty) return "You ran out of fuel - you can no longer start a run";
  if (objQual.Tyre.TyreSetIndex == 0)
    return "You need to select a tyre set for this run - tap the tyre to select a tyre set";
  return "";
}

bool pressStartRun() {
  click();
  const std::string refusal = startRunRefusal();
  if (!refusal.empty()) return showSimulatorMessageDialog(objQual, raceDialogTypeInfo2, refusal);
  showEvent(eventTypeStartRun, objQual);
  return true;
}

}  // namespace kv
