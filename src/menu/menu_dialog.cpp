// The menu's one modal dialog: its pane, heading, message, car picture and button
// row, the fifteen kinds with their layouts and labels, opening and closing, the
// pressed look of its buttons and what OK and Cancel do for each kind. The
// purchase kinds' Buy is in purchases.cpp, the forms' panels in their own files.
#include <algorithm>
#include <cctype>

#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "database/db_access.h"
#include "online/db_restore.h"
#include "online/notifications.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/text_fit.h"
#include "platform/timers.h"
#include "race/season_store.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

// Runs one shared dialog whose widgets are built once and then relabelled, moved and shown or
// hidden for each kind. showMenuDialog looks the kind up in a table, resets what the last kind
// left behind, lays out the pane, opens the kind's panel or purchase and fits the message. The
// stored OKType later tells the button listeners what to do. OK may rebuild the menu or open
// another dialog while it runs, so a count of openings decides whether the delayed close still
// applies.
enum class Row { OK, CancelOK, CancelBuy };

// One table row per kind. The heading and both labels go through labelText, so each may be a
// dictionary key or plain text.
struct DialogKind {
  int type;
  const char* heading;
  Row row;
  float offset;      // 0: the small layout
  bool moveMessage;  // the enlarged layout lifts the message too
  const char* okLabel;
  const char* cancelLabel;
};

// Labels written "Family:NN" are dictionary keys; the others are the game's own texts.
constexpr DialogKind kKinds[] = {
    {menuDialogTypeInfo, "MenuDialog:23", Row::OK, 0, false, "OK", "MainMenu:29"},
    {menuDialogTypeUpgrades, "MenuDialog:25", Row::CancelBuy, 0, false, "OK", "MainMenu:29"},
    {menuDialogTypeEngineer, "MenuDialog:26", Row::CancelBuy, 0, false, "OK", "MainMenu:29"},
    {menuDialogTypeFuel, "MenuDialog:27", Row::CancelBuy, 0, false, "OK", "MainMenu:29"},
    {menuDialogTypeSettings, "MenuDialog:28", Row::OK, 105, false, "OK", "MainMenu:29"},
    {menuDialogTypeBuxTrade, "MenuDialog:36", Row::CancelBuy, 0, false, "OK", "MainMenu:29"},
    {menuDialogTypeOffer, "MenuDialog:37", Row::CancelBuy, 0, false, "OK", "MainMenu:29"},
    {menuDialogTypeNewSeason, "TopMenu:06", Row::CancelOK, 0, false, "OK", "MainMenu:29"},
    {menuDialogTypeUpgrade, "MenuDialog:24", Row::OK, 75, true, "OK", "MainMenu:29"},
    {menuDialogTypeEditor, "MenuDialog:30", Row::OK, 90, true, "MenuDialog:29", "MainMenu:29"},
    {menuDialogTypeCashTrade, "MainMenu:02", Row::CancelBuy, 0, false, "OK", "MainMenu:29"},
    {menuDialogTypeLanguage, "MenuDialog:38", Row::OK, 90, true, "OK", "MainMenu:29"},
    {menuDialogTypeNewsSettings, "RealNews:04", Row::OK, 90, true, "OK", "MainMenu:29"},
    {menuDialogTypeQual, "Qualifying", Row::CancelOK, 0, false, "Qualifying", "Skip to race"},
    {menuDialogTypeBackup, "Backup", Row::CancelOK, 0, false, "OK", "Cancel"},
};

// Null for a type without a table row; showMenuDialog logs that and opens nothing.
const DialogKind* kindOf(int type) {
  for (const DialogKind& k : kKinds)
    if (k.type == type) return &k;
  return nullptr;
}

std::string labelText(const std::string& label) {
  const auto colon = label.find(':');
  // A digit must follow the colon, so "MenuDialog:23" is looked up while "Backup", or a text with
  // a colon before a blank, is shown as it stands. The cast is needed because isdigit is undefined
  // for negative char values.
  const bool key = colon != std::string::npos && colon + 1 < label.size() &&
                   std::isdigit(static_cast<unsigned char>(label[colon + 1]));
  return key ? getText(label) : label;
}

// Counts openings, so the close that follows an OK spares a dialog its own follow-up opened.
int openings = 0;

constexpr float kPaneWidthShare = 0.8f;
constexpr float kRowHeight = 40;

// Takes the centre, not the top left corner, and does nothing when the widget doesn't exist.
void place(const pf::Ref<pf::RectObject>& r, float cx, float cy, float w, float h) {
  if (auto* o = r.get()) {
    o->x = cx;
    o->y = cy;
    o->width = w;
    o->height = h;
  }
}

void placeText(const pf::Ref<pf::TextObject>& t, float cx, float cy) {
  if (auto* o = t.get()) {
    o->x = cx;
    o->y = cy;
  }
}

// Pane, heading, message, rule and buttons for a row form and an enlarged offset.
void layout(MenuDialogRecord& d, Row row, float offset, bool moveMessage) {
  d.Offset = offset;
  d.oneButtonRow = row == Row::OK;
  // The centre stays put and the pane grows by offset at each end: with offset 90 it is 180
  // taller, its heading moves up by 90 and its single OK button down by 90.
  const float h = d.SmlHeight + 2 * offset;
  const float top = d.yCenter - d.SmlHeight / 2;  // the small pane's top edge
  const float bottom = d.yCenter + d.SmlHeight / 2;
  place(d.DialogPane, d.xCenter, d.yCenter, d.xWidth, h);
  if (auto* head = d.HeadingTxt.get()) {
    head->anchorY = 0;
    head->y = top + 5 - offset;
    head->x = d.xCenter;
  }
  if (auto* msg = d.MessageTxt.get()) {
    msg->anchorY = 0;
    // Without moveMessage the message stays at its small-layout height even though the heading
    // rises.
    msg->y = top + 30 - (moveMessage ? offset : 0);
    msg->x = d.xCenter;
    msg->align = thePlayer.Language == "jp" ? pf::TextAlign::Left : pf::TextAlign::Center;
  }
  place(d.ButtonLineHoriz, d.xCenter, bottom - 41 + offset, d.xWidth, 1);
  const float rowY = bottom - kRowHeight / 2;
  const float half = d.xWidth / 2;
  // Only the single OK button follows the offset. The two-button rows stay at the small pane's
  // bottom, which fits because their kinds in the table all have offset 0; one with another offset
  // would leave its buttons above the pane's lower edge.
  if (row == Row::OK) {
    place(d.ButtonOK, d.xCenter, rowY + offset, d.xWidth - 2, kRowHeight - 2);
    placeText(d.ButtonOKTxt, d.xCenter, rowY + offset);
  } else {
    place(d.ButtonOK, d.xRight, rowY, half - 2, kRowHeight - 2);
    placeText(d.ButtonOKTxt, d.xRight, rowY);
  }
  // Cancel and Buy are placed even when hidden, so no stale position survives from another kind.
  // With a pane 256 wide, their centres lie 64 to either side of the middle.
  place(d.ButtonCancel, d.xCenter - half / 2, rowY, half - 2, kRowHeight - 2);
  placeText(d.ButtonCancelTxt, d.xCenter - half / 2, rowY);
  place(d.ButtonBuy, d.xRight, rowY, half - 2, kRowHeight - 2);
  placeText(d.ButtonBuyTxt, d.xRight, rowY);
  place(d.ButtonLineVert, d.xCenter, rowY, 1, kRowHeight);
  const bool ok = row != Row::CancelBuy, cancel = row != Row::OK, buy = row == Row::CancelBuy;
  setVisible(d.ButtonOK, ok);
  setVisible(d.ButtonOKTxt, ok);
  setVisible(d.ButtonCancel, cancel);
  setVisible(d.ButtonCancelTxt, cancel);
  setVisible(d.ButtonBuy, buy);
  setVisible(d.ButtonBuyTxt, buy);
  setVisible(d.ButtonLineVert, cancel);
}

// The message keeps above the button row's rule, or above the car when one shows: a
// long translation (the engineer's offer in German, with the note that the Bux do
// not reach) gets smaller type rather than running under the buttons.
constexpr float kMessageSize = 14, kMessageFloor = 10;
// Call it once the layout is done, the text is set and the car is shown or hidden, since it
// measures against all three.
void fitMessage(MenuDialogRecord& d) {
  auto* msg = d.MessageTxt.get();
  if (!msg) return;
  float bottom = d.ButtonLineHoriz ? d.ButtonLineHoriz->y - 4 : msg->y;
  for (const auto& car : d.CarSprite)
    if (car && car->isVisible) bottom = std::min(bottom, d.yCenter - 2);
  msg->boxHeight = std::max(0.0f, bottom - msg->y);
  // The previous message may have been shrunk, so each fit starts from the full size.
  msg->size = kMessageSize;
  pf::fitTextInBox(*msg, msg->text(), kMessageFloor);
}

void clearPressedLook(MenuDialogRecord& d) {
  for (auto* b : {&d.ButtonOK, &d.ButtonCancel, &d.ButtonBuy}) setFill(*b, kWhite);
  setVisible(d.HilightSquare, false);
  setVisible(d.HilightSquare2, false);
}

// The pressed look: a light fill on the touched button, the fills squaring off its
// rounded corner where it meets the rule.
void showPressedLook(MenuDialogRecord& d, pf::Ref<pf::RectObject>& button, int innerSide) {
  // Clearing first leaves one button at most with the pressed look, even if the last touch never
  // reported its end.
  clearPressedLook(d);
  auto* b = button.get();
  if (!b) return;
  setFill(button, kLightGrey);
  if (auto* sq = d.HilightSquare.get()) {
    sq->x = b->x;
    sq->y = b->y - b->height / 2 + 3;
    sq->width = b->width;
    sq->height = 6;
    sq->isVisible = true;
  }
  if (auto* sq = d.HilightSquare2.get(); sq && innerSide != 0) {
    // innerSide is 1 for a button on the right and -1 for one on the left, which puts the square
    // in the lower corner next to the vertical rule. A single button passes 0 and gets none.
    sq->x = b->x - innerSide * (b->width / 2 - 4);
    sq->y = b->y + b->height / 2 - 4;
    sq->width = sq->height = 8;
    sq->isVisible = true;
  }
}

// Hides the dialog a moment after OK, unless OK's own follow-up opened another
// (the language question after what's new, a hint after a rebuild).
void closeLater(int openingsAtOK) {
  if (openings != openingsAtOK) return;
  // The count is compared again when the timer fires, because another dialog may open during the
  // delay; the lambda keeps its own copy of the number.
  pf::performWithDelay(1, [openingsAtOK] {
    if (openings == openingsAtOK) hideMenuDialog();
  });
}

void okAction(MenuDialogRecord& d) {
  // Taken before any action runs, so that every dialog opened from here on is noticed by
  // closeLater.
  const int openingsAtOK = openings;
  showCarSprite(d.CarSprite, 0, 0);
  thePlayer.NewMessageCarIndex = 0;
  // Copied because an action can rebuild the menu or open another kind, and both change the
  // record.
  const int type = d.OKType;
  switch (type) {
    case menuDialogTypeLanguage:
      commitLanguage(d);  // rebuilds the whole menu
      // No delayed close here: commitLanguage hides the dialog itself before it shows the rebuilt
      // menu.
      return;
    case menuDialogTypeNewsSettings:
      commitNewsSources(d);
      break;
    case menuDialogTypeSettings:
      commitSettings();
      break;
    case menuDialogTypeEditor:
      commitEditor(d);  // closes the dialog itself once the names are stored
      return;
    case menuDialogTypeBackup:
      // The checked restore: the current game is replaced only by a sound backup.
      downloadDBFile(thePlayer.BackupFromID);
      break;
    case menuDialogTypeNewSeason:
      hideMenuDialog();
      // The status has to change before showMainMenu, which reads it to choose the offer list.
      myGameStatus = gameStatusMainMenuOffer;
      showMainMenu();
      break;
    case menuDialogTypeUpgrade:
      execSilent("UPDATE ovVersion SET UserAck = 1 WHERE VersionString = ?;", {dbValue(versionString)});
      // Set before showMainMenu, because the top menu would otherwise open the what's new dialog
      // again. That same call may open the language question instead, and the raised count then
      // keeps closeLater from hiding it.
      userAckVersion = true;
      layout(d, Row::OK, 0, false);
      hideMenuDialog();
      showMainMenu();
      break;
    case menuDialogTypeQual:
      doLevelLoad(levelLoaderTypeQual);
      break;
    case menuDialogTypeInfo:
      // The season menu marks the notification offer with car index -1. NewMessageCarIndex was
      // cleared above, but myID still holds the value copied when the dialog opened.
      if (d.myID == -1) {
        thePlayer.NotificationOffered = 1;
        execSilent("UPDATE ovPlayer SET NotificationOffered = 1;");
        pf::pushNotifications().registerForNotifications();
        tagPlayerForNotifications();
      }
      break;
    default:
      break;
  }
  closeLater(openingsAtOK);
}

bool okListener(const pf::TouchEvent& e) {
  MenuDialogRecord& d = objMainMenu.MenuMessageDialog;
  switch (e.phase) {
    case pf::TouchPhase::Began:
      showPressedLook(d, d.ButtonOK, d.oneButtonRow ? 0 : 1);
      // The touch is bound to the button here, so both ending phases must release it.
      pf::setFocus(d.ButtonOK.get(), e.id);
      break;
    case pf::TouchPhase::Cancelled:
      clearPressedLook(d);
      pf::setFocus(nullptr, e.id);
      break;
    case pf::TouchPhase::Ended:
      clearPressedLook(d);
      menuClick();
      // Released before okAction, which may destroy the button along with the whole menu.
      pf::setFocus(nullptr, e.id);
      okAction(d);
      break;
    default:
      break;
  }
  return true;
}

bool cancelListener(const pf::TouchEvent& e) {
  MenuDialogRecord& d = objMainMenu.MenuMessageDialog;
  if (e.phase == pf::TouchPhase::Began) showPressedLook(d, d.ButtonCancel, -1);
  if (e.phase == pf::TouchPhase::Cancelled) clearPressedLook(d);
  if (e.phase == pf::TouchPhase::Ended) {
    clearPressedLook(d);
    menuClick();
    const int type = d.OKType;
    hideMenuDialog();
    // For this kind Cancel is the choice to skip qualifying, so it starts the race instead of just
    // closing.
    if (type == menuDialogTypeQual) doLevelLoad(levelLoaderTypeRace);
  }
  return true;
}

bool buyListener(const pf::TouchEvent& e) {
  MenuDialogRecord& d = objMainMenu.MenuMessageDialog;
  if (e.phase == pf::TouchPhase::Began) showPressedLook(d, d.ButtonBuy, 1);
  if (e.phase == pf::TouchPhase::Cancelled) clearPressedLook(d);
  if (e.phase == pf::TouchPhase::Ended) {
    clearPressedLook(d);
    // A purchase that isn't valid only clicks, and the dialog stays open.
    if (d.BuyValid) completePurchase(d);
    else menuClick();
  }
  return true;
}

// The size is a placeholder until layout gives the button its place. The tap handler returns true
// so that a tap counts as handled here as well as the touch.
pf::Ref<pf::RectObject> rowButton(pf::Group* g, const char* name, bool (*listener)(const pf::TouchEvent&)) {
  auto b = pf::newRect(g, 0, 0, 10, 10);
  b->name = name;
  b->setFillColor(255, 255, 255);
  b->onTouch = listener;
  b->onTap = [](const pf::TapEvent&) { return true; };
  return b;
}

pf::Ref<pf::TextObject> rowLabel(pf::Group* g, const std::string& fontName, pf::Color c) {
  auto t = centredText(g, "", 0, 0, fontName, 18);
  t->setFillColor(c.r, c.g, c.b);
  return t;
}

}  // namespace

// Later widgets lie above earlier ones, so the blocker comes first, the pane next and the labels
// after the buttons and highlight squares. The record is emptied at the start, which drops the
// references to an earlier dialog's widgets.
void buildMenuDialog(MainMenuRecord& m) {
  MenuDialogRecord& d = m.MenuMessageDialog;
  d = MenuDialogRecord{};
  d.Group = pf::newGroup();
  pf::Group* g = d.Group.get();
  g->name = "MenuMessageDialog";
  // 0.8 of 320 makes the pane 256 wide, whatever the screen's width.
  d.xWidth = kPaneWidthShare * 320;
  d.xCenter = screenCentreX();
  d.yCenter = screenCentreY();
  d.xRight = d.xCenter + d.xWidth / 4;

  d.Blocker = pf::newRect(g, screenLeft(), screenTop(), screenWidth(), screenHeight());
  d.Blocker->name = "MenuDialogBlocker";
  d.Blocker->setFillColor(0, 0, 0, 150);
  // Together with the two handlers that return true, this keeps touches outside the pane from
  // reaching the menu behind it.
  d.Blocker->isHitTestable = true;
  d.Blocker->onTouch = [](const pf::TouchEvent&) { return true; };
  d.Blocker->onTap = [](const pf::TapEvent&) { return true; };

  d.DialogPane = pf::newRoundedRect(g, 0, 0, d.xWidth, d.SmlHeight, 8);
  d.DialogPane->name = "DialogPane";
  d.DialogPane->setFillColor(255, 255, 255);
  d.HeadingTxt = centredText(g, "", d.xCenter, 0, font.bold, 16);
  d.HeadingTxt->name = "DialogHeading";
  d.MessageTxt = pf::newText(g, "", 0, 0, font.normal, 14, d.xWidth * 0.9f, 0, pf::TextAlign::Center);
  d.MessageTxt->name = "DialogMessage";
  d.MessageTxt->setFillColor(0, 0, 0);
  d.CarSprite = buildCarSprites(g, d.xCenter, d.yCenter + 25);

  d.ButtonLineHoriz = pf::newRect(g, 0, 0, d.xWidth, 1);
  d.ButtonLineHoriz->setFillColor(kMidGrey.r, kMidGrey.g, kMidGrey.b);
  d.ButtonOK = rowButton(g, "ButtonOK", okListener);
  d.ButtonCancel = rowButton(g, "ButtonCancel", cancelListener);
  d.ButtonBuy = rowButton(g, "ButtonBuy", buyListener);
  d.HilightSquare = pf::newRect(g, 0, 0, 6, 6);
  d.HilightSquare2 = pf::newRect(g, 0, 0, 8, 8);
  for (auto* sq : {&d.HilightSquare, &d.HilightSquare2}) {
    setFill(*sq, kLightGrey);
    setVisible(*sq, false);
  }
  d.ButtonOKTxt = rowLabel(g, font.bold, kMenuBlue);
  d.ButtonCancelTxt = rowLabel(g, font.normal, kMenuBlue);
  d.ButtonBuyTxt = rowLabel(g, font.bold, kMenuBlue);
  d.ButtonLineVert = pf::newRect(g, 0, 0, 1, kRowHeight);
  d.ButtonLineVert->setFillColor(kMidGrey.r, kMidGrey.g, kMidGrey.b);

  buildLanguagePanel(d);
  buildNewsSourcePanel(d);
  buildEditorPanel(d);
  createSettingsDialog(m, d.DialogPane.get());
  // Comes after all the widgets exist, since layout silently passes over missing ones.
  layout(d, Row::OK, 0, false);
  g->isVisible = false;
}

bool showMenuDialog(int type, const std::string& message, int id) {
  MenuDialogRecord& d = objMainMenu.MenuMessageDialog;
  const DialogKind* kind = kindOf(type);
  // An unknown kind or a menu not yet built leaves the count of openings and the current dialog
  // untouched. The result is true here as well, so callers can't tell from it whether a dialog
  // opened.
  if (!d.Group || !kind) {
    pf::log("No menu dialog of kind " + std::to_string(type));
    return true;
  }
  ++openings;
  setText(d.MessageTxt, message);
  d.OKType = type;
  setText(d.ButtonOKTxt, labelText(kind->okLabel));
  setText(d.ButtonCancelTxt, labelText(kind->cancelLabel));
  setText(d.ButtonBuyTxt, getText("MainMenu:16"));
  // Back to the normal colour before preparePurchase runs.
  setFill(d.ButtonBuyTxt, kMenuBlue);
  clearPressedLook(d);
  showCarSprite(d.CarSprite, 0, 0);
  closeEditorEntries();
  // All panels are hidden first, and the branches below open the one that belongs to the kind.
  setVisible(d.LanguageGroup, false);
  setVisible(d.NewsSettingsGroup, false);
  setVisible(d.EditorGroup, false);
  setVisible(d.SettingsGroup, false);
  layout(d, kind->row, kind->offset, kind->moveMessage);

  if (type == menuDialogTypeInfo) {
    // A positive value is a car whose picture is shown, 0 is a plain message and -1 the
    // notification offer, which has no picture.
    d.myID = thePlayer.NewMessageCarIndex;
    if (d.myID > 0) showCarSprite(d.CarSprite, theSeason.YearID, d.myID);
  } else if (isPurchaseKind(type)) {
    preparePurchase(d, type, id);
  } else if (type == menuDialogTypeLanguage) {
    setText(d.MessageTxt, "");
    openLanguagePanel(d);
  } else if (type == menuDialogTypeNewsSettings) {
    setText(d.MessageTxt, "");
    openNewsSourcePanel(d);
  } else if (type == menuDialogTypeEditor) {
    setText(d.MessageTxt, "");
    openEditorPanel(d);
  } else if (type == menuDialogTypeSettings) {
    setText(d.MessageTxt, "");
    openSettingsPanel(d);
  }
  // Has to follow the branches above, which may change the message or show a car.
  fitMessage(d);
  // Fetched last, so the language panel's preselection already speaks in it.
  setText(d.HeadingTxt, labelText(kind->heading));
  d.Group->isVisible = true;
  d.Group->toFront();
  return true;
}

// Only hides: the texts and OKType stay until the next opening. It can be called when no menu
// exists, as the group is checked first.
void hideMenuDialog() {
  MenuDialogRecord& d = objMainMenu.MenuMessageDialog;
  closeEditorEntries();
  if (auto* g = d.Group.get()) g->isVisible = false;
}

bool menuDialogOpen() {
  auto* g = objMainMenu.MenuMessageDialog.Group.get();
  return g && g->isVisible;
}

}  // namespace kv
