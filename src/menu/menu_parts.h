// How the menu's files reach one another: the builders and refreshers of each
// screen, the dialog's parts, the shared widget helpers and the menu's own
// run-time state. Nothing outside src/menu includes this.
#pragma once
#include <functional>
#include <string>

#include "menu/menu_record.h"
#include "shell/career_records.h"
#include "platform/display.h"
#include "platform/widgets.h"

namespace kv {

// ---- Shared widget helpers (menu_widgets.cpp) ----
void menuClick();
void menuDollar();
// Makes obj a control: it swallows every touch and tap, and when a touch ends on it
// the click plays (unless silent) and action runs.
void onRelease(pf::DisplayObject* obj, std::function<void()> action, bool click = true);
pf::Ref<pf::TextObject> menuText(pf::Group* parent, const std::string& text, float left, float top,
                                 const std::string& fontName, float size, float boxWidth = 0,
                                 pf::TextAlign align = pf::TextAlign::Left);
// A text whose centre is at (cx, cy).
pf::Ref<pf::TextObject> centredText(pf::Group* parent, const std::string& text, float cx, float cy,
                                    const std::string& fontName, float size, float boxWidth = 0);
pf::Ref<pf::Button> menuButton(pf::Group* parent, const std::string& id, const std::string& label, float left,
                               float top, float w, float h, pf::Color fill, pf::Color labelColor,
                               std::function<void()> action, float fontSize = 16);
// The car sheet of a season year (1..7): 11 frames of 91 x 50, three across; the
// k-th sequence name of the year is its k-th frame.
pf::SheetPtr carSheet(int yearID);
std::vector<pf::SpriteSequence> carSequences(int yearID);
// One sprite per season year for picking any team's car.
List1<pf::Ref<pf::SpriteObject>> buildCarSprites(pf::Group* parent, float cx, float cy, float scale = 1);
// Shows the year's sprite on the image index's frame and hides the others.
void showCarSprite(List1<pf::Ref<pf::SpriteObject>>& sprites, int yearID, int imageIndex);
void setText(const pf::Ref<pf::TextObject>& t, const std::string& text);
// Sets a one-line text at fullSize, or smaller (down to 80 %) when it is wider than
// maxWidth; a text still too wide is cut, an ellipsis standing for the rest. The
// championship tables' rows are 10 point.
void setFittedText(const pf::Ref<pf::TextObject>& t, const std::string& text, float maxWidth, float fullSize = 10);
// Sets a text whole, in at most maxLines lines of maxWidth: the font goes down from
// size towards minSize until it fits, words kept whole (Japanese breaks between
// characters); what still does not fit at minSize wraps at minSize.
void setShrunkText(const pf::Ref<pf::TextObject>& t, const std::string& text, float maxWidth, int maxLines,
                   float size, float minSize = 7);
// A text set as setShrunkText does, standing with its middle on cy: from x to the
// right, or centred on x.
struct ShrunkText {
  float maxWidth;
  int maxLines;
  float size, minSize;
};
pf::Ref<pf::TextObject> shrunkTextAt(pf::Group* parent, const std::string& text, float x, float cy,
                                     const std::string& fontName, const ShrunkText& fit, bool centred = false);
// A menu button whose label keeps to one line, shrunk down to minSize, a margin
// short of the button's edges.
pf::Ref<pf::Button> fittedMenuButton(pf::Group* parent, const std::string& id, const std::string& label, float left,
                                     float top, float w, float h, pf::Color fill, std::function<void()> action,
                                     float fontSize, float minSize, float margin);
// The vertical scroll view of a dialog form (language, news sources, name editor):
// the enlarged pane's room between the heading and the button row, hidden.
pf::Ref<pf::ScrollView> dialogPanelView(MenuDialogRecord& d, const char* id);
inline constexpr float kDialogPanelWidth = 230;
inline constexpr float kDialogPanelHeight = 360;
template <class T>
void setVisible(const pf::Ref<T>& r, bool on) {
  if (auto* o = r.get()) o->isVisible = on;
}
template <class T>
void setAlpha(const pf::Ref<T>& r, float a) {
  if (auto* o = r.get()) o->alpha = a;
}
template <class T>
void setFill(const pf::Ref<T>& r, pf::Color c) {
  if (auto* o = r.get()) o->setFillColor(c.r, c.g, c.b, c.a);
}
// The visible screen's edges in content units.
float screenLeft();
float screenTop();
float screenWidth();
float screenHeight();
float screenBottom();
float screenCentreX();
float screenCentreY();
// A design event of the first run, sent only while the menu shows a new user.
void newUserEvent(const std::string& eventId);
int completedSeasonCount();
// The team record of a year and team id, or nullptr.
TeamRecord* teamOf(int yearID, int teamID);
int raceCountOf(int yearID);
// The calendar entry at a position of a year, or nullptr (nothing is added to the tables).
const CalendarRace* calendarRace(int yearID, int position);
// The team id of team number n of a year, or 0.
int teamIDByNumber(int yearID, int n);

inline constexpr pf::Color kMenuRed{196, 30, 38, 255};
// Every colour that carries a text (or has one on it) keeps 4.5:1 against white.
inline constexpr pf::Color kMenuGreen{20, 110, 40, 255};
inline constexpr pf::Color kMenuBlue{0, 110, 230, 255};
inline constexpr pf::Color kLightGrey{210, 210, 210, 255};
inline constexpr pf::Color kMidGrey{150, 150, 150, 255};
inline constexpr pf::Color kButtonGrey{105, 105, 105, 255};  // grey buttons with white labels
inline constexpr pf::Color kGreyedText{110, 110, 110, 255};  // greyed labels, and grey texts that must still read
inline constexpr pf::Color kDarkGrey{70, 70, 70, 255};
inline constexpr pf::Color kOrange{185, 85, 0, 255};
inline constexpr pf::Color kWhite{255, 255, 255, 255};
inline constexpr pf::Color kBlack{0, 0, 0, 255};
// The championship tables: the player's row and the others.
inline constexpr pf::Color kChampsMineGrey{102, 102, 102, 255};
inline constexpr pf::Color kChampsOtherGrey{161, 161, 161, 255};

// ---- The menu's run-time state ----
// The season year the offer list shows; the year buttons change it for the run.
int& offerYearID();

// ---- Screens ----
void buildTopMenu(MainMenuRecord& m);
void refreshTopMenu(MainMenuRecord& m);
void buildOfferList(MainMenuRecord& m);
void refreshOfferList(MainMenuRecord& m);
void buildSeasonMenu(MainMenuRecord& m, pf::Group* group);
void refreshSeasonMenu(MainMenuRecord& m);
void buildMenuDialog(MainMenuRecord& m);
void hideMenuDialog();
bool menuDialogOpen();
// The menu's Cash and Bux texts after a purchase.
void refreshMoneyTexts();
void refreshEngineerMarkers();
void refreshFuelCans();
void toggleChampionship();

// ---- Parts ----
TextEntryControlRecord createTextEntryControl(pf::Group* parent, const std::string& text, float x, float y);
// The player's name in the name control, both faces fitted to the field on one line.
void showPlayerName(TextEntryControlRecord& c, const std::string& name);
bool exitTextEntry();
// A full-screen dim layer over everything that swallows every touch and tap.
pf::Ref<pf::DisplayObject> newDimLayer();
// Opens the editor's text entry on a text of the name editor (dim layer, field, OK).
bool openEditorTextEntry(const pf::Ref<pf::TextObject>& field);
// The driver-swap picker of the name editor for one seat (1 or 2) of an item.
bool driverSwapButton(int item, int seat);
bool closePicker();
// The picker's rows for seat A: every other seat of the panel, "name [team]".
std::vector<std::string> swapPickerRows(int item, int seat);
void buildLanguagePanel(MenuDialogRecord& d);
void buildNewsSourcePanel(MenuDialogRecord& d);
void openLanguagePanel(MenuDialogRecord& d);
void openNewsSourcePanel(MenuDialogRecord& d);
void commitLanguage(MenuDialogRecord& d);
void commitNewsSources(MenuDialogRecord& d);
// The on/off switch: centred at (x, y) in parent, red "OFF" when built. A tap flips
// State and writes the preference or the news source's flag at once.
CustomSwitch createCustomSwitch(int type, pf::Group* parent, float x, float y, int id = 0);
// The look from State: green "ON" for 1, red "OFF" for 0, unchanged otherwise.
bool updateCustomSwitchState(CustomSwitch& s);
// The settings form: built once per menu after the other panels, filled from
// thePlayer at each opening, stored by OK.
bool createSettingsDialog(MainMenuRecord& m, pf::RectObject* pane);
void openSettingsPanel(MenuDialogRecord& d);
void commitSettings();
// The name editor: its panel is built once per menu, its items filled at each
// opening; OK stores all of it or, when the database refuses, nothing.
void buildEditorPanel(MenuDialogRecord& d);
void openEditorPanel(MenuDialogRecord& d);
void commitEditor(MenuDialogRecord& d);
// Stores the panel's names and seats for the season's year in one transaction, then
// the team records. False when the database refused: nothing changed, one alert.
bool saveEditorNames();
// Default team and driver names into the panel at the drivers' present seats; stores nothing.
bool resetEditorNames();
// Closes the editor's text entry or swap picker when the dialog goes away under it.
void closeEditorEntries();
// One seat of an editor item: its name text, driver id, score and swap button.
struct EditorSeat {
  pf::Ref<pf::TextObject>* name;
  int* id;
  int* score;
  pf::Ref<pf::DisplayObject>* button;
  bool* active;
};
EditorSeat editorSeat(EditorItemRecord& item, int seat);
// Writes every editor text whole in its field again, after an edit or a swap.
void fitEditorTexts();
void createArrowControl(pf::Group* group, MainMenuRecord& owner, int kind, float x, float y);
// Shows a race (or the season's end) in the arrow control: on one line, smaller when long.
void showArrowControlText(ArrowControlRecord& rec, const std::string& text);
bool scrollToNextPosition(double stride, pf::ScrollView* view, int count);
bool buildSeasonHistoryScroll(pf::Group* group, MainMenuRecord& m);
bool updateUpgrades();
long long upgradePrice(int kind, int engineerLevel);
int engineerPrice(int engineerLevel);
bool unlockOffer(int teamID, int yearID);
// The purchase kinds: validity and Buy look at opening, the purchase at Buy.
bool isPurchaseKind(int type);
void preparePurchase(MenuDialogRecord& d, int type, int id);
void completePurchase(MenuDialogRecord& d);
// The hand-back of the ticker's texts into the pending news.
void handBackNews(MainMenuRecord& m);
// Start request of the season menu's start arrow.
void requestRaceStart();
bool driverTestLoader();
bool startDriverTest();
// The four upgrade kinds: name key, base price in Cash and the engineer level needed.
std::string upgradeNameKey(int kind);
long long upgradeBasePrice(int kind);
int upgradeLevelNeeded(int kind);

}  // namespace kv
