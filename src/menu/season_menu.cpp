// The season menu, the hub between races: the player, team and year, Cash and Bux,
// the news strip, the engineer level, the four car upgrades, the fuel boosts, both
// championship tables, the next race with the season's progress and the start
// arrow. Every purchase goes through the menu dialog.
#include <algorithm>

#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "platform/alert.h"
#include "platform/audio.h"
#include "platform/text_fit.h"
#include "race/standings.h"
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

// Fixed number of progress circles built for the next-race area. refreshSeasonMenu hides those
// beyond the year's race count, so a calendar longer than this would have races without a circle.
constexpr int kRaceCircles = 22;
constexpr int kConstructorRows = 11;
constexpr float kRowPitch = 16;
constexpr float kColumnWidth = 130;
// Used both for the dialog's text and for BuyAmount, so the price shown is the one that is checked
// and taken.
constexpr long long kCashTradePrice = 50000;
constexpr float kNameWidth = 78;  // room between the name's left edge and the points

// The top of the name lines, under the title bar and the ticker.
float seasonMenuTop() { return screenTop() + 27 + virtualTopInset + 26 + 8; }

FieldRecord menuEventFields() {
  return {{"RaceNum", theSeason.RaceIndex}, {"SeasonCount", completedSeasonCount()}, {"Cash", thePlayer.Cash}};
}

std::string championshipValue() {
  // An unknown year gives 0 drivers; the count test keeps the lookup from running on a year that
  // is not there.
  const int drivers = theYears.count(theSeason.YearID) ? theYears[theSeason.YearID].NumDrivers : 0;
  return std::to_string(playerStanding(standingTypeDriver)) + " " + getText("MainMenu:30") + " " +
         std::to_string(drivers);
}

void openBuxTrade() {
  // The amount in this text is written out here, while the trade itself pays kBuxTradeCash from
  // purchases.cpp. The two must be changed together.
  std::string text = getText("MenuDialog:04") + "\n\n1" + (thePlayer.Language == "jp" ? "" : " ") +
                     getText("TopMenu:11") + " = " + numberToCurrency(50000);
  // The extra line appears under the same condition that makes preparePurchase refuse the trade,
  // so the player reads why Buy will not work.
  if (thePlayer.Bux < 1) text += "\n\n" + getText("MenuDialog:42");
  showMenuDialog(menuDialogTypeBuxTrade, text, 0);
  FieldRecord f = menuEventFields();
  f["Bux"] = thePlayer.Bux;
  f["Type"] = menuDialogTypeBuxTrade;
  makeFlurryCall("createMainMenu:myBuxTradeButton", f);
}

void openCashTrade() {
  // Must be set before the dialog opens, since preparePurchase compares Cash with it and
  // completePurchase later subtracts it.
  objMainMenu.MenuMessageDialog.BuyAmount = kCashTradePrice;
  showMenuDialog(menuDialogTypeCashTrade, getText("MenuDialog:03") + "\n\n" + numberToCurrency(kCashTradePrice) + " " +
                                              getText("TopMenu:10") + " = 1 Bux",
                 0);
  FieldRecord f = menuEventFields();
  f["Bux"] = thePlayer.Bux;
  f["Type"] = menuDialogTypeCashTrade;
  makeFlurryCall("createMainMenu:myBuxTradeButton", f);
}

void openEngineerOffer() {
  makeFlurryCall("createMainMenu:EngineerUpgrade", menuEventFields());
  // A non-zero start marks an engineer upgrade still running. The alert replaces the offer, so no
  // second one can be bought from here meanwhile.
  if (thePlayer.EngineerUpgradeStart != 0) {
    pf::showAlert("WARNING", "Upgrade in progress", {"OK"});
    return;
  }
  const int level = thePlayer.EngineerLevel;
  const int price = engineerPrice(level);
  // Stored before the dialog opens: the check and the payment in purchases.cpp both use this
  // stored price and do not compute it again.
  objMainMenu.Engineer.Price = price;
  // The duration grows with the level: level 1 gives 4 races and level 2 gives 6. In Polish, 4
  // still takes the common wording, while 6 takes the other form chosen below.
  const int races = (level + 1) * 2;
  std::string text = getText("MenuDialog:14") + " " + std::to_string(races) + " ";
  if (thePlayer.Language == "pl" && races > 4) text += getText("MenuDialog:40") + ".";
  else text += getText("MenuDialog:15") + (thePlayer.Language == "jp" ? "" : ".");
  text += " " + getText("MenuDialog:16") + "\n\n" + getText("MenuDialog:17") + " " + std::to_string(level + 1) + " " +
          getText("MenuDialog:18") + " = " + std::to_string(price) + " " + getText("TopMenu:11");
  if (thePlayer.Bux < price) text += "\n\n" + getText("MenuDialog:42");
  showMenuDialog(menuDialogTypeEngineer, text, 0);
}

// A tap on an upgrade bar has three outcomes. A part not yet fitted is offered for sale if the
// engineer level reaches the bar's requirement; with a requirement of 3 and a level of 2 a notice
// names the level needed. A part already fitted gets a notice of its own. Only the first case
// opens a dialog of a purchase kind.
void openUpgradeOffer(int kind) {
  MainMenuRecord& m = objMainMenu;
  if (!m.Upgrades.has(kind)) return;
  UpgradeBarRecord& bar = m.Upgrades[kind];
  const TeamRecord* team = teamOf(theSeason.YearID, theSeason.TeamID);
  // A missing team or upgrade counts as not fitted, so an offer may still open, but
  // preparePurchase refuses it because it needs both.
  const double value = team && team->Upgrades.has(kind) ? team->Upgrades[kind].UpgradeValue : 0;
  const int level = thePlayer.EngineerLevel;
  const std::string& lang = thePlayer.Language;
  const std::string name = bar.TypeString;
  const std::string need = std::to_string(bar.InnovationLevelReq);
  if (value == 0 && level >= bar.InnovationLevelReq) {
    // The price depends on the engineer level, so it is worked out at each tap and left in the
    // bar, where preparePurchase and completePurchase read it.
    bar.Price = upgradePrice(kind, level);
    showMenuDialog(menuDialogTypeUpgrades,
                   getText("MenuDialog:06") + " " + getText("MenuDialog:07") + " " + std::to_string(level * 2) + " " +
                       getText("MenuDialog:08") + "\n\n" + name + ": " + numberToCurrency(static_cast<double>(bar.Price)),
                   kind);
    makeFlurryCall("createMainMenu:CarUpgrade", menuEventFields());
  } else if (value == 0) {
    std::string text;
    // Turkish and Japanese put the part's name first, the other languages put it inside the
    // sentence. Japanese also goes without the final full stop.
    if (lang == "tr" || lang == "jp")
      text = name + " " + getText("MenuDialog:09") + " " + need + " " + getText("MenuDialog:10") + (lang == "jp" ? "" : ".");
    else
      text = getText("MenuDialog:09") + " " + need + " " + getText("MenuDialog:10") + " " + name + " " +
             getText("MenuDialog:11") + ".";
    showMenuDialog(menuDialogTypeInfo, text, kind);
    makeFlurryCall("createMainMenu:CarUpgrade", menuEventFields());
  } else {
    const std::string text = lang == "pl" ? getText("MenuDialog:12") + "."
                                          : getText("MenuDialog:12") + " " + name + " " + getText("MenuDialog:13") + ".";
    showMenuDialog(menuDialogTypeInfo, text, kind);
  }
}

void openFuelOffer() {
  // The price shown is written out here, while the check and the payment use kFuelBoostPrice in
  // purchases.cpp. Change both together.
  showMenuDialog(menuDialogTypeFuel, getText("MenuDialog:05") + "\n" + numberToCurrency(200000), 0);
  makeFlurryCall("createMainMenu:myFuelButton", menuEventFields());
}

// Opens the notice that showChampionshipTables prepared for this constructors' row. TeamID 0 marks
// a row without an entry, which must not answer.
void openTeamInfo(int row) {
  MainMenuRecord& m = objMainMenu;
  if (!m.WorldChampsDisplayManu.has(row)) return;
  const ChampsRow& r = m.WorldChampsDisplayManu[row];
  if (r.TeamID == 0) return;
  const TeamRecord* team = teamOf(theSeason.YearID, r.TeamID);
  // The car index is set before the dialog opens; 0 stands for a team that was not found.
  thePlayer.NewMessageCarIndex = team ? team->ImageIndex : 0;
  showMenuDialog(menuDialogTypeInfo, r.teamInfoTitle + r.teamInfoString, 0);
}

// Builds one empty table row; showChampionshipTables fills and colours it later. Row k starts at
// 16 * (k - 1), so row 3 is at 32, and its band is 15 high, which leaves a line of 1 between rows.
// Only constructors' rows get the circle with its count, and their names start further right to
// clear it.
ChampsRow buildChampsRow(pf::Group* content, int k, bool constructors) {
  ChampsRow r;
  const float top = kRowPitch * (k - 1);
  r.BgRect = pf::newRect(content, 0, top, kColumnWidth, kRowPitch - 1);
  r.BgRect->alpha = 0.3f;
  r.PositionTxt = menuText(content, "", 2, top + 1, font.bold, 10, 18);
  r.xValueName = constructors ? 34 : 20;
  if (constructors) {
    r.UpgradeIndicator = pf::newCircle(content, 24, top + kRowPitch / 2 - 0.5f, 6);
    setFill(r.UpgradeIndicator, kMenuRed);
    r.UpgradeCount = centredText(content, "", 24, top + kRowPitch / 2 - 0.5f, font.bold, 8);
    r.UpgradeCount->setFillColor(255, 255, 255);
  }
  r.NameTxt = menuText(content, "", r.xValueName, top + 1, font.normal, 10, kNameWidth);
  r.PointsTxt = menuText(content, "", 0, top + 1, font.bold, 10, kColumnWidth - 4, pf::TextAlign::Right);
  // The texts on top of the band answer too, or the scroll view would take the touch.
  for (pf::DisplayObject* o : {static_cast<pf::DisplayObject*>(r.BgRect.get()), static_cast<pf::DisplayObject*>(r.PositionTxt.get()),
                               static_cast<pf::DisplayObject*>(r.NameTxt.get()), static_cast<pf::DisplayObject*>(r.PointsTxt.get()),
                               static_cast<pf::DisplayObject*>(r.UpgradeIndicator.get()),
                               static_cast<pf::DisplayObject*>(r.UpgradeCount.get())}) {
    // The handler keeps the row number and not the team, so a tap opens whichever team stands in
    // that row at that moment. Driver rows get no handler, and their circle and count are empty
    // references here.
    if (constructors) onRelease(o, [k] { openTeamInfo(k); });
  }
  return r;
}

// Both tables use the same place and size, so switching between them moves nothing. At a pitch of
// 16, a height of 80 shows five rows and 120 shows seven and a half. championshipBottom repeats
// these heights and must follow any change.
pf::Ref<pf::ScrollView> champsView(pf::Group* g, float left, float top) {
  pf::ScrollViewOptions o;
  o.id = "WorldChampsScroller";
  o.left = left;
  o.top = top;
  o.width = kColumnWidth;
  o.height = device.isVeryTall ? 120 : 80;
  o.horizontalScrollDisabled = true;
  o.listener = scrollListener;
  return pf::newScrollView(g, o);
}

void buildTitleAndTicker(MainMenuRecord& m, pf::Group* g) {
  const float top = screenTop(), barH = 27 + virtualTopInset;
  auto bar = pf::newRect(g, screenLeft(), top, screenWidth(), barH);
  setFill(bar, kMenuRed);
  menuButton(g, "MenuButtonTop", getText("MainMenu:01"), screenLeft() + 4, top + virtualTopInset + 3, 60, 21, kBlack,
             kWhite,
             [] {
               // The status is switched before showMainMenu is called, so that call already runs
               // with the top menu as the current state.
               myGameStatus = gameStatusMainMenuTop;
               showMainMenu();
             },
             12);
  auto cog = pf::newImage(g, "images/settingsCog.png", screenLeft() + screenWidth() - 27, top + virtualTopInset + 2, 24,
                          24);
  cog->name = "SettingsCog";
  onRelease(cog.get(), [] {
    makeFlurryCall("createMainMenu:mySettingsCog",
                   {{"RaceNum", theSeason.RaceIndex}, {"SeasonCount", completedSeasonCount()}});
    showMenuDialog(menuDialogTypeSettings, "", 0);
  });
  auto strip = pf::newRect(g, screenLeft(), top + barH, screenWidth(), 26);
  strip->setFillColor(250, 250, 250);
  m.NewsTicker = List1<pf::Ref<pf::TextObject>>();
  // One bare string and one text object for each pending message, so both lists share the same
  // index from 1. The texts start out empty.
  m.NewsTickerBare = List1<std::string>(theSeason.NewsPending.size());
  for (int i = 1; i <= theSeason.NewsPending.size(); ++i) {
    auto t = pf::newText(g, "", 0, 0, font.normal, 12);
    t->setFillColor(30, 30, 30);
    t->y = top + barH + 13;
    t->x = screenCentreX() + 150;
    t->name = "NewsTicker" + std::to_string(i);
    m.NewsTicker.push_back(t);
  }
}

void buildMoneyAndUpgrades(MainMenuRecord& m, pf::Group* g, float y0) {
  const float rx = screenLeft() + screenWidth() - kColumnWidth - 10;
  m.CashLabelTxt = menuText(g, getText("TopMenu:10") + ":", rx, y0, font.bold, 12);
  m.CashValueTxt = menuText(g, "", rx, y0, font.bold, 12, kColumnWidth, pf::TextAlign::Right);
  setFill(m.CashValueTxt, kMenuGreen);
  m.BuxLabelTxt = menuText(g, getText("TopMenu:11") + ":", rx, y0 + 16, font.bold, 12);
  m.BuxValueTxt = menuText(g, "", rx, y0 + 16, font.bold, 12, kColumnWidth, pf::TextAlign::Right);
  setFill(m.BuxValueTxt, kMenuGreen);
  float y = y0 + 36;
  // This store type gets an extra button, and everything below it moves down by 24. That is why
  // the rest of the column is placed from the running y and not from fixed offsets.
  if (droidStoreType == droidStoreTypeSamsung) {
    menuButton(g, "CashTradeButton", getText("MainMenu:02"), rx, y, kColumnWidth, 20, kMenuBlue, kWhite, openCashTrade, 12);
    y += 24;
  }
  menuButton(g, "BuxTradeButton", getText("MainMenu:04"), rx, y, kColumnWidth, 20, kMenuBlue, kWhite, openBuxTrade, 12);
  y += 26;

  EngineerRecord& e = m.Engineer;
  e.Button = pf::newRect(g, rx, y, kColumnWidth, 36);
  e.Button->name = "EngineerButton";
  e.Button->setFillColor(255, 255, 255, 200);
  onRelease(e.Button.get(), openEngineerOffer);
  e.Image = pf::newImage(g, "images/upgradeButton.png", rx + 3, y + 3, 30, 30);
  e.Image->alpha = 0.1f;
  e.LabelTxt = menuText(g, getText("MainMenu:12"), rx + 38, y + 3, font.bold, 12);
  e.TimeTxt = menuText(g, "", rx + 38, y + 3, font.normal, 9, kColumnWidth - 42, pf::TextAlign::Right);
  // Five markers 14 apart, all in light grey at first; refreshEngineerMarkers is called from
  // refreshSeasonMenu and after each purchase attempt that gets past the BuyValid check.
  for (int k = 1; k <= 5; ++k) {
    e.Markers[k] = pf::newCircle(g, rx + 44 + 14.0f * (k - 1), y + 26, 4);
    setFill(e.Markers[k], kLightGrey);
  }
  y += 42;

  // A fresh list replaces the bars of an earlier build. Price is not set here, because
  // openUpgradeOffer writes it when a bar is tapped.
  m.Upgrades = List1<UpgradeBarRecord>(4);
  // Each bar has room under its label for a byline of two lines.
  constexpr float kBarH = 36;
  // The step also moves y down by 40, so the four bars take 160 and the fuel button continues from
  // there.
  for (int i = 1; i <= 4; ++i, y += kBarH + 4) {
    UpgradeBarRecord& bar = m.Upgrades[i];
    bar.ID = i;
    bar.TypeString = getText(upgradeNameKey(i));
    bar.InnovationLevelReq = upgradeLevelNeeded(i);
    bar.BasePrice = upgradeBasePrice(i);
    bar.BgRect = pf::newRect(g, rx, y, kColumnWidth, kBarH);
    bar.BgRect->name = "UpgradeBar" + std::to_string(i);
    bar.BgRect->setFillColor(225, 225, 225);
    onRelease(bar.BgRect.get(), [i] { openUpgradeOffer(i); });
    bar.ScaleRect = pf::newRect(g, rx, y, kColumnWidth, kBarH);
    setFill(bar.ScaleRect, {120, 200, 120, 255});
    bar.LabelTxt = menuText(g, bar.TypeString, rx + 5, y + 2, font.bold, 11);
    bar.LabelByline = menuText(g, "", rx + 5, y + 15, font.normal, 8, kColumnWidth - 32);
    bar.ButtonImg = pf::newImage(g, "images/upgradeButton.png", rx + kColumnWidth - 25, y + (kBarH - 22) / 2, 22, 22);
    // Lies exactly over the image before it, so it covers that one for as long as it is visible.
    bar.ButtonImgGrey =
        pf::newImage(g, "images/upgradeButton-grey.png", rx + kColumnWidth - 25, y + (kBarH - 22) / 2, 22, 22);
  }
  y += 4;
  auto fuel = pf::newRect(g, rx, y, kColumnWidth, 36);
  fuel->name = "FuelBoostButton";
  fuel->setFillColor(255, 255, 255, 200);
  onRelease(fuel.get(), openFuelOffer);
  pf::newImage(g, "images/upgradeButton.png", rx + 3, y + 3, 30, 30);
  auto fuelLabel = menuText(g, "", rx + 38, y + 3, font.bold, 12, 90);
  pf::fitText(*fuelLabel, getText("MainMenu:06"), 90, 9);  // one line, clear of the cans under it
  // Two cans 24 apart, drawn faint until refreshFuelCans finds a slot with Status 1 behind them.
  m.FuelBoost = List1<FuelBoostIcon>(2);
  for (int k = 1; k <= 2; ++k) {
    m.FuelBoost[k].Image = pf::newImage(g, "images/fuel.png", rx + 40 + 24.0f * (k - 1), y + 17, 15, 18);
    m.FuelBoost[k].Image->alpha = 0.3f;
  }
}

void buildChampionship(MainMenuRecord& m, pf::Group* g, float left, float top) {
  m.WorldChampsLabelTxt = menuText(g, getText("MainMenu:07") + ":", left, top, font.bold, 12, kColumnWidth);
  m.WorldChampsLabelTxt->name = "WorldChampsLabel";
  onRelease(m.WorldChampsLabelTxt.get(), toggleChampionship);
  m.WorldChampsValueTxt = menuText(g, "", left, top + 16, font.normal, 12, kColumnWidth);
  // The type and the visible table must agree, because toggleChampionship decides by the type
  // alone. Here the drivers' table is current and the constructors' one is hidden.
  m.WorldChampsScrollType = WorldChampsScrollTypeDriver;
  m.WorldChampsScrollDriver = champsView(g, left, top + 34);
  m.WorldChampsScrollManu = champsView(g, left, top + 34);
  m.WorldChampsScrollManu->isVisible = false;
  m.WorldChampsDisplay = List1<ChampsRow>();
  // At least one row is built even if maxDrivers is 0. Standings entries beyond the number of rows
  // are not shown, as showChampionshipTables walks the rows and not the entries.
  for (int k = 1; k <= std::max(maxDrivers, 1); ++k)
    m.WorldChampsDisplay.push_back(buildChampsRow(m.WorldChampsScrollDriver->content(), k, false));
  m.WorldChampsDisplayManu = List1<ChampsRow>();
  for (int k = 1; k <= kConstructorRows; ++k)
    m.WorldChampsDisplayManu.push_back(buildChampsRow(m.WorldChampsScrollManu->content(), k, true));
}

// The top of the bottom area: the next-race label.
float nextRaceTop() { return screenBottom() - virtualBottomInset - 80; }

// The bottom of the championship box under the name lines.
float championshipBottom(float y0) { return y0 + 50 + 34 + (device.isVeryTall ? 120 : 80); }

// The car stands in the room between the championship box and the next race, in the
// middle of it, at its full size where that fits (0.75 on tall screens, 0.55 on
// others) and smaller where it does not: a 2:3 screen has 175 units for a car 193
// high, and a car over the table or under "Next Race" hides them.
constexpr float kCarW = 175, kCarH = 350, kCarMargin = 4;
float seasonCarScale(float y0) {
  // The margin is taken off twice, once above and once below the car. A room of 175 gives 175 /
  // 350 = 0.5, which is under both full sizes and so becomes the scale; a room of 280 gives 0.8
  // and the full size wins. The box's lower edge follows the offsets 50 and 34 used in
  // buildSeasonMenu and buildChampionship, so those must change together.
  const float room = nextRaceTop() - championshipBottom(y0) - 2 * kCarMargin;
  return std::min(device.isTall ? 0.75f : 0.55f, room / kCarH);
}

void buildNextRace(MainMenuRecord& m, pf::Group* g) {
  const float bottom = screenBottom() - virtualBottomInset;
  menuText(g, getText("MainMenu:14"), screenLeft() + 10, nextRaceTop(), font.bold, 12);
  createArrowControl(g, m, controlTypeRace, screenLeft() + 25, bottom - 50);
  m.RaceCircle = List1<pf::Ref<pf::CircleObject>>();
  // Centres lie 14 apart from 13 inside the left edge, so the 22nd is at 13 + 14 * 21 = 307.
  for (int k = 1; k <= kRaceCircles; ++k) {
    auto c = pf::newCircle(g, screenLeft() + 13 + 14.0f * (k - 1), bottom - 18, 5);
    setFill(c, kMidGrey);
    m.RaceCircle.push_back(c);
  }
  m.RaceButton = pf::newImage(g, "images/ArrowStart.png", screenLeft() + screenWidth() - 70, bottom - 95, 60, 60);
  m.RaceButton->name = "RaceButton";
  // requestRaceStart tests this flag and ignores taps while it is false. refreshSeasonMenu clears
  // it once the season is complete.
  m.RaceButtonActive = true;
  onRelease(m.RaceButton.get(), requestRaceStart);
}

// The image is made only while there is no sprite, and its scale is fixed at that point. Each call
// puts the car below the screen's lower edge again, so it can enter anew. An unknown team falls
// back to image 1.
void createSeasonCar(MainMenuRecord& m, pf::Group* g) {
  if (!m.Car.Sprite) {
    const TeamRecord* team = teamOf(theSeason.YearID, thePlayer.Team);
    const int image = team ? team->ImageIndex : 1;
    auto car = pf::newImage(g, "images/cars/Car" + std::to_string(image) + "-XL.png", m.Car.xHome - kCarW / 2, 0, kCarW,
                            kCarH);
    car->name = "SeasonMenuCar";
    car->xScale = car->yScale = seasonCarScale(seasonMenuTop());
    g->insert(1, car);  // behind everything else of the screen
    m.Car.Sprite = car;
  }
  if (auto* car = m.Car.Sprite.get()) car->y = screenBottom() + car->contentHeight() / 2;  // enters from below
}

}  // namespace

// Lays out the whole screen but leaves the name, money and standings texts empty.
// refreshSeasonMenu must follow to fill them, and it relies on the objects made here.
void buildSeasonMenu(MainMenuRecord& m, pf::Group* g) {
  buildTitleAndTicker(m, g);
  const float y0 = seasonMenuTop();
  m.PlayerLabelTxt = menuText(g, "", screenLeft() + 10, y0, font.extrabold, 18, 170);
  m.TeamLabelTxt = menuText(g, "", screenLeft() + 10, y0 + 24, font.normal, 12, 170);
  buildMoneyAndUpgrades(m, g, y0);
  buildChampionship(m, g, screenLeft() + 10, y0 + 50);
  m.Car.xHome = screenLeft() + 80;
  // The middle of the same gap that seasonCarScale measures. With the box ending at 220 and the
  // label at 400, the car's home is at 310.
  m.Car.yHome = (championshipBottom(y0) + nextRaceTop()) / 2;
  buildNextRace(m, g);
}

// Swaps the two tables in place, along with the heading. The line under the heading gives the
// player's standing among the drivers, so it is blanked while the constructors are shown.
void toggleChampionship() {
  MainMenuRecord& m = objMainMenu;
  const bool toManu = m.WorldChampsScrollType == WorldChampsScrollTypeDriver;
  m.WorldChampsScrollType = toManu ? WorldChampsScrollTypeManu : WorldChampsScrollTypeDriver;
  setVisible(m.WorldChampsScrollDriver, !toManu);
  setVisible(m.WorldChampsScrollManu, toManu);
  setText(m.WorldChampsLabelTxt, getText(toManu ? "MainMenu:32" : "MainMenu:07"));
  setText(m.WorldChampsValueTxt, toManu ? "" : championshipValue());
}

void refreshMoneyTexts() {
  setText(objMainMenu.CashValueTxt, numberToCurrency(static_cast<double>(thePlayer.Cash)));
  setText(objMainMenu.BuxValueTxt, std::to_string(thePlayer.Bux));
}

// A can is bright only if its slot exists and has Status 1. A slot missing from the season, or
// with another status, leaves it faint.
void refreshFuelCans() {
  auto& cans = objMainMenu.FuelBoost;
  for (int i = 1; i <= cans.size(); ++i)
    setAlpha(cans[i].Image, theSeason.FuelBoost.has(i) && theSeason.FuelBoost[i].Status == 1 ? 1.0f : 0.3f);
}

// Brings an already built season menu in line with the current season and player. It hides the
// parts of the other menus and can run repeatedly, so settings changed by an earlier run are set
// again and not assumed.
void refreshSeasonMenu(MainMenuRecord& m) {
  setVisible(m.BackgroundImage, true);
  setVisible(m.BackgroundImageTop, false);
  setVisible(m.TextEntryControl.DisplayGroup, false);
  createSeasonCar(m, groupMainMenu.get());
  updateUpgrades();
  showNews();
  // MusicVolume is a percentage and the channel takes a fraction: 80 becomes 0.8, reached over two
  // seconds.
  pf::fadeVolume(sndChannelBgMusic, thePlayer.MusicVolume / 100.0, 2000);

  const int year = theSeason.YearID;
  const int races = raceCountOf(year);
  const bool complete = theSeason.Complete != 0;
  // A finished season shows its own text in place of a country. If the season is still open but
  // the calendar has no such race, the control's text is left as it was.
  if (const CalendarRace* next = calendarRace(year, theSeason.RaceIndex); next && !complete)
    showArrowControlText(m.Race, next->CountryAlternate);
  else if (complete)
    showArrowControlText(m.Race, getText("TopMenu:21"));
  m.Race.Index = theSeason.RaceIndex;
  // The flag is what stops a start; the fainter arrow below only makes it visible.
  m.RaceButtonActive = !complete;
  setAlpha(m.RaceButton, complete ? 0.3f : 1.0f);
  // With 16 races and RaceIndex 5, circles 1 to 5 are dark, 6 to 16 light and 17 to 22 hidden.
  // Once the season is complete the colours are left as they are.
  for (int k = 1; k <= m.RaceCircle.size(); ++k) {
    setVisible(m.RaceCircle[k], k <= races);
    if (!complete && theSeason.RaceIndex <= races) setFill(m.RaceCircle[k], k <= theSeason.RaceIndex ? kDarkGrey : kLightGrey);
  }
  setVisible(m.Race.PrevArrow, false);
  setVisible(m.Race.NextArrow, false);
  setVisible(m.TopMenuGroup, false);
  setVisible(m.OfferMenuGroup, false);
  myGameStatus = gameStatusMainMenu;

  // The size goes back to 18 first, because an earlier fit may have shrunk it and a shorter name
  // would otherwise stay small.
  if (auto* name = m.PlayerLabelTxt.get()) {
    // One line above the season line, however long the name.
    name->size = 18;
    pf::fitText(*name, thePlayer.Name, name->boxWidth, 9);  // 30 characters show whole at 9
  }
  const TeamRecord* team = teamOf(year, thePlayer.Team);
  const int label = theYears.count(year) ? theYears[year].YearLabel : 0;
  // One line too: a second would run into the championship heading under it.
  setFittedText(m.TeamLabelTxt, (team ? team->TeamName : std::string()) + " - " + std::to_string(label),
                m.TeamLabelTxt->boxWidth, 12);
  refreshMoneyTexts();
  refreshEngineerMarkers();
  updateStandings(standingTypeDriver, CompareAndUpdate);
  refreshFuelCans();
  // The constructors' view keeps this line blank, the same rule as in toggleChampionship, so a
  // refresh while that table is open does not bring the drivers' standing back.
  setText(m.WorldChampsValueTxt, m.WorldChampsScrollType == WorldChampsScrollTypeDriver ? championshipValue() : "");
}

namespace {
// The player's row (his own or his team's) white on dark grey, the others black on light grey.
void paintChampsRow(ChampsRow& r, bool mine) {
  setFill(r.BgRect, mine ? kChampsMineGrey : kChampsOtherGrey);
  // buildChampsRow made the band nearly transparent, so a row must be made solid when it is
  // painted.
  setAlpha(r.BgRect, 1.0f);
  for (auto* t : {&r.PositionTxt, &r.NameTxt, &r.PointsTxt}) setFill(*t, mine ? kWhite : kBlack);
}
}  // namespace

// Writes the standings into the rows built earlier, and creates none. Row k shows entry k and
// prints k as the position, so both lists must already be in championship order. Rows without an
// entry are hidden.
bool showChampionshipTables() {
  MainMenuRecord& m = objMainMenu;
  const int year = theSeason.YearID;
  for (int k = 1; k <= m.WorldChampsDisplay.size(); ++k) {
    ChampsRow& r = m.WorldChampsDisplay[k];
    const bool shown = k <= theSeason.WorldChamps.size();
    for (auto* t : {&r.PositionTxt, &r.NameTxt, &r.PointsTxt}) setVisible(*t, shown);
    setVisible(r.BgRect, shown);
    if (!shown) continue;
    const WorldChampsEntry& e = theSeason.WorldChamps[k];
    // Both values must match, as a team mate shares the TeamID and differs only in the driver
    // index.
    const bool mine = e.TeamID == theSeason.TeamID && e.DriverIndex == theSeason.DriverNum;
    const TeamRecord* team = teamOf(year, e.TeamID);
    // The player goes by his surname, as every other driver of the table does.
    std::string name = mine ? getNameShort(thePlayer.Name)
                            : (team && team->TeamMember.has(e.DriverIndex) ? team->TeamMember[e.DriverIndex].NameShort
                                                                           : std::string());
    setText(r.PositionTxt, std::to_string(k));
    setFittedText(r.NameTxt, name, kNameWidth);
    setText(r.PointsTxt, std::to_string(e.Points));
    paintChampsRow(r, mine);
  }
  for (int k = 1; k <= m.WorldChampsDisplayManu.size(); ++k) {
    ChampsRow& r = m.WorldChampsDisplayManu[k];
    const bool shown = k <= theSeason.WorldChampsManu.size();
    for (auto* t : {&r.PositionTxt, &r.NameTxt, &r.PointsTxt, &r.UpgradeCount}) setVisible(*t, shown);
    setVisible(r.BgRect, shown);
    setVisible(r.UpgradeIndicator, false);
    // Cleared before the early exit, so a row that loses its entry no longer opens the notice of
    // the team it held before.
    r.TeamID = 0;
    if (!shown) continue;
    const WorldChampsManuEntry& e = theSeason.WorldChampsManu[k];
    int running = 0;
    std::string list;
    // Counts the fitted parts and lists their names in one pass. With parts 1 and 3 fitted, the
    // circle shows 2 and the notice has two lines.
    for (int s = 1; s <= e.Upgrades.size(); ++s)
      if (e.Upgrades[s]) {
        ++running;
        list += "\n" + getText(upgradeNameKey(s));
      }
    r.TeamID = e.ID;
    r.teamInfoTitle = e.Name + " " + getText("MenuDialog:25");
    r.teamInfoString = list.empty() ? "\nNo innovation" : list;
    setText(r.PositionTxt, std::to_string(k));
    // These names start at 34 instead of 20, so they get 14 less room and end at the same 98 as
    // the drivers' names, clear of the points.
    setFittedText(r.NameTxt, e.Name, kNameWidth - 14);
    setText(r.PointsTxt, std::to_string(e.Points));
    // With no part fitted the circle and its number are both hidden, so no 0 is displayed.
    setVisible(r.UpgradeIndicator, running > 0);
    setVisible(r.UpgradeCount, running > 0);
    setText(r.UpgradeCount, running > 0 ? std::to_string(running) : std::string());
    paintChampsRow(r, e.ID == theSeason.TeamID);
  }
  // Both tables open at their top, the leaders first, wherever the player left them.
  for (auto* v : {&m.WorldChampsScrollDriver, &m.WorldChampsScrollManu})
    if (auto* view = v->get()) view->scrollToPosition(std::nullopt, 0, 0);
  return true;
}

}  // namespace kv
