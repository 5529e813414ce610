// The menu's life cycle and its screens: the prompts on showing (what's new before
// the language, the first season's hints, the notification offer, the mailbox),
// the faces of the top menu, the offer list and accepting an offer, the season
// menu's next race, and the hand-over to the race that runs once.
#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "menu_fixture.h"
#include "race/standings.h"
#include "shell/game_state.h"

namespace {

using namespace kv;

class MenuLife : public MenuWorld {
 protected:
  void showTop() {
    myGameStatus = gameStatusMainMenuTop;
    showMainMenu();
  }
  static int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(MenuLife, WhatsNewComesBeforeTheLanguageAndTheLanguageRebuildsTheMenu) {
  userAckVersion = false;
  ASSERT_EQ(thePlayer.Language, "x");
  showTop();
  EXPECT_EQ(dialog().OKType, menuDialogTypeUpgrade);
  EXPECT_TRUE(contains(text(dialog().MessageTxt), " v" + versionString));
  ASSERT_TRUE(tap("ButtonOK"));
  frames(2);
  EXPECT_TRUE(userAckVersion);
  EXPECT_EQ(dbNumber("SELECT UserAck FROM ovVersion WHERE VersionString = '" + versionString + "'"), 1);
  ASSERT_TRUE(dialogOpen());  // the follow-up question stays open
  EXPECT_EQ(dialog().OKType, menuDialogTypeLanguage);
  EXPECT_EQ(dialog().LanguageSelection, 1);
  ASSERT_TRUE(tap("Languagede"));
  EXPECT_EQ(text(dialog().HeadingTxt), ovDictionary.getText("MenuDialog:38"));
  EXPECT_EQ(ovDictionary.currentLanguage(), "de");
  const auto oldTop = objMainMenu.TopMenuGroup;
  ASSERT_TRUE(tap("ButtonOK"));
  EXPECT_EQ(thePlayer.Language, "de");
  EXPECT_FALSE(oldTop);  // rebuilt
  EXPECT_EQ(text(objMainMenu.WelcomeText), getText("TopMenu:01"));
  EXPECT_EQ(theTyreTypes[9].Name, theTyreTypes[2].Name);
  EXPECT_EQ(theTyreTypes[2].Name, getText("Tyre:02"));
  EXPECT_EQ(selectRows("SELECT Language FROM ovPlayer")[0].text("Language"), "de");
  frames(2);
  EXPECT_FALSE(dialogOpen());
}

// On a desktop's first start the language its locale names is preselected, by the
// locale's ISO code (Japanese is "ja" there); one the game does not have leaves the
// first language, English, as does no locale at all.
TEST_F(MenuLife, ADesktopsFirstStartPreselectsTheLanguageItsLocaleNames) {
  struct Case {
    const char* lang;  // LANG, or none
    const char* code;
    int position;  // in the language list: en, de, pt, es, tr, pl, it, jp, fr
  } cases[] = {{"de_DE.UTF-8", "de", 2}, {"pt_BR.UTF-8", "pt", 3}, {"ja_JP.UTF-8", "jp", 8},
               {"tr_TR.UTF-8", "tr", 5}, {"sv_SE.UTF-8", "en", 1}, {nullptr, "en", 1}};
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(var);
  device = computeDeviceFlags("Desktop", 640, 960, "device");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang ? c.lang : "no locale");
    if (c.lang) ::setenv("LANG", c.lang, 1);
    else ::unsetenv("LANG");
    thePlayer.Language = "x";
    ovDictionary.setCurrentLanguage("fr");
    showTop();
    ASSERT_TRUE(dialogOpen());
    ASSERT_EQ(dialog().OKType, menuDialogTypeLanguage);
    EXPECT_EQ(dialog().LanguageSelection, c.position);
    EXPECT_EQ(ovDictionary.currentLanguage(), c.code);
    hideMainMenu();
    frames(2);
  }
  ::unsetenv("LANG");
}

TEST_F(MenuLife, ChoosingTurkishLeavesOnlyItsNationalNewsSource) {
  showTop();
  ASSERT_TRUE(tap("Languagetr"));
  ASSERT_TRUE(tap("ButtonOK"));
  for (int i = 1; i <= theNews.Source.size(); ++i) {
    EXPECT_EQ(theNews.Source[i].Active, i == 4) << i;
    EXPECT_EQ(dbNumber("SELECT Active FROM ovNewsSource WHERE NewsSourceID = " + std::to_string(theNews.Source[i].ID)),
              i == 4 ? 1 : 0);
  }
}

TEST_F(MenuLife, FirstSeasonHintsNotificationOfferAndMailbox) {
  signWith(7, 4);
  struct Case {
    bool apple, android;
    int raceIndex;
    int offered;
    std::string message;  // "" = no dialog
  } cases[] = {
      {false, false, 2, 0, getText("MenuDialog:21")},
      {false, false, 3, 0, ""},
      {false, false, 4, 0, getText("MenuDialog:22")},
      {true, false, 2, 0, getText("MenuDialog:41")},  // the offer wins over the hint
      {true, false, 2, 1, getText("MenuDialog:21")},
      {false, true, 3, 0, ""},  // Android marks it offered and asks nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message + " at race " + std::to_string(c.raceIndex));
    device = DeviceFlags{};
    device.isApple = c.apple;
    device.isAndroid = c.android;
    thePlayer.NotificationOffered = c.offered;
    theSeason.RaceIndex = c.raceIndex;
    showSeasonMenu();
    frames(1);
    EXPECT_EQ(dialogOpen(), !c.message.empty());
    if (!c.message.empty()) {
      EXPECT_EQ(text(dialog().MessageTxt), c.message);
    }
    EXPECT_TRUE(thePlayer.NewMessageString.empty());
    if (c.android) {
      EXPECT_EQ(dbNumber("SELECT NotificationOffered FROM ovPlayer"), 1);
    }
    hideMenuDialog();
  }
  // OK on the offer registers the player for notifications.
  device = DeviceFlags{};
  device.isApple = true;
  thePlayer.NotificationOffered = 0;
  showSeasonMenu();
  ASSERT_EQ(dialog().myID, -1);
  ASSERT_TRUE(tap("ButtonOK"));
  EXPECT_EQ(thePlayer.NotificationOffered, 1);
  EXPECT_FALSE(pf::serviceCallsOf("push").empty());
  // A race-end message with a rival's car.
  device = DeviceFlags{};
  theSeason.RaceIndex = 5;
  thePlayer.NewMessageString = "news";
  thePlayer.NewMessageCarIndex = theTeams[7][theTeamsByNum[7][1].ID].ImageIndex;
  showSeasonMenu();
  EXPECT_TRUE(dialog().CarSprite[7]->isVisible);
  ASSERT_TRUE(tap("ButtonOK"));
  EXPECT_EQ(thePlayer.NewMessageCarIndex, 0);
}

TEST_F(MenuLife, TopMenuFacesFollowTheSeasonsOnRecord) {
  thePlayer.Language = "en";  // chosen already: no language question over the faces
  showTop();  // a fresh player: the welcome face
  EXPECT_TRUE(objMainMenu.NewUser);
  EXPECT_TRUE(visible(objMainMenu.WelcomeScreenGroup));
  EXPECT_FALSE(visible(objMainMenu.ContinueScreenGroup));

  signWith(7, 2);
  theSeason.RaceIndex = 7;
  saveSeason();
  showTop();
  EXPECT_TRUE(visible(objMainMenu.MenuButtonContinue));
  EXPECT_TRUE(objMainMenu.WarnUser);
  const std::string summary = text(objMainMenu.ContinueRaceName);
  const auto line2 = summary.substr(summary.find('\n') + 1, summary.rfind('\n') - summary.find('\n') - 1);
  EXPECT_EQ(line2.rfind(getText("TopMenu:19") + " 7 - ", 0), 0u) << line2;
  EXPECT_FALSE(contains(line2, "Country:"));  // the alternate name came from the dictionary

  ASSERT_TRUE(tap("MenuButtonNew"));  // an unfinished season: asks first
  EXPECT_EQ(dialog().OKType, menuDialogTypeNewSeason);
  ASSERT_TRUE(tap("ButtonCancel"));
  EXPECT_EQ(myGameStatus, gameStatusMainMenuTop);
  ASSERT_TRUE(tap("MenuButtonNew"));
  ASSERT_TRUE(tap("ButtonOK"));  // confirmed: the offer list, the season untouched
  EXPECT_EQ(myGameStatus, gameStatusMainMenuOffer);
  EXPECT_TRUE(visible(objMainMenu.OfferMenuGroup));
  EXPECT_EQ(dbNumber("SELECT COUNT(*) FROM ovSeason WHERE Complete = 0"), 1);
  showTop();

  theSeason = SeasonRecord{};
  ASSERT_TRUE(tap("MenuButtonContinue"));  // loads the season and queues its headline
  EXPECT_EQ(myGameStatus, gameStatusMainMenu);
  EXPECT_EQ(theSeason.RaceIndex, 7);
  EXPECT_TRUE(contains(text(objMainMenu.NewsTicker[1]), getText("MenuNews:01") + " " + theRaces[7][7].Name));
  EXPECT_EQ(text(objMainMenu.Race.ArrowControlDisplayTxt), theRaces[7][7].CountryAlternate);
  for (int k = 1; k <= 22; ++k) {
    const bool inCalendar = k <= theRaces[7].size();
    EXPECT_EQ(objMainMenu.RaceCircle[k]->isVisible, inCalendar) << k;
    if (inCalendar) {
      EXPECT_EQ(objMainMenu.RaceCircle[k]->fill, k <= 7 ? (pf::Color{70, 70, 70, 255}) : (pf::Color{210, 210, 210, 255}));
    }
  }
}

// The game network's status square: green (0, 255, 0) while signed in, grey while
// not, and after a sign-in answer green or, when it failed, black.
TEST_F(MenuLife, GameNetworkSquareShowsTheSignIn) {
  const pf::Color green{0, 255, 0, 255}, grey{150, 150, 150, 255}, black{0, 0, 0, 255};
  thePlayer.Language = "en";
  for (bool signedIn : {true, false}) {
    loggedIntoGN = signedIn;
    showTop();
    EXPECT_EQ(objMainMenu.GameNetworkStatus->fill, signedIn ? green : grey);
  }
  showGameNetworkSignIn(true);
  EXPECT_EQ(objMainMenu.GameNetworkStatus->fill, green);
  showGameNetworkSignIn(false);
  EXPECT_EQ(objMainMenu.GameNetworkStatus->fill, black);
}

TEST_F(MenuLife, HistoryFaceShowsOneCardPerCompletedSeason) {
  execSilent("UPDATE ovPlayer SET HasSeenIntro = 1;");
  thePlayer.HasSeenIntro = 1;
  for (int i = 1; i <= 3; ++i) {
    CompletedSeasonRecord s;
    s.SeasonID = i;
    s.YearID = 7;
    s.TeamID = theTeamsByNum[7][i].ID;
    s.TeamName = "Team " + std::to_string(i);
    s.Placing = 20 + i;
    theSeasonsComp.push_back(s);
  }
  showTop();
  showTop();  // built twice: one strip
  int views = 0;
  pf::forEachObject(*objMainMenu.ContinueScreenGroup.get(), [&views](pf::DisplayObject& o) {
    if (o.name == "SeasonHistoryScroller") ++views;
  });
  EXPECT_EQ(views, 1);
  EXPECT_FALSE(objMainMenu.NewUser);
  EXPECT_EQ(text(objMainMenu.SeasonHistoryTxt), getText("TopMenu:17") + " (3)");
  std::vector<std::string> placings;
  pf::forEachObject(*objMainMenu.HistoryScrollView->content(), [&placings](pf::DisplayObject& o) {
    if (auto* t = dynamic_cast<pf::TextObject*>(&o); t && contains(t->text(), "2") && t->text().size() == 4)
      placings.push_back(t->text());
  });
  EXPECT_EQ(placings, (std::vector<std::string>{"23rd", "22nd", "21st"}));  // newest first
}

TEST_F(MenuLife, OfferListRowsAndAcceptingAnOffer) {
  myGameStatus = gameStatusMainMenuOffer;
  showMainMenu();
  const int year = 7, teams = theTeamsByNum[year].size();
  ASSERT_EQ(teams, 10);
  EXPECT_TRUE(objMainMenu.NewUser);
  EXPECT_FALSE(objMainMenu.OfferDisplay[11].BgRect->isVisible);  // ten teams, ten rows
  EXPECT_EQ(text(objMainMenu.OfferDisplay[1].NameTxt), theTeams[year][theTeamsByNum[year][teams].ID].TeamName);
  EXPECT_EQ(text(objMainMenu.OfferDisplay[teams].NameTxt), theTeams[year][theTeamsByNum[year][1].ID].TeamName);
  ASSERT_TRUE(objMainMenu.OfferDisplay[1].AcceptActive);
  const int team = objMainMenu.OfferDisplay[1].AcceptTeamID;
  const long long perRace = theTeams[year][team].OfferSalary;
  ASSERT_TRUE(tap("AcceptButton1"));
  EXPECT_EQ(myGameStatus, gameStatusMainMenu);
  EXPECT_GT(theSeason.ID, 0);
  EXPECT_EQ(theSeason.Salary, perRace * theRaces[year].size());
  EXPECT_EQ(thePlayer.Team, team);
  EXPECT_EQ(dbNumber("SELECT Salary FROM ovSeason WHERE SeasonID = " + std::to_string(theSeason.ID)),
            perRace * theRaces[year].size());
  EXPECT_TRUE(contains(text(objMainMenu.NewsTicker[1]), getText("OfferMenu:04") + thePlayer.Name));
  EXPECT_EQ(text(objMainMenu.NewsTicker[2]), "   |   " + getText("OfferMenu:06") + theRaces[year][1].Name + ", " +
                                                 theRaces[year][1].Country + getText("OfferMenu:07"));
  EXPECT_EQ(text(objMainMenu.TeamLabelTxt), theTeams[year][team].TeamName + " - 2019");
}

TEST_F(MenuLife, AnUnlockBeforeAnySeasonStoresTheBuxAndTheOffer) {
  thePlayer.Bux = 30;
  const int year = 7, teams = theTeamsByNum[year].size();
  TeamRecord& last = theTeams[year][theTeamsByNum[year][teams].ID];
  last.OfferActive = false;
  last.OfferWinCount = 3;
  myGameStatus = gameStatusMainMenuOffer;
  showMainMenu();
  ASSERT_TRUE(tap("UnlockButton1"));
  EXPECT_TRUE(contains(text(dialog().MessageTxt), last.TeamName));
  ASSERT_TRUE(tap("ButtonBuy"));
  EXPECT_EQ(thePlayer.Bux, 25);
  EXPECT_EQ(dbNumber("SELECT Bux FROM ovPlayer"), 25);
  EXPECT_EQ(dbNumber("SELECT OfferActive FROM ovTeamYear WHERE YearID = 7 AND TeamID = " + std::to_string(last.ID)), 1);
  EXPECT_EQ(dbNumber("SELECT COUNT(*) FROM ovSeason"), 0);
  EXPECT_TRUE(objMainMenu.OfferDisplay[1].AcceptActive);
}

TEST_F(MenuLife, TheStartArrowHandsOverOnceHoweverOftenItIsTapped) {
  signWith(7, 5);
  theSeason.RaceIndex = 3;
  showSeasonMenu();
  log();
  ASSERT_TRUE(pf::tapOn("RaceButton"));
  ASSERT_TRUE(pf::tapOn("RaceButton"));  // within the 100 ms
  EXPECT_TRUE(loaderGroup ? loaderGroup->isVisible : true);
  frames(5);
  pf::tapOn("RaceButton");  // the menu is gone: nothing there to tap
  frames(5);
  const std::string text = log();
  EXPECT_EQ(count(text, "###### levelLoader() RACE ######"), 1);
  EXPECT_FALSE(groupMainMenu);
  EXPECT_FALSE(objMainMenu.TopMenuGroup);
  EXPECT_EQ(myGameStatus, gameStatusRace);
  EXPECT_TRUE(pf::isFading(sndChannelBgMusic) || pf::getVolume(sndChannelBgMusic) == 0);
}

// The test drive asked for, then skipped before its loader runs: the skip wins, the
// test drive never starts and the music fade is given back.
TEST_F(MenuLife, SkippingWithinTheTestDrivesHandOverCallsItOff) {
  thePlayer.Language = "en";
  thePlayer.HasSeenIntro = 0;
  userAckVersion = true;
  showTop();
  ASSERT_TRUE(tap("FirstTimeContinueButton"));
  ASSERT_TRUE(pf::tapOn("DriverTestButton"));
  ASSERT_TRUE(handOverPending());
  ASSERT_TRUE(pf::tapOn("DriverTestSkipButton"));
  frames(10);
  EXPECT_FALSE(handOverPending());
  EXPECT_EQ(myGameStatus, gameStatusMainMenuOffer);
  EXPECT_TRUE(visible(objMainMenu.OfferMenuGroup));
  EXPECT_FALSE(loaderGroup && loaderGroup->isVisible);
  EXPECT_FALSE(pf::isFading(sndChannelBgMusic));
}

TEST_F(MenuLife, ACompleteSeasonOffersNoRace) {
  signWith(7, 5);
  theSeason.RaceIndex = theRaces[7].size() + 1;
  theSeason.Complete = 1;
  showSeasonMenu();
  hideMenuDialog();
  EXPECT_EQ(text(objMainMenu.Race.ArrowControlDisplayTxt), getText("TopMenu:21"));
  EXPECT_FLOAT_EQ(objMainMenu.RaceButton->alpha, 0.3f);
  ASSERT_TRUE(tap("RaceButton"));
  frames(5);
  EXPECT_EQ(myGameStatus, gameStatusMainMenu);
  EXPECT_TRUE(groupMainMenu);
  for (const auto& c : objMainMenu.RaceCircle) EXPECT_EQ(c->fill, (pf::Color{150, 150, 150, 255}));
}

TEST_F(MenuLife, AfterTheLastRaceANewSeasonStartsFromTheHistoryFace) {
  thePlayer.Language = "en";
  thePlayer.HasSeenIntro = 1;
  signWith(7, 5);
  const int oldSeason = theSeason.ID;
  theSeason.RaceIndex = theRaces[7].size() + 1;
  theSeason.Complete = 1;
  ASSERT_TRUE(saveSeason());
  ASSERT_EQ(theSeasonsComp.size(), 1);
  showTop();
  EXPECT_FALSE(objMainMenu.WarnUser);
  EXPECT_TRUE(objMainMenu.HistoryScrollView);
  ASSERT_TRUE(tap("MenuButtonNew"));  // nothing to lose: straight to the offers
  EXPECT_EQ(myGameStatus, gameStatusMainMenuOffer);
  ASSERT_TRUE(tap("AcceptButton1"));
  EXPECT_NE(theSeason.ID, oldSeason);
  EXPECT_EQ(theSeason.RaceIndex, 1);
  EXPECT_EQ(theSeason.Complete, 0);
  EXPECT_TRUE(objMainMenu.RaceButtonActive);
  EXPECT_EQ(dbNumber("SELECT COUNT(*) FROM ovSeason WHERE Complete = 1"), 1);
  EXPECT_EQ(dbNumber("SELECT COUNT(*) FROM ovSeason WHERE Complete = 0"), 1);
}

TEST_F(MenuLife, ChampionshipHeadingTogglesTheTables) {
  signWith(7, 5);
  theSeason.RaceIndex = 3;
  showSeasonMenu();
  EXPECT_EQ(text(objMainMenu.WorldChampsLabelTxt), getText("MainMenu:07") + ":");
  EXPECT_TRUE(contains(text(objMainMenu.WorldChampsValueTxt), " " + getText("MainMenu:30") + " 20"));
  ASSERT_TRUE(tap("WorldChampsLabel"));
  EXPECT_EQ(text(objMainMenu.WorldChampsLabelTxt), getText("MainMenu:32"));
  EXPECT_EQ(text(objMainMenu.WorldChampsValueTxt), "");
  EXPECT_TRUE(objMainMenu.WorldChampsScrollManu->isVisible);
  showSeasonMenu();  // a refresh keeps the constructors' table
  EXPECT_EQ(text(objMainMenu.WorldChampsValueTxt), "");
  ASSERT_TRUE(tap("WorldChampsLabel"));
  EXPECT_EQ(text(objMainMenu.WorldChampsLabelTxt), getText("MainMenu:07"));
  EXPECT_TRUE(objMainMenu.WorldChampsScrollDriver->isVisible);
}

// The season menu's two tables after a refresh: the player by his surname (a name
// without a blank whole), his rows white on dark grey (102, 102, 102) and the
// others black on light grey (161, 161, 161); a team's info titled with its name and
// "MenuDialog:25", one line per upgrade or "No innovation", and its upgrade count.
TEST_F(MenuLife, ChampionshipTablesShowTheirRowsAsTheGameDescribesThem) {
  const pf::Color mineGrey{102, 102, 102, 255}, otherGrey{161, 161, 161, 255};
  const pf::Color white{255, 255, 255, 255}, black{0, 0, 0, 255};
  for (const char* name : {"Ann O'Hara", "Ostrevan"}) {
    SCOPED_TRACE(name);
    thePlayer.Name = name;
    signWith(7, 5);
    for (int k = 1; k <= 4; ++k) playerTeam().Upgrades[k].UpgradeValue = 5;
    showSeasonMenu();
    const int me = playerStanding(standingTypeDriver);
    ASSERT_GT(me, 0);
    const ChampsRow& mine = objMainMenu.WorldChampsDisplay[me];
    EXPECT_EQ(text(mine.NameTxt), std::string(name) == "Ostrevan" ? "Ostrevan" : "O'Hara");
    const ChampsRow& other = objMainMenu.WorldChampsDisplay[me == 1 ? 2 : 1];
    EXPECT_EQ(mine.BgRect->fill, mineGrey);
    EXPECT_EQ(mine.NameTxt->fill, white);
    EXPECT_EQ(mine.PointsTxt->fill, white);
    EXPECT_EQ(other.BgRect->fill, otherGrey);
    EXPECT_EQ(other.NameTxt->fill, black);
    EXPECT_FLOAT_EQ(mine.BgRect->alpha, 1.0f);
    // Both tables open at their top, also when the player left them scrolled down.
    for (pf::ScrollView* table : {objMainMenu.WorldChampsScrollDriver.get(), objMainMenu.WorldChampsScrollManu.get()}) {
      table->scrollToPosition(std::nullopt, table->minContentPosition().y, 0);
      ASSERT_LT(table->getContentPosition().y, 0);
    }
    showSeasonMenu();
    EXPECT_FLOAT_EQ(objMainMenu.WorldChampsScrollDriver->getContentPosition().y, 0);
    EXPECT_FLOAT_EQ(objMainMenu.WorldChampsScrollManu->getContentPosition().y, 0);

    bool sawBare = false;
    for (const ChampsRow& row : objMainMenu.WorldChampsDisplayManu) {
      if (row.TeamID == 0) continue;
      const TeamRecord& team = theTeams[7][row.TeamID];
      EXPECT_EQ(row.teamInfoTitle, team.TeamName + " " + getText("MenuDialog:25"));
      if (row.TeamID == theSeason.TeamID) {
        EXPECT_EQ(row.teamInfoString, "\n" + getText("MainMenu:08") + "\n" + getText("MainMenu:09") + "\n" +
                                          getText("MainMenu:10") + "\n" + getText("MainMenu:11"));
        EXPECT_EQ(text(row.UpgradeCount), "4");
        EXPECT_TRUE(row.UpgradeIndicator->isVisible);
        EXPECT_EQ(row.BgRect->fill, mineGrey);
        EXPECT_EQ(row.NameTxt->fill, white);
      } else {
        EXPECT_EQ(row.BgRect->fill, otherGrey);
        bool any = false;
        for (int k = 1; k <= 4; ++k) any = any || team.Upgrades[k].UpgradeValue > 0;
        if (!any) {
          sawBare = true;
          EXPECT_EQ(row.teamInfoString, "\nNo innovation");
          EXPECT_FALSE(row.UpgradeIndicator->isVisible);
          EXPECT_EQ(text(row.UpgradeCount), "");
        }
      }
    }
    EXPECT_TRUE(sawBare);
    hideMainMenu();
  }
}

}  // namespace
