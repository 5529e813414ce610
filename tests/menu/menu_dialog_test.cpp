// The menu dialog: the fifteen kinds opened one after another, and the purchases
// made through it (validity at exact prices, fuel slots, the Bux trade, Cancel,
// engineer levels, upgrades, the offer unlock and a store that fails).
#include "menu/menu_parts.h"
#include "menu_fixture.h"

namespace {

using namespace kv;

// Drives the dialog by tapping named controls, then compares the record in memory, the redrawn
// texts and the stored row. It starts from the season menu of a signed player in year 7 with no
// dialog open. tap() runs one frame after the press, so a close timed by OK, Buy or Cancel has
// happened by the next check. Cash, Bux and levels are set in memory only and reach the database
// when a purchase saves, so a stored value shows whether a save ran.
class MenuDialog : public SeasonMenuWorld {
 protected:
  // Reads the object's own flag, not whether its parents show, and counts a missing object as
  // hidden.
  static bool shown(const pf::Ref<pf::RectObject>& r) { return r && r->isVisible; }
  static std::string label(const pf::Ref<pf::TextObject>& t) { return t ? t->text() : ""; }
  // Opens a purchase through its season-menu control.
  void open(const std::string& control) {
    // A failed ASSERT leaves this helper only; the test that called it goes on.
    ASSERT_TRUE(tap(control)) << control;
    ASSERT_TRUE(dialogOpen()) << control;
  }
};

// The kinds are opened without closing the one before, so each must undo its predecessor's pane
// height, button places, labels and form group.
TEST_F(MenuDialog, EveryKindOpensWithItsOwnPaneButtonsAndLabels) {
  struct Kind {
    int type;
    std::string heading;
    // Expected pane height; 250 is the plain layout, larger values make room for a form or a
    // longer text.
    float pane;
    bool ok, cancel, buy;
    // Compared only when the button is shown; "" stands for a button this kind does not have.
    std::string okLabel, cancelLabel;
  } kinds[] = {
      {menuDialogTypeInfo, getText("MenuDialog:23"), 250, true, false, false, "OK", ""},
      {menuDialogTypeSettings, getText("MenuDialog:28"), 460, true, false, false, "OK", ""},
      {menuDialogTypeUpgrades, getText("MenuDialog:25"), 250, false, true, true, "", getText("MainMenu:29")},
      {menuDialogTypeEngineer, getText("MenuDialog:26"), 250, false, true, true, "", getText("MainMenu:29")},
      {menuDialogTypeUpgrade, getText("MenuDialog:24"), 400, true, false, false, "OK", ""},
      {menuDialogTypeFuel, getText("MenuDialog:27"), 250, false, true, true, "", getText("MainMenu:29")},
      {menuDialogTypeEditor, getText("MenuDialog:30"), 430, true, false, false, getText("MenuDialog:29"), ""},
      {menuDialogTypeBuxTrade, getText("MenuDialog:36"), 250, false, true, true, "", getText("MainMenu:29")},
      {menuDialogTypeNewsSettings, getText("RealNews:04"), 430, true, false, false, "OK", ""},
      {menuDialogTypeOffer, getText("MenuDialog:37"), 250, false, true, true, "", getText("MainMenu:29")},
      {menuDialogTypeNewSeason, getText("TopMenu:06"), 250, true, true, false, "OK", getText("MainMenu:29")},
      {menuDialogTypeCashTrade, getText("MainMenu:02"), 250, false, true, true, "", getText("MainMenu:29")},
      {menuDialogTypeQual, "Qualifying", 250, true, true, false, "Qualifying", "Skip to race"},
      {menuDialogTypeLanguage, getText("MenuDialog:38"), 430, true, false, false, "OK", ""},
      {menuDialogTypeBackup, "Backup", 250, true, true, false, "OK", "Cancel"},
      {menuDialogTypeSettings, getText("MenuDialog:28"), 460, true, false, false, "OK", ""},  // again: same layout
  };
  MenuDialogRecord& d = dialog();
  // The button row of a plain pane: half of 250 below the centre, less 20.
  const float rowY = d.yCenter + 125 - 20;
  for (const Kind& k : kinds) {
    SCOPED_TRACE("kind " + std::to_string(k.type));
    showMenuDialog(k.type, "message", 0);
    ASSERT_TRUE(dialogOpen());
    EXPECT_EQ(d.OKType, k.type);
    EXPECT_EQ(label(d.HeadingTxt), k.heading);
    EXPECT_FLOAT_EQ(d.DialogPane->height, k.pane);
    EXPECT_EQ(shown(d.ButtonOK), k.ok);
    EXPECT_EQ(shown(d.ButtonCancel), k.cancel);
    EXPECT_EQ(shown(d.ButtonBuy), k.buy);
    // Cancel comes with either OK or Buy in every row of the table, so the dividing line is due
    // exactly when there are two buttons.
    EXPECT_EQ(shown(d.ButtonLineVert), k.cancel);
    if (k.ok) {
      EXPECT_EQ(label(d.ButtonOKTxt), k.okLabel);
      // Half the extra height. The settings pane of 460 gives 105, so OK sits at yCenter + 210,
      // again 20 short of half the pane.
      const float offset = (k.pane - 250) / 2;
      EXPECT_FLOAT_EQ(d.ButtonOK->y, rowY + offset);  // the enlarged layouts move OK down
      // OK takes the right-hand place beside Cancel and the middle when it stands alone.
      EXPECT_FLOAT_EQ(d.ButtonOK->x, k.cancel ? d.xRight : d.xCenter);
    }
    if (k.cancel) {
      EXPECT_EQ(label(d.ButtonCancelTxt), k.cancelLabel);
    }
    if (k.buy) {
      EXPECT_EQ(label(d.ButtonBuyTxt), getText("MainMenu:16"));
    }
    // At most one of the four form groups may show; a group left over from the previous kind fails
    // here.
    EXPECT_EQ(d.LanguageGroup->isVisible, k.type == menuDialogTypeLanguage);
    EXPECT_EQ(d.NewsSettingsGroup->isVisible, k.type == menuDialogTypeNewsSettings);
    EXPECT_EQ(d.EditorGroup->isVisible, k.type == menuDialogTypeEditor);
    EXPECT_EQ(d.SettingsGroup->isVisible, k.type == menuDialogTypeSettings);
    // These four kinds fill the pane with their own form, so the text passed in must not appear.
    const bool formClearsMessage = k.type == menuDialogTypeLanguage || k.type == menuDialogTypeNewsSettings ||
                                   k.type == menuDialogTypeEditor || k.type == menuDialogTypeSettings;
    EXPECT_EQ(label(d.MessageTxt), formClearsMessage ? "" : "message");
  }
}

TEST_F(MenuDialog, ATapAfterOkReachesNothingBeneathAndAnInfoCarShowsItsYearsSheet) {
  thePlayer.NewMessageCarIndex = 65;  // a 2019 car
  showMenuDialog(menuDialogTypeInfo, "hello", 0);
  EXPECT_TRUE(dialog().CarSprite[7]->isVisible);
  EXPECT_EQ(dialog().CarSprite[7]->sequence(), "65");
  const float fuelX = 290, fuelY = 330;
  // pf::tapOn rather than tap(): no frame runs, so the closing dialog is still there for the next
  // tap.
  EXPECT_TRUE(pf::tapOn("ButtonOK"));
  EXPECT_EQ(thePlayer.NewMessageCarIndex, 0);
  EXPECT_FALSE(dialog().CarSprite[7]->isVisible);
  pf::injectTap(fuelX, fuelY);  // the same moment: the dialog still swallows it
  // Had the tap got through and opened a purchase, the kind would have changed.
  EXPECT_EQ(dialog().OKType, menuDialogTypeInfo);
  frames(1);
  EXPECT_FALSE(dialogOpen());
}

TEST_F(MenuDialog, FuelBoostAtExactlyItsPriceFillsTheLastSlot) {
  // Exactly the price of one boost, so a check for more than the price would refuse it.
  thePlayer.Cash = 200000;
  theSeason.FuelBoost[1].Status = 1;
  open("FuelBoostButton");
  EXPECT_TRUE(dialog().BuyValid);
  ASSERT_TRUE(tap("ButtonBuy"));
  EXPECT_EQ(thePlayer.Cash, 0);
  EXPECT_EQ(theSeason.FuelBoost[2].Status, 1);
  EXPECT_FALSE(dialogOpen());
  EXPECT_FLOAT_EQ(objMainMenu.FuelBoost[2].Image->alpha, 1.0f);
  EXPECT_EQ(dbNumber("SELECT Cash FROM ovPlayer"), 0);
  // Slot 1 was filled in memory only, yet 2 is stored: the save counts both slots as they stand.
  EXPECT_EQ(dbNumber("SELECT FuelBoostCount FROM ovSeason WHERE SeasonID = " + std::to_string(theSeason.ID)), 2);
}

// The offer says what Buy does: one boost, of the two a player can hold.
TEST_F(MenuDialog, TheFuelOfferSellsOneBoost) {
  // The expected message is spelled out in English below, so the language is fixed before the
  // dialog is built.
  ovDictionary.setCurrentLanguage("en");
  thePlayer.Cash = 1'000'000;
  open("FuelBoostButton");
  EXPECT_EQ(label(dialog().MessageTxt),
            "Buy one fuel boost? It adds 10 litres to your car during a race. You can hold two at a time.\n$200,000");
  ASSERT_TRUE(tap("ButtonBuy"));
  EXPECT_EQ(theSeason.FuelBoost[1].Status, 1);
  EXPECT_EQ(theSeason.FuelBoost[2].Status, 0);
  EXPECT_EQ(thePlayer.Cash, 800'000);
}

TEST_F(MenuDialog, ARefusedBuyOnlyClicksAndKeepsTheDialogOpen) {
  // Enough for 25 boosts, so only the two full slots can be the reason for the refusal.
  thePlayer.Cash = 5'000'000;
  theSeason.FuelBoost[1].Status = theSeason.FuelBoost[2].Status = 1;
  open("FuelBoostButton");
  EXPECT_FALSE(dialog().BuyValid);
  EXPECT_EQ(dialog().ButtonBuyTxt->fill, (pf::Color{110, 110, 110, 255}));  // greyed
  ASSERT_TRUE(tap("ButtonBuy"));
  EXPECT_TRUE(dialogOpen());
  EXPECT_EQ(thePlayer.Cash, 5'000'000);
  ASSERT_TRUE(tap("ButtonCancel"));
  EXPECT_FALSE(dialogOpen());
}

TEST_F(MenuDialog, BuxTradeNeedsOneBuxAndGivesFiftyThousand) {
  thePlayer.Bux = 0;
  thePlayer.Cash = 1000;
  open("BuxTradeButton");
  EXPECT_FALSE(dialog().BuyValid);
  EXPECT_EQ(dialog().ButtonBuyTxt->fill, (pf::Color{0, 110, 230, 255}));  // normal colour all the same
  EXPECT_TRUE(contains(text(dialog().MessageTxt), getText("MenuDialog:42")));
  ASSERT_TRUE(tap("ButtonBuy"));
  EXPECT_EQ(thePlayer.Bux, 0);
  EXPECT_TRUE(dialogOpen());
  ASSERT_TRUE(tap("ButtonCancel"));
  thePlayer.Bux = 1;
  open("BuxTradeButton");
  ASSERT_TRUE(tap("ButtonBuy"));
  EXPECT_EQ(thePlayer.Bux, 0);
  // 1,000 + 50,000; the first Buy, with no Bux, must have added nothing.
  EXPECT_EQ(thePlayer.Cash, 51000);
  EXPECT_EQ(text(objMainMenu.CashValueTxt), "$51,000");
  EXPECT_EQ(dbNumber("SELECT Cash FROM ovPlayer"), 51000);
}

TEST_F(MenuDialog, CancelInAnyPurchaseChangesNothing) {
  thePlayer.Cash = 10'000'000;
  thePlayer.Bux = 100;
  // Level 2 is needed for UpgradeBar2 to open as a purchase; at level 1 it only gives an
  // information text.
  thePlayer.EngineerLevel = 2;
  for (const char* control : {"FuelBoostButton", "BuxTradeButton", "EngineerButton", "UpgradeBar1", "UpgradeBar2"}) {
    SCOPED_TRACE(control);
    open(control);
    // Each purchase must be one the player could make, or Cancel would prove nothing.
    EXPECT_TRUE(dialog().BuyValid);
    ASSERT_TRUE(tap("ButtonCancel"));
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(thePlayer.Cash, 10'000'000);
    EXPECT_EQ(thePlayer.Bux, 100);
    EXPECT_EQ(thePlayer.EngineerLevel, 2);
    EXPECT_EQ(theSeason.FuelBoost[1].Status, 0);
    EXPECT_EQ(playerTeam().Upgrades[1].UpgradeValue, 0);
  }
  // The ten million was never saved, so any store made on the way would show here instead of the
  // 0.
  EXPECT_EQ(dbNumber("SELECT Cash FROM ovPlayer"), 0);
}

TEST_F(MenuDialog, EngineerLevelsGoOnPastTheFiveMarkers) {
  thePlayer.EngineerLevel = 5;
  // Exactly the price of level 6; the purchase leaves nothing towards level 7.
  thePlayer.Bux = 20;
  open("EngineerButton");
  EXPECT_EQ(objMainMenu.Engineer.Price, 20);
  // The blanks on both sides keep 12 from matching inside a longer number.
  EXPECT_TRUE(contains(text(dialog().MessageTxt), " 12 "));  // upgrades would last 12 races
  ASSERT_TRUE(tap("ButtonBuy"));
  EXPECT_EQ(thePlayer.EngineerLevel, 6);
  EXPECT_EQ(thePlayer.Bux, 0);
  for (const auto& marker : objMainMenu.Engineer.Markers) EXPECT_EQ(marker->fill, (pf::Color{20, 110, 40, 255}));
  EXPECT_EQ(dbNumber("SELECT EngineerLevel FROM ovPlayer"), 6);
  open("EngineerButton");  // level 7 for 24 Bux, which the player lacks
  EXPECT_FALSE(dialog().BuyValid);
  EXPECT_TRUE(contains(text(dialog().MessageTxt), getText("MenuDialog:42")));
}

TEST_F(MenuDialog, AnUpgradeIsFittedAndTheMenuRebuiltShowingIt) {
  thePlayer.Cash = 50000;
  // This reference does not keep the bar alive: it tests false once the object is removed, which
  // is how the rebuild is seen.
  const auto before = objMainMenu.Upgrades[1].ScaleRect;
  open("UpgradeBar1");
  EXPECT_EQ(objMainMenu.Upgrades[1].Price, 50000);
  ASSERT_TRUE(tap("ButtonBuy"));
  EXPECT_EQ(thePlayer.Cash, 0);
  EXPECT_EQ(playerTeam().Upgrades[1].UpgradeValue, 10);
  EXPECT_FALSE(before);  // the old menu is gone
  // Fetched from objMainMenu again, since the earlier reference is dead after the rebuild.
  EXPECT_TRUE(objMainMenu.Upgrades[1].ScaleRect->isVisible);
  EXPECT_FALSE(dialogOpen());
  EXPECT_EQ(dbNumber("SELECT Upgrade1 FROM ovTeamYear WHERE YearID = 7 AND TeamID = " +
                     std::to_string(theSeason.TeamID)),
            10);
  // open() accepts any dialog, so the kind has to be checked to tell the information text from a
  // purchase.
  open("UpgradeBar1");  // still fitted: an information text, nothing to buy
  EXPECT_EQ(dialog().OKType, menuDialogTypeInfo);
}

TEST_F(MenuDialog, ALockedKindAnswersWithTheLevelNeeded) {
  thePlayer.EngineerLevel = 1;
  open("UpgradeBar2");
  EXPECT_EQ(dialog().OKType, menuDialogTypeInfo);
  // The text is put together from dictionary parts around the level, here 2, and the upgrade's
  // name.
  EXPECT_EQ(text(dialog().MessageTxt), getText("MenuDialog:09") + " 2 " + getText("MenuDialog:10") + " " +
                                           getText("MainMenu:09") + " " + getText("MenuDialog:11") + ".");
}

TEST_F(MenuDialog, AnOfferUnlockedInAnotherYearStaysUnlockedAfterARestart) {
  thePlayer.Bux = 100;
  offerYearID() = 3;
  myGameStatus = gameStatusMainMenuOffer;
  showMainMenu();
  const int teams = theTeamsByNum[3].size();
  // Positions count from 1, so the index equals the size for the last team.
  const int lastTeam = theTeamsByNum[3][teams].ID;  // row 1 holds the last team
  theTeams[3][lastTeam].OfferActive = false;
  theTeams[3][lastTeam].OfferSeasonCompleteCount = 1;
  // Shown again so that row 1 and its unlock price come from the altered record.
  showMainMenu();
  const int price = theTeams[3][lastTeam].OfferUnlockPrice;
  EXPECT_EQ(price, 5);
  ASSERT_TRUE(tap("UnlockButton1"));
  ASSERT_EQ(dialog().OKType, menuDialogTypeOffer);
  ASSERT_TRUE(tap("ButtonBuy"));
  EXPECT_EQ(thePlayer.Bux, 100 - price);
  EXPECT_TRUE(objMainMenu.OfferDisplay[1].AcceptActive);
  EXPECT_FALSE(objMainMenu.OfferDisplay[1].UnlockButton->isVisible);
  EXPECT_TRUE(contains(text(objMainMenu.OfferDisplay[1].DescriptionTxt), theTeams[3][lastTeam].TeamPrincipal));
  // Closing the database and loading again replaces the values in memory, so what follows can only
  // come from what the purchase stored.
  closeDB();
  ASSERT_TRUE(dbSetup());
  ASSERT_TRUE(LoadData());
  EXPECT_TRUE(theTeams[3][lastTeam].OfferActive);
  EXPECT_EQ(thePlayer.Bux, 100 - price);
}

TEST_F(MenuDialog, APurchaseThatCannotBeStoredLeavesEverythingAsItWas) {
  thePlayer.Cash = 300000;
  open("FuelBoostButton");
  // Dropped after the dialog has opened, so the failure falls on the save and not on the opening.
  execSilent("DROP TABLE ovSeason;");  // the save will fail
  ASSERT_TRUE(tap("ButtonBuy"));
  EXPECT_EQ(thePlayer.Cash, 300000);
  EXPECT_EQ(theSeason.FuelBoost[1].Status, 0);
  EXPECT_EQ(text(objMainMenu.CashValueTxt), "$300,000");
  // ovPlayer still exists, yet holds its old 0: neither the 300,000 in memory nor the 100,000 left
  // after the price was written when the season's part failed.
  EXPECT_EQ(dbNumber("SELECT Cash FROM ovPlayer"), 0);
  EXPECT_FALSE(pf::alertHistory().empty());  // the player was told
}

}  // namespace
