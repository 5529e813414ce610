// Every screen and dialog of the game, built in each of the nine languages on each
// screen shape with the longest names, and its display list walked by the layout
// check: no text cut, off its panel or the screen, over another text or a control it
// is not part of, partly covered, or too faint against what lies behind it.
//
// To add a screen: add one entry to kScreens below, a name (letters, digits and
// underscores: it names the test) and a function that brings the screen up as a
// player would reach it (sign with a team, show the menu, tap the control by name,
// run frames). The fixture has made the world fresh, the language current and the
// shape applied before the function runs, and clears it all afterwards. Screens met
// one after another on one player's way are one entry: look(name) checks the screen
// on the way as a screen of its own, and the entry's last screen goes under the
// entry's name, so the way is driven once a cell, not once a screen.
//
// A screen that does not pass yet goes into kKnownFaults with the languages it fails
// in, so the suite stays green while it is mended; its findings are still printed.
// Take the entry out with the mend (KELVANOR_LAYOUT_STRICT=1 fails known faults too,
// with every finding listed; KELVANOR_LAYOUT_ONLY=de,9x16 keeps to the languages and
// shapes named, while mending). KELVANOR_LAYOUT_SHOTS=<folder> also saves a
// picture of every screen, language and shape into that one folder.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>

#include "events/event_services.h"
#include "layout_world.h"
#include "menu/news_reader.h"
#include "menu/news_viewer.h"
#include "platform/files.h"
#include "radio_messages.h"
#include "race/flags.h"
#include "race/frame_tick.h"
#include "race/headless_race.h"
#include "race/qualifying.h"
#include "race/race_setup.h"
#include "race/scripted_driver.h"
#include "race/season_store.h"
#include "race/standings.h"
#include "race/ticker_dial.h"
#include "screen/aggression_dial.h"
#include "screen/screen_services.h"

using namespace kv;
using layout::kShapes;

namespace {

// The check of the screen as it stands under a screen's name, for the screens on
// the way the entry being checked names (set by the test for each cell).
std::function<void(const std::string&)> checkScreen;

void look(const std::string& screen) {
  if (checkScreen) checkScreen(screen);
}

void frames(int n) {
  for (int i = 0; i < n; ++i) runFrame();
}

bool tap(const std::string& name) {
  const bool ok = pf::tapOn(name);
  frames(2);
  return ok;
}

void signWithTeam(int year = 7, int teamNum = 5) { signPlayerWith(year, teamNum, 10000); }

// ---- the menu ----

void topMenu() {
  myGameStatus = gameStatusMainMenuTop;
  showMainMenu();
  frames(2);
}

void seasonMenu() {
  signWithTeam();
  myGameStatus = gameStatusMainMenu;
  showMainMenu();
  frames(2);
}

void topMenuWelcome() {
  thePlayer.HasSeenIntro = 0;
  topMenu();
}

void topMenuTestDriveOffer() {
  topMenuWelcome();
  look("TopMenuWelcome");
  ASSERT_TRUE(tap("FirstTimeContinueButton"));
}

void topMenuContinue() {
  signWithTeam();
  topMenu();
}

// Seasons run to their end for the history, a season at a time with teams of both ends of the field.
void completeSeasons(int count) {
  for (int i = 1; i <= count; ++i) {
    signWithTeam(7, i % 2 ? 5 : 1);
    theSeason.Points = 123 * i;
    theSeason.Complete = 1;
    ASSERT_TRUE(saveSeason());
  }
}

// A returning player with the history of his seasons: none unfinished, or one.
void topMenuHistory(bool unfinished) {
  completeSeasons(2);
  thePlayer.HasSeenIntro = 1;
  if (unfinished) signWithTeam();
  topMenu();
}

void offerList() {
  myGameStatus = gameStatusMainMenuOffer;
  showMainMenu();
  frames(2);
}

// The season menu once its car, driving in from below the screen, stands at home.
void seasonMenuAtRest() {
  seasonMenu();
  ASSERT_TRUE(runFramesUntil([] { return objMainMenu.Car.Sprite->y == objMainMenu.Car.yHome; }, 120));
}

void seasonMenuTapping(const std::string& control) {
  seasonMenu();
  ASSERT_TRUE(tap(control));
}

// The season menu's mailbox with a car under the message: the summary after the last
// race, with the player's team's car.
void seasonSummary() {
  signWithTeam();
  theSeason.Points = 188, theSeason.TwentyCount = 19, theSeason.TenCount = 14, theSeason.PodiumCount = 7,
  theSeason.WinCount = 3;
  thePlayer.NewMessageString = seasonSummaryText();
  thePlayer.NewMessageCarIndex = theTeams[theSeason.YearID][theSeason.TeamID].ImageIndex;
  myGameStatus = gameStatusMainMenu;
  showMainMenu();
  frames(2);
}

// A constructors' row opens its team's upgrades with its car.
void teamInfo() {
  seasonMenu();
  const ChampsRow& row = objMainMenu.WorldChampsDisplayManu[1];
  thePlayer.NewMessageCarIndex = theTeams[theSeason.YearID][row.TeamID].ImageIndex;
  showMenuDialog(menuDialogTypeInfo, row.teamInfoTitle + row.teamInfoString, 0);
  frames(2);
}

void settingsForm() {
  thePlayer.BackupStatus = true;
  thePlayer.RestoreAvailable = true;
  thePlayer.BackupFromID = "F3A1-77C2-9B0D";
  seasonMenuTapping("SettingsCog");
}

void nameEditor() {
  seasonMenuTapping("SettingsCog");
  ASSERT_TRUE(tap("SettingsEditorButton"));
}

void swapPicker() {
  nameEditor();
  ASSERT_TRUE(tap("EditorSwap1_1"));
}

void languagePanel() {
  topMenu();
  showMenuDialog(menuDialogTypeLanguage, "");
  frames(2);
}

void whatsNew() {
  userAckVersion = false;
  topMenu();
  userAckVersion = true;
}

// ---- the news viewer, which no screen of the game opens ----

// The viewer on a page of its own over the menu's background: its cards waiting,
// then the first one filled, through the reader, with a long story of the source a
// player of this language reads (his national one where the language has one).
void newsViewer() {
  struct Story {
    const char* language;
    int source;
    const char* title;
  };
  static const Story stories[] = {
      {"tr", 4, "Şampiyona lideri ıslak sıralama turlarında liman pistinde üç onda birlik farkla pole pozisyonunu aldı"},
      {"pl", 6, "Lider mistrzostw zdobywa pole position z przewagą trzech dziesiątych w deszczowych kwalifikacjach"},
      {"jp", 8, "選手権リーダーが雨の予選で0.3秒差のポールポジションを獲得、港湾サーキットで今季初の快挙を達成"},
      {"it", 9, "Il leader del campionato conquista la pole position con tre decimi di vantaggio nelle qualifiche"},
      {"", 12, "Championship leader takes pole by three tenths in a wet qualifying session at the harbour"},
  };
  seasonMenu();
  for (const auto& child : groupMainMenu->children()) child->isVisible = false;
  auto page = pf::newGroup(groupMainMenu.get());
  ASSERT_TRUE(createNewsViewer(page.get(), objMainMenu));
  frames(2);
  look("NewsViewerLoading");
  const Story* story = &stories[std::size(stories) - 1];
  for (const Story& s : stories)
    if (s.language == thePlayer.Language) story = &s;
  const std::string feed =
      std::string("<rss version=\"2.0\"><channel><item><title>") + story->title +
      "</title><link>https://news.example.org/pole</link><pubDate>Sat, 22 Jun 2019 15:00:00 +0000</pubDate>"
      "<description>" + story->title + ". " + story->title + ".</description></item></channel></rss>";
  ASSERT_TRUE(pf::writeFile(pf::cachesPath(newsCacheFile(story->source)), feed));
  ASSERT_TRUE(processRSSfeed(story->source));
  frames(2);
}

// ---- the race screen ----

void raceScreen(int laps = 0, int circuitImage = 0) {
  signWithTeam();
  if (laps > 0) theRaces[theSeason.YearID][2].LapNum = laps;
  if (circuitImage > 0) theRaces[theSeason.YearID][2].ImageIndex = circuitImage;
  theSeason.RaceIndex = 2;
  ASSERT_TRUE(showRace(2));
  frames(101);  // the intro is over and gone
}

void raceRunning() {
  raceScreen();
  look("RaceScreen");
  startRace();
  hideEvent(objRace);
  setRaceFlagStatus(flagStatusGreen, objRace);
  frames(400);
}

// The race with the message of most lines the radio composes in this language on its strip.
void raceRadioLongest() {
  raceRunning();
  const pf::TextObject& strip = *objRace.Turn.DisplayTxt.get();
  std::string longest;
  size_t most = 0;
  for (const std::string& m : layout::longestRadioMessages()) {
    const size_t lines = pf::wrapText(strip.font, 16, m, strip.boxWidth).size();
    if (lines > most || (lines == most && m.size() > longest.size())) most = lines, longest = m;
  }
  showRadioText(objRace.Turn, longest);
  objRace.Turn.DisplayTxt.get()->x = objRace.Turn.HomeX;
  objRace.Turn.TimerFlyIn = 0;
  frames(2);
}

// The race with the widest driver codes and gaps from a tenth to minutes (a lapped
// car's) in the ticker's time column.
void raceTickerLongGaps() {
  raceRunning();
  for (auto& [id, team] : theTeams[theSeason.YearID])
    for (int seat = 1; seat <= team.TeamMember.size(); ++seat) team.TeamMember[seat].NameCode = "WWW";
  thePlayer.NameCode = "MWM";
  const double gaps[] = {109.6, 999.9, 1234.5, 9999.9, 5.3, 100.0};
  for (int p = 2; p <= objRace.Standings.size(); ++p)
    objRace.Standings[p].CurrLapScore = objRace.Standings[p - 1].CurrLapScore - gaps[(p - 2) % std::size(gaps)];
  updateStandings(standingTypeRace, CompareAndUpdate);
  eventHold = true;  // no lap changes the gaps while every row glides home
  frames(200);
}

void screenDialog(int type, const std::string& key) {
  raceScreen();
  showSimulatorMessageDialog(objRace, type, getText(key));
  frames(2);
}

void raceEvent(int type) {
  raceScreen();
  ASSERT_TRUE(objRace.Event.count(type)) << "no event of type " << type << " on this race";
  showEvent(type, objRace);
  frames(2);
}

// The race's one driving challenge made the chicane (1 or 2) or the hairpin, as the
// race builder makes it when its draw falls so; open, its intro counting down.
void drivingChallenge(int type, int chicane = 0) {
  raceScreen();
  objRace.DriveChallenge = type;
  objRace.ChicaneNum = chicane;
  createEvent(thePlayer.Team, type, objRace, {}, 160, 240, type == eventTypeChicane ? chicane : 1);
  showEvent(type, objRace);
  frames(2);
  look(type == eventTypeHairpin ? "EventHairpin" : "EventChicane" + std::to_string(chicane));
}

// A driving challenge driven by the scripted player to its end: the result panel up.
void drivenToTheEnd(int type) {
  ScriptedDriver driver;
  ASSERT_TRUE(runFramesUntil(
      [&] {
        driver.drive(type);
        return objRace.Event[type].FinishTime != 0;
      },
      700));
  driver.letGo();
  frames(2);
}

// The results of a race driven to the flag (pay, prize and points to show); with the
// podium, whoever stands on it.
void results(bool podium) {
  raceScreen(4);  // a short race: its results look like any other's
  const RaceRunStats run = runShownRace(ScriptedPlayer{}, 20000, [podium] {
    if (podium) objRace.PodiumFinish = true;
  });
  ASSERT_TRUE(run.reachedResults);
  frames(2);
}

void resultsAfterRetiring() {
  raceRunning();
  askQuitRace();
  SimulatorButtonOKListener();
  ASSERT_TRUE(runFramesUntil([] { return objRace.MenuMessageDialog.ResultsShown; }, 600));
  frames(2);
}

// ---- the qualifying screen ----

// Year 3 has tyre sets and every other car's planned runs; the intro is over.
void qualSetup() {
  signWithTeam(3, 6);
  ASSERT_TRUE(showQual(theSeason.RaceIndex));
  frames(101);
}

void qualTyreSets() {
  qualSetup();
  look("QualSetup");
  ASSERT_TRUE(tap("TyreIcon"));
}

// The list scrolled to its last set, marked for OK.
void qualTyreSetChosen() {
  qualTyreSets();
  look("QualTyreSets");
  const int last = objQual.TyreSet[theSeason.TeamID][theSeason.DriverNum].size();
  ASSERT_TRUE(tap("TyreSet" + std::to_string(last)));
}

// The notice over the list for a set kept for Q3 (the last set made the option
// compound's fourth).
void qualQ3Notice() {
  qualSetup();
  auto& sets = objQual.TyreSet[theSeason.TeamID][theSeason.DriverNum];
  sets[sets.size()].TyreTypeIndex = theRaces[theSeason.YearID][theSeason.RaceIndex].OptionTyreIndex;
  sets[sets.size()].SetNum = 4;
  ASSERT_TRUE(tap("TyreIcon"));
  ASSERT_TRUE(tap("TyreSet" + std::to_string(sets.size())));
  ASSERT_TRUE(objQual.MenuMessageDialog.Group->isVisible);
}

// The start-run dialog with the set of the compound whose name is the widest in the
// language ("Supersoft", "スーパーソフト"), which the race's own sets may not have.
void qualStartRunDialog() {
  qualTyreSetChosen();
  look("QualTyreSetChosen");
  int widest = 1;
  auto width = [](int type) { return pf::textMeasurer().width(font.bold, 12, tyreType(type).Name); };
  for (int type = 1; type <= int(theTyreTypes.size()); ++type)
    if (width(type) > width(widest)) widest = type;
  objQual.TyreSet[theSeason.TeamID][theSeason.DriverNum][4].TyreTypeIndex = widest;
  ASSERT_TRUE(tap("TyreSet4"));
  ASSERT_TRUE(tap("TyreSetOK"));
  ASSERT_TRUE(tap("StartRun"));
  // The name lies on the panel, over nothing the check counts as a control: it must
  // begin right of the icon on its own.
  const EventRecord& dialog = objQual.Event[eventTypeStartRun];
  ASSERT_TRUE(dialog.TyreSetHeadingLabel && dialog.TyreSetSprite);
  EXPECT_EQ(dialog.TyreSetHeadingLabel->text(), tyreType(widest).Name);
  EXPECT_GE(pf::textInkBounds(*dialog.TyreSetHeadingLabel.get()).x,
            dialog.TyreSetSprite->contentBounds().x + dialog.TyreSetSprite->contentBounds().w)
      << "the compound's name runs over its icon";
}

// On the first flying lap with a sector time in and the driver on the radio.
void qualRun() {
  qualStartRunDialog();
  look("QualStartRun");
  ASSERT_TRUE(tap("StartRunOK"));
  ASSERT_EQ(objQual.Status, qualStatusRun);
  objQual.Time.Increment = 30;
  ASSERT_TRUE(runFramesUntil([] { return objQual.QualRunObj.TrackStatusLabel &&
                                         objQual.QualRunObj.TrackStatusLabel->text().rfind("Flying", 0) == 0 &&
                                         !objQual.Turn.NewMessage.empty(); },
                             3000));
  frames(40);
  // At the lowest clock speed a message rests on the strip between its turns.
  objQual.Time.Increment = 1;
  ASSERT_TRUE(runFramesUntil([] { return objQual.Turn.TimerFlyIn == 0 && objQual.Time.Value - objQual.LastRadioMessage < 150; },
                             400));
}

// The run view with the driver's longest message, three lines at the strip's size:
// the widest setup feel of a flying lap.
void qualRunRadioLongest() {
  qualRun();
  look("QualRun");
  TurnPanel& turn = objQual.Turn;
  const std::string longest = "S1: Massive understeer + too slow on straights";
  ASSERT_GE(pf::wrapText(turn.DisplayTxt->font, 16, longest, turn.DisplayTxt->boxWidth).size(), 3u);
  turn.NewMessage = turn.CurrMessage = longest;
  showRadioText(turn, longest);
  turn.DisplayTxt->x = turn.HomeX;
  turn.TimerFlyIn = 0;
}

// Back in the garage after the run: its card in the feedback list.
void qualFeedback() {
  qualRunRadioLongest();
  look("QualRunRadioLongest");
  objQual.Time.Increment = 30;
  ASSERT_TRUE(runFramesUntil([] { return objQual.Status == qualStatusSetup; }, 3000));
  objQual.Time.Increment = 1;
  frames(60);  // the ticker's rows at their places
}

// The rest skipped through the close button: the grid and the classification.
void qualGridDecided() {
  qualSetup();
  askQuitRace();
  SimulatorButtonOKListener();
  ASSERT_TRUE(runFramesUntil([] { return objQual.QualComplete; }, 600));
  frames(2);
}

// ---- the new player's test drive ----

EventRecord& testDrive() { return objDriverTest.Event[eventTypeDriverTest]; }

// The test drive taken from the first-run offer, at a stage: its panel released as
// a player releases it, its two driving stages driven by the scripted player; in a
// driving stage, `driven` frames into it.
void testDriveAt(int stage, int driven = 0) {
  pf::setMultitouch(true);
  topMenuTestDriveOffer();
  ASSERT_TRUE(tap("DriverTestButton"));
  ASSERT_TRUE(runFramesUntil([] { return myGameStatus == gameStatusDriverTest; }, 30));
  ScriptedDriver driver;
  for (int guard = 0; guard < 3000 && testDrive().EventStage <= stage; ++guard) {
    const int now = testDrive().EventStage;
    if (now == stage && (now != 4 && now != 6)) break;
    if (now == stage && driven-- <= 0) break;
    if (now == 4 || now == 6) {
      driver.drive(eventTypeDriverTest);
      runFrame();
    } else {
      ASSERT_TRUE(tap("DriverTestOK"));
    }
  }
  driver.letGo();
  ASSERT_EQ(testDrive().EventStage, stage);
  frames(2);
}

struct ScreenEntry {
  const char* name;
  std::function<void()> build;
  std::vector<std::string> onTheWay = {};  // the screens looked at before the last
};
void PrintTo(const ScreenEntry& e, std::ostream* os) { *os << e.name; }

const ScreenEntry kScreens[] = {
    {"TopMenuTestDriveOffer", topMenuTestDriveOffer, {"TopMenuWelcome"}},
    {"TopMenuContinue", topMenuContinue},
    {"TopMenuWhatsNew", whatsNew},
    {"TopMenuHistory", [] { topMenuHistory(false); }},
    {"TopMenuContinueWithHistory", [] { topMenuHistory(true); }},
    {"LanguagePanel", languagePanel},
    {"OfferList", offerList},
    {"SeasonMenu", seasonMenuAtRest},
    {"SeasonMenuEngineerCountdown", [] {
       // A timed level upgrade of an older database, with most of its time to run.
       thePlayer.EngineerLevel = 9;
       thePlayer.EngineerUpgradeStart = pf::clock().unixSeconds() - 1;
       seasonMenuAtRest();
     }},
    {"EngineerOffer", [] { seasonMenuTapping("EngineerButton"); }},
    {"UpgradeOffer", [] { seasonMenuTapping("UpgradeBar1"); }},
    {"UpgradeLocked", [] { seasonMenuTapping("UpgradeBar4"); }},
    {"FuelOffer", [] { seasonMenuTapping("FuelBoostButton"); }},
    {"BuxTrade", [] { seasonMenuTapping("BuxTradeButton"); }},
    {"NewSeasonConfirm", [] {
       topMenuContinue();
       ASSERT_TRUE(tap("MenuButtonNew"));
     }},
    {"OfferUnlock", [] {
       offerList();
       ASSERT_TRUE(tap("UnlockButton3"));
     }},
    {"SeasonSummary", seasonSummary},
    {"TeamInfo", teamInfo},
    {"SettingsForm", settingsForm},
    {"NameEditor", nameEditor},
    {"SwapPicker", swapPicker},
    {"NewsViewer", newsViewer, {"NewsViewerLoading"}},
    {"NewsSourcePanel", [] {
       seasonMenu();
       showMenuDialog(menuDialogTypeNewsSettings, "");
       frames(2);
     }},
    {"RaceRunning", raceRunning, {"RaceScreen"}},
    {"RaceLowAggression", [] {
       raceScreen();
       ASSERT_TRUE(turnDial(objRace.DriverAgroDial, 120));  // the knob at its low end stop
       updateDriverAgo(objRace);
       frames(2);
     }},
    {"RaceRadioLongest", raceRadioLongest},
    {"RaceTickerLongGaps", raceTickerLongGaps},
    {"DialogInfo", [] { screenDialog(raceDialogTypeInfo, "Race:23"); }},
    {"DialogQuit", [] { screenDialog(raceDialogTypeQuit, "Race:22"); }},
    {"DialogPause", [] { screenDialog(raceDialogTypePause, "Race:21"); }},
    {"DialogInfo2", [] { screenDialog(raceDialogTypeInfo2, "Race:23"); }},
    {"DialogQualQuit", [] { screenDialog(raceDialogTypeQualQuit, "Race:47"); }},
    {"EventTyreChoice", [] { raceEvent(eventTypeTyre); }},
    {"EventStartLightsResult", [] {
       raceEvent(eventTypeStart);
       look("EventStartLights");
       frames(400);  // the lights are out and the pedal was never pressed: the result shows
     }, {"EventStartLights"}},
    {"EventPitStopResult", [] {
       raceEvent(eventTypePitStop);
       look("EventPitStop");
       frames(230);  // the countdown is over: the crew waits at the wheels
       look("EventPitStopPlaying");
       frames(470);  // the time is up: the result shows
     }, {"EventPitStop", "EventPitStopPlaying"}},
    {"EventPitLimiter", [] { raceEvent(eventTypePitLimiter); }},
    {"EventAvoid", [] { raceEvent(eventTypeAvoid); }},
    {"EventChicane2", [] { drivingChallenge(eventTypeChicane, 2); }},
    {"EventChicaneCircuit18", [] {
       raceScreen(0, 18);  // the circuit whose race always has the chicane, on a layout of its own
       showEvent(eventTypeChicane, objRace);
       frames(2);
     }},
    {"EventChicaneDriving", [] {
       drivingChallenge(eventTypeChicane, 1);
       frames(200);  // the countdown is over: the track, the controls and the read-outs
     }, {"EventChicane1"}},
    {"EventHairpinResult", [] {
       drivingChallenge(eventTypeHairpin);
       drivenToTheEnd(eventTypeHairpin);
     }, {"EventHairpin"}},
    {"EventTeamOrders", [] { raceEvent(eventTypeOrders); }},
    {"EventWeatherForecast", [] { raceEvent(eventTypeWeatherForecast); }},
    {"TestDriveStage1", [] { testDriveAt(1); }},
    {"TestDriveStage2", [] { testDriveAt(2); }},
    {"TestDriveStage3", [] { testDriveAt(3); }},
    {"TestDriveSlalom", [] { testDriveAt(4, 60); }},
    {"TestDriveTurnButtons", [] {
       thePlayer.DriveMode = driveModeTilt;  // the player's other choice of controls
       testDriveAt(4);
     }},
    {"TestDriveStage5", [] { testDriveAt(5); }},
    {"TestDriveChicane", [] { testDriveAt(6, 90); }},
    {"TestDriveFinished", [] { testDriveAt(7); }},
    {"ResultsGrid", [] {
       results(true);
       look("ResultsPodium");
       dismissPodium();
       // Look once the podium has faded out and the list in.
       ASSERT_TRUE(runFramesUntil([] { return !objRace.MenuMessageDialog.RaceResultsPodiumGroup->isVisible; }, 60));
       frames(2);
     }, {"ResultsPodium"}},
    {"ResultsNoPodium", [] { results(false); }},
    {"ResultsAfterRetiring", resultsAfterRetiring},
    {"QualQ3Notice", qualQ3Notice},
    {"QualFeedback", qualFeedback, {"QualSetup", "QualTyreSets", "QualTyreSetChosen", "QualStartRun", "QualRun",
                                        "QualRunRadioLongest"}},
    {"QualGridDecided", qualGridDecided},
};

// Screens not passing yet, with the languages they fail in ("*": all).
const std::map<std::string, std::set<std::string>> kKnownFaults = {};

// Whether KELVANOR_LAYOUT_ONLY (a comma-separated list) leaves this language or shape in.
bool chosen(const std::string& what, bool isShape) {
  const char* only = std::getenv("KELVANOR_LAYOUT_ONLY");
  if (!only) return true;
  const std::string list = std::string(",") + only + ",";
  bool anyOfKind = false;
  for (const layout::Shape& s : kShapes) anyOfKind |= isShape && list.find("," + std::string(s.name) + ",") != std::string::npos;
  for (const std::string& l : ovDictionary.languageCodes()) anyOfKind |= !isShape && list.find("," + l + ",") != std::string::npos;
  return !anyOfKind || list.find("," + what + ",") != std::string::npos;
}

bool knownFault(const std::string& screen, const std::string& language) {
  auto it = kKnownFaults.find(screen);
  return it != kKnownFaults.end() && (it->second.count("*") || it->second.count(language));
}

std::string describe(const std::vector<pf::LayoutIssue>& issues, size_t limit = 12) {
  std::string text;
  for (size_t i = 0; i < issues.size() && i < limit; ++i) text += "\n    " + issues[i].describe();
  if (issues.size() > limit) text += "\n    ... and " + std::to_string(issues.size() - limit) + " more";
  return text;
}

class ScreenLayout : public layout::LayoutWorld, public ::testing::WithParamInterface<ScreenEntry> {};

}  // namespace

TEST_P(ScreenLayout, ReadsWellInEveryLanguageOnEveryShape) {
  const ScreenEntry& entry = GetParam();
  const char* shots = std::getenv("KELVANOR_LAYOUT_SHOTS");
  std::set<std::pair<std::string, std::string>> knownFailing;  // screen, language
  const bool strict = std::getenv("KELVANOR_LAYOUT_STRICT") != nullptr;
  pf::TextBackdrop backdrop;  // one canvas a shape, drawn afresh for every look
  struct StopLooking {
    ~StopLooking() { checkScreen = nullptr; }
  } stopLooking;
  for (const layout::Shape& shape : kShapes) {
    for (const std::string& language : ovDictionary.languageCodes()) {
      if (!chosen(shape.name, true) || !chosen(language, false)) continue;
      nextCell();
      useShape(shape);
      useLanguage(language);
      SCOPED_TRACE(std::string(entry.name) + " / " + language + " / " + shape.name);
      auto check = [&](const std::string& screen) {
        const std::string cell = screen + " / " + language + " / " + shape.name;
        const pf::Box visible{virtualZeroX, virtualZeroY, virtualWidth, virtualHeight};
        pf::redrawTextBackdrop(backdrop, visible);
        pf::LayoutCheckOptions options;
        options.screen = visible;
        options.backdrop = &backdrop;
        const auto issues = pf::checkLayout(pf::stage(), options);
        if (shots) {
          pf::SoftwareCanvas canvas(shape.pixelWidth / 2, shape.pixelHeight / 2, false);
          canvas.renderer().drawStage();
          canvas.renderer().saveOutputPng(std::string(shots) + "/" + screen + "-" + language + "-" + shape.name + ".png");
        }
        if (knownFault(screen, language) && !strict) {
          if (!issues.empty()) knownFailing.insert({screen, language});
          if (!issues.empty()) std::cout << "known fault " << cell << ":" << describe(issues, 4) << "\n";
        } else if (!issues.empty()) {
          ADD_FAILURE() << cell << ":" << describe(issues);
        }
      };
      checkScreen = [&](const std::string& screen) {
        if (std::find(entry.onTheWay.begin(), entry.onTheWay.end(), screen) != entry.onTheWay.end()) check(screen);
      };
      entry.build();
      checkScreen = nullptr;
      if (HasFatalFailure()) return;
      check(entry.name);
    }
  }
  if (std::getenv("KELVANOR_LAYOUT_ONLY")) return;
  std::vector<std::string> screens = entry.onTheWay;
  screens.push_back(entry.name);
  for (const std::string& screen : screens)
    for (const std::string& language : ovDictionary.languageCodes())
      if (knownFault(screen, language) && !knownFailing.count({screen, language}))
        std::cout << screen << " / " << language << " passes now on every shape: take it off the known faults\n";
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenLayout, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenEntry>& info) { return std::string(info.param.name); });
