// The main menu's life cycle: one widget tree with the top menu, the offer list,
// the season menu and the dialog, built when first needed and destroyed whole
// before a race; the choice of screen by game status, the prompts at the start of
// the menu (what's new, language), the first season's hints, the notification
// offer and the player's one-message mailbox.
#include "menu/main_menu.h"

#include "database/db_access.h"
#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "race/sound_volumes.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

int topMenuDialog = 0;

void buildBackgrounds(MainMenuRecord& m) {
  m.MenuBgGroup = pf::newGroup();
  m.MenuBgGroup->name = "MenuBgGroup";
  const char* season = device.isTall ? "images/MenuBgHigh.png" : "images/MenuBgWide.png";
  const char* top = device.isTall ? "images/MenuBgHighTop.png" : "images/MenuBgWideTop.png";
  m.BackgroundImage = pf::newImage(m.MenuBgGroup.get(), season, screenLeft(), screenTop(), screenWidth(),
                                   screenHeight());
  m.BackgroundImage->isVisible = false;
  m.BackgroundImageTop = pf::newImage(m.MenuBgGroup.get(), top, screenLeft(), screenTop(), screenWidth(),
                                      screenHeight());
}

// Builds the whole tree once; the order of building is the stacking order.
void createMainMenu() {
  MainMenuRecord& m = objMainMenu;
  m = MainMenuRecord{};
  buildBackgrounds(m);
  groupMainMenu = pf::newGroup();
  groupMainMenu->name = "SeasonMenu";
  buildSeasonMenu(m, groupMainMenu.get());
  groupMainMenu->isVisible = false;
  buildTopMenu(m);
  buildOfferList(m);
  buildMenuDialog(m);
}

void playMenuMusic() {
  if (!pf::isChannelActive(sndChannelBgMusic)) pf::play(BackgroundMusic, {.channel = sndChannelBgMusic, .loops = -1});
  applySoundVolumes();
}

void showTopMenu(MainMenuRecord& m) {
  setVisible(m.BackgroundImageTop, true);
  setVisible(m.BackgroundImage, false);
  setVisible(m.TextEntryControl.DisplayGroup, false);
  m.Car.Sprite.remove();
  m.Car.ContinueSprite.remove();
  playMenuMusic();
  setVisible(groupMainMenu, false);
  hideMenuDialog();
  setVisible(m.OfferMenuGroup, false);
  setVisible(m.TopMenuGroup, true);
  thePlayer.NewMessageString.clear();
  showPlayerName(m.TextEntryControl, thePlayer.Name);
  theSeason.RaceIndex = 1;  // a season is always loaded or created again before the season menu
  refreshTopMenu(m);
  topMenuDialog = 0;
  if (!userAckVersion) {
    topMenuDialog = menuDialogTypeUpgrade;
    showMenuDialog(menuDialogTypeUpgrade, getText("MenuDialog:20") + " v" + versionString +
                                              getText("MenuDialog:39") + "...\n" + versionWhatsNew);
  } else if (thePlayer.Language == "x") {
    topMenuDialog = menuDialogTypeLanguage;
    showMenuDialog(menuDialogTypeLanguage, "");
    newUserEvent("NewUserIntro:01_Begin");
  }
  if (topMenuDialog) pf::log("Top menu dialog " + std::to_string(topMenuDialog));
}

// The first season's hints, the notification offer, then the mailbox.
void seasonMenuPrompts() {
  PlayerRecord& p = thePlayer;
  if (theSeasonsComp.empty()) {
    const char* hint = theSeason.RaceIndex == 2 ? "MenuDialog:21" : theSeason.RaceIndex == 4 ? "MenuDialog:22" : nullptr;
    if (hint) {
      p.NewMessageString = getText(hint);
      p.NewMessageCarIndex = 0;
    }
  }
  if (p.NotificationOffered == 0) {
    if (device.isApple) {
      p.NewMessageString = getText("MenuDialog:41");
      p.NewMessageCarIndex = -1;
    } else if (device.isAndroid) {
      p.NotificationOffered = 1;
      execSilent("UPDATE ovPlayer SET NotificationOffered = 1;");
    }
  }
  if (!p.NewMessageString.empty()) {
    showMenuDialog(menuDialogTypeInfo, p.NewMessageString, 0);
    p.NewMessageString.clear();
  } else {
    hideMenuDialog();
  }
}

}  // namespace

int lastTopMenuDialog() { return topMenuDialog; }

bool showMainMenu() {
  // A screen of the menu is being shown: whatever hand-over was on its way from
  // the screen the player has just left must not run now.
  cancelHandOver();
  if (!groupMainMenu) createMainMenu();
  MainMenuRecord& m = objMainMenu;
  m.NewUser = false;
  if (myGameStatus == gameStatusMainMenuTop) {
    showTopMenu(m);
  } else if (myGameStatus == gameStatusMainMenuOffer) {
    refreshOfferList(m);
  } else {
    refreshSeasonMenu(m);
    seasonMenuPrompts();
    setVisible(groupMainMenu, true);
  }
  return true;
}

bool hideMainMenu() {
  MainMenuRecord& m = objMainMenu;
  handBackNews(m);
  exitTextEntry();
  closePicker();
  if (groupMainMenu) {
    groupMainMenu.remove();
    m.TopMenuGroup.remove();
    m.OfferMenuGroup.remove();
    m.MenuMessageDialog.Group.remove();
    m.MenuBgGroup.remove();
    m.TextEntryControl.DisplayGroup.remove();
  }
  m = MainMenuRecord{};
  return true;
}

void resetMainMenu() {
  objMainMenu = MainMenuRecord{};
  topMenuDialog = 0;
  offerYearID() = yearIDDefault;
}

}  // namespace kv
