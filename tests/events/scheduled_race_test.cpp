// A whole 50-lap race run frame by frame through the headless runner, the player
// answering every event as it opens: warnings come a lap ahead, a pit stop takes
// its lap from the event due there, nothing opens under the yellow flag, and the
// last lap holds only a stop the player called on the lap before.
#include <map>
#include <vector>

#include "events_fixture.h"
#include "race/race_context.h"
#include "race/race_text.h"
#include "race/scripted_driver.h"

using namespace kv;

namespace {

struct Opening {
  int type, lap, flag;
};

}  // namespace

class ScheduledRace : public EventRace {
 protected:
  ScriptedDriver driver;
  // What the player does between frames.
  void play() {
    switch (currEventType) {
      case eventTypeStart: {
        const EventRecord& lights = event(eventTypeStart);
        if (lights.Sequence == 6 && !lights.PedalPressed && lights.Timer >= lights.SweetSpotStart + 6)
          pf::tapOn("StartPedal");
        break;
      }
      case eventTypeOrders:
        pf::tapOn(event(eventTypeOrders).Outcome == 0 ? "OrdersFollow" : "OrdersOK");
        break;
      case eventTypePitStop:
        pf::tapOn("PitTapper");
        break;
      default:
        driver.drive(currEventType);  // the driving challenges and the limiter
        break;
    }
  }
  // Asks for a stop next lap through the tyre dialog, as the player does.
  void callStop() {
    showEvent(eventTypeTyre, objRace);
    ASSERT_TRUE(pf::tapOn("TyreRow3"));
    ASSERT_TRUE(pf::tapOn("TyreOK"));
    ASSERT_EQ(currEventType, 0);
  }
  // Keeps the team-mate right behind the player from lap 27 until the orders open.
  void stageTeamMate(int lap) {
    if (lap < 27 || event(eventTypeOrders).NumComplete > 0) return;
    const int mate = teamMateStanding();
    objRace.Standings[mate].CurrLapScore = me().CurrLapScore - 1;
    updateStandings(standingTypeRace, CompareAndUpdate);
  }
};

TEST_F(ScheduledRace, FiftyLapsWithOrdersAPitStopAndTheSafetyCar) {
  showRaceOf(7, 3, 2, 50);
  objRace.SCLap = 40;
  thePlayer.DrivePreference = 1;
  std::vector<Opening> openings;
  std::map<int, std::vector<std::pair<int, int>>> warnings;  // type -> (lap warned, lap due)
  int ordersCalledOff = 0, yellowFrames = 0, lastLap = -1;
  bool stopCalledOnOrdersLap = false, lateStopCalled = false;

  startRace();
  openings.push_back({currEventType, objRace.Laps.Curr, objRace.Flag.Status});
  for (long frame = 0; frame < 40000 && !objRace.MenuMessageDialog.ResultsShown; ++frame) {
    const int lap = objRace.Laps.Curr;
    if (lap != lastLap) {
      lastLap = lap;
      stageTeamMate(lap);
    }
    // The orders are due next lap: the player calls a stop onto that lap.
    if (!stopCalledOnOrdersLap && event(eventTypeOrders).WarningSent == lap + 1 && currEventType == 0) {
      stopCalledOnOrdersLap = true;
      callStop();
      warnings[eventTypePitStop].push_back({lap, event(eventTypePitStop).WarningSent});
    }
    // A stop called on the second-last lap falls on the last lap, and is made there.
    if (!lateStopCalled && lap == 49 && currEventType == 0 && objRace.Flag.Status != flagStatusYellow) {
      lateStopCalled = true;
      callStop();
      warnings[eventTypePitStop].push_back({lap, event(eventTypePitStop).WarningSent});
    }
    play();
    const int before = currEventType;
    const int ordersDue = event(eventTypeOrders).WarningSent, stopDue = event(eventTypePitStop).WarningSent;
    runFrame();
    if (currEventType != 0 && currEventType != before)
      openings.push_back({currEventType, objRace.Laps.Curr, objRace.Flag.Status});
    if (event(eventTypeOrders).WarningSent != ordersDue) {
      if (event(eventTypeOrders).WarningSent == -1) ++ordersCalledOff;
      else {
        warnings[eventTypeOrders].push_back({objRace.Laps.Curr, event(eventTypeOrders).WarningSent});
        EXPECT_EQ(objRace.Turn.NewMessage, "MULTI-21");
        EXPECT_EQ(objRace.Turn.NewMessageRank, 100);
      }
    }
    if (event(eventTypePitStop).WarningSent != stopDue)
      warnings[eventTypePitStop].push_back({objRace.Laps.Curr, event(eventTypePitStop).WarningSent});
    if (objRace.Flag.Status == flagStatusYellow) ++yellowFrames;
    ASSERT_TRUE(currEventType == 0 || eventHold) << "an open event holds the race";
  }
  ASSERT_TRUE(objRace.MenuMessageDialog.ResultsShown) << "the race ran to its results";
  EXPECT_GT(yellowFrames, 0) << "the safety car came out";

  std::map<int, std::vector<int>> openedOn;
  for (const Opening& o : openings) {
    openedOn[o.type].push_back(o.lap);
    EXPECT_NE(o.flag, flagStatusYellow) << "event " << o.type << " opened under the yellow flag on lap " << o.lap;
    // Nothing is announced for the last lap; only the player's own call can fall on it.
    if (o.type != eventTypePitStop && o.type != eventTypePitLimiter) {
      EXPECT_LT(o.lap, 50) << "event " << o.type << " opened on the last lap";
    }
  }
  ASSERT_EQ(openedOn[eventTypeStart], std::vector<int>{0});
  // The orders were announced for a lap, lost it to the pit stop, were announced again
  // and opened on the lap after that announcement.
  ASSERT_EQ(openedOn[eventTypeOrders].size(), 1u);
  ASSERT_EQ(warnings[eventTypeOrders].size(), 2u);
  EXPECT_EQ(ordersCalledOff, 1);
  const auto [firstWarned, firstDue] = warnings[eventTypeOrders][0];
  EXPECT_EQ(firstDue, firstWarned + 1);
  EXPECT_EQ(firstWarned, 28) << "55 % of 50 laps";
  const auto [againWarned, againDue] = warnings[eventTypeOrders][1];
  EXPECT_EQ(againDue, againWarned + 1);
  EXPECT_GE(againDue, firstDue + 1);
  EXPECT_EQ(openedOn[eventTypeOrders][0], againDue);
  // The pit stop took the orders' first lap; the late call was made on the last lap,
  // closed before the finish. (A puncture on the way may call one more stop.) Every
  // stop under the green flag began with the pit-lane limiter on its lap.
  const std::vector<int>& stops = openedOn[eventTypePitStop];
  ASSERT_GE(stops.size(), 2u);
  EXPECT_EQ(stops.front(), firstDue);
  EXPECT_EQ(stops.back(), 50);
  EXPECT_EQ(openedOn[eventTypePitLimiter], stops);
  EXPECT_EQ(currEventType, 0);
  ASSERT_GE(warnings[eventTypePitStop].size(), 2u);
  EXPECT_EQ(warnings[eventTypePitStop][0], (std::pair<int, int>{firstWarned, firstDue}));
  EXPECT_EQ(warnings[eventTypePitStop].back(), (std::pair<int, int>{49, 50}));
  EXPECT_EQ(me().Tyre.NumPitStops, int(stops.size()));
  EXPECT_EQ(objRace.Laps.Actions[firstDue].P, 1);
  EXPECT_EQ(objRace.Laps.Actions[50].P, 1);
}
