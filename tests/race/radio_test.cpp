// The radio queue: which candidate a lap shows, the strip's fly-in, and the sound
// that goes with a pass message.
#include <gtest/gtest.h>

#include <functional>

#include "race/consumables.h"
#include "race/flags.h"
#include "race/lap_model.h"
#include "race/race_context.h"
#include "race/race_setup.h"
#include "race/race_text.h"
#include "race/radio.h"
#include "race/standings.h"
#include "race_fixture.h"

using namespace kv;

class Radio : public RaceWorld {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    signWith(7, 2);
    ASSERT_TRUE(showRace(1));
  }
  TurnPanel& turn() { return objRace.Turn; }
};

TEST_F(Radio, QueueRules) {
  // Rank test is strict: an equal rank does not replace, so the first proposed wins.
  proposeRadio("first", 50, RadioAccept::RankTest);
  EXPECT_FALSE(proposeRadio("second", 50, RadioAccept::RankTest));
  EXPECT_TRUE(proposeRadio("third", 51, RadioAccept::RankTest));
  EXPECT_EQ(turn().NewMessage, "third");
  // An unconditional writer replaces whatever is pending, even a higher rank.
  EXPECT_TRUE(proposeRadio("always", 10, RadioAccept::Always));
  EXPECT_EQ(turn().NewMessageRank, 10);
  // A text already on display is skipped, and a lower candidate may win instead.
  turn().CurrMessage = "on air";
  turn().NewMessageRank = 0;
  EXPECT_FALSE(proposeRadio("on air", 90, RadioAccept::SkipShownRankTest));
  EXPECT_TRUE(proposeRadio("filler", 5, RadioAccept::SkipShownRankTest));
  EXPECT_EQ(turn().NewMessage, "filler");
}

TEST_F(Radio, AnEventWarningOutlivesTheLapsOrdinaryCandidates) {
  proposeRadio("warning", 100, RadioAccept::Always);  // left by the event scheduler
  for (int rank : {5, 50, 70, 90}) EXPECT_FALSE(proposeRadio("lap " + std::to_string(rank), rank, RadioAccept::SkipShownRankTest));
  EXPECT_TRUE(proposeRadio("out of fuel", 110, RadioAccept::RankTest));
  showGreenLapRadio();
  EXPECT_EQ(turn().CurrMessage, "out of fuel");
  EXPECT_EQ(turn().DisplayTxt->text(), "out of fuel");
  EXPECT_EQ(turn().NewMessage, "XX");
  EXPECT_EQ(turn().NewMessageRank, 0);
}

TEST_F(Radio, YellowLapDisplayKeepsTheTextButDropsTheRank) {
  proposeRadio("safety car", 100, RadioAccept::RankTest);
  showYellowLapRadio();
  EXPECT_EQ(turn().CurrMessage, "safety car");
  EXPECT_EQ(turn().NewMessage, "safety car");
  EXPECT_EQ(turn().NewMessageRank, 0);
}

TEST_F(Radio, OnlyTheShownPassMessagePlaysItsSound) {
  pf::SoundRef pass = pf::makeSilentSound(500);
  proposeRadio("You pass Voss!", 50, RadioAccept::SkipShownRankTest, pass);
  proposeRadio("Box!", 100, RadioAccept::Always);  // replaces it, without a sound
  showGreenLapRadio();
  EXPECT_FALSE(pf::isChannelActive(sndChannelSfx));
  proposeRadio("You pass Voss!", 50, RadioAccept::SkipShownRankTest, pass);
  showGreenLapRadio();
  EXPECT_TRUE(pf::isChannelActive(sndChannelSfx));
  EXPECT_EQ(turn().NewSound, nullptr);
}

TEST_F(Radio, FlyInMovesEightAFrameStopsAtHomeAndWaitsWhileHeld) {
  auto* text = turn().DisplayTxt.get();
  ASSERT_NE(text, nullptr);
  text->x = turn().HomeX + 20;
  turn().TimerFlyIn = 5;
  processTurnFlyIn(turn());
  EXPECT_FLOAT_EQ(text->x, turn().HomeX + 12);
  eventHold = true;
  processTurnFlyIn(turn());
  EXPECT_FLOAT_EQ(text->x, turn().HomeX + 12);
  eventHold = false;
  processTurnFlyIn(turn());  // +4
  processTurnFlyIn(turn());  // would pass home: set to home
  EXPECT_FLOAT_EQ(text->x, turn().HomeX);
  EXPECT_NE(turn().TimerFlyIn, 0);
  processTurnFlyIn(turn());
  EXPECT_EQ(turn().TimerFlyIn, 0);
}

// Texts of the radio table that read wrong when built as first written: an AI car
// out of fuel is named once after "Main:11", and a mistake of one tenth is singular.
TEST_F(Radio, OutOfFuelAndMistakeLinesReadAsSentences) {
  RaceStandingEntry& car = objRace.Standings[objRace.Standings.size()];
  ASSERT_FALSE(isPlayerCar(car));
  car.FuelAmount = 0.001;
  turn().NewMessageRank = 0;
  processFuelUsage(objRace.Standings.size());
  EXPECT_EQ(turn().NewMessage, "Out of fuel! " + driverOfCar(car).NameShort);

  struct Case {
    int tenths;
    const char* text;
  };
  for (const Case& c : {Case{1, "Mistake! You lose 1 tenth! "}, Case{7, "Mistake! You lose 7 tenths! "}}) {
    RadioLine line;
    appendMistake(line, c.tenths);
    EXPECT_EQ(line.str(), c.text);
  }
}

// The radio rows of a race, each made by the step that proposes it, with the text
// composed as the table gives it and its rank: a candidate replaces one pending
// below its rank and not one pending at it.
TEST_F(Radio, TheRaceRowsTextsAndRanks) {
  objRace.Flag.Status = flagStatusGreen;
  objRace.SCLap = 0;
  const int cars = objRace.Standings.size();
  auto playerIndex = [] { return playerStanding(standingTypeRace); };
  auto me = [&]() -> RaceStandingEntry& { return objRace.Standings[playerIndex()]; };
  for (auto& slot : mutableTeam(theSeason.YearID, me().TeamIndex)->Upgrades) slot.UpgradeValue = 0;
  auto name = [](int p) { return driverOfCar(objRace.Standings[p]).NameShort; };
  // The player at place p, every car 100 points behind the one ahead.
  auto placePlayerAt = [&](int p) {
    std::swap(objRace.Standings[playerIndex()], objRace.Standings[p]);
    for (int i = 1; i <= cars; ++i) objRace.Standings[i].CurrLapScore = 10000 - 100.0 * i;
  };
  const int lap = 3;
  const int ai = playerIndex() == cars ? 1 : cars;
  const std::string aiName = name(ai);
  const double aiBurn = getFuelUsage(fuelUsageTypeLitres, ai, getWearImpact(ai));
  struct Row {
    const char* what;
    std::function<void()> make;  // proposes, or runs the lap that shows it
    std::function<std::string()> text;
    int rank;
    bool shown = false;  // read from the strip: the step ends with the lap's display
  };
  const Row rows[] = {
      {"wear below 3", [&] { me().Tyre.CurrWear = 2.5; processTyreWear(0, playerIndex()); },
       [] { return raceText("Main:10"); }, 60},
      {"wear below 1", [&] { me().Tyre.CurrWear = 0.5; processTyreWear(0, playerIndex()); },
       [] { return raceText("Main:09"); }, 70},
      {"fuel below 10 litres",
       [&] {
         me().FuelAmount = getFuelUsage(fuelUsageTypeLitres, playerIndex(), getWearImpact(playerIndex())) + 5;
         processFuelUsageAt(playerIndex(), false);
       },
       [] { return raceText("Main:13"); }, 55},
      {"the player out of fuel",
       [&] {
         me().FuelAmount = 0.001;
         processFuelUsageAt(playerIndex(), false);
       },
       [] { return raceText("Main:12"); }, 110},
      // Named once after "Main:11" (said twice the line read "Out of fuel! X Out of fuel! ").
      {"an AI car out of fuel",
       [&] {
         objRace.Standings[ai].FuelAmount = aiBurn / 2;
         processFuelUsageAt(ai, false);
       },
       [&] { return raceText("Main:11") + aiName; }, 50},
      {"the race turns wet",
       [&] {
         objRace.Weather.WetRaceDeclared = false;
         objRace.Weather.LapForecast[2] = 6;
         updateWeather(2);
       },
       [] { return raceText("Race:28"); }, 80},
      {"slicks in heavy rain",
       [&] {
         placePlayerAt(5);
         objRace.Laps.Curr = lap;
         me().Tyre.Index = 1;
         objRace.Weather.CurrentType = 8;  // suitability 1: 90 points a lap
         processGreenLap();
       },
       [] { return raceText("Main:15"); }, 70, true},
      {"gained one place",
       [&] {
         placePlayerAt(5);
         proposePositionMessages(6, lap);
       },
       [&] { return raceText("Main:18") + " " + name(6) + raceText("Main:48"); }, 50},
      {"gained three places",
       [&] {
         placePlayerAt(5);
         proposePositionMessages(8, lap);
       },
       [] { return raceText("Main:18") + " 3 " + raceText("Main:19"); }, 50},
      {"lost one place",
       [&] {
         placePlayerAt(5);
         proposePositionMessages(4, lap);
       },
       [&] { return raceText("Main:64") + name(4) + " " + raceText("Main:20"); }, 50},
      {"lost three places in the pits",
       [&] {
         placePlayerAt(5);
         me().Tyre.LapFitted = lap;
         proposePositionMessages(2, lap);
       },
       [] { return raceText("Main:21") + " 3 " + raceText("Main:22"); }, 50},
      {"a car close behind",
       [&] {
         placePlayerAt(5);
         objRace.Standings[6].CurrLapScore = me().CurrLapScore - 4;
         proposePositionMessages(5, lap);
       },
       [&] { return raceText("Main:66") + name(6) + " " + raceText("Main:27"); }, 50},
      {"a car close ahead",
       [&] {
         placePlayerAt(5);
         objRace.Standings[4].CurrLapScore = me().CurrLapScore + 4;
         proposePositionMessages(5, lap);
       },
       [&] { return raceText("Main:28") + " " + name(4) + " " + raceText("Main:29"); }, 50},
      {"filler: the leader",
       [&] {
         placePlayerAt(5);
         proposePositionMessages(5, lap);
       },
       [&] { return name(1) + " " + raceText("Main:31"); }, 5},
      {"filler: the player leads",
       [&] {
         placePlayerAt(1);
         proposePositionMessages(1, lap);
       },
       [] { return raceText("Main:30"); }, 5},
      {"filler: the country, the first on display",
       [&] {
         placePlayerAt(5);
         objRace.Turn.CurrMessage = name(1) + " " + raceText("Main:31");
         proposePositionMessages(5, lap);
       },
       [] { return raceText("Main:32") + " " + currentCalendarRace().Country + raceText("Main:65"); }, 5},
  };
  for (const Row& row : rows) {
    for (const int pending : {row.rank - 1, row.rank}) {
      SCOPED_TRACE(std::string(row.what) + ", pending at " + std::to_string(pending));
      for (auto& e : objRace.Standings) {
        e.Outlap = 0;
        e.Retired = false;
        e.FuelAmount = 100;
        e.Tyre.CurrWear = 10;
        e.Tyre.LapFitted = 0;
      }
      objRace.Weather.CurrentType = 2;
      turn().CurrMessage = "";
      turn().NewMessage = "pending";
      turn().NewMessageRank = pending;
      row.make();
      const std::string& result = row.shown ? turn().CurrMessage : turn().NewMessage;
      EXPECT_EQ(result, pending < row.rank ? row.text() : "pending");
      if (!row.shown && pending < row.rank) {
        EXPECT_EQ(turn().NewMessageRank, row.rank);
      }
    }
  }
  // The first lap's rain is declared without a word.
  objRace.Weather.WetRaceDeclared = false;
  objRace.Weather.LapForecast[1] = 6;
  turn().NewMessage = "pending";
  turn().NewMessageRank = 0;
  updateWeather(1);
  EXPECT_EQ(turn().NewMessage, "pending");
}

// Behind the safety car: "Main:51" on the first yellow lap (100), "Main:52" on the
// period's last (110), "Main:53" as it turns green (110), "Main:51" on the others (30).
TEST_F(Radio, TheYellowRowsTextsAndRanks) {
  struct Row {
    int lapAfterChange;
    const char* key;
    int rank;
  };
  const Row rows[] = {{1, "Main:51", 100}, {3, "Main:52", 110}, {4, "Main:53", 110}, {2, "Main:51", 30}};
  for (const Row& row : rows) {
    for (const int pending : {row.rank - 1, row.rank}) {
      SCOPED_TRACE(std::to_string(row.lapAfterChange) + ", pending at " + std::to_string(pending));
      objRace.Flag.Status = flagStatusYellow;
      objRace.Flag.LapChanged = 4;
      objRace.Flag.Length = 3;
      objRace.Laps.Curr = 4 + row.lapAfterChange;
      turn().CurrMessage = "";
      turn().NewMessage = "pending";
      turn().NewMessageRank = pending;
      processYellowLap();
      EXPECT_EQ(turn().CurrMessage, pending < row.rank ? raceText(row.key) : "pending");
      EXPECT_EQ(turn().NewMessageRank, 0) << "shown, its rank dropped";
    }
  }
}
