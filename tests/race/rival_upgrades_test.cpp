// The lottery at the end of a race that gives one rival team a new upgrade: its odds
// by the player's place (1 in 1 for a win, 1 in 2 for second to tenth, 1 in 4
// below), the cars it draws from (five places either side of the player, none of
// his team's), the slot it fills (the drawn one, or the first free one when that
// runs already) and the message and news a won draw makes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/random.h"
#include "race/race_finish.h"
#include "race/race_setup.h"
#include "race_fixture.h"
#include "shell/dictionary.h"

using namespace kv;

namespace {

class RivalUpgrades : public RaceWorld {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    signWith(7, 5, 20000);
    ASSERT_TRUE(showRace(1));
    ASSERT_EQ(objRace.Standings.size(), 20);
  }
  // The player at `place` with his team-mate right behind him (in front of him when
  // he is last), every other car in the order it had.
  void placePlayer(int place) {
    RaceStandingEntry me, teamMate;
    List1<RaceStandingEntry> others;
    for (const RaceStandingEntry& e : objRace.Standings) {
      if (e.TeamIndex != theSeason.TeamID) others.push_back(e);
      else (e.DriverIndex == theSeason.DriverNum ? me : teamMate) = e;
    }
    const int n = objRace.Standings.size(), mate = place < n ? place + 1 : place - 1;
    List1<RaceStandingEntry> field;
    for (int i = 1, k = 1; i <= n; ++i) field.push_back(i == place ? me : i == mate ? teamMate : others[k++]);
    objRace.Standings = field;
  }
  void setEveryUpgrade(std::initializer_list<int> slots, double value) {
    for (auto& [id, team] : theTeams[7])
      for (int s : slots) team.Upgrades[s].UpgradeValue = value;
  }
  // The teams of the cars at places from..to that are not the player's, with their number of cars there.
  std::map<int, int> rivalsBetween(int from, int to) {
    std::map<int, int> cars;
    for (int i = from; i <= to; ++i)
      if (objRace.Standings[i].TeamIndex != theSeason.TeamID) ++cars[objRace.Standings[i].TeamIndex];
    return cars;
  }
  // Five standard deviations of a count of `draws` events of chance p.
  static double slack(int draws, double p) { return 5 * std::sqrt(draws * p * (1 - p)) + 1; }
};

TEST_F(RivalUpgrades, OddsFollowThePlayersPlace) {
  const std::pair<int, double> odds[] = {{1, 1.0}, {2, 0.5}, {10, 0.5}, {11, 0.25}, {20, 0.25}};
  constexpr int kDraws = 1200;
  for (const auto& [place, chance] : odds) {
    SCOPED_TRACE("place " + std::to_string(place));
    placePlayer(place);
    pf::rng().seed64(place);
    int won = 0;
    for (int i = 0; i < kDraws; ++i) {
      std::string message;
      setEveryUpgrade({1, 2, 3, 4}, 0);
      const TeamRecord* team = runUpgradeLottery(place, message);
      if (!team) continue;
      ++won;
      EXPECT_NE(team->ID, theSeason.TeamID);
    }
    EXPECT_NEAR(won, kDraws * chance, slack(kDraws, chance));
  }
}

// Every rival car of the window is drawn alike, so a team with both its cars there
// comes up twice as often as one with a single car; nobody outside it comes up.
TEST_F(RivalUpgrades, EveryRivalCarWithinFivePlacesIsDrawnAlike) {
  struct Case {
    int place, from, to;
  };
  const Case cases[] = {{1, 1, 6}, {10, 5, 15}, {20, 15, 20}};
  constexpr int kDraws = 1800;
  for (const Case& c : cases) {
    SCOPED_TRACE("place " + std::to_string(c.place));
    placePlayer(c.place);
    const std::map<int, int> window = rivalsBetween(c.from, c.to);
    int eligible = 0;
    for (const auto& [team, cars] : window) eligible += cars;
    std::map<int, int> drawn;
    int won = 0;
    pf::rng().seed64(100 + c.place);
    for (int i = 0; i < kDraws * 4; ++i) {
      std::string message;
      if (const TeamRecord* team = runUpgradeLottery(c.place, message)) ++drawn[team->ID], ++won;
    }
    for (const auto& [team, count] : drawn) EXPECT_TRUE(window.count(team)) << "team " << team << " is out of reach";
    for (const auto& [team, cars] : window) {
      const double p = double(cars) / eligible;
      EXPECT_NEAR(drawn[team], won * p, slack(won, p)) << "team " << team << " with " << cars << " car(s)";
    }
  }
}

// The drawn slot gets 10; when it runs already the first free slot of 1 to 4 does,
// and when none is free the drawn one starts again at 10.
TEST_F(RivalUpgrades, ARunningSlotGivesWayToTheFirstFreeOne) {
  struct Case {
    const char* what;
    std::initializer_list<int> running;
    double share[4];  // of the wins, how often slot 1 to 4 ends at 10
  };
  const Case cases[] = {
      {"none running", {}, {0.25, 0.25, 0.25, 0.25}},
      {"1 and 3 running", {1, 3}, {0, 0.75, 0, 0.25}},
      {"all running", {1, 2, 3, 4}, {0.25, 0.25, 0.25, 0.25}},
  };
  constexpr int kDraws = 1600;
  placePlayer(1);  // every draw is won
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pf::rng().seed64(7);
    int renewed[4] = {};
    for (int i = 0; i < kDraws; ++i) {
      setEveryUpgrade({1, 2, 3, 4}, 0);
      setEveryUpgrade(c.running, 5);
      std::string message;
      const TeamRecord* team = runUpgradeLottery(1, message);
      ASSERT_NE(team, nullptr);
      int changed = 0;
      for (int s = 1; s <= 4; ++s) {
        const double v = team->Upgrades[s].UpgradeValue;
        if (v == 10) ++renewed[s - 1], ++changed;
        else EXPECT_EQ(v, std::count(c.running.begin(), c.running.end(), s) ? 5 : 0);
      }
      EXPECT_EQ(changed, 1);
    }
    for (int s = 0; s < 4; ++s) EXPECT_NEAR(renewed[s], kDraws * c.share[s], slack(kDraws, c.share[s])) << "slot " << s + 1;
  }
}

// A won draw at the finish: "MenuNews:04" and the upgrade's text for the season
// menu with the upgraded team's car, and the same text queued as news for the
// next race.
TEST_F(RivalUpgrades, AWonDrawIsTheMenusMessageAndNewsOfTheNextRace) {
  const char* const slotNames[] = {"MainMenu:08", "MainMenu:09", "MainMenu:10", "MainMenu:11"};
  setEveryUpgrade({1, 2, 3, 4}, 0);
  placePlayer(1);
  objRace.StartingPos = 1;
  objRace.Laps.Curr = objRace.Laps.Num + 1;
  ASSERT_TRUE(finishRace());
  const TeamRecord* upgraded = nullptr;
  int slot = 0;
  for (auto& [id, team] : theTeams[7])
    for (int s = 1; s <= 4; ++s)
      if (team.Upgrades[s].UpgradeValue == 10) upgraded = &team, slot = s;  // the lottery runs after the wear
  ASSERT_NE(upgraded, nullptr);
  const std::string upgrade = upgraded->TeamName + getText("MainMenu:33") + " " + getText(slotNames[slot - 1]) +
                              " " + getText("MainMenu:34");
  EXPECT_EQ(thePlayer.NewMessageString, getText("MenuNews:04") + "\n" + upgrade);
  EXPECT_EQ(thePlayer.NewMessageCarIndex, upgraded->ImageIndex);
  bool queued = false;
  for (const auto& pending : theSeason.NewsPending) queued = queued || (pending.String == upgrade && pending.Type == newsTypeAdd);
  EXPECT_TRUE(queued);
}

}  // namespace
