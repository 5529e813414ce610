// The settings form of the menu dialog: the ways into the name editor and the
// language panel, the driving-challenge and slow-race switches, the two volume
// sliders, the outside links, the cloud backup status with its restore, and the
// privacy page. Also the on/off switch, which the news-source panel shares.
// Every change lives in thePlayer at once and reaches the database with the
// saveSeason of OK or of the button that leaves the form.
#include <algorithm>

#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "race/season_store.h"
#include "race/sound_volumes.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

constexpr float kSwitchWidth = 50, kSwitchHeight = 30;
constexpr float kSideMargin = 10;
// Row heights from the top of the form; together they fill the tall pane between
// its heading and its button row.
constexpr float kButtonRowHeight = 36;
constexpr float kSliderRowHeight = 52;
constexpr float kLinkRowHeight = 92;
constexpr float kCreditsRowHeight = 46;
constexpr float kIconSize = 34;

// The switch record behind a kind and id; nullptr once the menu is gone.
CustomSwitch* switchRecord(int type, int id) {
  MenuDialogRecord& d = objMainMenu.MenuMessageDialog;
  if (type == customSwitchTypeDrive) return &d.onOffSwitchDrive;
  if (type == customSwitchTypeSpeed) return &d.onOffSwitchSpeed;
  if (type == customSwitchTypeNewsSource && d.NewsSourceSwitches.has(id)) return &d.NewsSourceSwitches[id];
  return nullptr;
}

void switchTapped(int type, int id) {
  CustomSwitch* s = switchRecord(type, id);
  if (!s) return;
  s->State = s->State == 0 ? 1 : 0;
  updateCustomSwitchState(*s);
  if (type == customSwitchTypeDrive) thePlayer.DrivePreference = s->State;
  if (type == customSwitchTypeSpeed) thePlayer.SpeedPreference = s->State;
  if (type == customSwitchTypeNewsSource && theNews.Source.has(id)) theNews.Source[id].Active = s->State == 1;
}

// The privacy page lives under the maker's web site.
std::string privacyAddress() {
  std::string site = pf::setting("web.site");
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site + "/privacy/";
}

void openPage(const std::string& address) {
  if (!pf::openWebPage(address)) pf::log("Settings: no page opened for this link");
}

void setBackupStatusLook(MenuDialogRecord& d) {
  setFill(d.BackupStatus, thePlayer.BackupStatus ? kMenuGreen : kMenuRed);
  setText(d.BackupStatusTxt, thePlayer.BackupStatus ? "YES" : "NO");
}

// Leaving the form for another kind of the dialog: the changes so far are stored first.
void leaveFor(int type, const std::string& message = "") {
  saveSeason();
  hideMenuDialog();
  showMenuDialog(type, message);
}

void restoreTapped() {
  leaveFor(menuDialogTypeBackup,
           "Are you sure you want to restore a backup from device " + thePlayer.BackupFromID +
               "?\n\nThis will replace the current progress on this device. The app will exit after the restore and "
               "you will need to restart it.");
}

// Lays the form out row by row from its top, with a thin rule under each row.
struct RowCursor {
  pf::Group* group;
  float left, right, y;
  float next(float height, bool rule = true) {
    const float top = y;
    y += height;
    if (rule) {
      auto line = pf::newRect(group, left, y - 1, right - left, 1);
      setFill(line, kLightGrey);
    }
    return top;
  }
};

void rowLabel(pf::Group* g, const std::string& text, float left, float cy, float maxWidth) {
  shrunkTextAt(g, text, left, cy, font.normal, {maxWidth, 2, 14, 9});
}

void rowButton(pf::Group* g, const char* id, const std::string& label, float right, float cy,
               std::function<void()> action) {
  constexpr float w = 92, h = 26;
  fittedMenuButton(g, id, label, right - w, cy - h / 2, w, h, kMenuBlue, std::move(action), 13, 8, 4);
}

pf::Ref<pf::Slider> volumeSlider(pf::Group* g, const char* id, float left, float top, float width) {
  pf::SliderOptions o;
  o.id = id;
  o.left = left;
  o.top = top;
  o.width = width;
  o.fillColor = kMenuBlue;
  o.listener = sliderListener;
  return pf::newSlider(g, o);
}

// The three link icons: a coloured tile with a small white picture.
enum class LinkKind { Feedback, Website, Social };

void drawLinkGlyph(pf::Group* g, LinkKind kind) {
  switch (kind) {
    case LinkKind::Feedback: {  // a speech bubble
      auto bubble = pf::newRoundedRect(g, -11, -9, 22, 14, 4);
      setFill(bubble, kWhite);
      auto tail = pf::newPolygon(g, -4, 8, {0, 0, 6, 0, 0, 6});
      setFill(tail, kWhite);
      break;
    }
    case LinkKind::Website: {  // a globe
      auto globe = pf::newCircle(g, 0, 0, 11);
      globe->setFillColor(0, 0, 0, 0);
      globe->setStrokeColor(255, 255, 255);
      globe->strokeWidth = 2;
      auto meridian = pf::newRect(g, -3, -11, 6, 22);
      meridian->setFillColor(0, 0, 0, 0);
      meridian->setStrokeColor(255, 255, 255);
      meridian->strokeWidth = 1.5f;
      auto equator = pf::newRect(g, -11, -1, 22, 2);
      setFill(equator, kWhite);
      break;
    }
    case LinkKind::Social: {  // two people
      for (float dx : {-5.0f, 5.0f}) {
        auto head = pf::newCircle(g, dx, -5, 4);
        setFill(head, kWhite);
        auto body = pf::newRoundedRect(g, dx - 6, 1, 12, 9, 4);
        setFill(body, kWhite);
      }
      break;
    }
  }
}

struct LinkColumn {
  const char* captionKey;
  const char* name;
  LinkKind kind;
  pf::Color tile;
};
constexpr LinkColumn kLinks[] = {
    {"MainMenu:28", "FeedbackLink", LinkKind::Feedback, kOrange},
    {"MainMenu:26", "WebsiteLink", LinkKind::Website, kMenuBlue},
    {"MainMenu:27", "SocialLink", LinkKind::Social, {60, 90, 160, 255}},
};

std::string linkAddress(LinkKind kind) {
  switch (kind) {
    case LinkKind::Feedback:
      return pf::setting("web.feedback");
    case LinkKind::Website:
      return pf::setting("web.site");
    case LinkKind::Social:
      return pf::setting("web.social");
  }
  return "";
}

// A caption whose last line ends at `bottom`, however many lines it takes.
void columnCaption(pf::Group* g, const std::string& text, float cx, float bottom, float width) {
  auto t = shrunkTextAt(g, text, cx, bottom, font.bold, {width, 2, 10, 7}, true);
  t->y = bottom - t->contentBounds().h / 2;
}

void buildLinkRow(MenuDialogRecord& d, pf::Group* g, float left, float width, float top) {
  const float column = width / 4;
  const float captionBottom = top + 26, iconCentre = captionBottom + 4 + kIconSize / 2;
  for (int i = 0; i < 3; ++i) {
    const LinkColumn& link = kLinks[i];
    const float cx = left + column * (float(i) + 0.5f);
    columnCaption(g, getText(link.captionKey), cx, captionBottom, column - 4);
    auto icon = pf::newGroup(g);
    icon->name = link.name;
    icon->x = cx;
    icon->y = iconCentre;
    auto tile = pf::newRoundedRect(icon.get(), -kIconSize / 2, -kIconSize / 2, kIconSize, kIconSize, 7);
    setFill(tile, link.tile);
    drawLinkGlyph(icon.get(), link.kind);
    onRelease(icon.get(), [kind = link.kind] { openPage(linkAddress(kind)); });
  }
  const float cx = left + column * 3.5f;
  columnCaption(g, "Backup", cx, captionBottom, column - 4);
  d.BackupStatus = pf::newRoundedRect(g, cx - kIconSize / 2, iconCentre - kIconSize / 2, kIconSize, kIconSize, 7);
  d.BackupStatus->name = "BackupStatusButton";
  d.BackupStatusTxt = centredText(g, "NO", cx, iconCentre, font.bold, 11);
  d.BackupStatusTxt->setFillColor(255, 255, 255);
  // Only a second look at the flag, which the cloud may have changed meanwhile.
  auto relabel = [] { setBackupStatusLook(objMainMenu.MenuMessageDialog); };
  onRelease(d.BackupStatus.get(), relabel, false);
  onRelease(d.BackupStatusTxt.get(), relabel, false);
  constexpr float restoreW = 58, restoreH = 22;
  d.BackupRestoreButton = fittedMenuButton(g, "RestoreButton", "Restore", cx - restoreW / 2,
                                           iconCentre + kIconSize / 2 + 5, restoreW, restoreH, kMenuGreen,
                                           restoreTapped, 11, 8, 2);
}

void buildCreditsRow(MenuDialogRecord& d, pf::Group* g, float left, float right, float top) {
  constexpr float privacyW = 64, privacyH = 34;
  const float cy = top + kCreditsRowHeight / 2;
  auto credits = shrunkTextAt(g, "Kelvanor " + versionString + "\nMade by the Kelvanor team", left, cy, font.normal,
                              {right - left - privacyW - 8, 2, 10, 7});
  credits->setFillColor(kDarkGrey.r, kDarkGrey.g, kDarkGrey.b);
  d.PrivacyButton = menuButton(g, "PrivacyButton", "Privacy\nPolicy", right - privacyW, cy - privacyH / 2, privacyW,
                               privacyH, kMenuGreen, kWhite, [] { openPage(privacyAddress()); }, 11);
}

}  // namespace

CustomSwitch createCustomSwitch(int type, pf::Group* parent, float x, float y, int id) {
  CustomSwitch s;
  s.Type = type;
  s.ID = type == customSwitchTypeNewsSource ? id : 0;
  s.Group = pf::newGroup(parent);
  s.Group->x = x;
  s.Group->y = y;
  s.Rect = pf::newRoundedRect(s.Group.get(), -kSwitchWidth / 2, -kSwitchHeight / 2, kSwitchWidth, kSwitchHeight, 6);
  s.Label = centredText(s.Group.get(), "", 0, 0, font.bold, 13);
  s.Label->setFillColor(255, 255, 255);
  updateCustomSwitchState(s);
  // On the group, so a tap on the label counts as well.
  onRelease(s.Group.get(), [type, id = s.ID] { switchTapped(type, id); });
  return s;
}

bool updateCustomSwitchState(CustomSwitch& s) {
  if (s.State != 0 && s.State != 1) return true;
  setFill(s.Rect, s.State == 1 ? kMenuGreen : kMenuRed);
  setText(s.Label, s.State == 1 ? "ON" : "OFF");
  return true;
}

bool createSettingsDialog(MainMenuRecord& m, pf::RectObject* pane) {
  MenuDialogRecord& d = m.MenuMessageDialog;
  d.SettingsGroup = pf::newGroup(d.Group.get());
  d.SettingsGroup->name = "SettingsGroup";
  pf::Group* g = d.SettingsGroup.get();
  const float paneWidth = pane ? pane->width : d.xWidth;
  const float left = d.xCenter - paneWidth / 2 + kSideMargin, right = d.xCenter + paneWidth / 2 - kSideMargin;
  const float width = right - left;
  // Below the tall pane's heading: the pane grows by the settings offset both ways.
  RowCursor row{g, left, right, d.yCenter - d.SmlHeight / 2 - 105 + 28};

  struct ButtonRow {
    std::string label;
    const char* id;
    std::string buttonLabel;
    int opens;
  };
  const ButtonRow buttonRows[] = {
      {getText("MainMenu:22"), "SettingsEditorButton", getText("MainMenu:23"), menuDialogTypeEditor},
      {"Language", "SettingsLanguageButton", getText("MenuDialog:38"), menuDialogTypeLanguage},
  };
  for (const ButtonRow& r : buttonRows) {
    const float cy = row.next(kButtonRowHeight) + kButtonRowHeight / 2;
    rowLabel(g, r.label, left, cy, width - 92 - 8);
    rowButton(g, r.id, r.buttonLabel, right, cy, [opens = r.opens] { leaveFor(opens); });
  }

  struct SwitchRow {
    const char* labelKey;
    int type;
    const char* name;
    CustomSwitch* record;
  };
  const SwitchRow switchRows[] = {
      {"MainMenu:21", customSwitchTypeDrive, "DriveSwitch", &d.onOffSwitchDrive},
      {"MainMenu:31", customSwitchTypeSpeed, "SpeedSwitch", &d.onOffSwitchSpeed},
  };
  for (const SwitchRow& r : switchRows) {
    const float cy = row.next(kButtonRowHeight) + kButtonRowHeight / 2;
    rowLabel(g, getText(r.labelKey), left, cy, width - kSwitchWidth - 8);
    *r.record = createCustomSwitch(r.type, g, right - kSwitchWidth / 2, cy);
    r.record->Rect->name = r.name;
  }

  // The knob stands out of the track by its radius at both ends.
  constexpr float knob = 11;
  const float musicTop = row.next(kSliderRowHeight);
  setShrunkText(menuText(g, "", left, musicTop + 2, font.normal, 14), getText("MainMenu:20"), width, 1, 14, 9);
  d.MusicSlider = volumeSlider(g, "MusicSlider", left + knob, musicTop + 20, width - 2 * knob);
  const float sfxTop = row.next(kSliderRowHeight);
  setShrunkText(menuText(g, "", left, sfxTop + 2, font.normal, 14), getText("MainMenu:24"), width, 1, 14, 9);
  d.SfxSlider = volumeSlider(g, "SfxSlider", left + knob, sfxTop + 20, width - 2 * knob);

  buildLinkRow(d, g, left, width, row.next(kLinkRowHeight));
  buildCreditsRow(d, g, left, right, row.next(kCreditsRowHeight, false));
  g->isVisible = false;
  return true;
}

void openSettingsPanel(MenuDialogRecord& d) {
  const PlayerRecord& p = thePlayer;
  pf::log("Settings: driving challenges " + std::to_string(p.DrivePreference) + ", slow races " +
          std::to_string(p.SpeedPreference) + ", music " + std::to_string(p.MusicVolume) + ", effects " +
          std::to_string(p.SfxVolume));
  if (auto* s = d.MusicSlider.get()) s->setValue(thePlayer.MusicVolume);
  if (auto* s = d.SfxSlider.get()) s->setValue(thePlayer.SfxVolume);
  d.onOffSwitchDrive.State = thePlayer.DrivePreference == 1 ? 1 : 0;
  d.onOffSwitchSpeed.State = thePlayer.SpeedPreference == 1 ? 1 : 0;
  updateCustomSwitchState(d.onOffSwitchDrive);
  updateCustomSwitchState(d.onOffSwitchSpeed);
  setVisible(d.BackupRestoreButton, thePlayer.RestoreAvailable);
  setBackupStatusLook(d);
  setVisible(d.SettingsGroup, true);
}

void commitSettings() {
  // The form stays on show until the dialog's close a moment later, so the tap
  // that follows still lands on the dialog.
  saveSeason();
}

}  // namespace kv
