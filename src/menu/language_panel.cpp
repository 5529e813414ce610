// The language panel of the menu dialog (choose one of the nine languages, which
// switches the dictionary, renames tyres, reloads the calendars and rebuilds the
// menu) and the news-source panel (each feed of the news reader on or off).
#include "database/db_access.h"
#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "menu/news_reader.h"
#include "menu/menu_services.h"
#include "platform/device.h"
#include "platform/log.h"
#include "shell/career_records.h"
#include "shell/device_flags.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/load_data.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

namespace {

constexpr float kPanelWidth = kDialogPanelWidth;

void colourLanguageBars(MenuDialogRecord& d) {
  for (int i = 1; i <= d.LanguageButtons.size(); ++i)
    setFill(d.LanguageButtons[i], i == d.LanguageSelection ? kMenuBlue : kButtonGrey);
}

void selectLanguage(int i) {
  MenuDialogRecord& d = objMainMenu.MenuMessageDialog;
  if (!theLanguages.has(i)) return;
  d.LanguageSelection = i;
  ovDictionary.setCurrentLanguage(theLanguages[i].Code);
  setText(d.HeadingTxt, getText("MenuDialog:38"));
  colourLanguageBars(d);
  makeAnalyticsCall("design", {{"event_id", "language_select"}, {"area", theLanguages[i].Code}});
}

// Only one national feed stays on for these languages: code and list position.
struct NationalSource {
  const char* code;
  int position;
};
constexpr NationalSource kNationalSources[] = {{"tr", 4}, {"pl", 6}, {"jp", 8}, {"it", 9}};

void storeNewsSourceFlags() {
  for (const NewsSourceRecord& s : theNews.Source)
    queryDB(0, "UPDATE ovNewsSource SET Active = ? WHERE NewsSourceID = ?;", s.Active ? 1 : 0, s.ID);
}

}  // namespace

void buildLanguagePanel(MenuDialogRecord& d) {
  d.LanguageGroup = dialogPanelView(d, "LanguageScroller");
  pf::Group* content = d.LanguageGroup->content();
  d.LanguageButtons = List1<pf::Ref<pf::RectObject>>();
  for (int i = 1; i <= theLanguages.size(); ++i) {
    const float cy = 20 + 40.0f * (i - 1);
    auto bar = pf::newRect(content, kPanelWidth / 2 - 80, cy - 12.5f, 160, 25);
    bar->name = "Language" + theLanguages[i].Code;
    setFill(bar, kMidGrey);
    auto label = centredText(content, theLanguages[i].nameNative, kPanelWidth / 2, cy, font.bold, 14);
    label->setFillColor(255, 255, 255);
    // Inside a scroll view the text on top must answer too, or the view takes the touch.
    onRelease(bar.get(), [i] { selectLanguage(i); });
    onRelease(label.get(), [i] { selectLanguage(i); });
    d.LanguageButtons.push_back(bar);
  }
}

void buildNewsSourcePanel(MenuDialogRecord& d) {
  d.NewsSettingsGroup = dialogPanelView(d, "NewsSettingsScroller");
  pf::Group* content = d.NewsSettingsGroup->content();
  d.NewsSourceSwitches = List1<CustomSwitch>();
  for (int i = 1; i <= theNews.Source.size(); ++i) {
    const float cy = 25 + 60.0f * (i - 1);
    auto bar = pf::newRect(content, kPanelWidth / 2 - 110, cy - 20, 220, 40);
    setFill(bar, {235, 235, 235, 255});
    menuText(content, theNews.Source[i].Name, kPanelWidth / 2 - 104, cy - 8, font.normal, 12, 150);
    CustomSwitch sw = createCustomSwitch(customSwitchTypeNewsSource, content, kPanelWidth / 2 + 75, cy, i);
    sw.Rect->name = "NewsSourceSwitch" + std::to_string(i);
    d.NewsSourceSwitches.push_back(sw);
  }
}

void openLanguagePanel(MenuDialogRecord& d) {
  const std::string localeLanguage = pf::locale();
  d.LanguageSelection = 0;
  for (int i = 1; i <= theLanguages.size() && !d.LanguageSelection; ++i) {
    const LanguageRecord& lang = theLanguages[i];
    bool chosen = thePlayer.Language == lang.Code;
    if (!chosen && thePlayer.Language == "x" && !localeLanguage.empty()) {
      if (device.isApple) chosen = lang.Code == localeLanguage;
      // A desktop locale says "de" for de_DE.UTF-8: its ISO code, which is the
      // language's Code but for Japanese, whose Code is the game's own "jp".
      else if (device.isDesktop) chosen = lang.Code == (localeLanguage == "ja" ? "jp" : localeLanguage);
      else if (device.isAndroid)
        for (const LanguageCode& c : lang.codes)
          if (const auto* s = std::get_if<std::string>(&c); s && *s == localeLanguage) chosen = true;
      if (chosen) ovDictionary.setCurrentLanguage(lang.Code);
    }
    if (chosen) d.LanguageSelection = i;
  }
  if (!d.LanguageSelection && !theLanguages.empty()) {
    d.LanguageSelection = 1;
    ovDictionary.setCurrentLanguage(theLanguages[1].Code);
  }
  colourLanguageBars(d);
  setVisible(d.LanguageGroup, true);
  if (auto* v = d.LanguageGroup.get()) v->scrollToPosition(0, 0, 0);
}

void openNewsSourcePanel(MenuDialogRecord& d) {
  for (int i = 1; i <= d.NewsSourceSwitches.size() && i <= theNews.Source.size(); ++i) {
    d.NewsSourceSwitches[i].State = theNews.Source[i].Active ? 1 : 0;
    updateCustomSwitchState(d.NewsSourceSwitches[i]);
  }
  setVisible(d.NewsSettingsGroup, true);
  if (auto* v = d.NewsSettingsGroup.get()) v->scrollToPosition(0, 0, 0);
}

void commitLanguage(MenuDialogRecord& d) {
  if (!theLanguages.has(d.LanguageSelection)) d.LanguageSelection = 1;
  if (!theLanguages.has(d.LanguageSelection)) return;
  const std::string code = theLanguages[d.LanguageSelection].Code;
  thePlayer.Language = code;
  ovDictionary.setCurrentLanguage(code);
  execSilent("UPDATE ovPlayer SET Language = ?;", {dbValue(code)});
  setText(loadingText, getText("Main:01") + "...");
  setTyreNames();
  // Unread, the calendars keep their country names in the language they had.
  if (!loadRaces()) tellReadFailed();
  for (const NationalSource& n : kNationalSources) {
    if (code != n.code) continue;
    for (int i = 1; i <= theNews.Source.size(); ++i) theNews.Source[i].Active = i == n.position;
    storeNewsSourceFlags();
  }
  newUserEvent("NewUserIntro:02_Language_Selected");
  setVisible(d.LanguageGroup, false);
  hideMenuDialog();
  hideMainMenu();
  showMainMenu();
}

void commitNewsSources(MenuDialogRecord& d) {
  storeNewsSourceFlags();
  getCurrentNews();  // the sources just switched on are read at once
  setVisible(d.NewsSettingsGroup, false);
  setVisible(d.LanguageGroup, false);
  hideMenuDialog();
}

}  // namespace kv
