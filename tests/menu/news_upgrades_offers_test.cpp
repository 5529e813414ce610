// The pending news and the season menu's strip, the car upgrades' prices and wear,
// and the team offers' thresholds, unlock prices and salary bands.
#include "menu/menu_parts.h"
#include "menu_fixture.h"

namespace {

using namespace kv;

// Feeds the game's global records by hand, calls the menu's own functions and reads the result
// back from the records, the display texts, the log or the database. News moves in a circle:
// addNews fills theSeason.NewsPending, showing the menu moves the items into the ticker, and
// hiding it puts them back in the queue. Upgrade wear and the engineer's timer advance only when a
// test calls their process function, and offers are worked out again on each updateOfferStatus.
// Records and thresholds therefore have to be set before those calls.
class NewsStrip : public MenuWorld {};

std::vector<std::string> tickerTexts() {
  std::vector<std::string> out;
  for (const auto& t : objMainMenu.NewsTicker) out.push_back(t ? t->text() : "<none>");
  return out;
}

TEST_F(NewsStrip, SixthItemIsDroppedAndTheFiveKeepTheirOrder) {
  // Item 1 starts a new strip and 2 to 6 are additions. The queue counts from slot 1 and ends at
  // 5, so n6 finds no place and must not push out n1.
  for (int i = 1; i <= 6; ++i) addNews(i == 1 ? newsTypeNew : newsTypeAdd, "n" + std::to_string(i));
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(theSeason.NewsPending[i].String, "n" + std::to_string(i));
}

TEST_F(NewsStrip, ALaterHeadlineReplacesTheStripAndSurvivesRebuilds) {
  signWith(7, 1);
  addNews(newsTypeNew, "A");
  addNews(newsTypeAdd, "B");
  addNews(newsTypeNew, "C");
  addNews(newsTypeAdd, "D");
  // C is a new headline, so A and B queued before it are discarded and only D, added after it,
  // follows.
  showSeasonMenu();
  const std::string head = " " + getText("MenuNews:04") + ": C";
  const std::vector<std::string> shown = {head, "   |   D", "", "", ""};
  EXPECT_EQ(tickerTexts(), shown);
  auto* first = objMainMenu.NewsTicker[1].get();
  auto* second = objMainMenu.NewsTicker[2].get();
  // A text's x is its centre, so half the width is added or taken away to compare edges: the
  // second item has to begin exactly where the first one ends.
  EXPECT_FLOAT_EQ(second->x - second->contentWidth() / 2, first->x + first->contentWidth() / 2);
  for (int round = 0; round < 2; ++round) {  // no doubled prefixes after hide and show
    hideMainMenu();
    showSeasonMenu();
    EXPECT_EQ(tickerTexts(), shown);
  }
  // While the strip is on show it holds the items and the queue is empty. Hiding hands the bare
  // texts back without heading or separator, which is why the next showing can add them afresh.
  for (const auto& slot : theSeason.NewsPending) EXPECT_EQ(slot.Type, 0);
  hideMainMenu();
  EXPECT_EQ(theSeason.NewsPending[1].Type, newsTypeNew);
  EXPECT_EQ(theSeason.NewsPending[1].String, "C");
  EXPECT_EQ(theSeason.NewsPending[3].Type, 0);  // empty texts are never handed back
}

TEST_F(NewsStrip, AFullStripLeavesAnAdditionWaiting) {
  signWith(7, 1);
  addNews(newsTypeNew, "H");
  // One headline and four additions take all five places of the strip, so "late" below can only
  // wait in the queue.
  for (int i = 1; i <= 4; ++i) addNews(newsTypeAdd, "a" + std::to_string(i));
  showSeasonMenu();
  addNews(newsTypeAdd, "late");
  showNews();
  EXPECT_TRUE(contains(log(), "Too much news"));
  EXPECT_EQ(theSeason.NewsPending[1].String, "late");
  hideMainMenu();  // the waiting addition and four of the five handed-back texts fill the queue
  // Each comparison adds 0 or 1. Six items compete for five slots here, so the count must stop at
  // 5.
  int taken = 0;
  for (const auto& slot : theSeason.NewsPending) taken += slot.Type != 0;
  EXPECT_EQ(taken, 5);
}

class Upgrades : public MenuWorld {};

TEST_F(Upgrades, PricesByKindAndEngineerLevel) {
  // The numbers follow 15000 + 35000 * level for kind 1, and 4, 5.5 and 3.5 times that for kinds 2
  // to 4. Level 2 gives 85000, then 340000, 467500 and 297500.
  struct Case {
    int level;
    long long prices[4];
  } cases[] = {{1, {50000, 200000, 275000, 175000}},
               {2, {85000, 340000, 467500, 297500}},
               {3, {120000, 480000, 660000, 420000}},
               {6, {225000, 900000, 1237500, 787500}}};
  for (const Case& c : cases)
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(upgradePrice(k, c.level), c.prices[k - 1]) << "level " << c.level;
  // Both checked points fit 4 for each level: 4 at level 1 and 20 at level 5.
  EXPECT_EQ(engineerPrice(1), 4);
  EXPECT_EQ(engineerPrice(5), 20);
}

TEST_F(Upgrades, WearReachesExactlyZeroAfterTwiceTheLevelForThePlayerAndFourForOthers) {
  signWith(7, 2);
  const int other = theTeamsByNum[7][1].ID;
  for (int level : {1, 3, 5}) {
    SCOPED_TRACE(level);
    thePlayer.EngineerLevel = level;
    playerTeam().Upgrades[1].UpgradeValue = 10;
    theTeams[7][other].Upgrades[2].UpgradeValue = 10;
    // At level 3 the player's 10 must last six races: still above zero before the sixth and
    // exactly 0.0 after it, with no rounding remainder left, as the comparison allows no
    // tolerance.
    for (int race = 1; race <= 2 * level; ++race) {
      EXPECT_GT(playerTeam().Upgrades[1].UpgradeValue, 0) << "before race " << race;
      processUpgrades();
    }
    EXPECT_EQ(playerTeam().Upgrades[1].UpgradeValue, 0.0);
    // The loop above has worn this upgrade too, by two calls at level 1 and ten at level 5.
    // Filling it again makes the four races count from a full 10.
    theTeams[7][other].Upgrades[2].UpgradeValue = 10;
    for (int race = 1; race <= 4; ++race) processUpgrades();
    EXPECT_EQ(theTeams[7][other].Upgrades[2].UpgradeValue, 0.0);
  }
}

TEST_F(Upgrades, BarsShowTheFillOrTheBuyIconAndTheLevelNeeded) {
  signWith(7, 2);
  thePlayer.EngineerLevel = 2;
  playerTeam().Upgrades[1].UpgradeValue = 5;
  showSeasonMenu();
  const UpgradeBarRecord& aero = objMainMenu.Upgrades[1];
  EXPECT_TRUE(aero.ScaleRect->isVisible);
  EXPECT_FALSE(aero.ButtonImg->isVisible);
  // A full upgrade is 10, so 5 fills half the background's width. The next check compares left
  // edges, since a narrower bar has to move its centre to stay aligned.
  EXPECT_FLOAT_EQ(aero.ScaleRect->width, aero.BgRect->width / 2);
  EXPECT_FLOAT_EQ(aero.ScaleRect->x - aero.ScaleRect->width / 2, aero.BgRect->x - aero.BgRect->width / 2);
  EXPECT_FALSE(objMainMenu.Upgrades[2].ScaleRect->isVisible);
  EXPECT_TRUE(objMainMenu.Upgrades[2].ButtonImg->isVisible);
  // Engineer level 2 is enough for kind 2, so its buy icon shows with no byline; kind 3 stays grey
  // and names the level it needs.
  EXPECT_EQ(text(objMainMenu.Upgrades[2].LabelByline), "");
  EXPECT_TRUE(objMainMenu.Upgrades[3].ButtonImgGrey->isVisible);
  EXPECT_EQ(text(objMainMenu.Upgrades[3].LabelByline), getText("MainMenu:35") + " 4 engineer");
}

TEST_F(Upgrades, AStoredTimedUpgradeCompletesOnTheSeasonMenu) {
  signWith(7, 2);
  showSeasonMenu();
  thePlayer.EngineerUpgradeStart = pf::clock().unixSeconds() - 30;  // level 1: one minute
  processEngineerUpgrade();
  EXPECT_EQ(text(objMainMenu.Engineer.TimeTxt), "30s");
  EXPECT_EQ(thePlayer.EngineerLevel, 1);
  // Thirty seconds are left. At 30 frames a second this makes 31 seconds, one past the end.
  frames(30 * 31);
  processEngineerUpgrade();
  // Completion raises the level, clears the start time so that it cannot complete twice, and
  // writes the new level to the database.
  EXPECT_EQ(thePlayer.EngineerLevel, 2);
  EXPECT_EQ(thePlayer.EngineerUpgradeStart, 0);
  EXPECT_EQ(dbNumber("SELECT EngineerLevel FROM ovPlayer"), 2);
}

class TeamOffers : public MenuWorld {
 protected:
  // Turns a position in the year's team order into the record stored under the team's ID. It
  // returns a reference, so the tests change the live record.
  TeamRecord& team(int year, int n) { return theTeams[year][theTeamsByNum[year][n].ID]; }
  int teamsOf(int year) { return theTeamsByNum[year].size(); }
};

TEST_F(TeamOffers, ThresholdsOpenOffersAndLockedOnesListOnlyTheirRequirements) {
  const int year = 7;
  // Clears every threshold first, so that only those set below can hold an offer back.
  for (int n = 1; n <= teamsOf(year); ++n) {
    TeamRecord& t = team(year, n);
    t.OfferActive = false;
    t.OfferWinCount = t.OfferPodiumCount = t.OfferTenCount = t.OfferTwentyCount = t.OfferPointCount =
        t.OfferSeasonCompleteCount = 0;
  }
  team(year, 1).OfferPodiumCount = 3;
  team(year, 1).OfferSeasonCompleteCount = 1;
  team(year, 2).OfferPointCount = 10;  // met exactly by the totals below
  // This season gives 10 points and 2 podiums. Team 2's 10 points are reached, while team 1 asks
  // for 3 podiums and stays locked; its description lists the thresholds above zero and leaves out
  // the others.
  CompletedSeasonRecord done;
  done.Points = 10;
  done.PodiumCount = 2;
  theSeasonsComp.push_back(done);
  updateOfferStatus(year);
  EXPECT_FALSE(team(year, 1).OfferActive);
  EXPECT_EQ(team(year, 1).OfferDescription, getText("OfferMenu:11") + "\n3 " + getText("OfferMenu:13") + "\n1 " +
                                                getText("OfferMenu:17"));
  EXPECT_TRUE(team(year, 2).OfferActive);
  EXPECT_TRUE(team(year, teamsOf(year)).OfferActive);  // all thresholds 0
  EXPECT_TRUE(contains(team(year, 2).OfferDescription, getText("OfferMenu:19") + ": $"));
}

TEST_F(TeamOffers, UnlockPricesFollowTeamOrder) {
  for (int year : {1, 7}) {
    const int n = teamsOf(year);
    for (int k = 1; k <= n; ++k) team(year, k).OfferActive = false, team(year, k).OfferSeasonCompleteCount = 9;
    updateOfferStatus(year);
    // The first team costs 5 for each team of the year and the last one 5, so the price depends on
    // how many teams there are: 11 give 55, 10 give 50.
    EXPECT_EQ(team(year, 1).OfferUnlockPrice, n * 5) << "year " << year;
    EXPECT_EQ(team(year, n).OfferUnlockPrice, 5);
  }
  EXPECT_EQ(teamsOf(1), 11);
  EXPECT_EQ(team(1, 1).OfferUnlockPrice, 55);
  EXPECT_EQ(teamsOf(7), 10);
  EXPECT_EQ(team(7, 1).OfferUnlockPrice, 50);
}

TEST_F(TeamOffers, SalariesAreWholeThousandsInTheirTeamsBand) {
  const int year = 1;
  for (int k = 1; k <= teamsOf(year); ++k) team(year, k).OfferActive = true;
  // Lowest salary in thousands by team number; entry 0 is a filler because teams count from 1.
  // Team 1 may draw 45000 to 50000, team 11 8000 to 13000.
  const int low[12] = {0, 45, 25, 18, 15, 13, 11, 10, 10, 9, 9, 8};
  std::set<int> seenFirst;
  // The salary is drawn anew on each update. With six equally likely values, 200 draws make it
  // practically certain that none is missed in the count at the end.
  for (int draw = 0; draw < 200; ++draw) {
    updateOfferStatus(year);
    for (int n = 1; n <= 11; ++n) {
      const int s = team(year, n).OfferSalary;
      ASSERT_EQ(s % 1000, 0);
      ASSERT_GE(s, low[n] * 1000) << "team " << n;
      ASSERT_LE(s, (low[n] + 5) * 1000) << "team " << n;
    }
    seenFirst.insert(team(year, 1).OfferSalary);
  }
  EXPECT_EQ(seenFirst.size(), 6u);  // every value of the band comes up
}

}  // namespace
