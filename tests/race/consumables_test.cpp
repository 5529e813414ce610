// Fuel burn, tyre wear, the weather turning wet, and the AI cars' pit decisions
// and compound choice.
#include <gtest/gtest.h>

#include <set>

#include "race/consumables.h"
#include "race/race_context.h"
#include "race/race_setup.h"
#include "race/standings.h"
#include "race_fixture.h"

using namespace kv;

// Runs the per-lap race rules on a single AI car, calling them directly instead of playing a race.
// SetUp() puts the race under green on lap 1 and chooses the car; car() and team() look up its
// standing and team record afresh at each call. Tests then write the state a rule reads, such as
// fuel, wear, weather or lap, call the rule and check what it changed. Wear runs downwards, from
// 10 for a new set to 0.
class Consumables : public RaceWorld {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    signWith(7, 6);
    ASSERT_TRUE(showRace(3));
    objRace.Flag.Status = flagStatusGreen;
    objRace.Laps.Curr = 1;
    // An AI car in mid-field, with a team without upgrades.
    ai = 4;
    // Standing 5 is used when the player holds 4, since these rules are tested on an AI car.
    if (isPlayerCar(objRace.Standings[ai])) ai = 5;
    // Clears every upgrade so that the base rates apply; a test that wants one sets it itself.
    for (auto& slot : team().Upgrades) slot.UpgradeValue = 0;
  }
  RaceStandingEntry& car() { return objRace.Standings[ai]; }
  TeamRecord& team() { return *mutableTeam(theSeason.YearID, car().TeamIndex); }
  int ai = 0;
};

TEST_F(Consumables, AFullRaceBurns88LitresOr77WithTheFuelUpgrade) {
  for (double upgrade : {0.0, 5.0}) {
    SCOPED_TRACE(upgrade > 0 ? "fuel upgrade" : "no upgrade");
    team().Upgrades[3].UpgradeValue = upgrade;
    // Both passes start from the same 100 litres, so the fuel used can be compared.
    car().FuelAmount = 100;
    car().DriverAgro.Curr = driverAgroMedium;
    for (int lap = 1; lap <= objRace.Laps.Num; ++lap) processFuelUsageAt(ai, false);
    // 77 is seven eighths of 88, so an upgrade of 5 saves 12.5 percent.
    EXPECT_NEAR(100 - car().FuelAmount, upgrade > 0 ? 77 : 88, 1e-9);
    EXPECT_TRUE(isRunning(car()));
  }
  // The yellow rate is four tenths of the green one.
  car().FuelAmount = 50;
  // The upgrade from the loop's last pass is still in place, but it affects both sides of the
  // comparison alike.
  const double green = getFuelUsage(fuelUsageTypeLitres, ai, getWearImpact(ai));
  processFuelUsageAt(ai, true);
  EXPECT_NEAR(50 - car().FuelAmount, green * 0.4, 1e-9);
}

TEST_F(Consumables, LandingExactlyOnEmptyIsNotOutOfFuel) {
  const double lap = getFuelUsage(fuelUsageTypeLitres, ai, getWearImpact(ai));
  // Exactly one lap of fuel, so the subtraction gives 0 with no rounding left over.
  car().FuelAmount = lap;
  EXPECT_DOUBLE_EQ(processFuelUsageAt(ai, false), 0);  // empty tank: no fuel weight
  EXPECT_EQ(car().FuelAmount, 0);
  EXPECT_TRUE(isRunning(car()));
  objRace.Laps.Curr = 7;
  // Now a lap starts with nothing in the tank: the car is out, the current lap is kept as its
  // Outlap, and the fuel stays at 0 instead of going negative.
  processFuelUsageAt(ai, false);
  EXPECT_FALSE(isRunning(car()));
  EXPECT_EQ(car().Outlap, 7);
  EXPECT_EQ(car().FuelAmount, 0);
}

TEST_F(Consumables, WearByAggressionClampedAtZeroAndTheTyreUpgrade) {
  car().Tyre.Index = 1;  // LapWear 10
  car().DriverAgro.Curr = driverAgroHigh;
  // High aggression wears 1.5 a lap: 10 - 6 * 1.5 = 1.0. The seventh lap would give -0.5 and is
  // held at 0, as is the eighth.
  for (int lap = 1; lap <= 6; ++lap) processTyreWear(getWearImpact(ai), ai);
  EXPECT_NEAR(car().Tyre.CurrWear, 1.0, 1e-9);
  processTyreWear(getWearImpact(ai), ai);
  EXPECT_EQ(car().Tyre.CurrWear, 0);
  processTyreWear(getWearImpact(ai), ai);
  EXPECT_EQ(car().Tyre.CurrWear, 0);

  car().Tyre.CurrWear = 10;
  car().DriverAgro.Curr = driverAgroMedium;
  team().Upgrades[2].UpgradeValue = 3;
  processTyreWear(getWearImpact(ai), ai);
  // With the upgrade, a lap at medium aggression costs 0.8.
  EXPECT_NEAR(car().Tyre.CurrWear, 9.2, 1e-9);
  // A stopped car's tyres do not wear.
  retireCar(car(), 1);
  processTyreWear(1.5, ai);
  EXPECT_NEAR(car().Tyre.CurrWear, 9.2, 1e-9);
}

TEST_F(Consumables, AIPitDecision) {
  const int laps = currentCalendarRace().LapNum;
  struct Case {
    const char* what;
    // w is this lap's weather penalty, passed as an argument; prevW is last lap's, written to the
    // tyre state.
    int w, prevW;
    bool punctured;
    double wear;
    int stops, lap;
    bool pits;
  };
  // Fresh tyres at 10, one stop made and lap 10 give no reason to pit, so each row changes only
  // what it is about. A penalty of 60 is enough alone and 50 is not; 40 needs a previous lap above
  // 30, and exactly 30 falls short.
  const Case cases[] = {
      {"nothing to pit for", 0, 0, false, 10, 1, 10, false},
      {"punctured this lap", 0, 0, true, 10, 1, 10, true},
      {"weather penalty 60", 60, 0, false, 10, 1, 10, true},
      {"weather penalty 50", 50, 0, false, 10, 1, 10, false},
      {"above 30 twice running", 40, 40, false, 10, 1, 10, true},
      {"30 last lap does not count", 40, 30, false, 10, 1, 10, false},
      {"worn below any draw", 0, 0, false, 0.5, 1, 10, true},
      {"no stop yet, one lap left", 0, 0, false, 10, 0, laps - 1, true},
      {"no stop yet, two laps left", 0, 0, false, 10, 0, laps - 2, false},
  };
  for (const auto& c : cases) {
    car().Tyre.PrevLapWeatherImpact = c.prevW;
    car().Tyre.CurrWear = c.wear;
    car().Tyre.NumPitStops = c.stops;
    objRace.Laps.Curr = c.lap;
    EXPECT_EQ(aiWantsPitStop(ai, c.w, c.punctured), c.pits) << c.what;
  }
}

TEST_F(Consumables, MakeAITyreChangeChoosesTheCompound) {
  const CalendarRace& race = currentCalendarRace();
  // Taken from the calendar, so the cases hold for whichever compounds this race uses.
  const int P = race.PrimeTyreIndex, O = race.OptionTyreIndex, Q = race.QualiTyreIndex;
  struct Case {
    const char* what;
    bool wet;
    int weather;
    bool mandatoryDone;
    int fitted;
    std::set<int> allowed;
  };
  // In a wet race the weather type decides: 3 allows the dry compounds, 6 intermediates, 9 wets,
  // while 7 and 8 switch between intermediates and wets. In the dry, the fitted compound is ruled
  // out until the mandatory change is done.
  const Case cases[] = {
      {"wet race drying out", true, 3, false, tyreTypeInter, {P, O, Q}},
      {"wet race, light rain", true, 6, false, P, {tyreTypeInter}},
      {"wet race, heavy rain from wets", true, 8, false, tyreTypeWet, {tyreTypeInter}},
      {"wet race, heavy rain from inters", true, 7, false, tyreTypeInter, {tyreTypeWet}},
      {"wet race, heavy rain from slicks", true, 7, false, O, {tyreTypeInter, tyreTypeWet}},
      {"wet race, storm", true, 9, false, tyreTypeInter, {tyreTypeWet}},
      {"dry, change done", false, 1, true, P, {P, O, Q}},
      {"dry, from the option", false, 1, false, O, {P, Q}},
      {"dry, from the prime", false, 1, false, P, {O, Q}},
      {"dry, from the qualifying compound", false, 1, false, Q, {P, O}},
  };
  objRace.Laps.Curr = 12;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<int> seen;
    // The choice is random, so 30 seeds are tried. Comparing the sets shows both that nothing
    // outside allowed is fitted and that every allowed compound turns up.
    for (uint64_t seed = 1; seed <= 30; ++seed) {
      pf::rng().seed64(seed);
      objRace.Weather.WetRaceDeclared = c.wet;
      objRace.Weather.CurrentType = c.weather;
      RaceTyreState& t = car().Tyre;
      // The tyre state is set again for each seed, because makeAITyreChange() has overwritten it.
      t.Index = c.fitted;
      t.MandatoryChangeComplete = c.mandatoryDone;
      t.CurrWear = 2;
      t.NumPitStops = 1;
      t.History = List1<int>{c.fitted};
      makeAITyreChange(ai);
      seen.insert(t.Index);
      EXPECT_EQ(t.LapFitted, 12);
      EXPECT_EQ(t.CurrWear, 10);
      EXPECT_EQ(t.NumPitStops, 2);
      EXPECT_EQ(t.History, (List1<int>{c.fitted, t.Index}));
      if (!c.wet) {
        EXPECT_TRUE(t.MandatoryChangeComplete);
      }
    }
    EXPECT_EQ(seen, c.allowed);
  }
}

TEST_F(Consumables, TheRaceTurnsWetOnceAndSaysSoOnlyAfterLapOne) {
  auto& f = objRace.Weather.LapForecast;
  // A reference into the race's own forecast: laps 3 to 8 get weather type 6, the rest type 2.
  for (int lap = 1; lap <= f.size(); ++lap) f[lap] = lap >= 3 && lap <= 8 ? 6 : 2;
  objRace.Weather.WetRaceDeclared = false;
  objRace.Turn.NewMessageRank = 0;
  updateWeather(3);
  EXPECT_TRUE(objRace.Weather.WetRaceDeclared);
  EXPECT_EQ(objRace.Turn.NewMessage, getText("Race:28"));
  EXPECT_EQ(objRace.Turn.NewMessageRank, 80);
  // Declaring the race wet frees every car from the mandatory change.
  for (const auto& e : objRace.Standings) EXPECT_TRUE(e.Tyre.MandatoryChangeComplete);
  updateWeather(9);  // dry again: still a wet race
  EXPECT_TRUE(objRace.Weather.WetRaceDeclared);
  EXPECT_EQ(objRace.Weather.CurrentType, 2);

  // A higher message pending keeps its place.
  objRace.Weather.WetRaceDeclared = false;
  // The flag was cleared, so lap 4 declares the race wet again, but its message ranks 80 and must
  // not replace one of rank 100.
  objRace.Turn.NewMessage = "pending";
  objRace.Turn.NewMessageRank = 100;
  updateWeather(4);
  EXPECT_EQ(objRace.Turn.NewMessage, "pending");
  // Wet from lap 1: declared without a message.
  objRace.Weather.WetRaceDeclared = false;
  // At rank 0 any message would get through, so a rank still at 0 shows that none was sent.
  objRace.Turn.NewMessageRank = 0;
  f[1] = 7;
  updateWeather(1);
  EXPECT_TRUE(objRace.Weather.WetRaceDeclared);
  EXPECT_EQ(objRace.Turn.NewMessageRank, 0);
}

// How well each compound suits each weather, as the race record carries it and as
// the lap model charges it: (10 - suitability) x 10 points a lap.
TEST_F(Consumables, TheWeatherTyreTableAndItsPenalty) {
  //                       SS  S  M  H  I  W US HS  S  M  H
  const int table[9][11] = {{9, 9, 10, 10, 1, 1, 9, 10, 9, 10, 10},
                            {10, 10, 10, 10, 4, 2, 10, 10, 10, 10, 10},
                            {10, 10, 10, 10, 4, 2, 10, 10, 10, 10, 10},
                            {10, 10, 10, 9, 5, 3, 10, 10, 10, 10, 9},
                            {8, 8, 7, 7, 9, 6, 8, 9, 8, 7, 6},
                            {6, 6, 5, 5, 10, 7, 6, 5, 6, 5, 6},
                            {3, 2, 2, 1, 10, 8, 3, 2, 3, 2, 1},
                            {1, 1, 1, 1, 6, 10, 1, 1, 1, 1, 1},
                            {1, 1, 1, 1, 4, 10, 1, 1, 1, 1, 1}};
  // Checked with ASSERT because the loops below index up to these sizes.
  ASSERT_EQ(objRace.Weather.Type.size(), 9);
  for (int w = 1; w <= 9; ++w) {
    ASSERT_EQ(objRace.Weather.Type[w].Tyre.size(), 11) << "weather " << w;
    objRace.Weather.CurrentType = w;
    for (int c = 1; c <= 11; ++c) {
      // The race's lists count from 1 and the table from 0, hence the - 1 on both indices.
      EXPECT_EQ(objRace.Weather.Type[w].Tyre[c], table[w - 1][c - 1]) << "weather " << w << " compound " << c;
      car().Tyre.Index = c;
      // weatherPenalty() goes by the current weather and the car's fitted compound, both set just
      // above. Weather 1 on compound 6 has suitability 1 and costs (10 - 1) * 10 = 90; a
      // suitability of 10 costs nothing.
      EXPECT_EQ(weatherPenalty(car()), (10 - table[w - 1][c - 1]) * 10) << "weather " << w << " compound " << c;
    }
  }
}
