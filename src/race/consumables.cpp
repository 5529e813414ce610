/*
 * Uses up the tyres and fuel of the cars in a race and settles what follows: radio lines, gauges,
 * retirements and tyre changes. The functions take an index into objRace.Standings and change that
 * entry in place. processFuelUsageAt() gets the amount burnt from getFuelUsage(), scaled by the
 * driver's getWearImpact(), and refreshes the player's gauge through updateFuel(). updateWeather()
 * may declare a wet race, which lifts the compulsory change of compound that makeAITyreChange()
 * otherwise carries out. Radio lines are proposed with a rank.
 */
#include "race/consumables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/random.h"
#include "race/race_context.h"
#include "race/race_log.h"
#include "race/race_text.h"
#include "race/radio.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "screen/screen_services.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/season_record.h"

namespace kv {

namespace {

constexpr double kFuelBurnPerLap = 4.0;
constexpr double kFuelBurnWithUpgrade = 3.5;
constexpr double kYellowFuelRate = 0.4;
constexpr double kTyreUpgradeRelief = 0.2;

// "88", "87.6": one decimal, written in its shortest form.
void appendOneDecimal(std::string& out, double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", std::round(v * 10) / 10);
  std::string_view s(b);
  // 87.96 is printed as "88.0" and becomes "88". A tiny negative such as -0.04 prints as "-0.0",
  // hence the extra test for "-0".
  if (s.size() > 2 && s.substr(s.size() - 2) == ".0") s.remove_suffix(2);
  if (s == "-0") s = "0";
  out.append(s);
}

// One of the race's three dry compounds by a draw from 1 to 3: 2 option, 1 prime, 3 qualifying.
int drawDryCompound() {
  const CalendarRace& race = currentCalendarRace();
  switch (pf::rng().between(1, 3)) {
    case 1: return race.PrimeTyreIndex;
    case 2: return race.OptionTyreIndex;
    default: return race.QualiTyreIndex;
  }
}

}  // namespace

// Used in this code as the factor for fuel, not tyres: high aggression burns 1.5 times what medium
// does. An unknown level gives 0, so that car burns nothing.
double getWearImpact(int i) {
  switch (objRace.Standings[i].DriverAgro.Curr) {
    case driverAgroLow: return 0.6;
    case driverAgroMedium: return 1.0;
    case driverAgroHigh: return 1.5;
    default: return 0;
  }
}

double getFuelUsage(int unit, int i, double factor) {
  const RaceStandingEntry& e = objRace.Standings[i];
  const int lapNum = currentCalendarRace().LapNum;
  // Scales the burn to the length of the race: 22 laps give 1 and 11 laps give 2, so at factor 1
  // without the upgrade a full distance takes 88 litres either way. A race without laps gives 0
  // instead of a division by zero.
  const double base = lapNum > 0 ? 22.0 / lapNum : 0;
  const TeamRecord& team = teamOfCar(e);
  double litres;
  if (teamHasUpgrade(team, 3) && isRunning(e)) {
    litres = factor * kFuelBurnWithUpgrade * base;
    raceLog("Fuel upgrade for ", team.TeamName, " Driver ", e.DriverIndex);
  } else {
    litres = factor * kFuelBurnPerLap * base;
  }
  // Laps left at this rate: 40 litres at 8 a lap make 5. The lower burn under a yellow flag is not
  // counted here.
  if (unit == fuelUsageTypeLaps) return litres > 0 ? e.FuelAmount / litres : 0;
  return litres;
}

void processTyreWear(double factor, int i) {
  RaceStandingEntry& e = objRace.Standings[i];
  if (!isRunning(e)) return;
  const TeamRecord& team = teamOfCar(e);
  // CurrWear is what is left of the tyre, not what is gone: 10 when fitted, 0 when worn out.
  const int lapWear = tyreType(e.Tyre.Index).LapWear;
  if (teamHasUpgrade(team, 2)) {
    // The upgrade lowers the factor by a fixed 0.2: with a LapWear of 5 and a factor of 1 the lap
    // costs 0.4 instead of 0.5.
    e.Tyre.CurrWear -= lapWear * (factor - kTyreUpgradeRelief) / 10.0;
    raceLog("Tyre upgrade for ", team.TeamName, " Driver ", e.DriverIndex);
  } else {
    e.Tyre.CurrWear -= lapWear * factor / 10.0;
  }
  if (e.Tyre.CurrWear < 0) e.Tyre.CurrWear = 0;
  if (!isPlayerCar(e)) return;
  if (e.Tyre.CurrWear < 1)
    proposeRadio(raceText("Main:09"), 70, RadioAccept::SkipShownRankTest);
  else if (e.Tyre.CurrWear < 3)
    proposeRadio(raceText("Main:10"), 60, RadioAccept::SkipShownRankTest);
  updateTyreGauge(e);
}

void updateTyreGauge(const RaceStandingEntry& player) {
  char b[16];
  std::snprintf(b, sizeof b, "%d%%", static_cast<int>(std::lround(player.Tyre.CurrWear * 10)));
  setTextOf(objRace.Tyre.StatusDisplayTxt, b);
  auto* bg = objRace.Tyre.MeterBg.get();
  auto* meter = objRace.Tyre.MeterUsage.get();
  if (bg && meter) {
    const float bgH = bg->height * bg->yScale;
    const float h = static_cast<float>(player.Tyre.CurrWear / 10.0) * bgH;
    // The bottom edge comes from the background's anchor and the meter's y from its own, so the
    // bar sinks towards the bottom whatever the anchors are. A background at y 100, 80 high and
    // anchored at 0.5, ends at 140; a wear of 5 gives a bar 40 high, placed at 120 if its anchor
    // is 0.5.
    const float bottom = bg->y + (1 - bg->anchorY) * bgH;
    meter->height = h;
    meter->y = bottom - (1 - meter->anchorY) * h;
  }
}

double processFuelUsage(int i) { return processFuelUsageAt(i, objRace.Flag.Status == flagStatusYellow); }

double processFuelUsageAt(int i, bool yellowRate) {
  RaceStandingEntry& e = objRace.Standings[i];
  double usage = getFuelUsage(fuelUsageTypeLitres, i, getWearImpact(i));
  if (yellowRate) usage *= kYellowFuelRate;
  const bool player = isPlayerCar(e);
  // Stays 0 for a car that is not running or runs dry now. Otherwise the result is minus a fifth
  // of the fuel left, so 50 litres give -10.
  double effect = 0;
  if (isRunning(e)) {
    e.FuelAmount -= usage;
    // A tank at exactly 0 does not retire the car; a burn that it cannot cover does.
    if (e.FuelAmount < 0) {
      e.FuelAmount = 0;
      const std::string& name = driverOfCar(e).NameShort;
      raceLog(name, " is out of fuel");
      if (player) {
        proposeRadio(raceText("Main:12"), 110, RadioAccept::RankTest);
      } else {
        RadioLine line;
        // "Main:11" once, before the name: said twice the line read "Out of fuel! X Out of fuel! ".
        line.key("Main:11") << name;
        proposeRadio(line.str(), 50, RadioAccept::RankTest);
      }
      retireCar(e, objRace.Laps.Curr);
    } else {
      effect = -(e.FuelAmount / 100.0 * 20.0);
      if (player && e.FuelAmount < 10) proposeRadio(raceText("Main:13"), 55, RadioAccept::SkipShownRankTest);
    }
  }
  if (player) updateFuel(objRace);
  return effect;
}

int weatherPenalty(const RaceStandingEntry& e) {
  const WeatherBox& w = objRace.Weather;
  // The race's own table comes first, then the built-in one. If neither knows the pair, 10 stands
  // and there is no penalty. Weather and tyre types count from 1, hence the - 1 on the indices. A
  // suitability of 7 gives 30.
  int suitability = 10;
  if (w.Type.has(w.CurrentType) && w.Type.items()[size_t(w.CurrentType - 1)].Tyre.has(e.Tyre.Index))
    suitability = w.Type.items()[size_t(w.CurrentType - 1)].Tyre.items()[size_t(e.Tyre.Index - 1)];
  else if (w.CurrentType >= 1 && w.CurrentType <= kWeatherTypes && e.Tyre.Index >= 1 && e.Tyre.Index <= kTyreTypes)
    suitability = kWeatherSuitability[w.CurrentType - 1][e.Tyre.Index - 1];
  return (10 - suitability) * 10;
}

bool aiWantsPitStop(int i, int w, bool puncturedThisLap) {
  const RaceStandingEntry& e = objRace.Standings[i];
  // One reason is enough. The random draw happens just when the tests before it fail, so
  // reordering them changes the sequence of random numbers. A tyre at 2.5 goes in on a draw of 3,
  // and one at 3 or more is not changed for wear. In a 20-lap race a car that has not stopped yet
  // is sent in from lap 19.
  return puncturedThisLap || w > 50 || (e.Tyre.PrevLapWeatherImpact > 30 && w > 30) ||
         e.Tyre.CurrWear < pf::rng().between(1, 3) ||
         (e.Tyre.NumPitStops == 0 && currentCalendarRace().LapNum - objRace.Laps.Curr < 2);
}

bool makeAITyreChange(int i) {
  RaceStandingEntry& e = objRace.Standings[i];
  RaceTyreState& tyre = e.Tyre;
  const CalendarRace& race = currentCalendarRace();
  int next = tyre.Index;
  if (objRace.Weather.WetRaceDeclared) {
    const int w = objRace.Weather.CurrentType;
    if (w <= 4) {
      next = drawDryCompound();
    } else if (w <= 6) {
      next = tyreTypeInter;
    } else if (w <= 8) {
      // In weather 7 and 8 the two rain tyres swap, and a car on anything else draws one of them.
      if (tyre.Index == tyreTypeInter) next = tyreTypeWet;
      else if (tyre.Index == tyreTypeWet) next = tyreTypeInter;
      else next = pf::rng().between(1, 2) == 1 ? tyreTypeInter : tyreTypeWet;
    } else {
      next = tyreTypeWet;
    }
  } else if (tyre.MandatoryChangeComplete) {
    // With the compulsory change done, the draw may give the same compound again.
    next = drawDryCompound();
  } else {
    // Until then the car must switch, so the draw is between the race's two other compounds.
    const bool first = pf::rng().between(1, 2) == 1;
    if (tyre.Index == race.OptionTyreIndex) next = first ? race.PrimeTyreIndex : race.QualiTyreIndex;
    else if (tyre.Index == race.PrimeTyreIndex) next = first ? race.OptionTyreIndex : race.QualiTyreIndex;
    else next = first ? race.PrimeTyreIndex : race.OptionTyreIndex;
    tyre.MandatoryChangeComplete = true;
  }
  tyre.Index = next;
  tyre.LapFitted = objRace.Laps.Curr;
  tyre.CurrWear = 10;
  tyre.NumPitStops += 1;
  tyre.History.push_back(next);

  // Drawn even when no line is proposed, so the random sequence does not depend on where the
  // player stands.
  const int rank = static_cast<int>(pf::rng().between(15, 25));
  const int player = playerStanding(standingTypeRace);
  // Limits the radio to cars within four places of the player and to the first ten.
  if (std::abs(i - player) < 5 || i <= 10) {
    RadioLine line;
    line << driverOfCar(e).NameShort << " " << raceText("Main:14") << " " << tyreType(next).NamePlural
         << raceText("Main:45");
    proposeRadio(line.str(), rank, RadioAccept::SkipShownRankTest);
  }
  return true;
}

bool updateWeather(int lap) {
  WeatherBox& w = objRace.Weather;
  // A lap without a forecast keeps the present weather.
  if (!w.LapForecast.has(lap)) return true;
  w.CurrentType = w.LapForecast[lap];
  setSequenceOf(w.Sprite, std::to_string(w.CurrentType));
  if (w.Type.has(w.CurrentType)) showWeatherName(w, w.Type[w.CurrentType].DisplayTxt);
  // Happens once: nothing here takes the declaration back when the weather dries. It excuses all
  // cars from the compulsory change, and on lap 1 it comes without a radio line.
  if (w.CurrentType >= 5 && !w.WetRaceDeclared) {
    if (objRace.Turn.NewMessageRank < 80 && lap > 1) proposeRadio(raceText("Race:28"), 80, RadioAccept::RankTest);
    w.WetRaceDeclared = true;
    for (auto& e : objRace.Standings) e.Tyre.MandatoryChangeComplete = true;
  }
  return true;
}

bool updateFuel(RaceSimulatorRecord& screen) {
  if (myGameStatus != gameStatusRace) return true;  // the qualifying fuel bar is not part of this build
  const int i = playerStanding(standingTypeRace);
  if (i == 0) return true;
  const RaceStandingEntry& e = screen.Standings[i];
  // Kept between calls so that its buffer is reused; clear() empties it without giving the memory
  // back.
  static std::string text = [] {
    std::string s;
    s.reserve(96);
    return s;
  }();
  text.clear();
  if (e.FuelAmount > 0) {
    appendOneDecimal(text, e.FuelAmount);
    text.append(" ").append(raceText("Race:13")).append(" (");
    appendOneDecimal(text, getFuelUsage(fuelUsageTypeLaps, i, getWearImpact(i)));
    text.append(" ").append(raceText("Race:14")).append(")");
  } else {
    text.append(raceText("Race:15"));
  }
  setTextOf(screen.Fuel.DisplayTxt, text);
  // A full 100 turns the needle to 70, 50 to 0 and an empty tank to -70.
  const double rotation = e.FuelAmount / 100.0 * 140.0 - 70.0;
  if (auto* needle = screen.Fuel.Needle.get()) needle->rotation = static_cast<float>(rotation);
  raceLog("Fuel amount: ", e.FuelAmount);
  raceLog("Fuel needle rotation: ", rotation);
  return true;
}

bool processVisualWarnings() {
  const RaceStandingEntry* e = playerRaceEntry();
  if (!e) return true;
  auto* icon = objRace.Tyre.Sprite.get();
  const double wear = e->Tyre.CurrWear;
  objRace.Tyre.Blink = wear <= 1;
  if (!icon) return true;
  if (wear <= 1) {
    if (objRace.Timer % 16 == 0) {
      // The present tint is the blink's memory: red turns white and any other colour turns red, so
      // a tyre arriving in orange goes red first.
      const bool red = icon->tint == pf::Color{255, 0, 0, 255};
      icon->tint = red ? pf::Color{255, 255, 255, 255} : pf::Color{255, 0, 0, 255};
    }
  } else if (wear <= 5) {
    // Goes by the nearest whole number, with halves rounding up: 3.5 takes the colour of 4, and
    // the orange deepens as the tyre wears down.
    switch (static_cast<int>(std::floor(wear + 0.5))) {
      case 5: icon->tint = {255, 199, 149, 255}; break;
      case 4: icon->tint = {255, 173, 84, 255}; break;
      case 3: icon->tint = {255, 144, 45, 255}; break;
      case 2: icon->tint = {255, 67, 24, 255}; break;
      default: break;  // a wear that rounds to 1 keeps its colour
    }
  } else {
    icon->tint = {255, 255, 255, 255};
  }
  return true;
}

}  // namespace kv
