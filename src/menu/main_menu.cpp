#include "menu/main_menu.h"

#include "platform/audio.h"
#include "platform/display.h"
#include "platform/log.h"
#include "menu/menu_services.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {
int topMenuDialog = 0;

void buildPlaceholder() {
  groupMainMenu = pf::newGroup();
  pf::Group* g = groupMainMenu.get();
  g->name = "MainMenu";
  auto bg = pf::newRect(g, virtualZeroX, virtualZeroY, virtualWidth, virtualHeight);
  bg->setFillColor(20, 20, 28);
  auto title = pf::newText(g, "Kelvanor", 0, 150, font.extrabold, 32, 320, 0, pf::TextAlign::Center);
  title->name = "MainMenuTitle";
  title->setFillColor(255, 255, 255);
  auto note = pf::newText(g, "The menu opens here.", 0, 210, font.normal, 14, 320, 0, pf::TextAlign::Center);
  note->name = "MainMenuNote";
  note->setFillColor(200, 200, 200);
}
}  // namespace

int lastTopMenuDialog() { return topMenuDialog; }

bool showMainMenu() {
  if (!groupMainMenu) buildPlaceholder();
  topMenuDialog = 0;
  if (myGameStatus == gameStatusMainMenuTop) {
    pf::PlayOptions music;
    music.channel = sndChannelBgMusic;
    music.loops = -1;
    pf::play(BackgroundMusic, music);
    pf::setVolume(sndChannelBgMusic, thePlayer.MusicVolume / 100.0);
    const double sfx = thePlayer.SfxVolume / 100.0;
    for (int ch : {sndChannelUI, sndChannelSfx, sndChannelSfx2}) pf::setVolume(ch, sfx);
    pf::setVolume(sndChannelSfxBg, sfx / 4);
    if (!userAckVersion) topMenuDialog = menuDialogTypeUpgrade;
    else if (thePlayer.Language == "x") topMenuDialog = menuDialogTypeLanguage;
    if (topMenuDialog) pf::log("Top menu dialog " + std::to_string(topMenuDialog));
  } else if (myGameStatus != gameStatusMainMenuOffer) {
    myGameStatus = gameStatusMainMenu;
  }
  return true;
}

bool hideMainMenu() {
  // Ticker texts not read yet wait in the season's pending news for the next show.
  bool first = true;
  for (const auto& text : objMainMenu.NewsTicker) {
    if (!text || text->text().empty()) continue;
    addNews(first ? newsTypeNew : newsTypeAdd, text->text());
    first = false;
  }
  groupMainMenu.remove();
  objMainMenu = MainMenuRecord{};
  return true;
}

std::string getNameShort(const std::string& fullName) {
  const auto first = fullName.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = fullName.find_last_not_of(" \t\r\n");
  const std::string trimmed = fullName.substr(first, last - first + 1);
  const auto blank = trimmed.find_last_of(" \t");
  return blank == std::string::npos ? trimmed : trimmed.substr(blank + 1);
}

bool setTyreNames() {
  auto key = [](int n) { return std::string("Tyre:") + (n < 10 ? "0" : "") + std::to_string(n); };
  // Name and plural keys by tyre type; 9 to 11 repeat the soft, medium and hard.
  static const int nameKey[12] = {0, 1, 2, 3, 4, 5, 6, 13, 15, 2, 3, 4};
  static const int pluralKey[12] = {0, 7, 8, 9, 10, 11, 12, 14, 16, 8, 9, 10};
  for (int t = 1; t <= 11 && t <= theTyreTypes.size(); ++t) {
    theTyreTypes[t].Name = getText(key(nameKey[t]));
    theTyreTypes[t].NamePlural = getText(key(pluralKey[t]));
  }
  return true;
}

}  // namespace kv
