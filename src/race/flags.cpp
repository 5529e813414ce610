/*
 * Sets the race flag, fades and swings its sprite, draws the incident that brings out the safety
 * car, and runs the laps behind it. An incident retires one or two cars and turns the flag yellow;
 * processYellowFrame then advances the race timer and calls processYellowLap at lap ends until
 * that turns the flag green. The yellow schedule counts from Flag.LapChanged, which
 * setRaceFlagStatus rewrites on each call, while the wave runs on the panel's own Timer.
 */
#include "race/flags.h"

#include <algorithm>

#include "events/event_services.h"
#include "platform/random.h"
#include "race/consumables.h"
#include "race/frame_tick.h"
#include "race/lap_model.h"
#include "race/race_context.h"
#include "race/race_log.h"
#include "race/race_text.h"
#include "race/radio.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "shell/constants.h"
#include "shell/game_state.h"

namespace kv {

namespace {
constexpr int kWaveFrames = 165;

// StartAnim 0 stands for no wave, so a wave started while Timer is still 0 does not show.
void startWave(FlagPanel& flag) { flag.StartAnim = flag.Timer; }

// Positions of the running cars other than the player within [from, to].
int pickRunningRival(int from, int to) {
  // The first pass counts the eligible cars and the second walks to the drawn one, so each has the
  // same chance. Returns 0 when there is none, also when from exceeds to.
  int count = 0;
  for (int i = from; i <= to; ++i)
    if (isRunning(objRace.Standings[i]) && !isPlayerCar(objRace.Standings[i])) ++count;
  if (count == 0) return 0;
  int pick = static_cast<int>(pf::rng().between(1, count));
  for (int i = from; i <= to; ++i) {
    if (isRunning(objRace.Standings[i]) && !isPlayerCar(objRace.Standings[i]) && --pick == 0) return i;
  }
  return 0;
}
}  // namespace

bool setRaceFlagStatus(int status, RaceSimulatorRecord& screen) {
  FlagPanel& flag = screen.Flag;
  flag.Status = status;
  switch (status) {
    case flagStatusGreen:
      setSequenceOf(flag.Sprite, "Green");
      startWave(flag);
      break;
    case flagStatusChequered:
      setSequenceOf(flag.Sprite, "Chequered");
      startWave(flag);
      break;
    case flagStatusStart:
      setSequenceOf(flag.Sprite, "Green");
      break;
    case flagStatusWhite:
      setSequenceOf(flag.Sprite, "White");
      startWave(flag);
      break;
    default:  // yellow: the sprite and its wave follow with the next lap
      break;
  }
  flag.LapChanged = screen.Laps.Curr;
  return true;
}

bool doFlagAnimation(RaceSimulatorRecord& screen) {
  FlagPanel& flag = screen.Flag;
  flag.Timer += 1;
  auto* sprite = flag.Sprite.get();
  if (!sprite) return true;
  const int s = flag.Timer - flag.StartAnim;
  if (flag.StartAnim != 0 && s < kWaveFrames) {
    sprite->isVisible = true;
    // Fully opaque from s = 10; the fade-out runs from 0.9 at 133 to 0 at 142, and the sprite
    // stays transparent until it is hidden at 165.
    if (s < 33) sprite->alpha = std::clamp(s / 10.0f, 0.0f, 1.0f);
    else if (s > 132) sprite->alpha = std::clamp((142 - s) / 10.0f, 0.0f, 1.0f);
    sprite->rotation = float(kWaveFrames - s) / kWaveFrames * 60.0f - 45.0f;
  } else {
    sprite->isVisible = false;
  }
  return true;
}

void runSafetyCarIncident(int lap) {
  const int cars = objRace.Standings.size();
  if (pf::rng().between(1, 2) == 2) {
    const int i = pickRunningRival(1, cars);
    if (i == 0) return;
    retireCar(objRace.Standings[i], lap);
    RadioLine line;
    line << driverOfCar(objRace.Standings[i]).NameShort << raceText("Main:49");
    proposeRadio(line.str(), 200, RadioAccept::Always);
  } else {
    // The range keeps both neighbours inside the table: with 20 cars, first is 2 to 18. The car
    // behind is hit, or the one in front if the player is behind.
    const int first = pickRunningRival(2, cars - 2);
    if (first == 0) return;
    const int second = isPlayerCar(objRace.Standings[first + 1]) ? first - 1 : first + 1;
    RaceStandingEntry& a = objRace.Standings[first];
    RaceStandingEntry& b = objRace.Standings[second];
    retireCar(a, lap);
    // A car that had already stopped keeps the lap it stopped on.
    if (isRunning(b)) retireCar(b, lap);
    RadioLine line;
    line << driverOfCar(a).NameShort << raceText("Main:50");
    if (thePlayer.Language != "pl") line << driverOfCar(b).NameShort << raceText("Main:54") << "!";
    proposeRadio(line.str(), 200, RadioAccept::Always);
  }
  objRace.Turn.NewMessageRank = 200;
  setRaceFlagStatus(flagStatusYellow, objRace);
}

void processYellowFrame(int framesPerLap) {
  const int lap = objRace.Laps.Curr;
  // Behind the safety car a stop called for this lap or the next is made at once,
  // straight into the box, under the schedule's own rules for opening an event.
  if (objRace.Timer % (framesPerLap - 1) == 0 && pitStopMayOpen(objRace, lap, true)) {
    openPitStop(objRace, lap);
    if (objRace.Turn.NewMessage == raceText("Main:06")) objRace.Turn.NewMessageRank = 0;
  }
  incrementTimer();
  // A held event stops the timer, perhaps on a multiple of framesPerLap; without the eventHold
  // test that lap would be processed again on each held frame.
  if (objRace.Timer % framesPerLap == 0 && !eventHold) processYellowLap();
}

void processYellowLap() {
  const int lap = objRace.Laps.Curr;
  FlagPanel& flag = objRace.Flag;
  startWave(flag);

  // With the incident on lap 10 and a Length of 3, lap 11 shows the yellow sprite, lap 13 sends
  // Main:52 and lap 14 ends the period. Length is drawn on the first yellow lap because the later
  // branches compare against it.
  if (lap == flag.LapChanged + 1) {
    setSequenceOf(flag.Sprite, "Yellow");
    proposeRadio(raceText("Main:51"), 100, RadioAccept::SkipShownRankTest);
    flag.Length = static_cast<int>(pf::rng().between(3, 4));
    raceLog("YELLOW length: ", flag.Length);
  } else if (lap == flag.LapChanged + flag.Length) {
    proposeRadio(raceText("Main:52"), 110, RadioAccept::SkipShownRankTest);
  } else if (lap == flag.LapChanged + flag.Length + 1) {
    proposeRadio(raceText("Main:53"), 110, RadioAccept::SkipShownRankTest);
    // Moves LapChanged to this lap, so neither pit test below holds and no AI car stops on the lap
    // that ends the period.
    setRaceFlagStatus(flagStatusGreen, objRace);
    for (auto& e : objRace.Standings)
      if (!isPlayerCar(e)) e.DriverAgro.Curr = pf::rng().between(1, 2) == 1 ? driverAgroMedium : driverAgroHigh;
  } else {
    proposeRadio(raceText("Main:51"), 30, RadioAccept::SkipShownRankTest);
  }

  for (int i = 1; i <= objRace.Standings.size(); ++i) {
    RaceStandingEntry& e = objRace.Standings[i];
    if (!isRunning(e)) continue;
    if (isPlayerCar(e)) {
      if (e.Tyre.LapFitted == lap) raceLog("USER in pos ", i, " pitted under yellow");
      continue;
    }
    if (e.Tyre.CurrWear > 7) continue;
    bool pits = false;
    if (lap == flag.LapChanged + 1) pits = pf::rng().between(1, 10) <= 7;
    else if (lap > flag.LapChanged + 1) pits = true;
    if (pits) {
      makeAITyreChange(i);
      e.CurrLapScore -= timeToPit;
      raceLog("AI in pos ", i, " pitted under yellow");
    }
  }

  updateStandings(standingTypeRace, CompareAndUpdate);

  for (int i = 1; i <= objRace.Standings.size(); ++i) {
    RaceStandingEntry& e = objRace.Standings[i];
    if (!isRunning(e)) continue;
    if (i > 1) {
      const double ahead = objRace.Standings[i - 1].CurrLapScore;
      const double g = ahead - e.CurrLapScore;
      const int k = static_cast<int>(pf::rng().between(2, 5));
      const int m = static_cast<int>(pf::rng().between(100, 150));
      // Closes the field up without overtaking: 400 behind with m = 120 becomes 280, 90 behind
      // with k = 3 becomes 3. The score ahead already includes this lap's move, so the loop must
      // run from the front.
      if (g > k && g > m) e.CurrLapScore += m;
      else e.CurrLapScore = ahead - k;
    }
    processTyreWear(getWearImpact(i) / 3, i);
    // The rate is passed outright because the flag may already be green here.
    processFuelUsageAt(i, true);
  }

  updateStandings(standingTypeRace, CompareAndUpdate);
  processVisualWarnings();
  showYellowLapRadio();
  incrementLap();
}

}  // namespace kv
