// The player's name entry, the editor's text entry and the driver-swap picker.
#include "menu/menu_parts.h"
#include "menu_fixture.h"
#include "shell/utilities.h"

namespace {

using namespace kv;

class TextEntry : public MenuWorld {
 protected:
  void showWelcome() {
    thePlayer.Language = "en";
    myGameStatus = gameStatusMainMenuTop;
    showMainMenu();
  }
  // Types into the player's name field and confirms with the return key.
  void enterName(const std::string& typed) {
    ASSERT_TRUE(tap("PlayerNameTapArea"));
    ASSERT_TRUE(editTxtObject);
    pf::injectKey("backspace", true);  // the whole name is selected: this clears it
    if (!typed.empty()) pf::injectText(typed);
    pf::injectKey("return", true);
    frames(1);
  }
  // The editor's panel as the name editor fills it, for the year's teams.
  void fillEditorItems(int year) {
    auto& items = dialog().EditorItem;
    items = List1<EditorItemRecord>(11);
    for (int n = 1; n <= 11; ++n) {
      EditorItemRecord& it = items[n];
      auto t = [](const std::string& s) { return pf::newText(nullptr, s, 0, 0, "", 12); };
      it.Driver1SwapButton = pf::newRect(nullptr, 0, 0, 10, 10);
      it.Driver2SwapButton = pf::newRect(nullptr, 0, 0, 10, 10);
      const int id = n <= theTeamsByNum[year].size() ? theTeamsByNum[year][n].ID : 0;
      it.Driver1SwapButton->isVisible = it.Driver2SwapButton->isVisible = id != 0;
      if (!id) continue;
      const TeamRecord& team = theTeams[year][id];
      it.TeamID = id;
      it.TeamName = t(team.TeamName);
      it.TeamPrincipal = t(team.TeamPrincipal);
      it.Driver1Name = t(team.TeamMember[1].Name);
      it.Driver2Name = t(team.TeamMember[2].Name);
      it.Driver1ID = team.TeamMember[1].ID;
      it.Driver2ID = team.TeamMember[2].ID;
      it.Driver1Score = team.TeamMember[1].Score;
      it.Driver2Score = team.TeamMember[2].Score;
    }
  }
  static std::string nameIn(int item, int seat) {
    const EditorItemRecord& it = dialog().EditorItem[item];
    return text(seat == 1 ? it.Driver1Name : it.Driver2Name);
  }
  static void pick(int row) {
    auto* wheel = dynamic_cast<pf::PickerWheel*>(swapDriverPicker.get());
    ASSERT_TRUE(wheel);
    wheel->selectRow(1, row);
    ASSERT_TRUE(tap("SwapPickerSwap"));
  }
};

TEST_F(TextEntry, PlayerNamesAreStoredAsTypedAndAnEmptyOneTakesTheDefault) {
  showWelcome();
  struct Case {
    std::string typed, stored;
  } cases[] = {
      {"", "Ostrevan Player"},
      {"Ann O'Hara \"Speedy\"", "Ann O'Hara \"Speedy\""},
      {"   ", "   "},
      {std::string(30, 'z'), std::string(30, 'z')},
      {"x'); DROP TABLE ovPlayer; --", "x'); DROP TABLE ovPlayer; --"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.typed + "]");
    enterName(c.typed);
    EXPECT_FALSE(editTxtObject);
    EXPECT_EQ(thePlayer.Name, c.stored);
    EXPECT_EQ(text(objMainMenu.TextEntryControl.PlayerNameDisplayTxt), c.stored);
    EXPECT_EQ(text(objMainMenu.TextEntryControl.PlayerNameDisplaySmlTxt), c.stored);
    EXPECT_EQ(selectRows("SELECT Name FROM ovPlayer WHERE PlayerID = 1")[0].text("Name"), c.stored);
  }
  enterName("");
  EXPECT_EQ(thePlayer.NameCode, "PLA");
}

// The player's name field owns a whole key press, down and up as a keyboard gives it:
// Escape or Return ends the entry with the typed name stored, and no half of the
// press reaches the game's key handler.
TEST_F(TextEntry, AKeyThatEndsTheNameEntryEndsOnlyTheEntry) {
  pf::addKeyListener([](const pf::KeyEvent& e) { return onKeyEvent(e.phase(), e.keyName); });
  showWelcome();
  pf::takeCapturedLog();
  for (const std::string key : {"escape", "return"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(tap("PlayerNameTapArea"));
    ASSERT_TRUE(editTxtObject);
    for (const std::string& k : {std::string("backspace"), key}) {
      if (k == key) pf::injectText("Ann " + key);
      pf::injectKey(k, true);
      pf::injectKey(k, false);
    }
    frames(1);
    EXPECT_FALSE(editTxtObject);
    EXPECT_EQ(thePlayer.Name, "Ann " + key);
    EXPECT_EQ(selectRows("SELECT Name FROM ovPlayer WHERE PlayerID = 1")[0].text("Name"), "Ann " + key);
    EXPECT_EQ(myGameStatus, gameStatusMainMenuTop);
  }
  EXPECT_EQ(pf::takeCapturedLog().find("Key event"), std::string::npos);
}

TEST_F(TextEntry, EditorTextsTakeATypedTextAndKeepTheirsWhenConfirmedEmpty) {
  showWelcome();
  auto field = pf::newText(nullptr, "Old Team", 0, 0, "", 12);
  ASSERT_TRUE(openEditorTextEntry(field));
  EXPECT_FALSE(openEditorTextEntry(field));  // one entry at a time
  pf::injectText("New Team");
  ASSERT_TRUE(tap("EditorNameOK"));
  EXPECT_EQ(field->text(), "New Team");
  EXPECT_FALSE(editTxtObject);
  EXPECT_FALSE(editTxtBlocker);
  ASSERT_TRUE(openEditorTextEntry(field));
  pf::injectKey("backspace", true);
  ASSERT_TRUE(tap("EditorNameOK"));
  EXPECT_EQ(field->text(), "New Team");
}

TEST_F(TextEntry, ThePickerListsEveryOtherSeatOfTheYear) {
  showWelcome();
  for (const auto& [year, rows] : {std::pair{1, 21}, std::pair{7, 19}}) {
    fillEditorItems(year);
    const auto list = swapPickerRows(4, 2);
    EXPECT_EQ(static_cast<int>(list.size()), rows) << "year " << year;
    EXPECT_EQ(list[6], nameIn(4, 1) + " [" + text(dialog().EditorItem[4].TeamName) + "]");  // item 4's other seat
  }
}

TEST_F(TextEntry, SwappingMovesNameIdAndScoreAndNeverThePlayersDriver) {
  showWelcome();
  fillEditorItems(7);
  auto& items = dialog().EditorItem;
  // The other seat of the same team: rows 1-2 are item 1, row 3 item 2's seat 2.
  const std::string a = nameIn(2, 1), b = nameIn(2, 2);
  const int idA = items[2].Driver1ID, idB = items[2].Driver2ID;
  ASSERT_TRUE(driverSwapButton(2, 1));
  EXPECT_TRUE(editTxtBlocker);
  pick(3);
  EXPECT_EQ(nameIn(2, 1), b);
  EXPECT_EQ(nameIn(2, 2), a);
  EXPECT_EQ(items[2].Driver1ID, idB);
  EXPECT_EQ(items[2].Driver2ID, idA);
  EXPECT_FALSE(swapDriverPicker);
  EXPECT_FALSE(editTxtBlocker);
  // Across teams: item 1 seat 1 with item 5 seat 2 (row 9 once seat A is left out).
  const int score5 = items[5].Driver2Score;
  ASSERT_TRUE(driverSwapButton(1, 1));
  pick(9);
  EXPECT_EQ(items[1].Driver1Score, score5);
  // The player's driver in item 3 seat 2 (row 5 from item 1 seat 1): refused.
  theSeason.DriverID = items[3].Driver2ID;
  const std::string before = nameIn(1, 1);
  ASSERT_TRUE(driverSwapButton(1, 1));
  pick(5);
  EXPECT_EQ(nameIn(1, 1), before);
  ASSERT_FALSE(pf::alertHistory().empty());
  EXPECT_EQ(pf::alertHistory().back().title, getText("Util:06"));
  EXPECT_FALSE(swapDriverPicker);
}

}  // namespace
