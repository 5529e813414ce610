// The top menu: the first-run welcome with the name entry, the test-drive offer,
// the continue screen of an unfinished season, the history of completed seasons,
// the game-network labels, the version label and the feedback tab.
#include <algorithm>
#include <optional>

#include "database/db_access.h"
#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "online/game_network.h"
#include "platform/alert.h"
#include "platform/device.h"
#include "platform/random.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/text_fit.h"
#include "race/season_store.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

namespace {

// The game network's square reads signed in at a glance: pure green, no text on it.
constexpr pf::Color kSignedInGreen{0, 255, 0, 255};

// The inset is part of the bar's height, so whatever is placed from titleBarHeight() starts below
// both the inset and the 46 points of the bar itself.
float titleBarHeight() { return 46 + virtualTopInset; }
// 180 normally and 210 on a very tall device. bandTop(), the new-season control and the history
// area are measured from it, so a change here moves them together.
float bandHeight() { return 180 + (device.isVeryTall ? 30 : 0); }
float bandTop() { return screenBottom() - bandHeight(); }
constexpr float kNewSeasonHalfHeight = 15;
constexpr float kFeedbackTabWidth = 20, kFeedbackTabHeight = 65;
// The width is that of the picture before scaling. At 0.6 it is drawn 127.2 wide, and
// buildContinue takes half of that, 63.6, to find the car's left edge.
constexpr float kContinueCarW = 212, kContinueCarScale = 0.6f;
// With a season unfinished the new-season control stands just above the band.
float newSeasonAboveBandY() { return bandTop() - 20; }

// Sets the flag in memory and in the database together, so refreshTopMenu sees it without a
// reload. The early return keeps later taps from writing the row again.
void markIntroSeen() {
  if (thePlayer.HasSeenIntro != 0) return;
  thePlayer.HasSeenIntro = 1;
  queryDB(1, "UPDATE ovPlayer SET HasSeenIntro = 1 WHERE PlayerID = 1;");
}

void goToOffers() {
  myGameStatus = gameStatusMainMenuOffer;
  showMainMenu();
}

// Draws an order number and walks the offer year's teams for the one holding it. There are two
// drivers to a team, so 22 drivers give 11 teams to look through. An unknown year or an order that
// no team holds gives 0, which buildTestOffer has to cope with.
int drawTestTeam() {
  const int year = offerYearID();
  const int r = static_cast<int>(pf::rng().between(1, 4));
  auto y = theYears.find(year);
  const int teams = y == theYears.end() ? 0 : y->second.NumDrivers / 2;
  for (int n = 1; n <= teams; ++n)
    if (const TeamRecord* t = teamOf(year, teamIDByNumber(year, n)); t && t->Order == r) return t->ID;
  return 0;
}

// The first label's and the status square's action.
void gameNetworkTapped() {
  menuClick();
  MainMenuRecord& m = objMainMenu;
  // The order of the tests matters. A signed-in player gets the leaderboards whatever the device,
  // and the Samsung store is ruled out before the preference is looked at, or a tap there would
  // start the Google setup.
  if (loggedIntoGN) {
    pf::gameNetwork().showLeaderboards();
  } else if (device.isGoogle && droidStoreType == droidStoreTypeSamsung) {
    // nothing to sign in to
  } else if (device.isGoogle && thePlayer.GameNetworkPreference == 0) {
    setupGPGS();  // its callback signs in, with the same listener as at start
    thePlayer.GameNetworkPreference = 1;  // stored with the next save
    // The same two texts buildGameNetworkLabels picks for a preference other than 0, so the labels
    // read alike now and after a rebuild. The second label exists here, since it is made for
    // Google devices outside the Samsung store.
    setText(m.GameNetworkTxt, getText("TopMenu:15"));
    setText(m.GameNetworkTxt2, getText("TopMenu:16"));
  } else {
    // Reached while signed out on a device that is not Google, or on a Google one whose preference
    // is already set.
    pf::showAlert(getText("MenuAlert:01"), getText("MenuAlert:02"), {"OK"});
  }
}

// Declared ahead because continueSeason hands it on as a callback, while its body stands further
// down beside the read it repeats.
void retryTopMenu();

// Loads the season whose ID refreshTopMenu left in ContinueSeasonID, adds a news line about its
// next race and opens the season menu. Both ways out before the status change leave the player on
// the top menu.
void continueSeason() {
  exitTextEntry();
  MainMenuRecord& m = objMainMenu;
  // Without the stored season the season menu would show, and the next save
  // write, whatever the memory holds: the player stays here.
  const ReadState loaded = loadSeason(m.ContinueSeasonID);
  if (loaded == ReadState::Failed) {
    tellReadFailed(retryTopMenu);
    return;
  }
  if (loaded == ReadState::Absent) {
    retryTopMenu();  // the season is gone since the screen was filled: show what is there now
    return;
  }
  // theSeason is read only from here on, after the load has succeeded; before that it may hold
  // something other than the season shown on the screen.
  const int index = theSeason.RaceIndex;
  // A race index with no calendar entry only costs the news line; the season menu still opens.
  if (const CalendarRace* next = calendarRace(theSeason.YearID, index)) {
    const CalendarRace& race = *next;
    const std::string n = std::to_string(index);
    std::string text;
    // The three text pieces stand around the values in each language's word order. Polish and
    // Japanese leave out the race name, and Japanese puts the race number before the country.
    if (thePlayer.Language == "pl")
      text = getText("MenuNews:01") + " " + race.Country + " " + getText("MenuNews:02") + " " + n + " " +
             getText("MenuNews:03");
    else if (thePlayer.Language == "jp")
      text = getText("MenuNews:01") + " " + n + " " + getText("MenuNews:02") + " " + race.Country + " " +
             getText("MenuNews:03");
    else
      text = getText("MenuNews:01") + " " + race.Name + ", " + race.Country + " " + getText("MenuNews:02") + " " + n +
             " " + getText("MenuNews:03");
    addNews(newsTypeNew, text);
  }
  myGameStatus = gameStatusMainMenu;
  showMainMenu();
  makeFlurryCall("createMainMenu:MenuButtonContinue",
                 {{"RaceNum", theSeason.RaceIndex}, {"SeasonCount", completedSeasonCount()}, {"Cash", thePlayer.Cash}});
}

// The red fill runs from the very top of the screen, under the inset, while the title picture is
// pushed down by the inset to stay readable. Taking 100 off the centre puts the 200 wide picture
// in the middle.
void buildTitleBar(pf::Group* g) {
  auto bar = pf::newRect(g, screenLeft(), screenTop(), screenWidth(), titleBarHeight());
  setFill(bar, kMenuRed);
  pf::newImage(g, "images/SeasonTitle.png", screenCentreX() - 100, screenTop() + virtualTopInset - 2, 200, 50);
}

void buildWelcome(MainMenuRecord& m) {
  pf::Group* g = m.WelcomeScreenGroup.get();
  m.WelcomeText = centredText(g, getText("TopMenu:01"), screenCentreX(), screenCentreY() - 60, font.bold, 18,
                              screenWidth() * 0.85f);
  m.WelcomeText->setFillColor(40, 40, 40);
  m.FirstTimeContinueButton =
      pf::newImage(g, "images/Continue.png", screenCentreX() - 160, screenBottom() - virtualBottomInset - 39, 320, 29);
  m.FirstTimeContinueButton->name = "FirstTimeContinueButton";
  // The tap comes long after this function has returned, so the handler captures nothing and goes
  // to the global menu record instead of holding on to m.
  onRelease(m.FirstTimeContinueButton.get(), [] {
    exitTextEntry();
    MainMenuRecord& menu = objMainMenu;
    setVisible(menu.WelcomeScreenGroup, false);
    setVisible(menu.TestOfferScreenGroup, true);
    // The name control is not a child of the welcome group, so hiding that group would leave it
    // lying over the test offer.
    setVisible(menu.TextEntryControl.DisplayGroup, false);
    newUserEvent("NewUserIntro:03_Name_Entered");
  });
}

void buildTestOffer(MainMenuRecord& m) {
  pf::Group* g = m.TestOfferScreenGroup.get();
  const float top = screenTop() + titleBarHeight();
  pf::newImage(g, "images/TestDriveSkid.png", screenCentreX() - 105.5f, top + 20, 211, 41);
  // Drawn once when the menu is built. The car and the text below both follow this index, so the
  // offer shows one and the same team until the next build.
  m.DriverTestTeamIndex = drawTestTeam();
  const TeamRecord* team = teamOf(offerYearID(), m.DriverTestTeamIndex);
  // With no team drawn the offer still has a picture, car 1, and its text simply starts without a
  // team name.
  const int image = team ? team->ImageIndex : 1;
  m.DriverTestSprite = pf::newImage(g, "images/cars/Car" + std::to_string(image) + "-3DXL.png",
                                    screenCentreX() - 106, top + 75, 212, 117);
  m.DriverTestTxt = centredText(g, (team ? team->TeamName : std::string()) + getText("TopMenu:03"), screenCentreX(),
                                top + 230, font.bold, 18, screenWidth() * 0.85f);
  m.DriverTestTxt->setFillColor(40, 40, 40);
  const float w = screenWidth() * 0.9f, left = screenCentreX() - w / 2;
  // The buttons are stacked upwards from here: the test button takes the lowest 40 points and the
  // skip button the 40 from 90 to 50 above this line, which leaves a gap of 10.
  const float bottom = screenBottom() - virtualBottomInset - 10;
  m.DriverTestButton = menuButton(g, "DriverTestButton", getText("TopMenu:04"), left, bottom - 40, w, 40, kOrange,
                                  kWhite, [] {
                                    exitTextEntry();
                                    // Both buttons mark the introduction as seen. That alone does
                                    // not end the welcome: refreshTopMenu goes on showing it until
                                    // there is a completed or an unfinished season.
                                    markIntroSeen();
                                    newUserEvent("NewUserIntro:04_Test:05_Go_To_Test");
                                    startDriverTest();
                                  });
  m.DriverTestSkipButton = menuButton(g, "DriverTestSkipButton", getText("TopMenu:05"), left, bottom - 90, w, 40,
                                      kButtonGrey, kWhite, [] {
                                        exitTextEntry();
                                        markIntroSeen();
                                        newUserEvent("NewUserIntro:04_Test:06_Skip_Test");
                                        goToOffers();
                                      });
}

// Everything is laid out around the group's own origin, from -150 to 150 across and -15 to 15
// down, so placeNewSeasonControl can move the whole control by setting the group's x and y.
void buildNewSeasonControl(MainMenuRecord& m, pf::Group* g) {
  m.MenuButtonNewGroup = pf::newGroup(g);
  pf::Group* ng = m.MenuButtonNewGroup.get();
  m.MenuButtonNew = pf::newRect(ng, -150, -kNewSeasonHalfHeight, 300, 2 * kNewSeasonHalfHeight);
  m.MenuButtonNew->name = "MenuButtonNew";
  m.MenuButtonNew->alpha = 0;
  m.MenuButtonNew->isHitTestable = true;  // an invisible hit area; its group hides it
  // A light band between the lines: on the history face the control stands on the
  // background's red stripe, where the red label would not read.
  auto band = pf::newRect(ng, -150, -kNewSeasonHalfHeight, 300, 2 * kNewSeasonHalfHeight);
  band->setFillColor(250, 250, 250, 235);
  for (float y : {-kNewSeasonHalfHeight, kNewSeasonHalfHeight}) {
    auto line = pf::newRect(ng, -150, y, 300, 1);
    setFill(line, kMidGrey);
  }
  m.MenuButtonNewLabel = centredText(ng, getText("TopMenu:06"), 0, 0, font.bold, 16);
  setFill(m.MenuButtonNewLabel, kMenuRed);
  onRelease(m.MenuButtonNew.get(), [] {
    exitTextEntry();
    markIntroSeen();
    // WarnUser is looked at when the tap comes, not when the control is built, so the answer
    // follows the latest refreshTopMenu. With it set, the player is asked before the offers can
    // replace an unfinished season.
    if (objMainMenu.WarnUser) showMenuDialog(menuDialogTypeNewSeason, getText("MenuDialog:01"), 0);
    else goToOffers();
  });
}

// Makes the button and an empty summary, and only notes where the car will stand. The car and the
// summary's words depend on the season found, so refreshTopMenu supplies them.
void buildContinue(MainMenuRecord& m) {
  pf::Group* g = m.ContinueScreenGroup.get();
  const float bottom = screenBottom() - virtualBottomInset;
  m.MenuButtonContinue = pf::newImage(g, "images/ContinueSeason.png", screenCentreX() - 160, bottom - 39, 320, 29);
  m.MenuButtonContinue->name = "MenuButtonContinue";
  onRelease(m.MenuButtonContinue.get(), continueSeason);
  m.Car.xContinueHome = screenLeft() + screenWidth() - 90;
  m.Car.yContinueHome = bottom - 95;
  // The summary keeps left of the car.
  const float left = screenLeft() + 12, carLeft = m.Car.xContinueHome - kContinueCarW * kContinueCarScale / 2;
  // The summary is at most 170 wide and ends 4 short of the car. On a screen 320 wide starting at
  // 0 the car's centre is at 230 and its left edge at 166.4, so the width is 166.4 - 4 - 12 =
  // 150.4.
  m.ContinueRaceName = menuText(g, "", left, bottom - 110, font.bold, 12, std::min(170.0f, carLeft - 4 - left));
}

// The helmet ends 58 below the title bar, so 80 clears it. The heading starts here, its rule is 18
// lower and the white area 20 lower; fitHistoryArea relies on that same 20.
float historyTop() { return screenTop() + titleBarHeight() + 80; }

// The history reaches down to the bottom controls: the band, or the new-season
// control standing just above it while a season is unfinished.
void fitHistoryArea(MainMenuRecord& m, bool newSeasonAboveBand) {
  auto* area = m.SeasonHistoryBgRect.get();
  if (!area) return;
  const float top = historyTop() + 20;
  // With the control above the band the area ends at bandTop() - 20 - 15 - 2, which is 37 above
  // the band. Otherwise it stops 2 above it.
  const float bottom = newSeasonAboveBand ? newSeasonAboveBandY() - kNewSeasonHalfHeight - 2 : bandTop() - 2;
  // At least 60 is kept even where the controls leave less room, so the height cannot become zero
  // or negative on a short screen.
  const float room = std::max(60.0f, bottom - top);
  // The height has to be set before y, which is worked out from it. With an anchor of 0.5 and a
  // height of 100, y becomes top + 50. A very tall device stops at 218 instead of filling the
  // room.
  area->height = device.isVeryTall ? std::min(218.0f, room) : room;
  area->y = top + area->anchorY * area->height;  // grown downwards from under the heading's rule
}

void buildHistoryArea(MainMenuRecord& m, pf::Group* g) {
  const float top = historyTop();
  m.SeasonHistoryTxt = menuText(g, getText("TopMenu:17"), screenLeft() + 10, top, font.bold, 12, 250);
  m.SeasonHistoryTxt->setFillColor(40, 40, 40);
  m.SeasonHistoryLine = pf::newRect(g, screenLeft(), top + 18, screenWidth(), 1);
  setFill(m.SeasonHistoryLine, kMidGrey);
  // The 60 is only a starting height. fitHistoryArea replaces it at once, and again whenever
  // refreshTopMenu shows the history.
  m.SeasonHistoryBgRect = pf::newRect(g, screenLeft(), top + 20, screenWidth(), 60);
  setFill(m.SeasonHistoryBgRect, kWhite);
  fitHistoryArea(m, false);
}

void buildGameNetworkLabels(MainMenuRecord& m, pf::Group* g, float left, float top) {
  // This first text stays for a device that is neither Apple nor Google, and for the Samsung
  // store; the branches below replace it for the others.
  std::string first = getText("TopMenu:13"), second;
  bool hasSecond = false;
  if (device.isApple) {
    first = getText("TopMenu:12");
  } else if (device.isGoogle && droidStoreType != droidStoreTypeSamsung) {
    hasSecond = true;
    first = getText(thePlayer.GameNetworkPreference == 0 ? "TopMenu:14" : "TopMenu:15");
    second = thePlayer.GameNetworkPreference == 0 ? "" : getText("TopMenu:16");
  }
  m.GameNetworkTxt = menuText(g, first, left + 14, top, font.normal, 14, 200);
  m.GameNetworkTxt->setFillColor(40, 40, 40);
  m.GameNetworkTxt->name = "GameNetworkTxt";
  onRelease(m.GameNetworkTxt.get(), gameNetworkTapped, false);
  // A square of 10 beside the label, leaving a gap of 4 before the text. It gets its colour from
  // refreshTopMenu and showGameNetworkSignIn, not here.
  m.GameNetworkStatus = pf::newRect(g, left, top + 4, 10, 10);
  onRelease(m.GameNetworkStatus.get(), gameNetworkTapped, false);
  if (hasSecond) {
    // Made even while its text is empty, before the player has chosen the network, because
    // gameNetworkTapped fills it in later without building anything.
    m.GameNetworkTxt2 = menuText(g, second, left + 14, top + 18, font.normal, 14, 200);
    m.GameNetworkTxt2->setFillColor(40, 40, 40);
    m.GameNetworkTxt2->name = "GameNetworkTxt2";
    onRelease(m.GameNetworkTxt2.get(), [] {
      if (loggedIntoGN) pf::gameNetwork().showAchievements();
    });
  }
}

void buildVersionAndFeedback(MainMenuRecord& m, pf::Group* g) {
  m.VersionTxt = menuText(g, versionString, 0, 0, font.normal, 8);
  m.VersionTxt->setFillColor(255, 255, 255);
  m.VersionTxt->name = "VersionLabel";
  // The label is made at 0,0 first because its width is known only once the text is set. It is
  // then moved so that its right end stands 4 short of the screen edge.
  m.VersionTxt->x = screenLeft() + screenWidth() - 4 - m.VersionTxt->contentWidth();
  m.VersionTxt->y = screenTop() + titleBarHeight() - 13;
  onRelease(m.VersionTxt.get(), [] {
    pf::showAlert("Version", "Build:" + versionString + " DB:" + std::to_string(dbVersion) + " Lang:" + pf::locale() +
                                 " ID:" + thePlayer.UniqueID,
                  {"OK"});
  });
  m.FeedbackTab = pf::newGroup(g);
  m.FeedbackTab->name = "FeedbackTab";
  // The group's origin is the tab's centre, so half the width, 10, is taken off to bring the tab's
  // right side onto the screen edge.
  m.FeedbackTab->x = screenLeft() + screenWidth() - kFeedbackTabWidth / 2;
  m.FeedbackTab->y = screenTop() + titleBarHeight() + 45;
  auto tab = pf::newRect(m.FeedbackTab.get(), -kFeedbackTabWidth / 2, -kFeedbackTabHeight / 2, kFeedbackTabWidth,
                         kFeedbackTabHeight);
  setFill(tab, kMenuRed);
  auto label = centredText(m.FeedbackTab.get(), "", 0, 0, font.bold, 10);
  // After the turn the text's length runs down the tab, so it is fitted to the tab's height less a
  // margin, 65 - 6 = 59, and not to its width of 20.
  pf::fitText(*label, getText("TopMenu:18"), kFeedbackTabHeight - 6, 7);  // along the tab, turned
  label->setFillColor(255, 255, 255);
  label->rotation = 270;
  onRelease(tab.get(), [] { pf::openWebPage(pf::setting("web.feedback")); });
}

struct UnfinishedSeason {
  int seasonID = 0, yearID = 0, teamID = 0, imageIndex = 0, raceIndex = 0, points = 0, countryID = 0;
  std::string teamName;
};

// The player's unfinished season: found, none, or a read that failed. A failed
// read must not pass for "none": the top menu would greet a new player and the
// offer list would replace the season without the new-season question.
struct UnfinishedSeasonRead {
  // Starts as Failed so that a result nobody has filled in cannot pass for "no unfinished season".
  ReadState state = ReadState::Failed;
  UnfinishedSeason season;
  bool found() const { return state == ReadState::Found; }
  bool failed() const { return state == ReadState::Failed; }
};

// Reads the season with its race's country and its team in one query. The joins are LEFT JOINs so
// that a season whose race, driver or team row is missing still comes back; with inner joins it
// would vanish and look like no season at all.
UnfinishedSeasonRead findUnfinishedSeason() {
  const ReadResult read = readRows(
      "SELECT s.SeasonID, s.YearID, s.TeamID AS SeasonTeamID, s.RaceIndex, s.Points, r.CountryID, "
      "ty.TeamID AS TeamID, ty.ImageIndex, ty.Name AS TeamName "
      "FROM ovSeason s "
      "LEFT JOIN ovRaceYear ry ON ry.YearID = s.YearID AND ry.RaceOrder = s.RaceIndex "
      "LEFT JOIN ovRace r ON r.RaceID = ry.RaceID "
      "LEFT JOIN ovCountry c ON c.CountryID = r.CountryID "
      "LEFT JOIN ovSeasonDriver sd ON sd.SeasonID = s.SeasonID AND sd.DriverID = s.DriverID "
      "LEFT JOIN ovDriverYear dy ON dy.DriverID = s.DriverID AND dy.YearID = s.YearID "
      "LEFT JOIN ovTeamYear ty ON ty.TeamID = dy.TeamID AND ty.YearID = s.YearID "
      "WHERE s.PlayerID = 1 AND s.Complete = 0;");
  UnfinishedSeasonRead found;
  found.state = read.state;
  // Leaves before rows.back(), which must not be called on an empty result. The state already
  // tells the caller whether nothing was there or the read failed.
  if (!read.found()) return found;
  const DbRow& row = read.rows.back();  // when rows repeat, the last one read counts
  UnfinishedSeason& u = found.season;
  u.seasonID = static_cast<int>(row.integer("SeasonID"));
  u.yearID = static_cast<int>(row.integer("YearID"));
  // The team the driver belongs to that year comes first. Where the join gives none, or gives 0,
  // the team ID stored with the season itself is used.
  u.teamID = static_cast<int>(row.integer("TeamID", row.integer("SeasonTeamID")));
  if (u.teamID == 0) u.teamID = static_cast<int>(row.integer("SeasonTeamID"));
  u.imageIndex = static_cast<int>(row.integer("ImageIndex"));
  u.teamName = row.text("TeamName");
  u.raceIndex = static_cast<int>(row.integer("RaceIndex"));
  u.points = static_cast<int>(row.integer("Points"));
  u.countryID = static_cast<int>(row.integer("CountryID"));
  return found;
}

// Shown again once the player has read the message, so the read is tried again.
void retryTopMenu() {
  // By the time the message is closed the player may have left or the menu may be gone, so it is
  // shown again only if it still exists and is still on its top page.
  if (groupMainMenu && myGameStatus == gameStatusMainMenuTop) showMainMenu();
}

// Switches the one name control between its two looks: small beside the helmet on the continue
// screen, or large in the middle of the welcome. The setVisible calls must change together, or
// both names would show at once.
void placeNameControl(MainMenuRecord& m, bool small) {
  TextEntryControlRecord& c = m.TextEntryControl;
  if (auto* g = c.DisplayGroup.get()) {
    g->isVisible = true;
    g->x = small ? c.xSmlHome : screenCentreX();
    g->y = small ? c.ySmlHome : screenCentreY();
  }
  setVisible(c.PlayerNameDisplaySmlTxt, small);
  setVisible(c.PlayerNameDisplayTxt, !small);
  setVisible(c.TxtControlBgImage, !small);
  setVisible(c.TxtControlBg, true);
}

void placeNewSeasonControl(MainMenuRecord& m, float y) {
  if (auto* g = m.MenuButtonNewGroup.get()) {
    g->x = screenCentreX();
    g->y = y;
    // Shown again here because refreshTopMenu hides the group on the welcome and after a failed
    // read.
    g->isVisible = true;
  }
}

}  // namespace

// Creates the objects of every face of the top menu once, mostly without deciding which is seen.
// refreshTopMenu makes that choice and fills in what depends on the stored season, so it has to
// run after this.
void buildTopMenu(MainMenuRecord& m) {
  m.TopMenuGroup = pf::newGroup();
  m.TopMenuGroup->name = "TopMenuGroup";
  pf::Group* top = m.TopMenuGroup.get();
  buildTitleBar(top);
  m.WelcomeScreenGroup = pf::newGroup(top);
  m.ContinueScreenGroup = pf::newGroup(top);
  m.TestOfferScreenGroup = pf::newGroup(top);
  pf::Group* cont = m.ContinueScreenGroup.get();
  const float helmetTop = screenTop() + titleBarHeight() + 10;
  pf::newImage(cont, "images/helmet_red.png", screenLeft() + 10, helmetTop, 48, 48);
  // Added to the continue group before its buttons and labels, so the pale band lies behind them.
  m.DefaultButtonBg = pf::newRect(cont, screenLeft(), bandTop(), screenWidth(), bandHeight());
  m.DefaultButtonBg->setFillColor(255, 255, 255, 60);
  buildWelcome(m);
  buildTestOffer(m);
  buildNewSeasonControl(m, cont);
  buildContinue(m);
  buildGameNetworkLabels(m, cont, screenLeft() + 66, helmetTop + 24);
  buildHistoryArea(m, cont);
  buildVersionAndFeedback(m, top);
  m.TestOfferScreenGroup->isVisible = false;
  // The name control lies over the top menu in a group of its own.
  m.TextEntryControl = createTextEntryControl(nullptr, thePlayer.Name, screenCentreX(), screenCentreY());
  m.TextEntryControl.xSmlHome = screenLeft() + 66 + 128;
  m.TextEntryControl.ySmlHome = helmetTop + 10;
  // The small name ends short of the feedback tab at the right edge.
  if (auto* small = m.TextEntryControl.PlayerNameDisplaySmlTxt.get()) {
    const float tabLeft = screenLeft() + screenWidth() - kFeedbackTabWidth;
    // The box may only shrink. On a screen 320 wide starting at 0 the tab begins at 300 and the
    // small name's home is 194, which leaves 300 - 4 - 194 = 102, less the text's own offset.
    small->boxWidth = std::min(small->boxWidth, tabLeft - 4 - (m.TextEntryControl.xSmlHome + small->x));
    // The name was first laid out for the wider box, so it is set once more to fit the narrowed
    // one.
    showPlayerName(m.TextEntryControl, thePlayer.Name);
  }
}

// Picks one of four faces: a failed read, an unfinished season, the welcome, or the history with a
// new season on offer. Objects are reused from one call to the next, so each branch also hides
// what another may have left visible.
void refreshTopMenu(MainMenuRecord& m) {
  const UnfinishedSeasonRead read = findUnfinishedSeason();
  const std::optional<UnfinishedSeason> season =
      read.found() ? std::optional<UnfinishedSeason>(read.season) : std::nullopt;
  setVisible(m.TestOfferScreenGroup, false);
  // Lowered on every refresh and raised again only after a failed read or when a season is
  // unfinished, so an old answer does not keep the question alive.
  m.WarnUser = false;
  const bool history = !theSeasonsComp.empty();
  setVisible(m.SeasonHistoryTxt, false);
  setVisible(m.SeasonHistoryLine, false);
  setVisible(m.SeasonHistoryBgRect, false);
  auto showHistory = [&m, &season] {
    fitHistoryArea(m, season.has_value());
    buildSeasonHistoryScroll(m.ContinueScreenGroup.get(), m);
    // The scroll is made afresh above everything of the screen; the new-season
    // control must stay above it, or the scroll takes its taps.
    if (auto* g = m.MenuButtonNewGroup.get()) g->toFront();
    setVisible(m.SeasonHistoryTxt, true);
    setVisible(m.SeasonHistoryLine, true);
    setVisible(m.SeasonHistoryBgRect, true);
  };
  if (read.failed()) {
    // Whether a season is unfinished is not known: the screen offers neither a new
    // season nor the first run, both of which would replace it, until a read answers.
    m.ContinueSeasonID = 0;
    m.WarnUser = true;
    setVisible(m.MenuButtonContinue, false);
    setVisible(m.ContinueRaceName, false);
    setVisible(m.WelcomeScreenGroup, false);
    setVisible(m.MenuButtonNewGroup, false);
    setVisible(m.DefaultButtonBg, false);
    // The old scroll goes even when there is no history to show; showHistory builds a new one if
    // there is.
    m.HistoryScrollView.remove();
    setVisible(m.ContinueScreenGroup, true);
    placeNameControl(m, true);
    if (history) showHistory();
    tellReadFailed(retryTopMenu);
  } else if (season) {
    placeNameControl(m, true);
    if (history) showHistory();
    else m.HistoryScrollView.remove();
    // The count() test comes first because operator[] on a missing year would add an empty record
    // to theYears. An unknown year is shown as 0.
    const int yearLabel = theYears.count(season->yearID) ? theYears[season->yearID].YearLabel : 0;
    // Three lines, each kept to one line: a long team name makes the text smaller, not longer.
    if (auto* summary = m.ContinueRaceName.get()) {
      // Back to full size before fitting, since an earlier, longer summary may have left the text
      // smaller than this one needs.
      summary->size = 12;
      pf::fitTextUnwrapped(*summary,
                           std::to_string(yearLabel) + " - " + season->teamName + "\n" + getText("TopMenu:19") + " " +
                               std::to_string(season->raceIndex) + " - " +
                               getText("Country:" + std::to_string(season->countryID + 24)) + "\n" +
                               std::to_string(season->points) + " " + getText("TopMenu:20"),
                           9);
    }
    m.ContinueSeasonID = season->seasonID;
    setVisible(m.ContinueScreenGroup, true);
    setVisible(m.ContinueRaceName, true);
    if (!m.Car.ContinueSprite) {
      const TeamRecord* team = teamOf(season->yearID, season->teamID);
      // The team record's picture is preferred; the one read with the season serves when no such
      // record is in memory.
      const int image = team ? team->ImageIndex : season->imageIndex;
      m.Car.ContinueSprite = pf::newImage(m.ContinueScreenGroup.get(), "images/cars/Car" + std::to_string(image) +
                                                                           "-3DXL.png",
                                          m.Car.xContinueHome - kContinueCarW / 2, m.Car.yContinueHome - 58.5f,
                                          kContinueCarW, 117);
      // The unscaled picture is placed with its middle on the home point, by half of 212 and half
      // of 117. Scaling then gives the 127.2 width that buildContinue kept free.
      m.Car.ContinueSprite->xScale = m.Car.ContinueSprite->yScale = kContinueCarScale;
    }
    setVisible(m.WelcomeScreenGroup, false);
    placeNewSeasonControl(m, newSeasonAboveBandY());
    m.WarnUser = true;
    setVisible(m.DefaultButtonBg, true);
    setVisible(m.MenuButtonContinue, true);
  } else {
    setVisible(m.MenuButtonContinue, false);
    setVisible(m.ContinueRaceName, false);
    m.HistoryScrollView.remove();
    // A player who has seen the introduction but has neither a completed nor an unfinished season
    // is welcomed again, so this face does not depend on the flag alone.
    if (thePlayer.HasSeenIntro == 0 || !history) {
      placeNameControl(m, false);
      m.NewUser = true;
      setVisible(m.WelcomeScreenGroup, true);
      // The history and the game-network labels are children of this group and disappear with it.
      setVisible(m.ContinueScreenGroup, false);
      setVisible(m.MenuButtonNewGroup, false);
    } else {
      setVisible(m.ContinueScreenGroup, true);
      showHistory();
      placeNameControl(m, true);
      setVisible(m.DefaultButtonBg, false);
      setVisible(m.WelcomeScreenGroup, false);
      // Without a season to continue the band is empty, so the control stands in its middle, 90
      // below its top or 105 on a very tall device.
      placeNewSeasonControl(m, bandTop() + bandHeight() / 2);
    }
  }
  // Done after the branches, so the square and the season count are brought up to date whichever
  // face was chosen.
  setFill(m.GameNetworkStatus, loggedIntoGN ? kSignedInGreen : kMidGrey);
  setText(m.SeasonHistoryTxt, getText("TopMenu:17") + " (" + std::to_string(completedSeasonCount()) + ")");
}

void showGameNetworkSignIn(bool signedIn) {
  // A sign-in answer may come before the square has been built, hence the test. A refusal turns it
  // black; the next refreshTopMenu makes it grey while the player is still signed out.
  if (objMainMenu.GameNetworkStatus) setFill(objMainMenu.GameNetworkStatus, signedIn ? kSignedInGreen : kBlack);
}

}  // namespace kv
