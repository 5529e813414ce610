/*
 * Takes the race through one green-flag lap: a due safety-car incident, a score update for every
 * car, the re-sort, the end-of-race rules, the radio, then the step to the next lap. The steps
 * share objRace.Standings, indexed from 1 in race order. CurrLapScore is a running total in which
 * more is better, so sorting by it turns pace into places. Radio lines are proposed with a rank
 * along the way, and showGreenLapRadio is called once the lap's proposals are in.
 */
#include "race/lap_model.h"

#include <algorithm>
#include <cmath>

#include "platform/random.h"
#include "race/consumables.h"
#include "race/flags.h"
#include "race/race_context.h"
#include "race/race_finish.h"
#include "race/race_log.h"
#include "race/race_text.h"
#include "race/radio.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "shell/constants.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

constexpr int kPunctureLoss = 150;
constexpr int kMandatoryChangePenalty = 300;
constexpr int kWornOutPenalty = 170;

const std::string& agroWord(int level) {
  return raceText(level == driverAgroLow ? "Main:02" : level == driverAgroMedium ? "Main:03" : "Main:04");
}

bool isPolish() { return thePlayer.Language == "pl"; }

}  // namespace

void appendMistake(RadioLine& line, int tenths) {
  // One tenth takes the singular where the language has one.
  line.key("Main:23") << " " << tenths << raceText(tenths == 1 ? "Main:69" : "Main:44") << "! ";
}

bool changeAIAggression(RaceStandingEntry& e, int lap, int laps) {
  // The fuel is read before this lap's burn, so the distance still to drive counts
  // the lap being driven: on the last lap a car still needs that lap's fuel.
  const double remaining = double(laps - lap + 1) / laps * 100.0;
  // On lap 10 of 50, remaining is 41 / 50 * 100 = 82, so a FuelAmount of 86 leaves a free choice
  // and 84 counts as short.
  int& level = e.DriverAgro.Curr;
  const int before = level;
  if (e.FuelAmount - remaining > 3 || lap < 5) {
    // With fuel in hand a car changes on one lap in five; the coin then picks between the two
    // levels it is not on.
    if (pf::rng().between(1, 5) == 5) {
      const bool first = pf::rng().between(1, 2) == 1;
      if (level == driverAgroLow) level = first ? driverAgroMedium : driverAgroHigh;
      else if (level == driverAgroHigh) level = first ? driverAgroLow : driverAgroMedium;
      else level = first ? driverAgroLow : driverAgroHigh;
    }
  } else if (level == driverAgroHigh) {
    level = pf::rng().between(1, 2) == 1 ? driverAgroLow : driverAgroMedium;
  } else if (level == driverAgroMedium) {
    if (pf::rng().between(1, 2) == 1) level = driverAgroLow;
  }
  if (level == before) return false;
  e.DriverAgro.Prev = before;
  return true;
}

namespace {

// Counts towards the race's limit of two, which processCar tests. pitLoss is raised here for an AI
// car alone; the player gets a radio call and keeps his pitLoss.
void punctureCar(int i, int lap, int& pitLoss) {
  RaceStandingEntry& e = objRace.Standings[i];
  e.NumPunctures = 1;
  objRace.TotalPunctures += 1;
  raceLog("**PUNCTURE**");
  if (isPlayerCar(e)) {
    if (e.Tyre.NextChange == 0) e.Tyre.NextChange = e.Tyre.Index;
    EventRecord& stop = objRace.Event[eventTypePitStop];
    // The mark is set one lap ahead: a warning on lap 30 stores 31, and a puncture on lap 31 then
    // shows the pending radio without proposing a second warning.
    if (stop.WarningSent != lap) {
      stop.WarningSent = lap + 1;
      RadioLine line;
      line.key("Main:05") << " " << raceText("Main:06");
      proposeRadio(line.str(), 100, RadioAccept::Always);
    } else {
      showPendingRadioNow();
    }
  } else {
    RadioLine line;
    line.key("Main:07") << driverOfCar(e).NameShort << raceText("Main:43") << "\n" << raceText("Main:08");
    proposeRadio(line.str(), 90, RadioAccept::RankTest);
    pitLoss = timeToPit;
  }
}

double drawPace(RaceStandingEntry& e, int w, double fuelEffect, bool punctured) {
  const TeamRecord& team = teamOfCar(e);
  const bool player = isPlayerCar(e);
  const PaceBounds b = paceBounds(team.Score, driverOfCar(e).Score, e.DriverAgro.Curr, player);
  double p = static_cast<double>(pf::rng().between(b.low, b.high));
  p += fuelEffect;
  // A lower CurrWear means a more worn tyre. It costs nothing from 8 up, 10 points at 7 and 22 at
  // 1, then jumps to 170 at 0.
  if (e.Tyre.CurrWear == 0) p -= kWornOutPenalty;
  else if (e.Tyre.CurrWear < 8) p -= (12 - e.Tyre.CurrWear) * 2;
  if (teamHasUpgrade(team, 1)) {
    p += 1;
    raceLog("Aero upgrade used by ", team.TeamName, " Driver ", e.DriverIndex);
  }
  if (teamHasUpgrade(team, 4)) {
    p += 1;
    raceLog("Exhaust upgrade used by ", team.TeamName, " Driver ", e.DriverIndex);
  }
  const CalendarRace& race = currentCalendarRace();
  if (e.Tyre.Index == race.OptionTyreIndex) p += 20;
  if (e.Tyre.Index == race.QualiTyreIndex) p += 40;
  if (player && w >= 40) proposeRadio(raceText("Main:15"), 70, RadioAccept::SkipShownRankTest);
  p -= w;
  if (punctured) p -= kPunctureLoss;
  return p;
}

// Order matters here: aggression is settled before fuel is burnt, and wear, fuel and an AI stop
// come before drawPace, which reads the tyres as they then stand. A car that is not running still
// passes through wear and fuel but scores nothing.
void processCar(int i, int lap, int laps) {
  RaceStandingEntry& e = objRace.Standings[i];
  const bool player = isPlayerCar(e);
  int pitLoss = 0;

  if (!player && isRunning(e) && changeAIAggression(e, lap, laps)) {
    const int p = playerStanding(standingTypeRace);
    if (std::abs(i - p) < 5) {
      const int rank = static_cast<int>(pf::rng().between(5, 15));
      RadioLine line;
      line << driverOfCar(e).NameShort << " " << agroWord(e.DriverAgro.Curr);
      proposeRadio(line.str(), rank, RadioAccept::SkipShownRankTest);
    }
  }

  bool punctured = false;
  // Of 50 laps, lap 26 is the first that qualifies; without the cast, integer division would give
  // 0 until the last lap. The random test stands last, so a number is drawn just for cars that
  // meet the other conditions.
  if (double(lap) / laps > 0.5 && objRace.TotalPunctures < 2 && e.NumPunctures == 0 && isRunning(e) &&
      pf::rng().between(1, 200) == 1) {
    punctured = true;
    punctureCar(i, lap, pitLoss);
  }

  const int w = weatherPenalty(e);
  double f = getWearImpact(i);
  if ((e.Tyre.Index == tyreTypeInter || e.Tyre.Index == tyreTypeWet) && objRace.Weather.CurrentType <= 5) f += w / 100.0;
  processTyreWear(f, i);
  const double fuelEffect = processFuelUsageAt(i, false);

  if (player) {
    if (objRace.Laps.Actions.has(lap)) {
      objRace.Laps.Actions[lap].A = e.DriverAgro.Curr;
      objRace.Laps.Actions[lap].T = e.Tyre.Index;
    }
  } else {
    if (isRunning(e) && aiWantsPitStop(i, w, punctured)) {
      makeAITyreChange(i);
      // Assigned, not added: a punctured AI car may already carry timeToPit from punctureCar and
      // must pay for one stop, not two.
      pitLoss = timeToPit;
    }
    // Stored after the stop decision, so during aiWantsPitStop the field still holds the previous
    // lap's value.
    e.Tyre.PrevLapWeatherImpact = w;
  }

  if (!isRunning(e)) return;
  const double p = drawPace(e, w, fuelEffect, punctured);
  // NewScoreDelta is a one-off adjustment, cleared right after so that it counts once.
  e.CurrLapScore += p + e.NewScoreDelta - pitLoss;
  e.NewScoreDelta = 0;
  e.Tyre.TotalPitTime += pitLoss;
}

const std::string& nameAt(int position) { return driverOfCar(objRace.Standings[position]).NameShort; }

}  // namespace

void proposePositionMessages(int before, int lap) {
  const int now = playerStanding(standingTypeRace);
  if (now == 0) return;
  const RaceStandingEntry& me = objRace.Standings[now];
  const int cars = objRace.Standings.size();
  const bool pl = isPolish();

  // Lower numbers are better places, so before - now is the gain: from 5 to 3 gives 2. An
  // unchanged place adds no line here.
  if (before - now == 1 && now < cars) {
    RadioLine line;
    line.key(pl ? "Main:63" : "Main:18") << " " << nameAt(now + 1) << raceText("Main:48");
    proposeRadio(line.str(), 50, RadioAccept::SkipShownRankTest, sfxHolder.SinglePassSound);
  } else if (before - now >= 2) {
    const int n = before - now;
    RadioLine line;
    // Polish takes another form for counts of 2 to 4; n is at least 2 here.
    line.key("Main:18") << " " << n << " " << raceText(pl && n < 5 ? "Main:56" : "Main:19");
    proposeRadio(line.str(), 50, RadioAccept::SkipShownRankTest, sfxHolder.MultiPassSound);
  } else if (now - before == 1 && now > 1) {
    RadioLine line;
    line.key("Main:64") << nameAt(now - 1) << " " << raceText("Main:20");
    proposeRadio(line.str(), 50, RadioAccept::SkipShownRankTest, sfxHolder.Pass);
  } else if (now - before >= 2) {
    const int n = now - before;
    const int m = static_cast<int>(pf::rng().between(1, 3));
    RadioLine line;
    // Places lost on the lap of a tyre change get their own wording, with no mistake blamed.
    if (me.Tyre.LapFitted == lap) {
      line.key("Main:21") << " " << n << " " << raceText(pl && n < 5 ? "Main:58" : "Main:22");
      proposeRadio(line.str(), 50, RadioAccept::SkipShownRankTest);
    } else {
      if (m == 1) appendMistake(line, static_cast<int>(pf::rng().between(1, 10)));
      else if (m == 2) line.key("Main:24") << " ";
      line.key("Main:25") << " " << n << " " << raceText(pl && n < 5 ? "Main:60" : "Main:26");
      proposeRadio(line.str(), 50, RadioAccept::SkipShownRankTest, sfxHolder.Pass);
    }
  }

  if (isRunning(me) && now < cars && me.CurrLapScore - objRace.Standings[now + 1].CurrLapScore < 5) {
    RadioLine line;
    line.key("Main:66") << nameAt(now + 1) << " " << raceText("Main:27");
    proposeRadio(line.str(), 50, RadioAccept::SkipShownRankTest);
  }
  if (isRunning(me) && now > 1 && objRace.Standings[now - 1].CurrLapScore - me.CurrLapScore < 5) {
    RadioLine line;
    line.key("Main:28") << " " << nameAt(now - 1) << " " << raceText("Main:29");
    proposeRadio(line.str(), 50, RadioAccept::SkipShownRankTest);
  }

  // Three fillers of rank 5: the first whose text is not on display is taken.
  {
    RadioLine line;
    if (now == 1) line.key("Main:30");
    else line << nameAt(1) << " " << raceText("Main:31");
    proposeRadio(line.str(), 5, RadioAccept::SkipShownRankTest);
  }
  {
    RadioLine line;
    line.key("Main:32") << " " << currentCalendarRace().Country << raceText("Main:65");
    proposeRadio(line.str(), 5, RadioAccept::SkipShownRankTest);
  }
  {
    RadioLine line;
    line << teamOfCar(objRace.Standings[1]).TeamName << " " << raceText("Main:33");
    proposeRadio(line.str(), 5, RadioAccept::SkipShownRankTest);
  }
}

PaceBounds paceBounds(int teamScore, int driverScore, int aggression, bool isPlayer) {
  double t = teamScore, d = driverScore;
  if (isPlayer) {
    d = std::min(d, 6.0);
    // Taking 2 off a 7 would put it below a 6, so it becomes 6. An 8 also counts as 6, a 9 as 7
    // and a 10 as 8.
    if (t == 7) t = 6;
    else if (t > 7) t -= 2;
  }
  // A player with team 10 and driver 10 is capped to 8 and 6: low is 28 and high 88, or 9 to 30 at
  // low aggression.
  double low = 2 * t + 2 * d;
  double high = 100 - (10 - t) * 6;
  if (aggression == driverAgroLow) {
    low *= 0.35;
    high *= 0.35;
  } else if (aggression == driverAgroHigh) {
    if (isPlayer && t > 5) {
      // At high aggression low is derived from high, so the driver score drops out. The player's
      // boost shrinks as the team gets stronger: at a capped 8 it is 1.08, which turns 88 into 95
      // and gives 66 to 95.
      high *= 1 + 0.2 * (12 - t) / 10;
      low = 0.7 * high;
    } else {
      high *= 1.2;
      low = 0.8 * high;
    }
  }
  return {static_cast<int>(std::floor(low)), static_cast<int>(std::floor(high))};
}

void processGreenLap() {
  const int lap = objRace.Laps.Curr;
  const int laps = objRace.Laps.Num;
  raceLog("Processing Lap: ", lap, " timer:", objRace.Timer);

  if (objRace.SCLap != 0 && objRace.SCLap == lap) runSafetyCarIncident(lap);

  const int before = objRace.Position.Num;
  for (int i = 1; i <= objRace.Standings.size(); ++i) processCar(i, lap, laps);

  // The sort waits for the loop to end: moving entries during it could skip one car and process
  // another twice.
  updateStandings(standingTypeRace, CompareAndUpdate);

  if (lap == laps - 1) {
    RaceStandingEntry* me = playerRaceEntry();
    if (me && !me->Tyre.MandatoryChangeComplete && isRunning(*me)) {
      proposeRadio(raceText("Main:16"), 100, RadioAccept::Always);
      // Deducted after this lap's sort, so the order shows it at the next one, while the gap
      // checks in proposePositionMessages already read the lowered total.
      me->CurrLapScore -= kMandatoryChangePenalty;
    }
  } else if (lap == laps) {
    const int pos = playerStanding(standingTypeRace);
    RadioLine line;
    line.key("Main:17") << pos << raceText(thePlayer.Language == "fr" && pos == 1 ? "Main:68" : "Main:46");
    proposeRadio(line.str(), 100, RadioAccept::Always);
    setRaceFlagStatus(flagStatusChequered, objRace);
  }

  proposePositionMessages(before, lap);
  showGreenLapRadio();
  // Last, because it moves Laps.Curr on and may finish the race.
  incrementLap();
}

bool incrementLap() {
  objRace.Laps.Curr += 1;
  // Curr passes Num + 1 once, so a further call would not finish the race again.
  if (objRace.Laps.Curr == objRace.Laps.Num + 1) {
    // A yellow period still out at the finish ends with it: nothing runs a lap after this.
    if (objRace.Flag.Status != flagStatusChequered) setRaceFlagStatus(flagStatusChequered, objRace);
    finishRace();
  } else {
    RadioLine line;
    line << objRace.Laps.Curr << "/" << objRace.Laps.Num;
    setTextOf(objRace.Laps.DisplayTxt, line.str());
    updateWeather(objRace.Laps.Curr);
  }
  return true;
}

}  // namespace kv
