// The radio queue: which candidate a lap shows, the strip's fly-in, and the sound
// that goes with a pass message.
#include <gtest/gtest.h>

#include "race/consumables.h"
#include "race/lap_model.h"
#include "race/race_context.h"
#include "race/race_setup.h"
#include "race/radio.h"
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
