// The game file held by another program (a second connection inside BEGIN
// EXCLUSIVE) while the player acts: every read that fails says so once, waits on
// the busy file once, and leaves the stored career and the memory as they were.
// Nothing on these paths may take the failure for "nothing there" and start
// afresh, delete or replace. Also the name editor's Save refused (locked, a
// read-only folder) and its Reset with a failed read.
#include <sqlite3.h>

#include <functional>
#include <set>

#include "../support/held_game_file.h"
#include "../support/read_only_folder.h"
#include "menu/menu_parts.h"
#include "menu_fixture.h"
#include "online/cloud_protocol.h"
#include "platform/files.h"
#include "shell/load_data.h"
#include "shell/utilities.h"

namespace {

using namespace kv;

class LockedFile : public SeasonMenuWorld {
 protected:
  void SetUp() override {
    SeasonMenuWorld::SetUp();
    thePlayer.Language = "en";
    userAckVersion = true;  // the top menu asks nothing
    thePlayer.HasSeenIntro = 1;
    execSilent("UPDATE ovPlayer SET HasSeenIntro = 1;");
    saveSeason();
  }

  // What the stored career is, read once the other program has let go.
  static std::string stored() {
    return selectRows(
               "SELECT (SELECT group_concat(SeasonID || ':' || RaceIndex || ':' || Complete || ':' || Points || ':' || "
               "FuelBoostCount, '|') FROM ovSeason) || '#' || "
               "(SELECT group_concat(Points, ',') FROM ovSeasonDriver) || '#' || "
               "(SELECT Name || ':' || Cash || ':' || Bux FROM ovPlayer) || '#' || "
               "(SELECT group_concat(Name || ':' || Upgrade1, ',') FROM ovTeamYear WHERE YearID = 7) AS s")[0]
        .text("s");
  }
  static std::vector<pf::AlertRecord> alerts() { return pf::alertHistory(); }
  static int alertsTitled(const std::string& key) {
    int n = 0;
    for (const auto& a : pf::alertHistory()) n += a.title == getText(key);
    return n;
  }
};

using Until = HeldGameFile::Until;

// Each way the player meets the busy file: what he did, and what must hold after it
// besides the common checks (one message, one wait, the file and the season kept).
struct LockedCase {
  const char* name;
  std::function<void()> before;  // with the file still free
  std::function<void()> act;     // with the file held
  std::function<void()> check;   // right after
  int waits = 1;                 // the busy waits it may sit through, the file held throughout
  bool letGoToo = true;          // also with the file let go at the first wait
};

TEST_F(LockedFile, AFailedReadIsToldOnceWaitsOnceAndChangesNothing) {
  const int seasonID = theSeason.ID;
  const LockedCase cases[] = {
      {"the back key on the season menu: no first run, no new season without the question", [] {},
       [] { onKeyEvent("up", "back"); },
       [] {
         EXPECT_EQ(myGameStatus, gameStatusMainMenuTop);
         EXPECT_FALSE(visible(objMainMenu.WelcomeScreenGroup));
         EXPECT_FALSE(objMainMenu.NewUser);
         EXPECT_FALSE(visible(objMainMenu.MenuButtonNewGroup));
         EXPECT_FALSE(visible(objMainMenu.MenuButtonContinue));
         EXPECT_FALSE(pf::tapOn("MenuButtonNew"));
         EXPECT_FALSE(pf::tapOn("FirstTimeContinueButton"));
       }},
      {"continuing the season: the season menu does not open on a season never read",
       [] {
         myGameStatus = gameStatusMainMenuTop;
         showMainMenu();
         ASSERT_TRUE(visible(objMainMenu.MenuButtonContinue));
       },
       [] { ASSERT_TRUE(tap("MenuButtonContinue")); },
       [] {
         EXPECT_EQ(myGameStatus, gameStatusMainMenuTop);
         EXPECT_FALSE(groupMainMenu && groupMainMenu->isVisible);
       }},
      {"accepting an offer: no season is created over the unfinished one",
       [] {
         myGameStatus = gameStatusMainMenuOffer;
         showMainMenu();
       },
       [] { ASSERT_TRUE(tap("AcceptButton1")); },
       [seasonID] {
         EXPECT_EQ(myGameStatus, gameStatusMainMenuOffer);
         EXPECT_EQ(theSeason.ID, seasonID);
       }},
      // The language's own write waits as well; the calendars are not read as empty.
      {"a change of language: the calendars stay", [] {},
       [] {
         const int races = theRaces[7].size();
         showMenuDialog(menuDialogTypeLanguage, "");
         dialog().LanguageSelection = 2;
         ASSERT_TRUE(tap("ButtonOK"));
         EXPECT_EQ(theRaces[7].size(), races);
       },
       [] {}, 2, false},
  };
  for (const Until until : {Until::Released, Until::FirstWait})
    for (const LockedCase& c : cases) {
      if (until == Until::FirstWait && !c.letGoToo) continue;
      SCOPED_TRACE(std::string(c.name) + (until == Until::FirstWait ? ", let go at the first wait" : ""));
      myGameStatus = gameStatusMainMenu;
      thePlayer.Language = "en";
      ovDictionary.setCurrentLanguage("en");
      showMainMenu();
      c.before();
      const std::string before = stored();
      const SeasonRecord season = theSeason;
      pf::clearAlerts();
      {
        HeldGameFile other(until);
        c.act();
        c.check();
        EXPECT_EQ(alertsTitled("GameFile:01"), 1);
        EXPECT_EQ(alerts().size(), 1u) << (alerts().empty() ? "" : alerts().back().message);
        EXPECT_EQ(other.waits(), until == Until::Released ? c.waits : 1);
      }
      EXPECT_EQ(stored(), before);
      EXPECT_EQ(dbNumber("SELECT COUNT(*) FROM ovSeason WHERE Complete = 0"), 1);
      EXPECT_EQ(theSeason.ID, season.ID);
      EXPECT_EQ(theSeason.Points, season.Points);
      while (!pf::openAlerts().empty()) pf::pressAlertButton(pf::openAlerts().front().id, 1);
    }
}

// Once the file is free again the message's OK reads again and shows what is there.
TEST_F(LockedFile, TheTopMenuReadsAgainOnceTheMessageIsRead) {
  theSeason.RaceIndex = 5;
  saveSeason();
  {
    HeldGameFile other;
    onKeyEvent("up", "back");
  }
  ASSERT_EQ(pf::openAlerts().size(), 1u);
  EXPECT_FALSE(visible(objMainMenu.MenuButtonContinue));
  pf::pressAlertButton(pf::openAlerts().front().id, 1);
  EXPECT_TRUE(visible(objMainMenu.MenuButtonContinue));
  EXPECT_TRUE(objMainMenu.WarnUser);
  EXPECT_EQ(objMainMenu.ContinueSeasonID, theSeason.ID);
  ASSERT_TRUE(tap("MenuButtonContinue"));
  EXPECT_EQ(myGameStatus, gameStatusMainMenu);
  EXPECT_EQ(theSeason.RaceIndex, 5);
}

// Start-up meets the busy file after opening it: nothing is loaded in part, no fresh
// profile is written or sent, and the game ends once the player has read why.
TEST_F(LockedFile, LoadingTheCareerFromABusyFileLoadsNothingAndWritesNothing) {
  const std::string before = stored();
  hideMainMenu();
  pf::clearAlerts();
  {
    HeldGameFile other;
    LoadData();
    EXPECT_EQ(other.waits(), 1);
    EXPECT_EQ(ovDB, nullptr);
    EXPECT_EQ(alerts().size(), 1u) << (alerts().empty() ? "" : alerts().back().message);
    EXPECT_EQ(alertsTitled("GameFile:01"), 1);
  }
  EXPECT_TRUE(contains(log(), "the player record is not sent"));
  ASSERT_TRUE(dbSetup());
  EXPECT_EQ(stored(), before);
}

// The cloud record's career totals come from the stored seasons: unread, they are
// left out, so the record keeps its own rather than being set to nothing.
TEST_F(LockedFile, APlayerRecordComposedOverABusyFileLeavesTheTotalsOut) {
  auto names = [] {
    std::set<std::string> n;
    for (const CloudAttribute& a : playerCloudRecord().Attribute) n.insert(a.Name);
    return n;
  };
  const std::set<std::string> free = names();
  std::set<std::string> held;
  {
    HeldGameFile other;
    held = names();
  }
  for (const char* total : {"TotalPoints", "TotalSeasons", "TotalWins", "TotalPodiums", "TotalTop10s", "CurrentRaceIndex"}) {
    EXPECT_TRUE(free.count(total)) << total;
    EXPECT_FALSE(held.count(total)) << total;
  }
  EXPECT_TRUE(held.count("Name"));
  EXPECT_TRUE(held.count("Bux"));
}

class LockedEditor : public LockedFile {
 protected:
  void SetUp() override {
    LockedFile::SetUp();
    ASSERT_TRUE(tap("SettingsCog"));
    ASSERT_TRUE(tap("SettingsEditorButton"));
    ASSERT_EQ(dialog().OKType, menuDialogTypeEditor);
    ASSERT_TRUE(tap("EditorTeam1"));
    pf::injectKey("backspace", true);
    pf::injectText("Kept In The Editor");
    ASSERT_TRUE(tap("EditorNameOK"));
    teamName_ = theTeams[7][theTeamsByNum[7][1].ID].TeamName;
    pf::clearAlerts();
  }
  // The refusal: one message, the edits still in the open editor, nothing stored.
  void expectRefused(const std::string& before) {
    EXPECT_EQ(alerts().size(), 1u) << (alerts().empty() ? "" : alerts().back().message);
    EXPECT_EQ(alertsTitled("GameFile:03"), 1);
    if (!alerts().empty()) {
      EXPECT_EQ(alerts().back().message, getText("GameFile:04"));
    }
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(dialog().OKType, menuDialogTypeEditor);
    EXPECT_TRUE(visible(dialog().EditorGroup));
    EXPECT_EQ(text(dialog().EditorItem[1].TeamName), "Kept In The Editor");
    EXPECT_EQ(theTeams[7][theTeamsByNum[7][1].ID].TeamName, teamName_);
    EXPECT_EQ(stored(), before);
  }
  void pressSave() {
    ASSERT_TRUE(tap("ButtonOK"));
    frames(1);
  }
  std::string teamName_;
};

TEST_F(LockedEditor, SaveOnABusyFileWaitsOnceWithTheButtonReleasedAndKeepsTheEdits) {
  const std::string before = stored();
  struct AtWait {
    int waits = 0;
    bool pressedLook = false;
    int64_t frame = 0;
  } atWait;
  const int64_t pressed = pf::clock().frame();
  {
    HeldGameFile other;
    // Where the game waits: how the button looks then, and on which frame.
    sqlite3_busy_handler(
        ovDB,
        [](void* p, int tries) {
          auto* w = static_cast<AtWait*>(p);
          if (tries == 0) ++w->waits;
          w->pressedLook = dialog().ButtonOK->fill != pf::Color{255, 255, 255, 255};
          w->frame = pf::clock().frame();
          return 0;
        },
        &atWait);
    pressSave();
  }
  EXPECT_EQ(atWait.waits, 1);
  EXPECT_FALSE(atWait.pressedLook);
  EXPECT_GT(atWait.frame, pressed);  // a frame drawn between the press and the wait
  expectRefused(before);
  // Free again: the same edits store at the next press.
  pf::pressAlertButton(pf::openAlerts().front().id, 1);
  pressSave();
  EXPECT_FALSE(dialogOpen());
  EXPECT_EQ(theTeams[7][theTeamsByNum[7][1].ID].TeamName, "Kept In The Editor");
}

TEST_F(LockedEditor, SaveIntoAReadOnlyFolderSaysSoAndKeepsTheEdits) {
  const std::string before = stored();
  testworld::setDiskWait(true);  // a journal beside the file, as the game writes it
  {
    ReadOnlyFolder readOnly(pf::documentsPath(""), {pf::documentsPath("OV.db")});
    setGameFileReadOnly(true);  // as start-up finds it
    pressSave();
    setGameFileReadOnly(false);
  }
  expectRefused(before);
}

// The store waits a frame after OK; leaving the menu in that frame stores nothing.
TEST_F(LockedEditor, TheBackKeyBeforeTheStoreRunsStoresNothing) {
  const std::string before = stored();
  ASSERT_TRUE(pf::tapOn("ButtonOK"));
  onKeyEvent("up", "back");
  frames(3);
  EXPECT_EQ(myGameStatus, gameStatusMainMenuTop);
  EXPECT_FALSE(dialogOpen());
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(theTeams[7][theTeamsByNum[7][1].ID].TeamName, teamName_);
}

TEST_F(LockedEditor, ResetWithAFailedReadChangesNoText) {
  std::vector<std::string> texts;
  for (auto& item : dialog().EditorItem) texts.push_back(text(item.TeamName) + "|" + text(item.Driver1Name));
  int waits = 0;
  {
    HeldGameFile other;
    dialog().EditorGroup->scrollTo(pf::ScrollView::Edge::Bottom, 0);
    ASSERT_TRUE(tap("EditorReset"));
    waits = other.waits();
  }
  std::vector<std::string> after;
  for (auto& item : dialog().EditorItem) after.push_back(text(item.TeamName) + "|" + text(item.Driver1Name));
  EXPECT_EQ(after, texts);
  EXPECT_EQ(alertsTitled("GameFile:01"), 1);
  EXPECT_EQ(alerts().size(), 1u);
  EXPECT_EQ(waits, 1);
  EXPECT_TRUE(dialogOpen());
}

}  // namespace
