// The team-orders and forecast dialogs on a shown race: their texts, the applied
// outcome and the one answer, the forecast's columns and blocks.
#include "events_fixture.h"
#include "race/flags.h"
#include "race/race_context.h"

using namespace kv;

// Sets up the two cases of the dialog by score alone: the player ahead of his team-mate gives Id
// 1, behind him Id 2.
class TeamOrdersDialog : public EventRace {
 protected:
  // Puts the player and his team-mate at the head of the field with these scores.
  void pair(double player, double mate) {
    // The whole field is levelled first, since this loop also overwrites the pair. Both of their
    // scores are then written before the standings are updated, because the update can move
    // entries and so change the index at which each driver is found.
    for (auto& e : objRace.Standings) e.CurrLapScore = 100;
    me().CurrLapScore = player;
    objRace.Standings[teamMateStanding()].CurrLapScore = mate;
    updateStandings(standingTypeRace, CompareAndUpdate);
  }
  // The dialog keeps one explanation text: it holds the question until the player answers and the
  // outcome afterwards, so it is read anew at each call.
  std::string explanation() { return textOf(objRace.Event[1].ExplanationTxt); }
  const TeamRecord& team() { return theTeams[theSeason.YearID][thePlayer.Team]; }
};

TEST_F(TeamOrdersDialog, FollowingWhenAheadSwapsTheScoresOnceAndOkDestroysIt) {
  showRaceOf();
  objRace.Laps.Curr = 30;
  setRaceFlagStatus(flagStatusGreen, objRace);
  pair(500, 498);
  // Taken before the answer, to show below that the scores change without the entries being
  // reordered.
  const int myIndex = playerStanding(standingTypeRace);
  showEvent(eventTypeOrders, objRace);
  ASSERT_EQ(currEventType, eventTypeOrders);
  EXPECT_EQ(event(eventTypeOrders).Id, 1);
  const std::string mate = team().TeamMember[1].NameShort, boss = team().TeamPrincipal;
  EXPECT_EQ(explanation(), getText("Event:35") + " " + boss + " " + getText("Event:36") + " " + mate + " " +
                               getText("Event:37"));
  ASSERT_TRUE(pf::tapOn("OrdersFollow"));
  // Following can end in either of two ways and the test does not force one, so the expectations
  // below branch on the letter.
  const char outcome = event(eventTypeOrders).Outcome;
  ASSERT_TRUE(outcome == 'A' || outcome == 'B');
  RaceStandingEntry& m = objRace.Standings[teamMateStanding()];
  // The team-mate gets the player's old 500 plus 2. The player drops to the mate's old 498, less
  // another 2 in outcome A; outcome B instead costs him 5 through the delta.
  EXPECT_EQ(m.CurrLapScore, 502);
  EXPECT_EQ(me().CurrLapScore, outcome == 'A' ? 496 : 498);
  EXPECT_EQ(me().NewScoreDelta, outcome == 'A' ? 0 : -5);
  EXPECT_EQ(playerStanding(standingTypeRace), myIndex) << "the order changes at the next lap";
  const std::string expected = outcome == 'A' ? getText("Event:55") + " " + mate + " " + getText("Event:56") + " - " +
                                                    boss + " " + getText("Event:57")
                                              : getText("Event:55") + " " + mate + " " + getText("Event:58") + " - " +
                                                    boss + " " + getText("Event:59");
  EXPECT_EQ(explanation(), expected);
  EXPECT_FALSE(pf::tapOn("OrdersFollow")) << "one answer: the choices are gone";
  EXPECT_FALSE(pf::tapOn("OrdersIgnore"));
  ASSERT_TRUE(pf::tapOn("OrdersOK"));
  EXPECT_EQ(currEventType, 0);
  EXPECT_FALSE(eventHold);
  EXPECT_FALSE(event(eventTypeOrders).Group) << "team orders are destroyed when closed";
}

// The mate leads 500 to 498. Ignoring the order leaves both scores as they were, and the outcome
// shows only in NewScoreDelta: 5 for G, -5 for H.
TEST_F(TeamOrdersDialog, IgnoringWhenBehindOnlyMovesTheNextLapsDelta) {
  showRaceOf();
  objRace.Laps.Curr = 30;
  pair(498, 500);
  showEvent(eventTypeOrders, objRace);
  EXPECT_EQ(event(eventTypeOrders).Id, 2);
  ASSERT_TRUE(pf::tapOn("OrdersIgnore"));
  const char outcome = event(eventTypeOrders).Outcome;
  ASSERT_TRUE(outcome == 'G' || outcome == 'H');
  EXPECT_EQ(me().CurrLapScore, 498);
  EXPECT_EQ(objRace.Standings[teamMateStanding()].CurrLapScore, 500);
  EXPECT_EQ(me().NewScoreDelta, outcome == 'G' ? 5 : -5);
  const std::string mate = team().TeamMember[1].NameShort;
  EXPECT_NE(explanation().find(mate), std::string::npos);
}

class ForecastDialog : public EventRace {
 protected:
  // The race must be shown before its forecast is filled in, as the laps are written into that
  // race's own weather.
  void SetUp() override {
    EventRace::SetUp();
    showRaceOf(7, 3, 2, 50);
    auto& f = objRace.Weather.LapForecast;
    // The weather changes between laps 5 and 6, on the edge of a forecast block, so each expected
    // block holds a single weather type.
    for (int lap = 1; lap <= 50; ++lap) f[lap] = lap <= 5 ? 2 : 7;
    thePlayer.EngineerLevel = 2;
  }
  EventRecord& fc() { return event(eventTypeWeatherForecast); }
  std::string name(int type) { return objRace.Weather.Type[type].DisplayTxt; }
  // One row of the forecast text, for laps a to b; the newline belongs to the row, so rows can
  // simply be added together.
  std::string line(int a, int b, const std::string& w) {
    return getText("Event:33") + " " + std::to_string(a) + " - " + std::to_string(b) + " ...... " + w + "\n";
  }
};

TEST_F(ForecastDialog, BlocksBeforeTheStartAtALowEngineerLevel) {
  showEvent(eventTypeWeatherForecast, objRace);
  ASSERT_EQ(currEventType, eventTypeWeatherForecast);
  EXPECT_EQ(textOf(objRace.Event[1].HeadingTxt), getText("Event:28"));
  EXPECT_EQ(textOf(fc().ThisLapTxt), name(2));
  EXPECT_EQ(textOf(fc().NextLapTxt), name(2));
  EXPECT_EQ(fc().ThisLapSprite->sequence(), "2");
  const CalendarRace& race = currentCalendarRace();
  EXPECT_EQ(textOf(fc().ForecastTextLabel),
            getText("Event:30") + " - " + getText("TopMenu:19") + " 2 - " + race.Country);
  EXPECT_EQ(textOf(fc().ForecastText), getText("Event:31") + "\n\n" + line(2, 5, name(2)) + line(6, 10, "??") +
                                           line(11, 15, "??") + line(16, 20, "??") + line(21, 25, "??") +
                                           line(26, 50, "??") + "\n\n");
  ASSERT_TRUE(pf::tapOn("ForecastOK"));
  EXPECT_EQ(currEventType, 0);
  EXPECT_TRUE(fc().Group) << "the forecast lives as long as the race screen";
}

// Opens the same forecast twice, first with no lap left to predict and then in mid-race, so what
// the last lap blanked has to come back.
TEST_F(ForecastDialog, LastLapAndAWetRace) {
  objRace.Laps.Curr = 50;
  objRace.Weather.WetRaceDeclared = true;
  showEvent(eventTypeWeatherForecast, objRace);
  EXPECT_EQ(textOf(fc().ThisLapTxt), name(7));
  EXPECT_EQ(textOf(fc().NextLapTxt), "");
  EXPECT_EQ(textOf(fc().NextLapLabel), "");
  EXPECT_FALSE(shown(pf::Ref<pf::DisplayObject>(fc().NextLapSprite)));
  // After lap 50 there are no blocks to list, yet the wet race notice still appears.
  EXPECT_EQ(textOf(fc().ForecastText), getText("Event:31") + "\n\n*** " + getText("Event:32") + " ***\n");
  hideEvent(objRace);

  objRace.Laps.Curr = 23;
  // At level 10 every block is named, where level 2 left all but the first unknown.
  thePlayer.EngineerLevel = 10;
  showEvent(eventTypeWeatherForecast, objRace);
  EXPECT_EQ(textOf(fc().NextLapLabel), getText("Event:02"));
  // From lap 23 the first block is cut short to 24 and 25, so that the later ones again end on
  // multiples of five.
  EXPECT_EQ(textOf(fc().ForecastText), getText("Event:31") + "\n\n*** " + getText("Event:32") + " ***\n" +
                                           line(24, 25, name(7)) + line(26, 30, name(7)) + line(31, 35, name(7)) +
                                           line(36, 40, name(7)) + line(41, 45, name(7)) + line(46, 50, name(7)));
}
