// Sprite sequences as data: which sheet frame a sequence shows, and how playing
// steps through it on the clock the frame loop passes in.
#include "render_fixture.h"

namespace {

using rendertest::seq;

class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::setLogQuiet(true);
    pf::resetStage();
  }
  void TearDown() override { pf::resetStage(); }
};

TEST_F(SpriteTest, SequenceByNameShowsItsSheetFrames) {
  auto sheet = pf::newImageSheet("images/flagss.png", 52, 37, 4, 4);
  auto flag = pf::newSprite(nullptr, sheet,
                            {seq("Green", 1, 1), seq("Yellow", 2, 1), seq("Chequered", 3, 1), seq("White", 4, 1),
                             seq("wave", 2, 3), seq("odd", 1, 1, 0, 0, {4, 1, 3})});
  EXPECT_EQ(flag->sequence(), "Green") << "a new sprite shows its first sequence";
  EXPECT_EQ(flag->sheetFrame(), 1);
  EXPECT_FLOAT_EQ(flag->width, 52);
  struct Case {
    const char* name;
    int frame;  // within the sequence
    int sheetFrame;
  } cases[] = {{"Chequered", 1, 3}, {"wave", 3, 4}, {"odd", 1, 4}, {"odd", 3, 3}, {"wave", 9, 4}, {"White", 0, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " frame " + std::to_string(c.frame));
    ASSERT_TRUE(flag->setSequence(c.name));
    flag->setFrame(c.frame);  // out of range is held to the sequence's ends
    EXPECT_EQ(flag->sheetFrame(), c.sheetFrame);
  }
  EXPECT_FALSE(flag->setSequence("Blue"));
  EXPECT_EQ(flag->sequence(), "White");
}

TEST_F(SpriteTest, PlayingStepsOnTheClockAndStopsAfterItsLoops) {
  auto sheet = pf::newImageSheet("images/lightss.png", 280, 163, 6, 2);
  auto lights = pf::newSprite(nullptr, sheet, {seq("count", 1, 4, 400, 2)});
  lights->play();
  struct Step {
    double at;
    int frame;
    bool playing;
  } steps[] = {{1000, 1, true}, {1150, 2, true}, {1399, 4, true}, {1420, 1, true}, {1750, 4, true}, {1800, 4, false},
               {5000, 4, false}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.at);
    pf::updateDisplay(s.at);  // the frame loop's per-frame pass over the stage
    EXPECT_EQ(lights->frame(), s.frame);
    EXPECT_EQ(lights->isPlaying(), s.playing);
  }
  // No loop count: it goes round for ever; a paused sprite holds its frame.
  auto spinner = pf::newSprite(nullptr, sheet, {seq("spin", 1, 6, 600)});
  spinner->play();
  pf::updateDisplay(0);
  pf::updateDisplay(60000 + 250);  // a hundred rounds and two and a half frames
  EXPECT_EQ(spinner->frame(), 3);
  spinner->pause();
  pf::updateDisplay(60000 + 450);
  EXPECT_EQ(spinner->frame(), 3);
}

}  // namespace
