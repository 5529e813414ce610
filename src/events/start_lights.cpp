// The race start: five lights come on 30 ticks apart, go out after a random wait,
// and the player hits the pedal. The reaction decides a first-lap bonus or penalty;
// the best reaction of all races is kept in the player's profile.
#include "events/event_parts.h"
#include "events/event_rules.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "platform/toast.h"
#include "race/flags.h"
#include "race/season_store.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "screen/screen_services.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

namespace {

// Runs the start as a small state machine kept in the event record: showing it resets the
// counters, the step advances Timer and the light sequence, and a press stores its tick in
// DoneTime. SweetSpotStart stays 0 until the lights go out, so a zero there marks a jump start for
// both the grading and the personal best. After a press the step keeps counting through a short
// hold, then records the time, hides the event and sets the green flag.
constexpr int kLightsOut = 6;
constexpr float kLightScale = 0.6f;

std::string tenths(int ticks) { return formatTime(double(ticks), timeTypeTenths); }

void tintPedal(EventRecord& rec, int r, int g, int b) {
  if (auto* pedal = rec.AccelButton.get()) pedal->setTint(r, g, b);
}

// Light 3: the engine revs up once, then keeps revving. The rev-up is not started
// again while it plays; it counts as over however it ends (a press stops it).
void startRevving() {
  if (RevStartGlobal) return;
  RevStartGlobal = true;
  pf::stop(sndChannelSfx);
  pf::play(sfxHolder.RevSoundStart, {.channel = sndChannelSfx, .onComplete = [](const pf::SoundEnded& e) {
                                       RevStartGlobal = false;
                                       // A press stops the channel and puts the start sound on it,
                                       // so an interrupted rev-up must end here or the loop would
                                       // start on that same channel.
                                       if (!e.completed) return;
                                       pf::setVolume(sndChannelSfx, thePlayer.SfxVolume / 100.0);
                                       pf::play(sfxHolder.RevSoundLoop, {.channel = sndChannelSfx, .loops = -1});
                                     }});
}

void recordBestStart(const EventRecord& rec) {
  const int r = rec.DoneTime - rec.SweetSpotStart;
  // A jump start has no reaction time, and a reaction of 0 is left out because 0 in StartTimeBest
  // means no best yet. With lights out at 180 and a press at 195, r is 15: it replaces a best of
  // 20 but not one of 15.
  const bool afterLightsOut = rec.SweetSpotStart > 0 && rec.DoneTime > rec.SweetSpotStart;
  if (!afterLightsOut || (thePlayer.StartTimeBest > 0 && r >= thePlayer.StartTimeBest)) return;
  thePlayer.StartTimeBest = r;
  savePlayer();
  pf::showToast("New personal best start time " + tenths(r) + "s!");
}

}  // namespace

void buildStartLights(EventRecord& rec, RaceSimulatorRecord& owner, const SheetInfo& lights, const EventPanel& p) {
  pf::Group* g = rec.Group.get();
  rec.LightSprite = pf::newSprite(g, lights.sheet, lights.sequences);
  rec.LightSprite->x = p.cx;
  rec.LightSprite->y = p.cy - 35;
  rec.LightSprite->scale(kLightScale, kLightScale);
  setSequenceOf(rec.LightSprite, "1");
  std::string text = "0:00.00";
  if (thePlayer.StartTimeBest > 0) text += " (personal best: " + tenths(thePlayer.StartTimeBest) + ")";
  rec.TimerTxt = eventText(g, text, p.cx, p.cy + 20, 12, true);
  rec.AccelButton = pf::newImage(g, "images/pedal.png", p.cx - 32, p.cy + 44, 64, 84);
  rec.AccelButton->name = "StartPedal";
  // The press counts when the finger goes down, so the time it is held does not lengthen the
  // reaction.
  rec.AccelButton->onTouch = [&owner](const pf::TouchEvent& e) {
    if (e.phase == pf::TouchPhase::Began) pressStartPedal(owner);
    return true;
  };
}

void showStartLights(EventRecord& rec, RaceSimulatorRecord& owner) {
  rec.Timer = 0;
  rec.SweetSpotStart = 0;
  rec.DoneTime = 0;
  rec.PedalPressed = false;
  rec.FinalLightTime = static_cast<int>(pf::rng().between(1, 5));
  setFrameTexts(owner, getText("Event:40"), getText("Event:41"));
  rec.Sequence = 1;
  setSequenceOf(rec.LightSprite, "1");
  tintPedal(rec, 255, 255, 255);
  pf::setVolume(sndChannelSfx, thePlayer.SfxVolume / 100.0);
  pf::play(sfxHolder.IdleSound, {.channel = sndChannelSfx, .loops = -1});
}

void stepStartLights(EventRecord& rec, RaceSimulatorRecord& owner) {
  rec.Timer += 1;
  if (rec.Timer % kLightStep == 0 && !rec.PedalPressed) {
    const int before = rec.Sequence;
    // At 30 ticks a step, light 2 comes at tick 30 and light 5 at 120. A FinalLightTime of 2 then
    // puts the lights out at 120 + 60 = 180. The wait must be at least 1, because tick 120 is
    // spent on lighting the fifth.
    if (rec.Sequence < 5) rec.Sequence += 1;
    else if (rec.Sequence == 5 && rec.Timer == 4 * kLightStep + kLightStep * rec.FinalLightTime) rec.Sequence = kLightsOut;
    setSequenceOf(rec.LightSprite, std::to_string(rec.Sequence));
    if (rec.Sequence != before && rec.Sequence == 3) startRevving();
    // The sequence stays at 6 on later light steps, so without the comparison with before the
    // start of the reaction would move forward each time.
    if (rec.Sequence != before && rec.Sequence == kLightsOut) rec.SweetSpotStart = rec.Timer;
  }
  if (rec.Sequence == kLightsOut && !rec.PedalPressed) {
    std::string text = tenths(rec.Timer - rec.SweetSpotStart);
    if (thePlayer.StartTimeBest > 0)
      text += " (" + getText("Event:102") + ": " + tenths(thePlayer.StartTimeBest) + ")";
    setTextOf(rec.TimerTxt, text);
  }
  // A press at tick 195 closes the event at 225, which leaves the tinted pedal and the stopped
  // clock in view meanwhile.
  if (rec.PedalPressed && rec.Timer >= rec.DoneTime + kLightStep) {
    recordBestStart(rec);
    hideEvent(owner);
    setRaceFlagStatus(flagStatusGreen, owner);
  }
}

bool pressStartPedal(RaceSimulatorRecord& owner) {
  EventRecord& rec = owner.Event[eventTypeStart];
  if (!rec.Group || currEventType != eventTypeStart) return false;
  pf::stop(sndChannelSfx);
  pf::play(sfxHolder.StartSound, {.channel = sndChannelSfx});
  const bool lightsOut = rec.SweetSpotStart > 0;
  // On a jump start the second argument is the whole Timer, not a reaction, so the flag has to
  // tell the two apart.
  const EventGrade grade = startLightsGrade(lightsOut, rec.Timer - rec.SweetSpotStart);
  if (grade.good) tintPedal(rec, 60, 200, 60);
  else tintPedal(rec, 220, 40, 40);
  showRadioText(owner.Turn, getText(grade.textKey));
  if (RaceStandingEntry* me = playerRaceEntry()) me->NewScoreDelta = grade.scoreDelta;
  rec.DoneTime = rec.Timer;
  rec.PedalPressed = true;
  return true;
}

}  // namespace kv
