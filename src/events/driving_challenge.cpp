// The driving challenges of a race (avoid, chicane, hairpin, pit-lane limiter)
// and the parts the test drive shares with them: building everything with the
// screen, showing (bodies added, values reset), the per-tick step with the shared
// countdown, the end of a run, its grade and its outcome.
#include <algorithm>
#include <cmath>

#include "events/driving_parts.h"
#include "platform/input.h"
#include "race/race_context.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

namespace {

// The limiter's panel is taller because its explanation joins two texts and its countdown sits 50
// units lower.
constexpr float kPanelH = 200, kLimiterPanelH = 300, kResultH = 170;

float contentCentreX() { return 160; }
float contentCentreY() { return 240; }

// Only the chicane's heading depends on circuit18. The default case serves the test drive, the one
// driving type without a case of its own.
std::pair<std::string, std::string> introTexts(int type, bool circuit18) {
  switch (type) {
    case eventTypeAvoid: return {getText("Event:14"), getText("Event:18")};
    case eventTypeChicane: return {getText(circuit18 ? "Event:100" : "Event:15"), getText("Event:20")};
    case eventTypeHairpin: return {getText("Event:16"), getText("Event:20")};
    case eventTypePitLimiter: return {getText("Event:107"), getText("Event:20") + "\n" + getText("Event:108")};
    default: return {getText("Event:17"), getText("Event:19")};
  }
}

// Shrinks a wrapped text until it fits the height it has (long languages).
void fitHeight(pf::TextObject& t, float maxHeight) {
  while (t.contentHeight() > maxHeight && t.size > 8) t.setFont(t.font, t.size - 1);
}

// A caption over a dark translucent box, and the read-out under it.
pf::Ref<pf::TextObject> captionedReadout(pf::Group* g, const std::string& caption, float cx, float top, float w) {
  auto box = pf::newRoundedRect(g, cx - w / 2, top, w, 40, 6);
  box->setFillColor(0, 0, 0, 160);
  auto title = eventText(g, caption, cx, top + 2, 10, false, w - 4);
  title->fill = {255, 255, 255, 255};
  // The caption starts at top + 2 and the read-out at top + 15, so 13 is the most height it can
  // take before the two overlap.
  fitHeight(*title, 13);
  auto readout = eventText(g, "", cx, top + 15, 18, true);
  readout->fill = {255, 255, 255, 255};
  return readout;
}

void buildCaptions(EventRecord& rec, int type) {
  pf::Group* g = rec.Group.get();
  const float top = virtualZeroY + virtualTopInset + 4;
  const float right = virtualZeroX + virtualWidth - 6;
  if (type != eventTypeDriverTest) {
    rec.LivesTxt = captionedReadout(g, getText("Event:10"), right - 45, top, 90);
    rec.TimerTxt = captionedReadout(g, getText("Event:09"), contentCentreX() + 6, top, 100);
  } else {
    // The test drive has no clock or lives on show, only their texts (kept hidden).
    rec.LivesTxt = eventText(g, "", right - 45, top + 15, 18, true);
    // Both texts exist for the test drive too, so the shared code that writes to them needs no
    // case for it; showDriving hides them.
    rec.TimerTxt = eventText(g, "", contentCentreX(), top + 15, 18, true);
  }
  setTextOf(rec.TimerTxt, "0:00");
  setTextOf(rec.LivesTxt, "5/5");
  if (type != eventTypePitLimiter) return;
  rec.SpeedBg = pf::newRoundedRect(g, right - 90, top + 46, 90, 28, 6);
  rec.SpeedBg->setFillColor(255, 100, 100);
  const float B = visibleBottom() - virtualBottomInset;
  rec.PitLimiter = pf::newImage(g, "images/pitlimit.png", right - 115, B - 165, 72 * 1.3f, 40 * 1.3f);
  rec.PitLimiter->name = "PitLimiterButton";
  // The listener captures nothing and looks its event up again on each touch, because the record
  // may have been unloaded since the button was built.
  rec.PitLimiter->onTouch = [](const pf::TouchEvent& e) {
    EventRecord* r = drivingEventOf(eventTypePitLimiter);
    if (!r) return true;
    // Focus keeps this finger's later touches on the button even when it slides off, until the
    // touch ends or is cancelled.
    if (e.phase == pf::TouchPhase::Began) pf::setFocus(e.target, e.id);
    else if (e.phase == pf::TouchPhase::Ended || e.phase == pf::TouchPhase::Cancelled) pf::setFocus(nullptr, e.id);
    // The limiter engages only when the car is already at or below the limit; a press at higher
    // speed does nothing. The test runs for whichever phase arrives, not just Began, so a finger
    // still on the button can engage it later in the same touch. SpeedLimited makes this happen
    // once per run, until showDriving clears it.
    if (!r->SpeedLimited && r->Speed <= eventPitLimiterSpeed && !r->Cars.empty()) {
      r->SpeedLimited = true;
      if (auto* bg = r->SpeedBg.get()) bg->setFillColor(0, 255, 0, 255), bg->alpha = 1;
      r->Cars[0].maxSpeed = eventPitLimiterSpeed;
    }
    return true;
  };
  rec.SpeedTxt = eventText(g, "0 km/h", right - 45, top + 51, 14, true);
}

void buildResultPanel(EventRecord& rec) {
  const float w = 320 * 0.8f, cx = contentCentreX(), cy = contentCentreY();
  rec.FinishedGroup = pf::newGroup(rec.Group.get());
  pf::Group* g = rec.FinishedGroup.get();
  auto bg = pf::newRoundedRect(g, cx - w / 2, cy - kResultH / 2, w, kResultH, 10);
  bg->setFillColor(240, 240, 240, 240);
  eventText(g, getText("Event:08"), cx, cy - kResultH / 2 + 10, 18, true, w - 16);
  rec.FinishTxt1 = eventText(g, "", cx, cy - 35, 14, false, w - 20);
  rec.FinishTxt2 = eventText(g, "", cx, cy + 30, 16, true, w - 20);
  rec.FinishedGroup->isVisible = false;
}

int weatherTypeOf(const RaceSimulatorRecord& owner) { return owner.Weather.CurrentType; }

}  // namespace

// Uses find and not operator[], which would insert an empty record for a missing type. A record
// whose Group is gone counts as unloaded and also gives null, so callers have a single check to
// make.
EventRecord* drivingEventOf(int type) {
  EventTable& table = type == eventTypeDriverTest ? objDriverTest.Event : objRace.Event;
  auto found = table.find(type);
  if (found == table.end() || !found->second.Group) return nullptr;
  return &found->second;
}

void buildIntroPanel(EventRecord& rec, int type, bool circuit18) {
  const float w = 320 * 0.8f, h = type == eventTypePitLimiter ? kLimiterPanelH : kPanelH;
  const float cx = contentCentreX(), cy = contentCentreY(), top = cy - h / 2;
  rec.IntroGroup = pf::newGroup(rec.Group.get());
  pf::Group* g = rec.IntroGroup.get();
  auto bg = pf::newRoundedRect(g, cx - w / 2, top, w, h, 10);
  bg->setFillColor(240, 240, 240, 240);
  const auto [heading, explanation] = introTexts(type, circuit18);
  rec.HeadingEmbTxt = eventText(g, heading, cx, top + 10, 18, true, w - 16);
  fitHeight(*rec.HeadingEmbTxt, 24);
  rec.ExplanationTxt = eventText(g, explanation, cx, top + 38, 12, false, w * 0.85f);
  if (thePlayer.Language == "jp") rec.ExplanationTxt->align = pf::TextAlign::Left;
  // Room for the text: the countdown (or the test drive's button) takes the bottom.
  const float countTop = cy + 20 + (type == eventTypePitLimiter ? 50.0f : 0.0f);
  // The height left runs from the text's top at top + 38 to 4 units above the countdown. For the
  // 200-high panel, top is 140 and countTop 260, which leaves 256 - 178 = 78. For the limiter, top
  // is 90 and countTop 310, which leaves 306 - 128 = 178. The test drive measures to above its
  // button instead.
  fitHeight(*rec.ExplanationTxt, (type == eventTypeDriverTest ? top + h - kButtonBarHeight - 6 : countTop - 4) - (top + 38));
  rec.CountEmbTxt = eventText(g, "5", cx, countTop, 40, true);
  rec.CountEmbTxt->fill = {0, 110, 30, 255};  // dark enough to read on the light panel
  rec.CountEmbTxt->embossed = true;
}

void buildDriving(EventRecord& rec, const DrivingSetup& setup) {
  const int type = setup.type;
  rec.Variant = setup.variant;
  rec.Circuit18 = setup.circuit18;
  rec.GroupPhysics = pf::newGroup(rec.Group.get());
  rec.StartEndOffset = 240;
  if (type == eventTypeDriverTest) {
    rec.EventStage = 1;
    rec.DriverTestIntroEnd = (4 + 1) * 320;
  }
  if (type == eventTypeAvoid) buildAvoidRoad(rec);
  else buildTrack(rec, setup);
  // A fixed pool: all numSkidMarks images are made here once and start hidden, so none has to be
  // created while driving.
  rec.SkidMarks.assign(size_t(numSkidMarks), SkidMark{});
  for (SkidMark& m : rec.SkidMarks) {
    m.Image = pf::newImage(rec.GroupPhysics.get(), "images/skidmark.png", -10, -4, 20, 8);
    m.Image->isVisible = false;
  }
  buildCars(rec, setup);
  // Built whatever the time of day, since setup carries no night flag; that is known only when the
  // event is shown and reaches showTrack then.
  if ((type == eventTypeChicane || type == eventTypeHairpin) && !setup.circuit18) buildNightLights(rec, setup);
  if (type == eventTypeAvoid) buildNameTags(rec);
  buildRainOverlay(rec);
  buildDriveControls(rec, type);
  buildCaptions(rec, type);
  buildModeButton(rec);
  buildIntroPanel(rec, type, setup.circuit18);
  if (type == eventTypeDriverTest) buildDriverTestStageButton(rec);
  buildResultPanel(rec);
}

// Puts a built event back to its starting state, so one build can serve several runs. Physics
// starts first because bodies are added further down, and Cars[0], the player's car, must exist
// for everything after the check.
void showDriving(EventRecord& rec, int type, const DrivingConditions& c) {
  pf::physics().start();
  if (rec.Cars.empty()) return;
  DrivingCar& car = rec.Cars[0];
  rec.Wheel.isActive = true;
  if (type == eventTypePitLimiter) {
    // The limiter is shown before every stop: everything its last run left goes.
    rec.SpeedLimited = false;
    setFillOf(rec.SpeedBg, 100, 255, 100);
    // Lifts the cap that the limiter button put on this car in the previous run.
    car.maxSpeed = 240;
    rec.Speed = rec.FinishingSpeed = 0;
    setTextOf(rec.SpeedTxt, "0 km/h");
  }
  if (type != eventTypeAvoid) clearSkidMarks(rec);
  showDriveMode(rec, thePlayer.DriveMode);
  rec.OldX = rec.OldY = 0;
  rec.Timer = 0;
  rec.atFinishLine = false;
  rec.FinishTime = 0;
  // Takes back the offset the track group was left with, before showTrack and the bodies are
  // placed in it.
  if (auto* track = rec.GroupPhysics.get()) track->x = track->y = 0;
  if (type != eventTypeAvoid) {
    showTrack(rec, type, c.night);
    if (c.carImageIndex > 0) setSequenceOf(car.Sprite, std::to_string(c.carImageIndex));
    // Assigned in both cases, so a dry race after a wet one gets the default drift back. Weather 5
    // and above is wet; the test drive keeps the dry value in any weather.
    car.drift = type != eventTypeDriverTest && c.weatherType >= 5 ? kWetDrift : CarHandling{}.drift;
    addCarBody(rec, type, car, true);
  } else {
    if (c.carImageIndex > 0) setSequenceOf(car.Sprite, std::to_string(c.carImageIndex));
    showAvoidTraffic(rec, type);
  }
  resetControls(rec);
  // Must agree with the "5/5" written below and in buildCaptions.
  rec.Lives = 5;
  setTextOf(rec.LivesTxt, "5/5");
  rec.IntroDone = false;
  setTextOf(rec.CountEmbTxt, "5");
  setTextOf(rec.TimerTxt, "0:00");
  rec.FirstTime = true;
  const bool test = type == eventTypeDriverTest;
  setVisibleOf(rec.CountEmbTxt, !test);
  setVisibleOf(rec.TimerTxt, !test);
  setVisibleOf(rec.LivesTxt, !test);
  setVisibleOf(rec.IntroGroup, true);
  setVisibleOf(rec.FinishedGroup, false);
  listenToDriveKeys();
}

DrivingConditions raceConditions(const RaceSimulatorRecord& owner) {
  DrivingConditions c;
  c.weatherType = weatherTypeOf(owner);
  c.night = isNightTrack(theSeason.YearID, owner.RaceNum);
  // If the player's team is not found, the index stays 0 and the car keeps the picture it was
  // built with.
  if (const TeamRecord* team = mutableTeam(theSeason.YearID, thePlayer.Team)) c.carImageIndex = team->ImageIndex;
  return c;
}

namespace {
const char* challengeName(int type) {
  return type == eventTypeAvoid     ? "avoid"
         : type == eventTypeChicane ? "chicane"
         : type == eventTypeHairpin ? "hairpin"
                                    : "pit limiter";
}
}  // namespace

// A run passes through three phases: the countdown, until IntroDone; driving, while FinishTime is
// 0; and the result, held for kResultTicks. Each tick goes only as far as its phase allows and
// returns false until the last one closes the event.
bool stepDriving(EventRecord& rec, int type, RaceSimulatorRecord& owner) {
  const bool driving = rec.IntroDone && rec.FinishTime == 0;
  std::string clock = "0:00";
  // The clock is written before Timer advances, so it shows the count as the previous tick left
  // it. Play time is measured from kPlayStart, as Timer also counts the countdown.
  if (driving) clock = type == eventTypeAvoid ? std::to_string(avoidSecondsLeft(rec.Timer)) : playClockText(rec.Timer - kPlayStart);
  setTextOf(rec.TimerTxt, clock);
  // Keeps counting after the finish, because the time the result panel stays up is measured with
  // it.
  rec.Timer += 1;
  if (type == eventTypeAvoid) scrollAvoidRoad(rec);
  advanceCountdown(rec);
  if (!rec.IntroDone) return false;
  if (rec.FinishTime == 0) processCars(rec, type);
  // A run ends when the lives are gone, the time is out or the line is reached. This comes after
  // processCars so that an end reached in this tick counts at once. Later ticks fall through here
  // as well, since the cars are no longer stepped and Timer only grows.
  if (rec.Lives > 0 && rec.Timer < kPlayTimeOut && !rec.atFinishLine) return false;
  pf::physics().pause();
  rec.Wheel.isActive = false;
  // FinishTime doubles as the mark that the run has been graded, so the score is added once
  // although this point is reached on every result tick. Timer was raised above, so the stored
  // value cannot be 0.
  if (rec.FinishTime == 0) {
    rec.FinishTime = rec.Timer;
    clearContactTint(rec);
    const int g = rec.FinishTime - kPlayStart;
    // The avoid challenge is graded by lives and not by time, the limiter also by the speed at the
    // finish, and the others against 132, or 204 on circuit18.
    DrivingGrade grade = type == eventTypeAvoid        ? avoidGrade(rec.Lives, thePlayer.Language)
                         : type == eventTypePitLimiter ? limiterGrade(g, rec.FinishingSpeed, rec.Lives)
                                                       : challengeGrade(g, rec.Circuit18 ? 204 : 132, rec.Lives);
    setTextOf(rec.FinishTxt1, grade.line1);
    setTextOf(rec.FinishTxt2, grade.line2);
    if (type == eventTypePitLimiter)
      addEventScore(grade.scoreDelta, challengeName(type), " in ", g, " ticks, ", rec.Lives, " lives, ",
                    rec.FinishingSpeed, " km/h");
    else
      addEventScore(grade.scoreDelta, challengeName(type), " in ", g, " ticks, ", rec.Lives, " lives");
  }
  setVisibleOf(rec.FinishedGroup, true);
  // With a finish at tick 900, the panel stays until Timer reaches 900 + kResultTicks.
  if (rec.Timer < rec.FinishTime + kResultTicks) return false;
  // The record may be unloaded by this call, so what follows uses only type, which was passed by
  // value, and owner.
  hideEvent(owner);
  // The limiter hands over to the stop in the same tick; the race stays held.
  if (type == eventTypePitLimiter) showEvent(eventTypePitStop, owner);
  return true;
}

}  // namespace kv
