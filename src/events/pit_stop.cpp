// The player's pit stop: after a countdown the car drives into its box and the
// player taps a target on each wheel in turn. The stop always fits the chosen
// compound and costs the race model's fixed pit time; the tapping speed decides a
// bonus or penalty for the next lap.
#include <cmath>

#include "events/event_parts.h"
#include "events/event_rules.h"
#include "online/game_network.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "platform/text_fit.h"
#include "race/consumables.h"
#include "race/race_context.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

namespace {

constexpr float kCarWidth = 175, kCarHeight = 350;
constexpr float kBoxCentreX = 160, kBoxCentreY = 240;  // the car's resting place
constexpr float kResultPanelW = 260;
// A target point in the same coordinates as the resting place. At rest the car covers x 72.5 to
// 247.5 and y 65 to 415, so all four wheel points lie on it.
struct Wheel {
  float x, y;
};
// Wheels 1..4: front left, front right, rear right, rear left, nose up.
constexpr Wheel kWheels[] = {{94, 137}, {229, 137}, {229, 374}, {94, 374}};

// The step the car moves by at a distance from its box: slow near it, fast far off.
float carStep(float distance) {
  // Called every moving frame with the distance that is left, so the car brakes in stages: from
  // 105 it goes to 75, 55, 45, 35, 25, 15, 10, 5 and 0. When leaving, the distance grows from 0
  // instead, and the same steps make it accelerate.
  if (distance >= 100) return 30;
  if (distance >= 60) return 20;
  if (distance >= 20) return 10;
  return 5;
}

void fitTyres(RaceSimulatorRecord& owner, RaceStandingEntry& me) {
  RaceTyreState& t = me.Tyre;
  // A stop without a chosen compound (a puncture on a car whose call was lost) fits the same again.
  const int next = t.NextChange != 0 ? t.NextChange : t.Index;
  // This must run before Index is overwritten: it compares the compound still on the car with the
  // new one to decide whether the mandatory change is done.
  updateMandatoryTyreStatus(next);
  t.Index = next;
  t.NextChange = 0;
  t.History.push_back(next);
  t.LapFitted = owner.Laps.Curr;
  t.CurrWear = 10;
  // The charge is the same however fast the wheels were tapped. The tapping time counts
  // separately, through addEventScore in endPlay.
  me.CurrLapScore -= timeToPit;
  t.NumPitStops += 1;
  t.TotalPitTime += timeToPit;
  showTyreInBox(owner, next);
  setTextOf(owner.Tyre.StatusDisplayTxt, "100%");
  updateTyreGauge(me);
}

// Once per stop, as the car leaves: the sounds, the pit-time leaderboard and the lap log.
void reportStop(EventRecord& rec, RaceSimulatorRecord& owner) {
  // stepPitStop comes here on any frame after the finish while this flag is false, so setting it
  // keeps the leaderboard and the log to one entry per stop. showPitStop clears it for the next
  // one.
  rec.PitExited = true;
  pf::stop(sndChannelSfx2);
  pf::stop(sndChannelSfx);
  pf::stop(sndChannelUI);
  pf::play(sfxHolder.StartSound, {.channel = sndChannelSfx});
  const double seconds = (rec.FinishTime - kPlayStart) / double(kEventSecond);
  // The leaderboard value is in hundredths of a second on Apple devices and in thousandths
  // elsewhere: 7.25 seconds is sent as 725 or 7250.
  const double value = seconds * (device.isApple ? 100 : 1000);
  updateGNLeaderboard(GNLbTypePitTime, std::llround(value));
  makeFlurryCall("PitstopTime", {{"Rawtime", seconds}, {"LBTime", value}, {"isApple", device.isApple ? "true" : "false"}});
  // The stop is noted only on a lap that already has an action entry; no entry is created for it.
  if (owner.Laps.Actions.has(owner.Laps.Curr)) owner.Laps.Actions[owner.Laps.Curr].P = 1;
}

void endPlay(EventRecord& rec, RaceSimulatorRecord& owner) {
  // A FinishTime above zero is what turns stepPitStop from play to departure. The graded time is
  // counted from kPlayStart, so the countdown before it costs the player nothing.
  rec.FinishTime = rec.Timer;
  rec.IntroDone = false;
  const int t = rec.FinishTime - kPlayStart;
  const EventGrade grade = pitStopGrade(t);
  // Without a player entry no tyres are fitted, but the score and the result panel below still
  // follow.
  if (RaceStandingEntry* me = playerRaceEntry()) fitTyres(owner, *me);
  // Added, so the pit-lane limiter's result still pending counts as well.
  addEventScore(grade.scoreDelta, "pit stop in ", t, " ticks");
  // Each on one line of the panel, set smaller where a language's words are long.
  auto showLine = [](const pf::Ref<pf::TextObject>& ref, const std::string& text, float size) {
    if (pf::TextObject* t = ref.get()) {
      t->size = size;
      pf::fitText(*t, text, kResultPanelW - 16, 10);
    }
  };
  showLine(rec.FinishTxt1, getText("Event:42") + " " + playClockText(t) + " " + getText("Event:43"), 14);
  showLine(rec.FinishTxt2, getText(grade.textKey), 16);
  setVisibleOf(rec.PitTapper, false);
  setVisibleOf(rec.FinishedGroup, true);
}

// The panel reaches 60 above and below cy and 130 to each side of the box centre. The intro and
// the result are built on the same spot, so only one of them should be visible at a time.
pf::Ref<pf::Group> resultPanel(pf::Group* parent, const std::string& title, float cy) {
  pf::Ref<pf::Group> g = pf::newGroup(parent);
  pf::Ref<pf::RectObject> bg = pf::newRoundedRect(g.get(), kBoxCentreX - kResultPanelW / 2, cy - 60, kResultPanelW, 120, 10);
  bg->setFillColor(255, 255, 255, 235);
  eventText(g.get(), title, kBoxCentreX, cy - 52, 18, true);
  return g;
}

}  // namespace

void buildPitStop(EventRecord& rec, RaceSimulatorRecord& owner, int teamID) {
  pf::Group* g = rec.Group.get();
  pf::newImage(g, device.isTall ? "images/PitBgHigh.jpg" : "images/PitBgWide.jpg", virtualZeroX, virtualZeroY,
               virtualWidth, virtualHeight);
  pf::newImage(g, "images/bgPitstop.png", 0, 0, 320, 480);
  const TeamRecord* team = mutableTeam(theSeason.YearID, teamID);
  // A team that cannot be found gets the picture of car 1.
  const int image = team ? team->ImageIndex : 1;
  // The position is given here by the left and top edges, while showPitStop sets the centre. Both
  // put the car just below the bottom edge of the screen, from where it drives up.
  rec.CarSprite = pf::newImage(g, "images/cars/Car" + std::to_string(image) + "-XL.png", kBoxCentreX - kCarWidth / 2,
                               virtualZeroY + virtualHeight, kCarWidth, kCarHeight);
  rec.PitTapper = pf::newCircle(g, kWheels[0].x, kWheels[0].y, 40);
  rec.PitTapper->setFillColor(40, 220, 60);
  rec.PitTapper->alpha = 0.55f;
  rec.PitTapper->name = "PitTapper";
  rec.PitTapper->isVisible = false;
  // The handler keeps a reference to the owner and looks the stop up at each tap, so the owner
  // must outlive the tap target.
  rec.PitTapper->onTap = [&owner](const pf::TapEvent&) {
    EventRecord& stop = owner.Event[eventTypePitStop];
    if (stop.PitTapIndex > 4 || !playRunning(stop)) return true;
    pf::stop(sndChannelUI);
    pf::play(sfxHolder.WheelGunSound, {.channel = sndChannelUI});
    // The index is raised before the target is moved. It runs from 1 to 5: the fourth tap makes it
    // 5, for which processPitTap finds no wheel and ends the tapping.
    stop.PitTapIndex += 1;
    processPitTap(owner);
    return true;
  };
  buildRainOverlay(rec);

  rec.IntroGroup = resultPanel(g, getText("Event:06"), kBoxCentreY);
  eventText(rec.IntroGroup.get(), getText("Event:07"), kBoxCentreX, kBoxCentreY - 28, 11, false, 230);
  rec.CountEmbTxt = eventText(rec.IntroGroup.get(), "5", kBoxCentreX, kBoxCentreY + 10, 36, true);
  rec.CountEmbTxt->fill = {200, 30, 30, 255};

  rec.FinishedGroup = resultPanel(g, getText("Event:08"), kBoxCentreY);
  rec.FinishTxt1 = eventText(rec.FinishedGroup.get(), "", kBoxCentreX, kBoxCentreY - 15, 14);
  rec.FinishTxt2 = eventText(rec.FinishedGroup.get(), "", kBoxCentreX, kBoxCentreY + 12, 16, true);
  rec.FinishedGroup->isVisible = false;

  const float top = virtualZeroY + virtualTopInset;
  pf::Ref<pf::RectObject> clockBox = pf::newRoundedRect(g, kBoxCentreX - 60, top + 4, 120, 40, 6);
  clockBox->setFillColor(0, 0, 0, 160);
  pf::Ref<pf::TextObject> title = eventText(g, getText("Event:09"), kBoxCentreX, top + 6, 10);
  title->fill = {255, 255, 255, 255};
  rec.TimerTxt = eventText(g, "0:00", kBoxCentreX, top + 18, 18, true);
  rec.TimerTxt->fill = {255, 255, 255, 255};
}

void showPitStop(EventRecord& rec, RaceSimulatorRecord& owner) {
  pf::setVolume(sndChannelSfx, thePlayer.SfxVolume / 100.0);
  pf::play(sfxHolder.PitEntry, {.channel = sndChannelSfx});
  rec.PitReached = false;
  rec.PitExited = false;
  setFrameTexts(owner, "", "");
  resetCountdown(rec);
  rec.PitTapIndex = 1;
  setVisibleOf(rec.PitTapper, false);
  // The diagonal pair first, each pair in random order.
  const bool frontFirst = pf::rng().between(1, 2) == 1;
  const bool rightFirst = pf::rng().between(1, 2) == 1;
  // Keys are the tap number, values the wheel number. With frontFirst true and rightFirst false
  // the order is 1, 3, 4, 2: front left, rear right, rear left, front right.
  rec.TyreOrder = {{1, frontFirst ? 1 : 3}, {2, frontFirst ? 3 : 1}, {3, rightFirst ? 2 : 4}, {4, rightFirst ? 4 : 2}};
  if (auto* car = rec.CarSprite.get()) {
    car->x = kBoxCentreX;
    car->y = virtualZeroY + virtualHeight + kCarHeight / 2;
  }
  showRainOverlay(rec, owner);
}

void stepPitStop(EventRecord& rec, RaceSimulatorRecord& owner) {
  auto* car = rec.CarSprite.get();
  // Sampled before the countdown steps and asked afresh for the finish test below: the movement
  // follows the state the frame began with, the finish test the state after the step.
  const bool running = playRunning(rec);
  stepCountdown(rec);
  if (running && car) {
    const float d = car->y - kBoxCentreY;
    if (d > 0) {
      const float step = carStep(d);
      // A step of 20 means the car is 60 to just under 100 away. The steps of 30 before it cannot
      // jump over that band, since from 100 or more they leave at least 70, so the change of sound
      // is not missed. PitReached keeps it to one start.
      if (step == 20 && !rec.PitReached) {
        rec.PitReached = true;
        pf::setVolume(sndChannelSfx2, 0);
        pf::play(sfxHolder.IdleSound, {.channel = sndChannelSfx2, .loops = -1});
        pf::fadeVolume(sndChannelSfx2, thePlayer.SfxVolume / 100.0, 1000);
        pf::fadeVolume(sndChannelSfx, 0, 1000);
      }
      // Taking the smaller of step and distance stops the car exactly on its mark: 3 away with a
      // step of 5, it moves 3. The next frame then finds a distance of 0 and goes on to the
      // tapping.
      car->y -= std::min(step, d);
    } else {
      // Repeated for each frame the car stands in play. That is harmless because the call does not
      // advance PitTapIndex; the first call reveals the first target and later ones leave the
      // current one in place.
      processPitTap(owner);
    }
  }
  if (rec.FinishTime > 0) {
    if (!rec.PitExited) reportStop(rec, owner);
    // The car keeps moving until its rear edge has passed the top of the screen.
    if (car && car->y + kCarHeight / 2 >= virtualZeroY) car->y -= carStep(kBoxCentreY - car->y);
  } else if (playRunning(rec) && (rec.atFinishLine || rec.Timer >= kPlayTimeOut)) {
    endPlay(rec, owner);
  }
  if (rec.FinishTime > 0 && rec.Timer >= eventCloseTick(rec.FinishTime)) hideEvent(owner);
}

bool processPitTap(RaceSimulatorRecord& owner) {
  EventRecord& rec = owner.Event[eventTypePitStop];
  auto* target = rec.PitTapper.get();
  if (rec.PitTapIndex <= 4 && rec.TyreOrder.count(rec.PitTapIndex)) {
    // Wheel numbers start at 1 and the array at 0, hence the subtraction.
    const Wheel& w = kWheels[rec.TyreOrder[rec.PitTapIndex] - 1];
    if (target) {
      target->x = w.x;
      target->y = w.y;
      target->isVisible = true;
    }
  } else {
    // This only raises the flag; stepPitStop sees it on its next check and calls endPlay.
    rec.atFinishLine = true;
    if (target) target->isVisible = false;
  }
  return true;
}

bool updateMandatoryTyreStatus(int newCompound) {
  RaceStandingEntry* me = playerRaceEntry();
  // Once complete, the change stays complete. The result is true on every path, so it does not
  // tell the caller whether anything was marked.
  if (!me || me->Tyre.MandatoryChangeComplete) return true;
  const CalendarRace& race = currentCalendarRace();
  if (completesMandatoryChange(me->Tyre.Index, newCompound, race.PrimeTyreIndex, race.OptionTyreIndex,
                               race.QualiTyreIndex))
    me->Tyre.MandatoryChangeComplete = true;
  return true;
}

}  // namespace kv
