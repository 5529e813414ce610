// The team and driver name editor reached through the settings: its panel for a
// year of ten teams, the names it stores (cut, quoted, multi-byte, blank), seat
// swaps within and across teams with the points following the drivers, the
// player's seat that never moves, the reset, and a store the database refuses.
#include "menu/menu_parts.h"
#include "menu_fixture.h"
#include "online/cloud_client.h"
#include "shell/utilities.h"

namespace {

using namespace kv;

class Editor : public MenuWorld {
 protected:
  static constexpr int kYear = 7;  // ten teams
  void SetUp() override {
    MenuWorld::SetUp();
    signWith(kYear, 3);
    theSeason.RaceIndex = 3;  // no first-season hint
    thePlayer.NotificationOffered = 1;
    showSeasonMenu();
  }
  void openEditor() {
    ASSERT_TRUE(tap("SettingsCog"));
    ASSERT_TRUE(tap("SettingsEditorButton"));
    ASSERT_TRUE(dialogOpen());
    ASSERT_EQ(dialog().OKType, menuDialogTypeEditor);
  }
  void save() {
    ASSERT_TRUE(tap("ButtonOK"));
    frames(1);
  }
  // Types into one of the editor's texts through its entry and confirms it.
  static void type(const std::string& field, const std::string& typed) {
    ASSERT_TRUE(tap(field));
    ASSERT_TRUE(editTxtObject) << field;
    pf::injectKey("backspace", true);  // the whole text is selected: this clears it
    if (!typed.empty()) pf::injectText(typed);
    ASSERT_TRUE(tap("EditorNameOK"));
  }
  // Picks a row of the open swap picker and swaps.
  static void pick(int row) {
    auto* wheel = dynamic_cast<pf::PickerWheel*>(swapDriverPicker.get());
    ASSERT_TRUE(wheel);
    wheel->selectRow(1, row);
    ASSERT_TRUE(tap("SwapPickerSwap"));
  }
  static EditorItemRecord& item(int n) { return dialog().EditorItem[n]; }
  static int teamID(int n) { return theTeamsByNum[kYear][n].ID; }
  static TeamRecord& team(int n) { return theTeams[kYear][teamID(n)]; }
  static std::string storedTeamName(int n) {
    return selectRows("SELECT Name FROM ovTeamYear WHERE YearID = 7 AND TeamID = ?", {dbValue(teamID(n))})[0].text(
        "Name");
  }
  // Where a driver sits in the database: team id and seat.
  static std::pair<int, int> storedSeat(int driverID) {
    const auto rows = selectRows("SELECT TeamID, DriverNum FROM ovDriverYear WHERE YearID = 7 AND DriverID = ?",
                                 {dbValue(driverID)});
    return {int(rows[0].integer("TeamID")), int(rows[0].integer("DriverNum"))};
  }
  static const WorldChampsEntry* champsEntryOf(int driverID) {
    for (const auto& e : theSeason.WorldChamps)
      if (e.DriverID == driverID) return &e;
    return nullptr;
  }
  static bool swapActive(int n, int seat) { return seat == 1 ? item(n).Driver1SwapActive : item(n).Driver2SwapActive; }
};

TEST_F(Editor, OpensWithTheYearsTeamsTheRestHiddenAndThePlayersSeatGrey) {
  openEditor();
  ASSERT_EQ(theTeamsByNum[kYear].size(), 10);
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(item(n).Block->isVisible);
    EXPECT_EQ(item(n).TeamID, teamID(n));
    EXPECT_EQ(text(item(n).TeamName), team(n).TeamName);
    EXPECT_EQ(text(item(n).TeamPrincipal), team(n).TeamPrincipal);
    EXPECT_EQ(text(item(n).Driver2Name), team(n).TeamMember[2].Name);
    EXPECT_EQ(item(n).Driver1ID, team(n).TeamMember[1].ID);
    const bool players = n == theSeason.TeamNum;
    EXPECT_TRUE(swapActive(n, 1));
    EXPECT_EQ(swapActive(n, 2), !players);
    auto* button = dynamic_cast<pf::Button*>(item(n).Driver2SwapButton.get());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->isEnabled(), !players);
    const pf::Color fill = dynamic_cast<pf::RectObject*>(button->defaultView().get())->fill;
    EXPECT_EQ(fill.r == fill.g && fill.g == fill.b, players);  // grey only for the player's seat
  }
  EXPECT_FALSE(item(11).Block->isVisible);
  EXPECT_EQ(item(11).TeamID, 0);
  EXPECT_FALSE(item(11).Driver1SwapButton->isVisible);  // so the picker lists no seat of it
  // The reset button sits right under the tenth team.
  const pf::Box last = item(10).Block->contentBounds(), reset = dialog().ResetButton->contentBounds();
  EXPECT_GT(reset.y, last.y + last.h - 1);
  EXPECT_LT(reset.y, last.y + last.h + 20);

  // The player's own swap button does nothing; an edit that never reached OK is
  // gone at the next opening.
  ASSERT_TRUE(tap("EditorSwap" + std::to_string(theSeason.TeamNum) + "_2"));
  EXPECT_FALSE(swapDriverPicker);
  type("EditorTeam1", "Never Stored");
  hideMenuDialog();
  openEditor();
  EXPECT_EQ(text(item(1).TeamName), team(1).TeamName);
}

TEST_F(Editor, NamesAreStoredCutToTheirLengthAsBoundValuesAndABlankKeepsTheOldName) {
  const std::string e = "\xC3\xA9";  // é, two bytes
  std::string umlauts;
  for (int i = 0; i < 25; ++i) umlauts += "\xC3\xBC";  // ü x 25
  std::string fifteenUmlauts;
  for (int i = 0; i < 15; ++i) fifteenUmlauts += "\xC3\xBC";
  struct Case {
    std::string typed, stored;  // stored "": the name before
  } cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
      {"  Spaced  Out  ", "  Spaced  Out  "},
      {"O'Neil \"Fast\" Racing", "O'Neil \"Fast\" Racing"},
      {"x'); DROP TABLE ovTeamYear;--", "x'); DROP TABLE ovTe"},
      {std::string(19, 'a') + e + "z", std::string(19, 'a') + e},  // a character begun at the limit stays whole
      {std::string(20, 'b') + e, std::string(20, 'b')},
      {umlauts, fifteenUmlauts},
      {"", ""},
      {"    ", ""},
  };
  // Names the game holds go back whole, also those longer than a typed name may be.
  std::vector<std::string> seeded;
  for (int n = 1; n <= 10; ++n) seeded.push_back(storedTeamName(n));
  ASSERT_GT(team(1).TeamName.size(), 20u);
  openEditor();
  save();
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(storedTeamName(n), seeded[size_t(n - 1)]);

  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.typed + "]");
    const std::string before = team(1).TeamName;
    const std::string expected = c.stored.empty() ? before : c.stored;
    openEditor();
    type("EditorTeam1", c.typed);
    EXPECT_EQ(text(item(1).TeamName), c.typed.find_first_not_of(' ') == std::string::npos ? before : c.typed);
    save();
    EXPECT_EQ(team(1).TeamName, expected);
    EXPECT_EQ(storedTeamName(1), expected);
  }

  // A driver's new name gives his code and short name; a blank one changes nothing.
  openEditor();
  const int driver = item(1).Driver1ID;
  type("EditorDriver1_1", "Zoe Mbeki-Ramos");
  type("EditorPrincipal1", "   ");
  const std::string principal = team(1).TeamPrincipal;
  save();
  EXPECT_EQ(team(1).TeamMember[1].Name, "Zoe Mbeki-Ramos");
  EXPECT_EQ(team(1).TeamMember[1].NameShort, "Mbeki-Ramos");
  EXPECT_EQ(team(1).TeamMember[1].NameCode, getNameCode("Zoe Mbeki-Ramos"));
  EXPECT_EQ(team(1).TeamPrincipal, principal);
  EXPECT_FALSE(principal.empty());
  EXPECT_EQ(selectRows("SELECT NameFull FROM ovDriverYear WHERE YearID = 7 AND DriverID = ?", {dbValue(driver)})[0]
                .text("NameFull"),
            "Zoe Mbeki-Ramos");
}

TEST_F(Editor, SwapsMoveDriversWithinAndAcrossTeamsAndThePointsFollowThem) {
  // Points before the editor opens; its button stores them with the season.
  auto givePoints = [](int teamNum, int seat, int points) {
    for (auto& e : theSeason.WorldChamps)
      if (e.TeamID == teamID(teamNum) && e.DriverIndex == seat) e.Points = points;
  };
  givePoints(1, 1, 18);
  givePoints(1, 2, 7);
  givePoints(2, 1, 25);
  openEditor();
  const int a1 = item(1).Driver1ID, a2 = item(1).Driver2ID, b1 = item(2).Driver1ID;
  const int scoreA1 = item(1).Driver1Score;
  // Within team 1: seat 1's picker lists seat 2 of its own team first.
  ASSERT_TRUE(tap("EditorSwap1_1"));
  pick(1);
  EXPECT_EQ(item(1).Driver1ID, a2);
  EXPECT_EQ(item(1).Driver2ID, a1);
  EXPECT_EQ(item(1).Driver2Score, scoreA1);
  // Across teams: what is now team 1's seat 2 (a1) with team 2's seat 1 (rows: team 1's
  // other seat, then team 2's seat 1).
  ASSERT_TRUE(tap("EditorSwap1_2"));
  pick(2);
  EXPECT_EQ(item(1).Driver2ID, b1);
  EXPECT_EQ(item(2).Driver1ID, a1);
  EXPECT_EQ(theTeams[kYear][teamID(1)].TeamMember[1].ID, a1);  // nothing stored before OK
  save();

  EXPECT_EQ(storedSeat(a2), std::make_pair(teamID(1), 1));
  EXPECT_EQ(storedSeat(b1), std::make_pair(teamID(1), 2));
  EXPECT_EQ(storedSeat(a1), std::make_pair(teamID(2), 1));
  EXPECT_EQ(team(2).TeamMember[1].ID, a1);
  EXPECT_EQ(team(2).TeamMember[1].Score, scoreA1);  // his skill travels with him
  struct Follow {
    int driver, points, teamNum, seat;
  } follows[] = {{a1, 18, 2, 1}, {a2, 7, 1, 1}, {b1, 25, 1, 2}};
  for (const Follow& f : follows) {
    SCOPED_TRACE(f.driver);
    const WorldChampsEntry* e = champsEntryOf(f.driver);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Points, f.points);
    EXPECT_EQ(e->TeamID, teamID(f.teamNum));
    EXPECT_EQ(e->DriverIndex, f.seat);
  }
}

TEST_F(Editor, ThePlayersDriverNeverMovesButCanBeRenamed) {
  openEditor();
  const int me = theSeason.DriverID;
  const int first = item(1).Driver1ID;
  // From team 1's first seat the player's seat (team 3, seat 2) is row 5.
  ASSERT_TRUE(tap("EditorSwap1_1"));
  pick(5);
  ASSERT_EQ(pf::openAlerts().size(), 1u);
  EXPECT_EQ(pf::openAlerts()[0].title, getText("Util:06"));
  pf::pressAlertButton(pf::openAlerts()[0].id, 1);
  EXPECT_FALSE(swapDriverPicker);
  EXPECT_EQ(item(1).Driver1ID, first);
  EXPECT_EQ(item(3).Driver2ID, me);
  type("EditorDriver3_2", "Ann O'Hara");
  save();
  EXPECT_EQ(storedSeat(me), std::make_pair(theSeason.TeamID, 2));
  EXPECT_EQ(playerTeam().TeamMember[2].ID, me);
  EXPECT_EQ(playerTeam().TeamMember[2].Name, "Ann O'Hara");
  const WorldChampsEntry* e = champsEntryOf(me);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->TeamID, theSeason.TeamID);
  EXPECT_EQ(e->DriverIndex, 2);
}

TEST_F(Editor, ResetPutsDefaultNamesAtThePresentSeatsAndStoresNothingBeforeOk) {
  execSilent("UPDATE ovTeamYear SET Name = 'Renamed Before' WHERE YearID = 7 AND TeamID = ?", {dbValue(teamID(1))});
  team(1).TeamName = "Renamed Before";
  openEditor();
  const int a1 = item(1).Driver1ID;
  const std::string principal = text(item(2).TeamPrincipal);
  type("EditorPrincipal2", "Someone Else");
  type("EditorDriver1_1", "Typed Name");
  ASSERT_TRUE(tap("EditorSwap1_1"));
  pick(2);  // team 1's first seat with team 2's first
  ASSERT_EQ(item(2).Driver1ID, a1);
  dialog().EditorGroup->scrollTo(pf::ScrollView::Edge::Bottom, 0);
  ASSERT_TRUE(tap("EditorReset"));

  const auto defaults = selectRows("SELECT DefaultName FROM ovTeamYear WHERE YearID = 7 AND TeamID = ?",
                                   {dbValue(teamID(1))});
  EXPECT_EQ(text(item(1).TeamName), defaults[0].text("DefaultName"));
  const auto driverDefault = selectRows(
      "SELECT DefaultNameFull FROM ovDriverYear WHERE YearID = 7 AND DriverID = ?", {dbValue(a1)});
  EXPECT_EQ(text(item(2).Driver1Name), driverDefault[0].text("DefaultNameFull"));  // at his present seat
  EXPECT_EQ(item(2).Driver1ID, a1);                                                // the seating stays
  EXPECT_EQ(text(item(2).TeamPrincipal), "Someone Else");                           // principals have no default
  EXPECT_EQ(storedTeamName(1), "Renamed Before");
  save();
  EXPECT_EQ(storedTeamName(1), defaults[0].text("DefaultName"));
  EXPECT_NE(principal, "Someone Else");
}

TEST_F(Editor, AStoreTheDatabaseRefusesChangesNeitherTheFileNorTheMemory) {
  // The last seat written fails, after every other statement has run.
  const int lastDriver = team(10).TeamMember[2].ID;
  execSilent("CREATE TRIGGER refuse BEFORE UPDATE ON ovDriverYear WHEN NEW.DriverID = " + std::to_string(lastDriver) +
             " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  const auto teamsBefore = theTeams[kYear];
  const auto champsBefore = theSeason.WorldChamps;
  const std::string namesBefore = selectRows("SELECT group_concat(Name, '|') AS n FROM ovTeamYear WHERE YearID = 7")[0].text("n");
  const std::string seatsBefore =
      selectRows("SELECT group_concat(DriverID || ':' || TeamID || ':' || DriverNum || ':' || NameFull, '|') AS s "
                 "FROM ovDriverYear WHERE YearID = 7")[0]
          .text("s");
  openEditor();
  type("EditorTeam1", "Half Stored");
  ASSERT_TRUE(tap("EditorSwap1_1"));
  pick(2);
  pf::clearAlerts();
  save();
  ASSERT_EQ(pf::alertHistory().size(), 1u);  // one alert, not one per statement
  EXPECT_EQ(pf::alertHistory()[0].message, getText("GameFile:04"));
  EXPECT_EQ(selectRows("SELECT group_concat(Name, '|') AS n FROM ovTeamYear WHERE YearID = 7")[0].text("n"), namesBefore);
  EXPECT_EQ(selectRows("SELECT group_concat(DriverID || ':' || TeamID || ':' || DriverNum || ':' || NameFull, '|') AS s "
                       "FROM ovDriverYear WHERE YearID = 7")[0]
                .text("s"),
            seatsBefore);
  for (const auto& [id, before] : teamsBefore) {
    const TeamRecord& now = theTeams[kYear][id];
    EXPECT_EQ(now.TeamName, before.TeamName);
    for (int s = 1; s <= 2; ++s) {
      EXPECT_EQ(now.TeamMember[s].ID, before.TeamMember[s].ID);
      EXPECT_EQ(now.TeamMember[s].Name, before.TeamMember[s].Name);
    }
  }
  ASSERT_EQ(theSeason.WorldChamps.size(), champsBefore.size());
  for (int i = 1; i <= champsBefore.size(); ++i) {
    EXPECT_EQ(theSeason.WorldChamps[i].DriverID, champsBefore[i].DriverID);
    EXPECT_EQ(theSeason.WorldChamps[i].TeamID, champsBefore[i].TeamID);
  }
  EXPECT_TRUE(dialogOpen());  // the edits stay in the editor
  EXPECT_EQ(text(item(1).TeamName), "Half Stored");
}

}  // namespace

namespace {

// A whole key press, down and up through the input layer as a keyboard gives it:
// Escape or Return ends the open entry with what was typed, and the same press never
// reaches the game's back key, so the season menu and the editor stay with the edit.
TEST_F(Editor, AKeyThatEndsAnEntryEndsOnlyTheEntry) {
  pf::addKeyListener([](const pf::KeyEvent& e) { return onKeyEvent(e.phase(), e.keyName); });
  openEditor();
  for (const std::string key : {"escape", "return"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(tap("EditorTeam2"));
    ASSERT_TRUE(editTxtObject);
    pf::injectKey("backspace", true);  // the whole text is selected: this clears it
    pf::injectKey("backspace", false);
    pf::injectText("Racing " + key);
    pf::injectKey(key, true);
    pf::injectKey(key, false);
    frames(2);
    EXPECT_FALSE(editTxtObject);
    EXPECT_FALSE(pf::findByName("EditDimLayer"));
    EXPECT_EQ(myGameStatus, gameStatusMainMenu);
    EXPECT_FALSE(objMainMenu.TopMenuGroup->isVisible) << "still on the season menu";
    ASSERT_TRUE(dialogOpen());
    EXPECT_EQ(dialog().OKType, menuDialogTypeEditor);
    EXPECT_EQ(text(item(2).TeamName), "Racing " + key);
  }
  save();
  EXPECT_EQ(storedTeamName(2), "Racing return");
}

TEST_F(Editor, LeavingTheMenuWithAnEntryOrThePickerOpenClosesThem) {
  thePlayer.Language = "en";
  userAckVersion = true;  // the top menu asks nothing
  for (const char* opener : {"EditorTeam2", "EditorSwap2_1"}) {
    SCOPED_TRACE(opener);
    myGameStatus = gameStatusMainMenu;
    showMainMenu();
    openEditor();
    ASSERT_TRUE(tap(opener));
    ASSERT_TRUE(editTxtObject || swapDriverPicker);
    onKeyEvent("up", "back");
    EXPECT_EQ(myGameStatus, gameStatusMainMenuTop);
    EXPECT_FALSE(dialogOpen());
    EXPECT_FALSE(editTxtObject);
    EXPECT_FALSE(editTxtBlocker);
    EXPECT_FALSE(swapDriverPicker);
    EXPECT_FALSE(pf::findByName("EditDimLayer"));
  }
}

}  // namespace
