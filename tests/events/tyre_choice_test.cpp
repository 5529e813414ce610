// The tyre dialog on a shown race: refusals, starting tyres, the compound for the
// next stop with its one radio call, and the ticks of the mandatory change.
#include "events_fixture.h"
#include "platform/alert.h"
#include "race/flags.h"
#include "race/race_context.h"
#include "race/race_text.h"

using namespace kv;

// Each test sets up a race state (grid order, lap, flag, weather), opens the dialog, taps a row
// and then OK or Cancel, and reads the outcome from the player's tyre record, the alerts and the
// radio message. A choice on the grid changes the fitted tyre directly, while one made during the
// race goes into NextChange and sets the pit stop's WarningSent to the next lap. An alert has to
// be taken before the next one is checked.
class TyreChoice : public EventRace {
 protected:
  void SetUp() override {
    EventRace::SetUp();
    showRaceOf();
  }
  // Puts the player first or last on the grid.
  void gridPlayer(bool first) {
    // A higher score stands further forward. With scores from 90 to 120 the player gets 130 or 80,
    // clear of every other car, and the standings are then updated to match.
    double best = 0, worst = 1e9;
    for (const auto& e : objRace.Standings) {
      best = std::max(best, e.CurrLapScore);
      worst = std::min(worst, e.CurrLapScore);
    }
    me().CurrLapScore = first ? best + 10 : worst - 10;
    updateStandings(standingTypeRace, CompareAndUpdate);
  }
  void open() {
    showEvent(eventTypeTyre, objRace);
    ASSERT_EQ(currEventType, eventTypeTyre);
  }
  void tapRow(int row) { ASSERT_TRUE(pf::tapOn("TyreRow" + std::to_string(row))); }
  // The message of the alert just shown, which is then dismissed; "" when none.
  std::string takeAlert() {
    if (pf::openAlerts().empty()) return "";
    // The record is copied before the button press dismisses the alert, so its title and message
    // can still be read afterwards.
    const pf::AlertRecord a = pf::openAlerts().back();
    pf::pressAlertButton(a.id, 1);
    return a.title + "/" + a.message;
  }
  std::string refusal(const char* key) { return getText("Event:83") + "/" + getText(key); }
  bool ticked(int row) { return shown(pf::Ref<pf::DisplayObject>(event(eventTypeTyre).Button[row].Tick)); }
};

TEST_F(TyreChoice, OnTheGridOnlyTheBackOfTheFieldOrAWetRaceMayChange) {
  const CalendarRace& race = currentCalendarRace();
  gridPlayer(true);
  const int fitted = me().Tyre.Index;
  open();
  tapRow(2);
  EXPECT_EQ(takeAlert(), refusal("Event:88"));
  EXPECT_EQ(currEventType, eventTypeTyre) << "the refusal on the grid leaves the dialog open";
  ASSERT_TRUE(pf::tapOn("TyreOK"));
  EXPECT_EQ(currEventType, eventTypeTyre) << "OK without a choice does nothing";
  EXPECT_EQ(me().Tyre.Index, fitted);
  for (int row = 1; row <= 5; ++row) EXPECT_FALSE(ticked(row)) << "no ticks before the start";
  ASSERT_TRUE(pf::tapOn("TyreCancel"));
  EXPECT_EQ(currEventType, 0);

  // The player is still at the front of the grid here, so the declared wet race alone lifts the
  // refusal. Further down it is cleared again, leaving the last place as the only reason.
  objRace.Weather.WetRaceDeclared = true;
  open();
  tapRow(5);
  EXPECT_EQ(takeAlert(), "");
  ASSERT_TRUE(pf::tapOn("TyreOK"));
  EXPECT_EQ(currEventType, 0);
  EXPECT_EQ(me().Tyre.Index, tyreTypeWet);
  EXPECT_EQ(me().Tyre.History[1], tyreTypeWet);
  EXPECT_EQ(textOf(objRace.Tyre.NameDisplayTxt), tyreType(tyreTypeWet).Name);

  objRace.Weather.WetRaceDeclared = false;
  gridPlayer(false);
  open();
  tapRow(4);
  tapRow(3);  // another tap moves the choice
  ASSERT_TRUE(pf::tapOn("TyreOK"));
  EXPECT_EQ(me().Tyre.Index, race.PrimeTyreIndex);
  // The starting tyre overwrites the first history entry instead of adding one, so two changes on
  // the grid still leave a single entry.
  EXPECT_EQ(me().Tyre.History.size(), 1);
  EXPECT_EQ(me().Tyre.NextChange, 0);
  EXPECT_EQ(event(eventTypePitStop).WarningSent, -1) << "a starting tyre needs no pit stop";
}

TEST_F(TyreChoice, RefusedAndClosedWhenThereIsNoStopToMake) {
  const int lapNum = currentCalendarRace().LapNum;
  struct Case {
    int lap;
    bool retired;
    const char* key;
  };
  // The retired case comes last because retireCar is not undone between cases; placed earlier, it
  // would leave the car retired for the lap checks too.
  for (const Case& c : {Case{lapNum + 1, false, "Event:84"}, {lapNum, false, "Event:85"}, {5, true, "Event:86"}}) {
    SCOPED_TRACE(c.key);
    objRace.Laps.Curr = c.lap;
    if (c.retired) retireCar(me(), 4);
    open();
    tapRow(3);
    EXPECT_EQ(takeAlert(), refusal(c.key));
    EXPECT_EQ(currEventType, 0);
    EXPECT_EQ(me().Tyre.NextChange, 0);
  }
}

TEST_F(TyreChoice, DuringTheRaceTheChoiceWaitsForTheStopCalledOnce) {
  const CalendarRace& race = currentCalendarRace();
  objRace.Laps.Curr = 10;
  setRaceFlagStatus(flagStatusGreen, objRace);
  me().Tyre.Index = race.OptionTyreIndex;
  open();
  EXPECT_TRUE(ticked(2));
  EXPECT_FALSE(ticked(1) || ticked(3) || ticked(4) || ticked(5));
  tapRow(3);
  ASSERT_TRUE(pf::tapOn("TyreOK"));
  EXPECT_EQ(me().Tyre.Index, race.OptionTyreIndex) << "fitted only at the stop";
  EXPECT_EQ(me().Tyre.NextChange, race.PrimeTyreIndex);
  EXPECT_EQ(event(eventTypePitStop).WarningSent, 11);
  EXPECT_EQ(objRace.Turn.NewMessage, raceText("Main:06"));
  EXPECT_EQ(objRace.Turn.NewMessageRank, 100);

  // A marker text: if the second choice made the radio call again, it would be overwritten. The
  // stop stays due on lap 11, and only the compound changes.
  objRace.Turn.NewMessage = "other";
  open();
  tapRow(2);  // the same compound as fitted: a fresh set of it
  ASSERT_TRUE(pf::tapOn("TyreOK"));
  EXPECT_EQ(me().Tyre.NextChange, race.OptionTyreIndex);
  EXPECT_EQ(event(eventTypePitStop).WarningSent, 11);
  EXPECT_EQ(objRace.Turn.NewMessage, "other") << "the radio call is made once";

  // Under the yellow flag the call shows on the strip at once.
  objRace.Laps.Curr = 20;
  // Lap 20 gives a new stop due on lap 21, replacing the 11 of the earlier call. The message is
  // checked in CurrMessage here, not in NewMessage as under the green flag.
  setRaceFlagStatus(flagStatusYellow, objRace);
  me().Tyre.MandatoryChangeComplete = true;
  open();
  for (int row = 1; row <= 3; ++row) EXPECT_TRUE(ticked(row));
  tapRow(4);
  ASSERT_TRUE(pf::tapOn("TyreOK"));
  EXPECT_EQ(event(eventTypePitStop).WarningSent, 21);
  EXPECT_EQ(objRace.Turn.CurrMessage, raceText("Main:06"));
  EXPECT_EQ(textOf(objRace.Turn.DisplayTxt), raceText("Main:06"));
}
