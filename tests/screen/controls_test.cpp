// The race screen's controls through real touches: the aggression dial's drag, the
// ticker's views, the fuel boosts and the weather and tyre boxes.
#include <cmath>

#include "platform/alert.h"
#include "race/consumables.h"
#include "race/ticker_dial.h"
#include "screen/aggression_dial.h"
#include "screen_fixture.h"

using namespace kv;

namespace {

// A finger on the knob's rim at an angle from upright (clockwise positive).
pf::Point rim(const pf::DisplayObject& knob, double degrees) {
  const pf::Point c = knob.localToContent().apply({0, 0});
  const double a = (degrees - 90) * 3.14159265358979323846 / 180;
  return {float(c.x + 50 * std::cos(a)), float(c.y + 50 * std::sin(a))};
}

// Drags from one rim angle to another in small steps, as a finger goes round.
void dragKnob(const pf::DisplayObject& knob, double from, double to) {
  const pf::Point start = rim(knob, from);
  pf::injectTouch(pf::TouchPhase::Began, start.x, start.y);
  const int steps = int(std::ceil(std::fabs(to - from) / 5));
  for (int k = 1; k <= steps; ++k) {
    const pf::Point p = rim(knob, from + (to - from) * k / steps);
    pf::injectTouch(pf::TouchPhase::Moved, p.x, p.y);
  }
  const pf::Point end = rim(knob, to);
  pf::injectTouch(pf::TouchPhase::Ended, end.x, end.y);
}

}  // namespace

class RaceControls : public RaceScreen {
 protected:
  void SetUp() override {
    RaceScreen::SetUp();
    showRaceScreen();
  }
  pf::DisplayObject& knob() { return *objRace.DriverAgroDial.Image.get(); }
  // A release on boost button k, as its touch handler receives it (where the button
  // sits on screen is the race set-up's choice).
  static bool pressBoost(int k) {
    auto* button = objRace.Fuel.FuelBoost[k].Image.get();
    const int before = theSeason.FuelBoost[k].Status;
    pf::TouchEvent e;
    e.phase = pf::TouchPhase::Ended;
    e.x = button->x;
    e.y = button->y;
    button->onTouch(e);
    return before == 1 && theSeason.FuelBoost[k].Status == 0;
  }
};

TEST_F(RaceControls, DialAnglesGiveStyleNumbersAndLevels) {
  struct Case {
    double angle, style;
    int level;
  };
  const Case cases[] = {{0, 50, driverAgroMedium},     {120, 100, driverAgroHigh}, {-120, 0, driverAgroLow},
                        {-40.8, 33, driverAgroMedium}, {-42.24, 32.4, driverAgroLow},
                        {38.4, 66, driverAgroHigh},    {36, 65, driverAgroMedium}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_NEAR(dialStyleNum(c.angle), c.style, 1e-9);
    EXPECT_EQ(aggressionForDial(dialStyleNum(c.angle)), c.level);
  }
  EXPECT_EQ(dialStyleNum(180), -1);
}

TEST_F(RaceControls, DraggingTheKnobStopsAtTheEndsAndComesBack) {
  EXPECT_DOUBLE_EQ(objRace.DriverAgroDial.StyleNum, 50);
  dragKnob(knob(), 0, 60);
  EXPECT_NEAR(objRace.DriverAgroDial.StyleNum, 75, 0.5);
  EXPECT_EQ(playerRaceEntry()->DriverAgro.Curr, driverAgroHigh);
  EXPECT_EQ(objRace.DriverAgroDial.StyleNumTxt->text(), "75");
  // Past the clockwise stop the knob stays at the last accepted angle...
  dragKnob(knob(), 60, 170);
  EXPECT_LE(knob().rotation, 120.0f);
  EXPECT_GT(objRace.DriverAgroDial.StyleNum, 95);
  // ...and dragging back from there turns it again, all the way to the other stop.
  dragKnob(knob(), 118, -150);
  EXPECT_GE(knob().rotation, -120.0f);
  EXPECT_LT(objRace.DriverAgroDial.StyleNum, 5);
  EXPECT_EQ(playerRaceEntry()->DriverAgro.Curr, driverAgroLow);
  // Past the anticlockwise stop nothing more is accepted.
  EXPECT_FALSE(turnDial(objRace.DriverAgroDial, 30));
  // The knob turns by as much as the finger goes round, from where it stands.
  const float stop = knob().rotation;
  dragKnob(knob(), -100, 0);
  EXPECT_NEAR(knob().rotation, stop + 100, 0.5);
  EXPECT_NEAR(objRace.DriverAgroDial.StyleNum, dialStyleNum(knob().rotation), 1e-4);
}

TEST_F(RaceControls, RowTapsCycleTheTickerViews) {
  const int views[] = {tickerModeTyres, tickerModeStops, tickerModeTime};
  for (int view : views) {
    ASSERT_TRUE(pf::tapOn("TickerRow3"));
    EXPECT_EQ(objRace.TickerMode, view);
  }
  ASSERT_TRUE(pf::tapOn("TickerRow1"));
  const auto& row = objRace.TickerV[1];
  EXPECT_TRUE(row.TyreSpriteArray[1]->isVisible || row.TimeTxt->text() == "OUT");
}

TEST_F(RaceControls, FuelBoostsSpendOnlyWithRoomInTheTank) {
  struct Case {
    double fuel;
    bool spent;
  };
  for (const Case c : {Case{89.9, true}, Case{90, false}, Case{100, false}}) {
    SCOPED_TRACE(c.fuel);
    theSeason.FuelBoost[1].Status = 1;
    pf::clearAlerts();
    playerRaceEntry()->FuelAmount = c.fuel;
    EXPECT_EQ(pressBoost(1), c.spent);
    EXPECT_EQ(theSeason.FuelBoost[1].Status, c.spent ? 0 : 1);
    EXPECT_NEAR(playerRaceEntry()->FuelAmount, c.spent ? c.fuel + 10 : c.fuel, 1e-9);
    EXPECT_EQ(pf::alertHistory().size(), c.spent ? 0u : 1u);
    if (c.spent) {
      EXPECT_FLOAT_EQ(objRace.Fuel.FuelBoost[1].Image->alpha, 0.3f);
    }
    for (auto& a : pf::openAlerts()) pf::pressAlertButton(a.id, 1);
  }
}

TEST_F(RaceControls, FuelBoostsMarkTheirLapOnceAndNeverOutsideTheRace) {
  theSeason.FuelBoost[1].Status = theSeason.FuelBoost[2].Status = 1;
  // Before the first lap there is no lap to mark, and nothing is out of range.
  playerRaceEntry()->FuelAmount = 50;
  EXPECT_TRUE(pressBoost(1));
  EXPECT_EQ(theSeason.FuelBoost[1].Status, 0);
  for (const auto& a : objRace.Laps.Actions) EXPECT_EQ(a.B, 0);
  // A spent boost answers with nothing at all.
  pf::clearAlerts();
  EXPECT_FALSE(pressBoost(1));
  EXPECT_TRUE(pf::alertHistory().empty());
  EXPECT_NEAR(playerRaceEntry()->FuelAmount, 60, 1e-9);
  startAndGoGreen();
  frames(2);
  EXPECT_TRUE(pressBoost(2));
  EXPECT_EQ(objRace.Laps.Actions[1].B, 1);
  // After the last lap there is none either.
  theSeason.FuelBoost[2].Status = 1;
  objRace.Laps.Curr = objRace.Laps.Num + 1;
  EXPECT_TRUE(pressBoost(2));
  EXPECT_EQ(theSeason.FuelBoost[2].Status, 0);
}

TEST_F(RaceControls, TheSpeedControlCyclesTheClockStep) {
  buildSimulatorSpeedControl(objRace, *groupRace.get(), 200, 200);
  EXPECT_EQ(objRace.SpeedControl->sequence(), "1x");
  const std::pair<const char*, int> cycle[] = {{"2x", 10}, {"3x", 30}, {"1x", 1}};
  for (auto [shows, step] : cycle) {
    ASSERT_TRUE(pf::tapOn("SpeedControl"));
    EXPECT_EQ(objRace.SpeedControl->sequence(), shows);
    EXPECT_EQ(objRace.Time.Increment, step);
  }
}

TEST_F(RaceControls, TickerRowsSettleExactlyOnTheirPlaces) {
  startAndGoGreen();
  frames(2);
  // Send the leader to the back: its row glides the whole field's length.
  objRace.Standings[1].CurrLapScore -= 1e6;
  updateStandings(standingTypeRace, CompareAndUpdate);
  frames(1);
  const int moved = objRace.Standings.back().OriginalIndex;
  EXPECT_EQ(objRace.TickerV[moved].Home, RowHome::Moving);
  ASSERT_TRUE(runFramesUntil(
      [] {
        for (const auto& row : objRace.TickerV)
          if (row.Home == RowHome::Moving) return false;
        return true;
      },
      600));
  for (int k = 1; k <= objRace.Standings.size(); ++k) {
    const auto& row = objRace.TickerV[objRace.Standings[k].OriginalIndex];
    EXPECT_EQ(row.Group->y, objRace.TickerVBase + float(k - 1) * (18 + objRace.TickerVBuffer)) << "position " << k;
  }
}
